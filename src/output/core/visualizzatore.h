// Starting the external PDF viewer "../reader/viewer" (relative to the
// program's folder): a launcher of the installation tree that shows one
// document per process and ends when its window closes.
#pragma once

#include <string>

inline constexpr const char* PERCORSO_VISUALIZZATORE = "../reader/viewer";

// Starts `visualizzatore` "-new-window" `file` (from an argument vector, never
// a shell) and a detached thread that waits for that process and then
// deletes `file`. False with `errore` set when the process cannot start (the
// file is then left to the caller).
bool avvia_visualizzatore_con_pulizia(const char* visualizzatore, const char* file, std::string& errore);

// Starts `visualizzatore` `file` without waiting for it and without any
// clean-up (files of the installation). Failures are not reported.
void avvia_visualizzatore_senza_attesa(const char* visualizzatore, const char* file);
