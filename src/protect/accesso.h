// The access gate at start and the protection icon of the main window.
#pragma once

#include <glib.h>

#include "protect/core/conferma_accesso.h"  // AccessoRichiesta

extern gboolean Protezione_dati_attiva;  // the protection mode in force
extern gboolean Accesso_sbloccato;       // the user may use the program
extern AccessoRichiesta Richiesta_accesso;

// Reads the protection mode: with protection on opens the login window,
// otherwise installs the default key and opens the main window at once.
// False when the program cannot start.
bool avvia_velarion();

// Checks the personal archives with the key now installed and has the main
// window's status bar say what is wrong with any of them; when some are
// scrambled with another key (no save rewrites them) a message also says
// which and how to recover them.
void avvisa_se_archivi_illeggibili();

