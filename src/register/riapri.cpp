// Reopening a registered prescription in the composer (double click on a row
// of the browser). It works from the browser's detail entries as they stand:
// two of them may have been edited.
#include <glib/gi18n.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/liste.h"
#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "composer/prescrizione.h"
#include "plan/pagine_piano.h"
#include "platform/core/testo.h"
#include "register/archivio.h"
#include "register/core/riapertura.h"

char G_memo_posologia[61] = "";
char G_memo_frequenza[61] = "";

namespace {

// What the detail entries say, read before the composer opens: opening puts
// its own starting state in place (the oil form, no prescription, today's
// therapy start), which must not win over the record.
struct Letto {
    std::string tipo, eccipiente, cifre_eccipiente, nome_eccipiente, dose, frequenza, forma, totale, via, metodo,
        data_prima;
};

Letto leggi_dettaglio() {
    auto testo = [](const char* nome) { return std::string(gtk_entry_get_text(GTK_ENTRY(lookup_widget(archivio, nome)))); };
    Letto l;
    l.tipo = testo("entry_tipo");
    l.eccipiente = testo("entry_eccipiente");
    const EccipienteRegistrato e = leggi_eccipiente(l.eccipiente.c_str());
    l.cifre_eccipiente = e.quantita;
    l.nome_eccipiente = e.nome;
    dividi_somministrazione(testo("entry_somministra").c_str(), l.dose, l.frequenza);
    l.forma = testo("entry_forma_farm");
    l.totale = testo("entry_quantita");
    l.via = testo("entry_via");
    l.metodo = testo("entry_method");
    l.data_prima = DATA_PRIMA_PRESCRIZIONE;
    return l;
}

void imposta_forma(Forma forma) { sessione_prescrizione_scrivibile().forma_selezionata = forma; }

void scrivi_combo(const char* combo, const std::string& testo) {
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(lookup_widget(Prescrizione, combo)))), testo.c_str());
}

void spunta(const char* nome) { gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(lookup_widget(Prescrizione, nome)), TRUE); }

// Puts the cursor of the composer's patient list on the patient at
// `posizione` of the archive; false when the list has no such row.
bool seleziona_paziente(int posizione) {
    GtkTreeModel* modello = treeview3 ? gtk_tree_view_get_model(GTK_TREE_VIEW(treeview3)) : nullptr;
    GtkTreeIter riga;
    if (!modello || !gtk_tree_model_get_iter_first(modello, &riga)) return false;
    do {
        if (posizione_riga(modello, &riga) != posizione) continue;
        GtkTreePath* percorso = gtk_tree_model_get_path(modello, &riga);
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(treeview3), percorso, nullptr, FALSE);
        gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(treeview3), percorso, nullptr, FALSE, 0, 0);
        gtk_tree_path_free(percorso);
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
    for (std::string* copia : {&Nome_paziente, &Indirizzo_paziente, &Citta_paziente, &Telefono_paziente,
                               &Codice_paziente, &Eta_paziente, &Sesso_paziente, &Residenza_asp})
        copia->clear();
    piano = piano_t{};
    Asp_Residenza[0] = '\0';
    segna_paziente_mancante(Prescrizione);
}

}  // namespace

extern "C" void on_treeview6_row_activated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer) {
    const int pazienti = elementi_file(FILE_PAZIENTI);
    if (pazienti < 1 || pazienti > 100000 || !archivio) return;

    std::string codice;
    const int posizione = posizione_paziente_registrato(FILE_PAZIENTI, FIND_PAZIENTE, codice);
    const bool trovato = posizione >= 0;
    const Letto l = leggi_dettaglio();

    if (PRESCRIZIONE_OPEN) {
        messaggio(_("Prescrizione è iconizzato"));
    } else {
        prescrizione();
        if (!Prescrizione) return;
    }
    // The composer is open: now what was read goes into it.
    // Only now is a record reopened.
    ARCHIVIO_IS_OPEN = 1;
    scegli_paziente_riaperto(posizione);
    if (trovato) copia_campo(piano.codice_paziente, sizeof piano.codice_paziente, codice.c_str());
    copia_campo(Global_tipo, sizeof Global_tipo, l.tipo.c_str());
    ricetta.nome_can = l.tipo;
    ricetta.quantita_eccipiente = l.cifre_eccipiente;
    ricetta.quantita_crt = l.cifre_eccipiente;
    copia_campo(Global_qt_ecp, sizeof Global_qt_ecp, l.cifre_eccipiente.c_str());
    ricetta.posologia_quantita = l.dose;
    ricetta.posologia_frequenza = l.frequenza;
    copia_campo(G_memo_posologia, sizeof G_memo_posologia, l.dose.c_str());
    copia_campo(G_memo_frequenza, sizeof G_memo_frequenza, l.frequenza.c_str());
    copia_campo(Global_ff, sizeof Global_ff, l.forma.c_str());
    ricetta.forma_farmaceutica = l.forma;

    copia_campo(DATA_PRIMA_PRESCRIZIONE, sizeof DATA_PRIMA_PRESCRIZIONE, l.data_prima.c_str());
    text_to(Prescrizione, "pp_data_init", DATA_PRIMA_PRESCRIZIONE);
    ricetta.quantita_cn = l.totale;
    ricetta.via_somministrazione = l.via;
    copia_campo(Global_qt_crt, sizeof Global_qt_crt, l.cifre_eccipiente.c_str());
    const std::string& nome_ecp = l.nome_eccipiente;
    copia_campo(Global_ecp, sizeof Global_ecp, nome_ecp.c_str());
    copia_campo(BUFFER_ECCIPIENTE, sizeof BUFFER_ECCIPIENTE, nome_ecp.c_str());
    ricetta.eccipiente = nome_ecp;
    Salva_prescrizione = 1;

    // The composer's own handlers run on these changes, before what follows.
    scrivi_combo("combo_posologia", l.dose);
    scrivi_combo("combo_freq", l.frequenza);
    const std::optional<Forma> forma = forma_da_testo(l.forma);
    const bool olio = forma == Forma::olio;
    if (olio) {
        ricetta.metodo = l.metodo;
        scrivi_combo("combo_metodi", l.metodo);
    }
    if (trovato) set_label(Prescrizione, "label_codice_paziente", ("Codice paziente: " + codice).c_str());

    const int dose = std::atoi(l.dose.c_str());
    const int frequenza = std::atoi(l.frequenza.c_str());
    DatiRiapertura d;
    d.forma = l.forma;
    d.sostanze = l.tipo;
    d.unita = l.cifre_eccipiente;
    d.dose = l.dose;
    d.frequenza = l.frequenza;
    d.via = l.via;
    d.motivo = Motivo;
    d.eccipiente = nome_ecp;
    d.metodo = l.metodo;
    d.capsule = Global_qt_cps;
    if (forma_a_unita(l.forma)) {
        d.quantita = quantita_per_unita(l.totale.c_str(), l.cifre_eccipiente.c_str(), dose, frequenza);
        ricetta.quantita_cn = d.quantita;
    }
    const char* spunta_forma = nullptr;
    if (forma == Forma::cartine) {
        imposta_forma(Forma::cartine);
        spunta_forma = "check_cartine";
    } else if (forma == Forma::apribili) {
        imposta_forma(Forma::apribili);
        Via_Orale = 1;
        spunta_forma = "check_apribili";
    } else if (forma == Forma::capsule) {
        ricetta.quantita_eccipiente = "qb";
        imposta_forma(Forma::capsule);
        Via_Orale = 1;
        spunta_forma = "check_capsule";
    } else if (olio) {
        d.quantita = l.totale;
        imposta_forma(Forma::olio);
        Via_Orale = 1;
        // An open composer may show another form's button on: the oil's must be.
        spunta_forma = "check_olio";
    }
    // What went in, for the log: never the patient's name or code.
    std::fputs(diagnostica_riapertura(d, l.totale, trovato).c_str(), stdout);
    const std::string anteprima = anteprima_riapertura(d);
    if (spunta_forma) spunta(spunta_forma);
    if (anteprima.empty()) return;
    set_label(Prescrizione, "label_anteprima", anteprima.c_str());
    text_to(Prescrizione, "totale_cannabis", l.totale.c_str());
}
