// Substance search, picking, the quantity entry, "Reload" and "Cancella" of
// the composer's prescription page.
#include <gdk/gdkkeysyms.h>
#include <glib/gi18n.h>

#include <cstdlib>
#include <string>

#include "platform/core/testo.h"
#include "app/liste.h"
#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "archive/core/record.h"
#include "composer/core/posologia.h"
#include "composer/core/prescrizione.h"
#include "composer/core/quantita.h"
#include "composer/pagina_ricetta.h"
#include "composer/quantita_ricostruite.h"
#include "composer/prescrizione.h"
#include "registry/MateriePrime.h"

namespace {

bool tasto_avanti(const GdkEventKey* evento) { return evento->keyval == GDK_Tab || tasto_invio(evento); }

bool forma_olio() { return forma_ricetta() == Forma::olio; }

GtkWidget* vista_sostanze(GtkWidget* finestra) { return lookup_widget(finestra, "treeview4"); }

// After a search or an activation found something: the quantity is next.
void trovata(GtkWidget* finestra)
{
    text_to(finestra, "cerca_sostanze", "");
    focus_to(finestra, "quantita_sostanze");
    forme_sensibili(finestra, false);
}

// The whole archive listed again: its first row is placed under the cursor,
// which is no choice of the user's, so an excipient there is not taken for
// the next quantity.
void mostra_archivio(GtkWidget* finestra)
{
    if (elementi_sostanze() > 0) load_sostanze2(vista_sostanze(finestra));
    Eccipiente = 0;
}

// Row index of the selected row, -1 when none.
int riga_selezionata(GtkTreeView* vista)
{
    GtkTreeModel* modello = nullptr;
    GtkTreeIter riga;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(vista), &modello, &riga)) return -1;
    const PercorsoAlbero percorso(gtk_tree_model_get_path(modello, &riga));
    return gtk_tree_path_get_indices(percorso.get())[0];
}

void scegli_sostanza(const char* nome)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    copia_campo(s.Sostanza_selezionata_ricetta, sizeof s.Sostanza_selezionata_ricetta, nome);
    s.ricetta.nome_can = std::string(s.Sostanza_selezionata_ricetta);
}

void applica(GtkWidget* finestra, GtkWidget* entry, const EsitoQuantita& esito)
{
    if (esito.forme_sensibili) forme_sensibili(finestra, *esito.forme_sensibili);
    if (esito.capsule_qt) text_to(finestra, "capsule_qt", esito.capsule_qt->c_str());
    if (esito.anteprima) set_label(finestra, "label_anteprima", esito.anteprima->c_str());
    if (esito.titolo_quantita)
        gtk_label_set_markup(GTK_LABEL(lookup_widget(finestra, "label_quantita")), esito.titolo_quantita->c_str());
    if (esito.colore) colore_quantita(finestra, *esito.colore);
    if (esito.svuota) gtk_entry_set_text(GTK_ENTRY(entry), "");
    if (esito.fuoco == Fuoco::cerca) focus_to(finestra, "cerca_sostanze");
    if (esito.fuoco == Fuoco::quantita) gtk_widget_grab_focus(entry);
}

// Search mode ends, the prescription may be saved, the totals follow.
void concludi(GtkWidget* finestra)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    s.Cerca_in_ricetta = 0;
    s.Salva_prescrizione = 1;
    calcola_totale_in(finestra);
}

}  // namespace

gboolean on_cerca_sostanze_key_press_event(GtkWidget* entry, GdkEventKey* evento, gpointer)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // Digits are part of real names ("FM2"): they are searched like letters.
    GtkWidget* finestra = gtk_widget_get_toplevel(entry);
    nuova_se_salvata(finestra);
    s.Cerca_in_ricetta = 1;
    s.Global_qt_cps = capsule_scritte(finestra);
    const std::string testo = gtk_entry_get_text(GTK_ENTRY(entry));
    if (testo.empty()) return FALSE;
    carica_immagine("cn.png");
    if (tasto_avanti(evento) && load_list2_search(vista_sostanze(finestra), FILE_SOSTANZE, testo.c_str())) {
        if (forma_olio()) colore_quantita(finestra, COLORE_TROVATA);
        trovata(finestra);
    }
    return FALSE;
}

void on_treeview4_cursor_changed(GtkTreeView* vista, gpointer)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    const int indice = riga_selezionata(vista);
    const int posizione = posizione_selezionata(GTK_WIDGET(vista));
    if (indice < 0 || posizione < 0 || posizione >= elementi_sostanze()) return;
    nuova_se_salvata(gtk_widget_get_toplevel(GTK_WIDGET(vista)));
    Eccipiente = 0;
    mt_prima sostanza{};
    if (!leggi_sostanza(posizione, sostanza)) return;
    // Search mode outlives the result list: it ends only when an entry
    // finishes, after the whole archive is listed again, and starts again at
    // the first letter typed in the search. So a row counts as a search result
    // only when the last search stored this very record for it; a row of the
    // whole archive always picks the record it shows, never the one the last
    // search happened to have at that place.
    const bool risultato = s.Cerca_in_ricetta && indice < MAX_RISULTATI && INDEX_FOUND[indice] && ELM_FOUND[indice] &&
                           std::atoi(INDEX_FOUND[indice]) == posizione;
    // A row of the whole archive picks the record it shows.
    const char* nome = risultato ? ELM_FOUND[indice] : (nome_valido(sostanza.nome) ? sostanza.nome : "");
    if (nome_valido(sostanza.eccipiente) && intero_da_testo(sostanza.eccipiente) != 0) {
        // An excipient, in a search result or in the whole list: its amount
        // is millilitres of excipient, never grams of cannabis. It becomes
        // the prescription's excipient when its amount is entered.
        Eccipiente = 1;
        copia_campo(s.Eccipiente_selezionato_ricetta, sizeof s.Eccipiente_selezionato_ricetta, nome);
    } else {
        scegli_sostanza(nome);
    }
}

void on_treeview4_row_activated(GtkTreeView* vista, GtkTreePath*, GtkTreeViewColumn*, gpointer)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    GtkWidget* finestra = gtk_widget_get_toplevel(GTK_WIDGET(vista));
    nuova_se_salvata(finestra);
    s.Cerca_in_ricetta = 1;
    s.Global_qt_cps = capsule_scritte(finestra);
    if (forma_olio()) colore_quantita(finestra, COLORE_TROVATA);
    if (!s.ricetta.nome_can || s.ricetta.nome_can->empty()) return;
    carica_immagine("cn.png");
    // The search picks its first row, which rewrites nome_can: search for a copy.
    const std::string nome = *s.ricetta.nome_can;
    if (load_list2_search(GTK_WIDGET(vista), FILE_SOSTANZE, nome.c_str())) trovata(finestra);
}

gboolean on_quantita_sostanze_key_press_event(GtkWidget* entry, GdkEventKey* evento, gpointer)
{
    GtkWidget* finestra = gtk_widget_get_toplevel(entry);
    nuova_se_salvata(finestra);
    const std::string testo = gtk_entry_get_text(GTK_ENTRY(entry));
    rinfresca_da_quantita(testo.c_str(), testo_combo(finestra, "combo_metodi").c_str(),
                          testo_combo(finestra, "combo_freq").c_str(), testo_combo(finestra, "combo_posologia").c_str());
    if (!tasto_avanti(evento)) {
        calcola_totale_in(finestra);
        return FALSE;
    }
    if (testo.empty()) {
        // Enter on the empty quantity accepts what is shown, rebuilt quantities too.
        mostra_quantita_ricostruite(finestra, false);
        concludi(finestra);
        return FALSE;
    }
    const EsitoQuantita esito = invio_quantita(testo.c_str(), Eccipiente != 0);
    if (esito.rifiutata) {
        messaggio(_(esito.messaggio));
        applica(finestra, entry, esito);
        return TRUE;
    }
    applica(finestra, entry, esito);
    if (esito.ramo == Ramo::eccipiente) Eccipiente = 0;
    if (esito.ricarica) {
        mostra_archivio(finestra);
        dopo_ricarica(esito);
    }
    if (esito.concludi) concludi(finestra);
    return FALSE;
}

void on_reload_sostanze2_pressed(GtkToolButton* bottone, gpointer)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    GtkWidget* finestra = gtk_widget_get_toplevel(GTK_WIDGET(bottone));
    colore_quantita(finestra, COLORE_NEUTRO);
    load_sostanze2(vista_sostanze(finestra));
    Eccipiente = 0;  // the row the reload placed the cursor on was not chosen
    focus_to(finestra, "cerca_sostanze");
    text_to(finestra, "cerca_sostanze", "");
    cerca_widget_prescrizione();
    s.Cerca_in_ricetta = 0;
    s.Salva_prescrizione = 1;
    forme_sensibili(finestra, true);
}

namespace {

// A new prescription's page: nothing of the last one in the state, the
// preview, the quantity frame or the title.
void pagina_nuova(GtkWidget* finestra)
{
    nuova_composizione_stato();
    mostra_quantita_ricostruite(finestra, false);
    Eccipiente = 0;
    gtk_window_set_title(GTK_WINDOW(finestra), _("Prescrizione"));
    // A sachet entry left halfway asked for the number: the frame is as the window opened.
    gtk_label_set_markup(GTK_LABEL(lookup_widget(finestra, "label_quantita")), _("<b>Quantità</b>"));
    set_label(finestra, "label_anteprima", "Anteprima");
    forme_sensibili(finestra, true);
    colore_quantita(finestra, COLORE_NEUTRO);
}

}  // namespace

void segna_salvata(GtkWidget* finestra)
{
    sessione_prescrizione_scrivibile().Prescrizione_salvata = 1;
    gtk_window_set_title(GTK_WINDOW(finestra), _("Prescrizione - salvata nel registro"));
}

bool nuova_se_salvata(GtkWidget* finestra)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    if (!finestra || !s.Prescrizione_salvata) return false;
    if (s.ARCHIVIO_IS_OPEN) {
        // A record is being reopened over it: what it writes stays; the
        // composer only no longer shows the saved one.
        s.Prescrizione_salvata = 0;
        gtk_window_set_title(GTK_WINDOW(finestra), _("Prescrizione"));
        return false;
    }
    pagina_nuova(finestra);
    calcola_totale_in(finestra);
    return true;
}

void pulisci_composizione(GtkWidget* finestra)
{
    mostra_archivio(finestra);
    focus_to(finestra, "cerca_sostanze");
    text_to(finestra, "capsule_qt", "30");
    cerca_widget_prescrizione();
    pagina_nuova(finestra);
    text_to(finestra, "quantita_sostanze", "");
    // Each combo back on its first item, its handler running even when it was
    // there already: the totals follow the emptied prescription.
    for (const char* nome : {"combo_posologia", "combo_freq", "combo_metodi"}) {
        GtkComboBox* combo = GTK_COMBO_BOX(lookup_widget(finestra, nome));
        if (gtk_combo_box_get_active(combo) == 0)
            g_signal_emit_by_name(combo, "changed");
        else
            gtk_combo_box_set_active(combo, 0);
    }
    set_label(finestra, "label_anteprima", "Anteprima");
    forme_sensibili(finestra, true);
    colore_quantita(finestra, COLORE_NEUTRO);
}

void on_pulisci_ricetta_clicked(GtkToolButton* bottone, gpointer)
{
    pulisci_composizione(gtk_widget_get_toplevel(GTK_WIDGET(bottone)));
}
