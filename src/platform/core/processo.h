// Operating-system services of the program: where its executable lives.
#pragma once

#include <string>

// Folder of the running executable (from /proc/self/exe), or empty when the
// path cannot be read or is implausibly long.
std::string cartella_eseguibile();

// Makes `cartella` the current directory; false when that fails.
bool imposta_cartella_corrente(const std::string& cartella);

// Replaces the running program by a fresh start of its own executable (same
// folder, same environment); returns only when that fails.
void riavvia_programma();
