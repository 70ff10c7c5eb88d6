// Reopening a registered prescription in the composer (double click on a row
// of the browser). It works from the browser's detail entries as they stand:
// two of them may have been edited. What goes where is decided by
// esito_riapertura (register/core); here it is only put in place, in an order
// that lets the composer's own handlers run on the combos and the form button.
#include <glib/gi18n.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/liste.h"
#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "composer/prescrizione.h"
#include "composer/quantita_ricostruite.h"
#include "plan/pagine_piano.h"
#include "register/archivio.h"
#include "register/composizione_composer.h"
#include "register/core/composizioni.h"
#include "register/core/esito_riapertura.h"

namespace {

// What the detail entries say, read before the composer opens: opening puts
// its own starting state in place (the oil form, no prescription, today's
// therapy start), which must not win over the record.
RegistrazioneRiaperta leggi_dettaglio(GtkWidget* browser) {
    auto testo = [browser](const char* nome) {
        return std::string(gtk_entry_get_text(GTK_ENTRY(lookup_widget(browser, nome))));
    };
    RegistrazioneRiaperta r;
    r.tipo = testo("entry_tipo");
    r.eccipiente = testo("entry_eccipiente");
    r.somministra = testo("entry_somministra");
    r.forma = testo("entry_forma_farm");
    r.quantita = testo("entry_quantita");
    r.via = testo("entry_via");
    r.metodo = testo("entry_method");
    r.data_prima = sessione_prescrizione().DATA_PRIMA_PRESCRIZIONE;
    return r;
}

void scrivi_combo(const char* combo, const std::string& testo) {
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(lookup_widget(Prescrizione, combo)))), testo.c_str());
}

// Puts the cursor of the composer's patient list on the patient at
// `posizione` of the archive; false when the list has no such row.
bool seleziona_paziente(int posizione) {
    GtkTreeModel* modello = treeview3 ? gtk_tree_view_get_model(GTK_TREE_VIEW(treeview3)) : nullptr;
    GtkTreeIter riga;
    if (!modello || !gtk_tree_model_get_iter_first(modello, &riga)) return false;
    do {
        if (posizione_riga(modello, &riga) != posizione) continue;
        const PercorsoAlbero percorso(gtk_tree_model_get_path(modello, &riga));
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(treeview3), percorso.get(), nullptr, FALSE);
        gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(treeview3), percorso.get(), nullptr, FALSE, 0, 0);
        return true;
    } while (gtk_tree_model_iter_next(modello, &riga));
    return false;
}

// The record's patient becomes the composer's patient, so the plan and pilot
// pages and the patient copies carry it: its row is selected (the whole list
// is loaded again when a search left it out). A patient no longer in the
// archive leaves no other patient in its place: the copies are emptied and
// the plan page says so until a patient is chosen.
void scegli_paziente_riaperto(int posizione) {
    if (posizione >= 0) {
        if (seleziona_paziente(posizione)) return;
        load_pazienti_prescrizione(treeview3, FILE_PAZIENTI);
        if (seleziona_paziente(posizione)) return;
    }
    if (treeview3) gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(GTK_TREE_VIEW(treeview3)));
    for (const char* nome : {"entry_cod", "entry_eta", "entry_sex", "entry_asp"}) text_to(Prescrizione, nome, "");
    nessun_paziente_scelto();
    segna_paziente_mancante(Prescrizione);
}

// The composer is open: what was read goes into it.
void applica(const EsitoRiapertura& e) {
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // Only now is a record reopened; the patient list's handler sees it.
    s.ARCHIVIO_IS_OPEN = 1;
    scegli_paziente_riaperto(e.posizione_paziente);
    riapri_nella_sessione(e, s);
    text_to(Prescrizione, "pp_data_init", s.DATA_PRIMA_PRESCRIZIONE);
    // The composer's own handlers run on these changes, before what follows.
    scrivi_combo("combo_posologia", e.dose);
    scrivi_combo("combo_freq", e.frequenza);
    metodo_nella_sessione(e, s);
    if (e.metodo_in_combo) scrivi_combo("combo_metodi", e.metodo);
    if (!e.etichetta_codice.empty()) set_label(Prescrizione, "label_codice_paziente", e.etichetta_codice.c_str());

    const DatiRiapertura d = dati_anteprima_riapertura(e, s.Motivo, s.Global_qt_cps);
    forma_nella_sessione(e, s);
    // What went in, for the log: never the patient's name or code.
    std::fputs(diagnostica_riapertura(d, e.totale, e.posizione_paziente >= 0).c_str(), stdout);
    const std::string anteprima = anteprima_riapertura(d);
    if (e.bottone_forma)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(lookup_widget(Prescrizione, e.bottone_forma)), TRUE);
    if (anteprima.empty()) return;
    set_label(Prescrizione, "label_anteprima", anteprima.c_str());
    text_to(Prescrizione, "totale_cannabis", e.totale.c_str());
}

}  // namespace

extern "C" void on_treeview6_row_activated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer) {
    const StatoArchivio& browser = stato_archivio();
    const int pazienti = elementi_file(FILE_PAZIENTI);
    if (!pazienti_per_riapertura(pazienti) || !browser.archivio) return;

    // The record shown by the browser: its position finds its composition.
    const int indice = browser.treeview6 ? posizione_selezionata(browser.treeview6) : -1;
    RegistrazioneRiaperta r = leggi_dettaglio(browser.archivio);
    r.pazienti = pazienti;
    r.composer_aperto = sessione_prescrizione().PRESCRIZIONE_OPEN;
    r.posizione_paziente = posizione_paziente_registrato(FILE_PAZIENTI, browser.FIND_PAZIENTE, r.codice_paziente);
    const EsitoRiapertura e = esito_riapertura(r);
    if (e.messaggio) {
        messaggio(_(e.messaggio));
    } else {
        prescrizione();
        if (!Prescrizione) return;
    }
    applica(e);
    // A record saved with its composition comes back exactly; an older one
    // was rebuilt from its texts, and the doctor confirms it before printing.
    const auto composizione =
        indice >= 0 ? composizione_registrata(FILE_REGISTRO, FILE_COMPOSIZIONI, static_cast<std::size_t>(indice))
                    : std::nullopt;
    if (composizione)
        ripristina_composizione(Prescrizione, *composizione);
    mostra_quantita_ricostruite(Prescrizione, !composizione);
}
