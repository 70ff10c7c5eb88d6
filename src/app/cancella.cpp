/*
 * Builds a delete confirmation window from the text of "cancella.ui": the window name, button
 * names and width from the shape replace the placeholders, and the widgets are then found by those
 * names. When a question is given it replaces the label's text, and both buttons are connected to
 * the shape's handlers.
 */
#include "app/cancella.h"

#include <glib/gi18n.h>

#include <string>

#include "app/supporto.h"

namespace {
// The search resumes after the inserted value, so a value that itself contains the placeholder is
// not replaced again.
void sostituisci_tutto(std::string& testo, const std::string& segnaposto, const std::string& valore) {
    for (std::size_t i = testo.find(segnaposto); i != std::string::npos; i = testo.find(segnaposto, i + valore.size()))
        testo.replace(i, segnaposto.size(), valore);
}
}  // namespace

GtkWidget* crea_finestra_cancella(const FormaCancella& forma) {
    std::string testo = testo_file_ui("cancella.ui");
    sostituisci_tutto(testo, "@FINESTRA@", forma.finestra);
    sostituisci_tutto(testo, "@ANNULLA@", forma.annulla);
    sostituisci_tutto(testo, "@CONFERMA@", forma.conferma);
    sostituisci_tutto(testo, "@LARGHEZZA@", std::to_string(forma.larghezza));
    GtkWidget* finestra = costruisci_finestra_da_testo(testo, forma.finestra);
    // Without a question, the label keeps the text it has in the template.
    if (forma.domanda)
        gtk_label_set_markup(GTK_LABEL(lookup_widget(finestra, ("label_" + std::string(forma.finestra)).c_str())),
                             _(forma.domanda));
    g_signal_connect(lookup_widget(finestra, forma.annulla), "clicked", G_CALLBACK(forma.su_annulla), nullptr);
    g_signal_connect(lookup_widget(finestra, forma.conferma), "clicked", G_CALLBACK(forma.su_conferma), nullptr);
    return finestra;
}
