/*
 * Sets or clears the rebuilt-quantities mark and keeps the note and its confirm button in step
 * with it; the button clears the mark for its own window.
 */
#include "composer/quantita_ricostruite.h"

#include <glib/gi18n.h>

#include "app/supporto.h"
#include "composer/core/prescrizione.h"

void mostra_quantita_ricostruite(GtkWidget* finestra, bool ricostruite) {
    sessione_prescrizione_scrivibile().quantita_ricostruite = ricostruite;
    // The session mark is set first, so it changes even when no window is given.
    if (!finestra) return;
    GtkWidget* nota = lookup_widget(finestra, "label_ricostruite");
    GtkWidget* bottone = lookup_widget(finestra, "conferma_quantita");
    if (nota) gtk_label_set_text(GTK_LABEL(nota), ricostruite ? _(TESTO_QUANTITA_RICOSTRUITE) : "");
    for (GtkWidget* w : {nota, bottone})
        if (w) gtk_widget_set_visible(w, ricostruite);
}

extern "C" void on_conferma_quantita_clicked(GtkButton* bottone, gpointer) {
    mostra_quantita_ricostruite(gtk_widget_get_toplevel(GTK_WIDGET(bottone)), false);
}
