// The access gate at start and the protection icon of the main window.
#pragma once

#include <glib.h>

extern gboolean Protezione_dati_attiva;
extern gboolean Accesso_sbloccato;

// Decides between login and main window; false when the program cannot start.
bool avvia_velarion();

// The protection picture of the main window follows Protezione_dati_attiva.
void aggiorna_icona_protezione();
