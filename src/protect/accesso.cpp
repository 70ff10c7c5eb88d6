#include "protect/accesso.h"

#include <gtk/gtk.h>

#include "app/deskbase.h"
#include "app/supporto.h"
#include "protect/core/vlr_crypto.h"

gboolean Protezione_dati_attiva = FALSE;
gboolean Accesso_sbloccato = FALSE;

bool avvia_velarion() {
    // Until the login exists the program always starts unprotected.
    Protezione_dati_attiva = FALSE;
    vlr_crypto_set_enabled(0);
    Accesso_sbloccato = TRUE;
    vlr_crypto_set_password(nullptr);
    apri_deskbase_principale();
    aggiorna_icona_protezione();
    return true;
}

void aggiorna_icona_protezione() {
    if (!deskbase) return;
    auto* immagine = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(deskbase), "image_protect"));
    if (!immagine) return;
    gtk_image_set_from_file(GTK_IMAGE(immagine),
                            Protezione_dati_attiva ? "../img/protected.png" : "../img/unprotected.png");
}
