#include "output/print_model.h"

#include <cstring>

#include "app/supporto.h"
#include "output/core/visualizzatore.h"

GtkWidget* print_model = nullptr;

namespace {

struct ModelloVuoto {
    const char* voce;  // the combo's text, compared exactly
    const char* file;
};

const ModelloVuoto modelli_vuoti[] = {
    {"Piano terapeutico", "../png/pdf/PianoTerapeutico.pdf"},
    {"Prescrizione", "../png/pdf/Prescrizione.pdf"},
    {"Progetto Pilota", "../png/pdf/ProgettoPilota.pdf"},
};

// The handlers act on the window of the button pressed, which is the one the
// user sees even when several choosers are open.
GtkWidget* finestra_di(GtkButton* pulsante) {
    return pulsante ? gtk_widget_get_toplevel(GTK_WIDGET(pulsante)) : print_model;
}

// Only the newest chooser is held: an older one closing leaves it alone.
void dimentica_finestra(GtkWidget* finestra, gpointer) {
    if (print_model == finestra) print_model = nullptr;
}

}  // namespace

GtkWidget* create_print_model() { return costruisci_finestra("print_model.ui", "print_model"); }

void apri_print_model() {
    print_model = create_print_model();
    g_signal_connect(print_model, "destroy", G_CALLBACK(dimentica_finestra), nullptr);
    gtk_combo_box_set_active(GTK_COMBO_BOX(lookup_widget(print_model, "combo_print")), 0);
    gtk_widget_show(print_model);
}

extern "C" {

void on_Conferma_stampa_clicked(GtkButton* button, gpointer) {
    GtkWidget* finestra = finestra_di(button);
    if (!finestra) return;
    GtkWidget* combo = lookup_widget(finestra, "combo_print");
    const char* scelta = gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo))));
    const ModelloVuoto* trovato = nullptr;
    for (const ModelloVuoto& m : modelli_vuoti)
        if (std::strcmp(scelta, m.voce) == 0) trovato = &m;
    // These files belong to the installation: shown, never deleted.
    if (trovato)
        avvia_visualizzatore_senza_attesa(PERCORSO_VISUALIZZATORE, trovato->file);
    else
        gdk_beep();
    gtk_widget_destroy(finestra);
}

void on_annulla_stampa_clicked(GtkButton* button, gpointer) {
    if (GtkWidget* finestra = finestra_di(button)) gtk_widget_destroy(finestra);
}

}  // extern "C"
