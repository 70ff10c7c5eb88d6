/*
 * Drives the plan-model chooser window and keeps the chosen template in the plan state.
 * apri_selezione_modello builds the window and installs modello_cambiato as the shared
 * altro_combo_cambiato hook. It reads mod_pt.bin if the file has not been read in this run, then
 * selects the combo item of the current model while Caricamento_modello_pt is raised. Each real
 * change stores the model in the state and tries to rewrite mod_pt.bin, reporting a failure only
 * once in a row. The destroy handler clears the window pointer, the open flag and the hook, but
 * clears the hook only while it is still this one.
 */
#include "plan/modello_pt.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <glib/gi18n.h>

#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "plan/core/regione_modello.h"
#include "plan/core/stato_piano.h"
#include "plan/pagine_piano.h"
#include "platform/core/testo.h"
#include "registry/seleziona_medico.h"


GtkWidget* Selezione_modello = nullptr;

namespace {

// Setting Modello_pt_letto stops a later carica_modello_pt, done lazily by the menu or the plan
// document, from overwriting a model chosen in this run.
void imposta_modello(const std::string& modello) {
    StatoPiano& s = stato_piano_scrivibile();
    copia_campo(s.modello, sizeof s.modello, modello.c_str());
    s.Modello_pt_letto = true;
}

// The "changed" handler of the doctor chooser hands every other combo here.
void modello_cambiato(GtkComboBox* combo) {
    // The guard is raised while apri_selezione_modello selects the item itself, so opening the
    // window does not rewrite the file with the value it just read.
    if (!Selezione_modello || stato_piano().Caricamento_modello_pt) return;
    // The hook is shared, so only this window's comboboxentry1 gets past this point.
    if (lookup_widget(Selezione_modello, "comboboxentry1") != GTK_WIDGET(combo)) return;
    const std::string modello =
        modello_pt_scelto(gtk_combo_box_get_active(combo), testo_combo_entry(GTK_WIDGET(combo)).c_str());
    imposta_modello(modello);
    // An empty choice still goes into the state, but nothing is written to the file.
    if (modello.empty()) return;
    // The choice holds for this run even when the file cannot take it; the
    // user hears it once (typed text changes at every key), until a save
    // succeeds again.
    bool& detto = stato_piano_scrivibile().modello_non_salvato_detto;
    const bool salvato = salva_impostazione(FILE_MODELLO_PT, modello);
    if (!salvato && !detto)
        messaggio_archivio_non_salvato(
            FILE_MODELLO_PT, N_("Impossibile salvare il modello scelto: al prossimo avvio non sarà ricordato."));
    // For example, failing, failing, succeeding and then failing again shows the message on the
    // first and fourth calls only.
    detto = !salvato;
}

// An exact, case-sensitive match against the template file names; a name outside the table gives
// item 0.
int indice_modello(const char* modello) {
    for (int i = 0; Modelli_pt[i]; ++i)
        if (std::strcmp(modello, Modelli_pt[i]) == 0) return i;
    return 0;
}

}  // namespace

GtkWidget* create_Selezione_modello() { return costruisci_finestra("Selezione_modello.ui", "Selezione_modello"); }

void carica_modello_pt() { imposta_modello(leggi_modello_pt(FILE_MODELLO_PT)); }

void apri_selezione_modello() {
    StatoPiano& s = stato_piano_scrivibile();
    // Both conditions are checked, so a stale open flag with no window still leads to a rebuild.
    if (s.MODELLO_PT_OPEN && Selezione_modello) {
        gtk_window_present(GTK_WINDOW(Selezione_modello));
        return;
    }
    s.MODELLO_PT_OPEN = 1;
    Selezione_modello = create_Selezione_modello();
    g_signal_connect(Selezione_modello, "destroy", G_CALLBACK(on_selezione_modello_destroyed), nullptr);
    // The hook is installed before the combo is selected below, which is why the loading flag must
    // already guard that selection.
    altro_combo_cambiato = modello_cambiato;
    colora(Selezione_modello, "event_modello", 255, 255, 255);
    if (!s.Modello_pt_letto) carica_modello_pt();
    s.Caricamento_modello_pt = 1;
    // The raise-and-lower pair around set_active makes modello_cambiato return at once for this
    // programmatic change.
    gtk_combo_box_set_active(GTK_COMBO_BOX(lookup_widget(Selezione_modello, "comboboxentry1")), indice_modello(s.modello));
    s.Caricamento_modello_pt = 0;
    gtk_widget_show(Selezione_modello);
}

extern "C" {

void on_seleziona_modello_piano_terapeutico1_activate(GtkMenuItem*, gpointer) { apri_selezione_modello(); }

void on_selezione_modello_destroyed(GtkWidget*, gpointer) {
    Selezione_modello = nullptr;
    stato_piano_scrivibile().MODELLO_PT_OPEN = 0;
    // Another window may have installed its own hook in the meantime; that hook is left in place.
    if (altro_combo_cambiato == modello_cambiato) altro_combo_cambiato = nullptr;
}

void on_uscita_modello_clicked(GtkButton*, gpointer) {
    if (Selezione_modello) gtk_widget_destroy(Selezione_modello);
}

}  // extern "C"
