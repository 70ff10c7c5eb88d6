// The format upgrade window: one message per request, the window stays open.
#include <glib/gi18n.h>

#include "app/messaggio.h"
#include "app/supporto.h"
#include "register/archivio.h"
#include "register/core/registrazione.h"
#include "protect/core/protezione_dati.h"

GtkWidget* create_Converti() { return costruisci_finestra("Converti.ui", "Converti"); }

// Each call builds and shows a new window, and no pointer to it is kept, so several can be open at
// once.
void apri_converti() { gtk_widget_show(create_Converti()); }

extern "C" {

void on_annulla_conversione_clicked(GtkButton* bottone, gpointer) {
    // This closes the toplevel that holds the button, so it closes whichever of those windows was
    // clicked.
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(bottone)));
}

void on_conferma_conversione_clicked(GtkButton*, gpointer) {
    // A locked register is not upgraded; the user is told why.
    if (archivio_bloccato(FILE_REGISTRO)) return messaggio_archivio_non_salvato(FILE_REGISTRO, "");
    messaggio(_(testo_aggiornamento(aggiorna_registro(FILE_REGISTRO))));
}

}  // extern "C"
