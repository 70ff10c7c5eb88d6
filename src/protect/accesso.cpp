#include "protect/accesso.h"

#include <gtk/gtk.h>

#include "app/deskbase.h"
#include "app/messaggio.h"
#include "protect/core/protezione_dati.h"
#include "protect/core/vlr_crypto.h"
#include "protect/primo_accesso.h"

gboolean Protezione_dati_attiva = FALSE;
gboolean Accesso_sbloccato = FALSE;
AccessoRichiesta Richiesta_accesso = ACCESSO_AVVIO;

void avvisa_se_archivi_illeggibili() {
    if (!aggiorna_archivi_bloccati().empty()) messaggio(testo_archivi_bloccati().c_str());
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
    apri_deskbase_principale();
    aggiorna_icona_protezione();
    // Protected archives read with the default key (the protection file lost
    // or damaged) must not be saved over: said now, refused at every save.
    avvisa_se_archivi_illeggibili();
    return true;
}

void aggiorna_icona_protezione() {
    if (!deskbase) return;
    auto* immagine = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(deskbase), "image_protect"));
    if (!immagine) return;
    gtk_image_set_from_file(GTK_IMAGE(immagine),
                            Protezione_dati_attiva ? "../img/protected.png" : "../img/unprotected.png");
}
