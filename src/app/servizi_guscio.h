// What a window asks of the shell (start-up and the main window). The windows
// sit below the shell and never include it: the shell fills these in when the
// program starts (collega_guscio), and a window calls them through here.
#pragma once

struct ServiziGuscio {
    void (*apri_principale)() = nullptr;      // opens the main window (after a successful login)
    void (*protezione_cambiata)() = nullptr;  // the main window shows the protection mode now in force
};

ServiziGuscio& servizi_guscio();

// Each calls the shell's function when one is set, and does nothing otherwise.
void apri_finestra_principale();
void segnala_protezione_cambiata();
