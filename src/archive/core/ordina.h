// The archive sorts: each loads the whole file, sorts its records by the key
// with a stable sort (equal keys keep their file order) and rewrites the file
// safely (riscrivi_file). A file whose records cannot all be read is left
// untouched. Each returns true when the file was rewritten.
#pragma once

// Patients by `nome`, ASCII case-insensitive.
bool struct_order(const char* nome_file);
// Doctors by `nome` (the first name), ASCII case-insensitive.
bool ordina_struct_medici(const char* nome_file);
// "sostanze.bin" by `nome`, byte order; records with an invalid name are
// dropped, invalid excipient fields cleared; a file with no valid record is
// left as it was. The argument (the substance window) is not used.
bool ordina_sostanze(void* MateriePrime = nullptr);

// Key comparisons (zero-terminated texts of at most 59 bytes): ASCII
// case-insensitive, and plain byte order. Negative, zero or positive.
int confronta_chiave_senza_maiuscole(const char* a, const char* b);
int confronta_chiave_byte(const char* a, const char* b);
