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
