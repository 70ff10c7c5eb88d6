// The table of signal handlers named by the window files, generated at build
// time (see cmake/tabella_gestori.cmake), sorted by name.
#pragma once

#include <cstddef>

struct VoceGestore {
    const char* nome;
    void (*funzione)();
};

extern const VoceGestore tabella_gestori[];
extern const std::size_t numero_gestori;
