// The companion of the register, "composizioni.bin": the whole composition of
// each saved prescription, which the register's record cannot hold (it joins
// the substances into one text and keeps only the total). The register's
// record layout stays as it is; this archive lives beside it.
//
// Format, version 1. Like every other archive the file is a row of 60-byte
// text fields (text, a zero byte, zeros to the end), so the file layer
// scrambles and reads it as it does the others and the protection switch
// converts it field by field. An entry is:
//   field 0      "VC 1 <fields> <sequence> <key>": the marker "VC", the
//                format version, the number of fields of the entry (this one
//                included), the entry's sequence number (1, 2, ... in saving
//                order) and the key of its register record: the first 32
//                hexadecimal digits of the SHA-256 of the record's 1020 bytes;
//   fields 1..   the composition as lines "name=value\n" (a backslash in the
//                value written "\\", a line feed "\n"), cut into pieces of at
//                most 59 bytes between characters, one piece per field.
//
// Keeping the two archives consistent through any crash:
// - saving appends the entry first (synced), then writes the register; an
//   entry whose record never arrived is ignored, since entries are matched to
//   records, not the other way round, and the next save of an identical
//   record drops it. When the register cannot be written the entry is cut off
//   again.
// - records are matched by their bytes: the n-th record of the register with
//   given bytes takes the n-th entry with their key (the register is sorted
//   after every save and keeps identical records in saving order). A record
//   without an entry (older registers, a crash) reopens as it always did.
// - deleting a record rewrites the register first, then this file without
//   the entry; emptying the register empties this file too. A piece left
//   half-written at the end by a crash is cut off by the next save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "register/core/registrazione.h"

// A composition: named values in a fixed order.
using VociComposizione = std::vector<std::pair<std::string, std::string>>;

// The value of `nome`, or none.
std::optional<std::string> voce(const VociComposizione& voci, const std::string& nome);

// The key of a register record: 32 hexadecimal digits of the SHA-256 of its bytes.
std::string chiave_registrazione(const archivia& record);

// The text of a composition and back; lines that are not "name=value" are skipped.
std::string testo_composizione(const VociComposizione& voci);
VociComposizione voci_da_testo(const std::string& testo);

// One entry as read.
struct ComposizioneArchiviata {
    long sequenza = 0;
    std::string chiave;
    VociComposizione voci;
};
// The whole file: the entries read, and the length of the part made of
// whole entries (a longer file ends in a piece left by a crash).
struct ArchivioComposizioni {
    std::vector<ComposizioneArchiviata> voci;
    std::int64_t byte_interi = 0;
    std::int64_t dimensione = 0;
};
// False when the file exists and cannot be read; a missing file is empty.
bool leggi_composizioni(const char* nome_file, ArchivioComposizioni& archivio);

// The fields of one entry, as written.
std::string campi_composizione(long sequenza, const std::string& chiave, const VociComposizione& voci);

// The composition of record `indice` of `registro` (the register as read), none when it has none.
std::optional<VociComposizione> composizione_del_record(const ArchivioComposizioni& archivio,
                                                        const std::vector<archivia>& registro, std::size_t indice);
// The same, reading both files.
std::optional<VociComposizione> composizione_registrata(const char* registro, const char* composizioni,
                                                        std::size_t indice);

// Saves `record` into the register (registro_aggiungi) with its composition
// in the companion, in the order above. `composizione_salvata` tells whether
// the entry was kept (a record is saved even when its entry cannot be).
bool registra_con_composizione(const char* registro, const char* composizioni, const archivia& record,
                               const VociComposizione& voci, EsitoRegistrazione* esito = nullptr,
                               bool* composizione_salvata = nullptr);
// registro_elimina, then the record's entry removed from the companion.
bool elimina_con_composizione(const char* registro, const char* composizioni, int indice);
// registro_svuota, then the companion emptied.
bool svuota_con_composizioni(const char* registro, const char* composizioni);
