// The access file (user, salt and password hash) and the installation's key
// file: any bytes another program left there are read without a crash, a
// leak or undefined behaviour, and a file that reads gives a name that is a
// C string of its own.
#include <glib.h>

#include <cstring>

#include "cartella_fuzz.h"
#include "protect/core/credenziali.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    fuzz::scrivi_file(FILE_ACCESSO, dati, n);
    char* utente = nullptr;
    std::uint64_t sale = 0, hash = 0;
    if (leggi_config_accesso(&utente, &sale, &hash) == 1) {
        if (!utente) __builtin_trap();
        (void)std::strlen(utente);
        (void)nome_utente_accettabile(utente);
    }
    g_free(utente);
    // The same bytes as the installation's settings (the login hash constant).
    (void)carica_costante_accesso(FILE_ACCESSO);
    (void)errore_costante_accesso();
    return 0;
}
