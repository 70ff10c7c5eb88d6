// The prescription register "registro.bin": fixed records of thirteen text
// fields, 1020 bytes (the substance field is 300 bytes wide) or, in legacy
// registers, 780 bytes (every field 60 bytes). In memory every record is held
// in the 1020-byte layout; every record written is a 1020-byte record.
#pragma once

#include <cstdio>
#include <vector>

#include "protect/core/tracciati.h"  // FILE_REGISTRO, the record `archivia` and its layouts

inline constexpr int REGISTRO_RECORD_ESTESO = static_cast<int>(DIMENSIONE_REGISTRO_ESTESO);
inline constexpr int REGISTRO_RECORD_LEGACY = static_cast<int>(DIMENSIONE_REGISTRO_LEGACY);
inline constexpr int REGISTRO_SOSTANZA_ESTESA = static_cast<int>(sizeof(archivia::nome_cannabis_paziente));
inline constexpr int REGISTRO_SOSTANZA_LEGACY = static_cast<int>(LARGHEZZA_SOSTANZA_LEGACY);

// 780 when the register holds legacy records (formato_registro), else 1020.
int registro_record_size(const char* nome_file);
// 300 for 1020-byte records, 60 for 780-byte records.
int registro_sostanza_size(const char* nome_file);
// Whole records in the file (64-bit); 0 when missing, empty or not a regular file.
long elementi_file13(const char* nome_file);

// Reads one record at the stream's position (substance field `sostanza_size`
// bytes wide, 300 or 60) into a zero-filled `record`; 1 when every field was
// read whole (then the last byte of each field is forced to zero), else 0.
int leggi_registro(FILE* stream, archivia* record, int sostanza_size);
// Writes one 1020-byte record. True when every field was written whole
// (callers may ignore the result). Nothing happens on a null argument.
bool scrivi_registro(FILE* stream, const archivia* record);

// Every counted record of the register, in file order. True only when all
// elementi_file13 records were read whole, the layout was recognised and no
// field that is not empty on disk read as nothing; `record` then holds them all (a
// missing or empty register gives true and no record). On false `record`
// holds the records read before the first failure and must not be used to
// rewrite the file.
bool registro_leggi_tutti(const char* nome_file, std::vector<archivia>& record);
// Rewrites the register safely with `record` in the 1020-byte layout (the old
// file stays whole on failure). True on success.
bool registro_riscrivi(const char* nome_file, const std::vector<archivia>& record);

// Sorts the register by `nome_paziente` in byte order with a stable sort
// (equal names keep their file order) and rewrites it safely, always in the
// 1020-byte layout. A register that cannot be read whole is left untouched.
// True when the file was rewritten.
bool ordina_struct_13(const char* nome_file);
