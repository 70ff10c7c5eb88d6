// Reading a small settings file whole. Only a regular file is read, and only
// up to a size no settings file of ours comes near: a pipe put in its place
// would block the start for ever, a link to a device such as /dev/zero would
// be read until memory runs out.
#pragma once

#include <cstddef>
#include <string>

inline constexpr std::size_t MASSIMO_FILE_IMPOSTAZIONI = 64 * 1024;

// True with the whole content in `testo` when `percorso` is a regular file of
// at most `massimo` bytes that could be read; false otherwise (missing, not a
// regular file, larger, unreadable), with `testo` empty.
bool leggi_file_impostazioni(const char* percorso, std::string& testo,
                             std::size_t massimo = MASSIMO_FILE_IMPOSTAZIONI);

// Writes a settings file whole and durably (a temporary beside it, synced,
// renamed over it), readable and writable by its owner only. False when it
// could not be, or when it does not read back as written.
bool scrivi_file_impostazioni(const char* percorso, const std::string& testo);

// A value of the installation's settings (a key file) is kept with the
// SHA-256 of its bytes beside it, as "sha256" of the same group. True with
// both texts when the file reads as a key file and holds both.
bool leggi_voce_con_impronta(const char* percorso, const char* gruppo, const char* nome, std::string& valore,
                             std::string& impronta);
// True when `impronta` (blanks at either end and the case of its letters
// aside) is the SHA-256 of the `n` bytes, in hexadecimal.
bool impronta_sha256_corrisponde(const void* dati, std::size_t n, const std::string& impronta);

// The value of a hexadecimal digit, -1 for any other character.
int cifra_esadecimale(char c);
