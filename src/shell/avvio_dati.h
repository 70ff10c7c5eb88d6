// The data folder at start: one program per folder, then the automatic copy.
#pragma once

#include <string>

// Takes the data folder for this program. When another running program
// holds it, shows "Velarion è già aperto su questi archivi." (and waits for
// the window to be closed) and returns false: the caller ends at once,
// having touched nothing. When the lock cannot be taken for another reason
// (the lock file is a link, a folder, a pipe; the file system has no locks)
// it says why and what to remove, and returns false too. A folder that
// cannot be written does not stop the start: nothing can change there.
bool prendi_cartella_dati(const std::string& cartella);

// Finishes a restore a kill cut short, then copies the data files into
// backup/ when they changed since the last copy. Never stops the start: a
// failure is kept for the status bar (and with a restore that could not be
// finished no copy is made, so the half-restored state never becomes one).
void copia_sicurezza_all_avvio(const std::string& cartella);

// The status-bar text about the copy made at start: empty when it went well.
const std::string& stato_copia_sicurezza();
