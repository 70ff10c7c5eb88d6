// "Conferma" in the login window, without the window: the name and password
// checked against the access file (or, on first access, against the rules
// for new ones), the password's key installed, and, when the window confirms
// a change of the protection mode, the archives converted. Whatever fails
// puts the key in force before back. The handler shows the texts and opens
// or closes the windows as the outcome says.
#pragma once

#include <string>
#include <vector>

// What the login window is for.
enum AccessoRichiesta {
    ACCESSO_AVVIO = 0,                 // login at start
    ACCESSO_ATTIVA_PROTEZIONE = 1,     // confirm switching protection on
    ACCESSO_DISATTIVA_PROTEZIONE = 2,  // confirm switching protection off
};

// The window's texts, without blanks at either end.
struct CredenzialiDigitate {
    const char* utente;
    const char* password;
    const char* ripetuta;  // read only on first access
};

struct EsitoAccesso {
    // The credentials accepted and, for a change of mode, the archives
    // converted. Otherwise the window stays open showing `avviso`.
    bool accettato = false;
    const char* avviso = nullptr;  // untranslated
    // The protection mode in force after a conversion was tried (whether or
    // not it succeeded); -1 when none was.
    int modo = -1;
    // After a change of mode: the messages to show, in order (untranslated).
    std::vector<std::string> messaggi;
};

// `protezione_attiva` is the mode in force. On first access (no valid access
// file) the new credentials are written at once for a login at start, and
// only once the archives are converted for a switch-on: credentials beside
// plain archives would make the next start ask for a login over archives
// that nothing protects.
EsitoAccesso conferma_accesso(const CredenzialiDigitate& digitate, AccessoRichiesta richiesta, bool protezione_attiva);

// "Conferma" in the protection window: the entry chosen (0 off, 1 on, anything
// else none) against the mode in force. Either a message (nothing chosen), or
// the window closes (the mode in force chosen), or the login window opens to
// confirm the change `richiesta`.
struct EsitoSceltaProtezione {
    const char* messaggio = nullptr;  // untranslated
    bool chiudi = false;
    AccessoRichiesta richiesta = ACCESSO_AVVIO;
};
EsitoSceltaProtezione scelta_protezione(int voce, bool protezione_attiva);
