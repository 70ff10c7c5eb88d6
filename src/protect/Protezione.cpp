// The data protection window: the mode is chosen here and confirmed in the
// login window, which then converts the archives.
#include "protect/Protezione.h"

#include <glib/gi18n.h>

#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "protect/accesso.h"
#include "protect/core/conferma_accesso.h"
#include "protect/primo_accesso.h"

GtkWidget* Protezione = nullptr;

GtkWidget* create_Protezione() { return costruisci_finestra("Protezione.ui", "Protezione"); }

void apri_protezione() {
    if (Protezione) {
        gtk_window_present(GTK_WINDOW(Protezione));
        return;
    }
    Protezione = create_Protezione();
    colora(Protezione, "eventbox34", 255, 255, 255);
    gtk_combo_box_set_active(GTK_COMBO_BOX(lookup_widget(Protezione, "Cifratura")), Protezione_dati_attiva ? 1 : 0);
    gtk_widget_show(Protezione);
}

extern "C" {

void on_cifratura_changed(GtkComboBox* combo, gpointer) {
    GtkWidget* immagine = lookup_widget(GTK_WIDGET(combo), "image1925");
    if (!immagine) return;
    gtk_image_set_from_file(GTK_IMAGE(immagine), gtk_combo_box_get_active(combo) == 1
                                                     ? "../img/Protezione_attiva.png"
                                                     : "../img/Protezione_inattiva.png");
}

void on_conferma_scelta_clicked(GtkButton* bottone, gpointer) {
    if (!Protezione) Protezione = gtk_widget_get_toplevel(GTK_WIDGET(bottone));
    GObject* finestra = G_OBJECT(Protezione);
    auto* combo = static_cast<GtkWidget*>(g_object_get_data(finestra, "Cifratura"));
    if (!combo) combo = static_cast<GtkWidget*>(g_object_get_data(finestra, "comboboxentry2"));
    const int voce = GTK_IS_COMBO_BOX(combo) ? gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) : -1;
    const EsitoSceltaProtezione esito = scelta_protezione(voce, Protezione_dati_attiva);
    if (esito.messaggio) {
        messaggio(_(esito.messaggio));
    } else if (esito.chiudi) {
        gtk_widget_destroy(Protezione);
    } else {
        Richiesta_accesso = esito.richiesta;
        apri_primo_accesso();
    }
}

void on_prot_annulla_clicked(GtkButton*, gpointer) {
    if (Protezione) gtk_widget_destroy(Protezione);
}

void on_Protezione_destroyed(GtkWidget* finestra, gpointer) {
    if (finestra == Protezione) Protezione = nullptr;
}

}  // extern "C"
