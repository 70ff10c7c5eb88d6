#include "protect/accesso.h"

#include <gtk/gtk.h>

#include "app/servizi_guscio.h"
#include "app/messaggio.h"
#include "protect/core/protezione_dati.h"
#include "protect/core/vlr_crypto.h"
#include "protect/primo_accesso.h"

gboolean Protezione_dati_attiva = FALSE;
gboolean Accesso_sbloccato = FALSE;
AccessoRichiesta Richiesta_accesso = ACCESSO_AVVIO;

void avvisa_se_archivi_illeggibili() {
    const bool bloccati = !aggiorna_archivi_bloccati().empty();
    // The status bar names every archive in trouble, whatever the trouble.
    segnala_protezione_cambiata();
    if (bloccati) messaggio(testo_archivi_bloccati().c_str());
}

bool avvia_velarion() {
    togli_temporanei_rimasti();
    Protezione_dati_attiva = protezione_attiva_all_avvio() ? TRUE : FALSE;
    vlr_crypto_set_enabled(Protezione_dati_attiva);
    if (Protezione_dati_attiva) {
        // The main window opens only after a successful login.
        Richiesta_accesso = ACCESSO_AVVIO;
        apri_primo_accesso();
        return true;
    }
    Accesso_sbloccato = TRUE;
    vlr_crypto_set_password(nullptr);
    apri_finestra_principale();
    segnala_protezione_cambiata();
    // Protected archives read with the default key (the protection file lost
    // or damaged) must not be saved over: said now, refused at every save.
    avvisa_se_archivi_illeggibili();
    return true;
}

