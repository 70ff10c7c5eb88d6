// The patient registry window: entry page, search, detail panel, edits and
// deletions. The archive work is done by the data core (archivi.h).
#include "registry/pazienti.h"

#include <gdk/gdkkeysyms.h>
#include <glib/gi18n.h>

#include <string>

#include "app/cancella.h"
#include "platform/core/testo.h"
#include "app/liste.h"
#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "output/consenso.h"
#include "registry/pagina_inserimento.h"

int PAZIENTI_OPEN = 0;

GtkWidget* pazienti = nullptr;
GtkWidget* treeview2 = nullptr;
GtkWidget* cancella_pazienti = nullptr;
scheda paziente{};
scheda modifica_paziente{};
int Ricerca_Paziente = 0;

namespace {

constexpr int CAMPI = numero_campi<scheda>;

// The entry page, in field order, with the Enter chain.
struct VoceInserimento {
    const char* entry;
    const char* prossimo;  // null: the last entry, which enables "Salva"
};
const VoceInserimento inserimento[CAMPI] = {
    {"nome_paziente", "indirizzo_paziente"}, {"indirizzo_paziente", "citta_paziente"},
    {"citta_paziente", "provincia_paziente"}, {"provincia_paziente", "cap_paziente"},
    {"cap_paziente", "tel_paziente"},         {"tel_paziente", "codice_paziente"},
    {"codice_paziente", "eta_p"},             {"eta_p", "sesso_p"},
    {"sesso_p", "paz_centro_pr"},             {"paz_centro_pr", nullptr},
};

// The detail entries of the management page, in field order, with the number
// of characters the user may type (0: no limit).
struct VoceDettaglio {
    const char* entry;
    int limite;
};
const VoceDettaglio dettaglio[CAMPI] = {
    {"pv_nome", 60}, {"pv_indirizzo", 60}, {"pv_citta", 60}, {"pv_prov", 0}, {"pv_cap", 0},
    {"pv_tel", 20},  {"pv_cod", 30},       {"pv_eta", 4},    {"pv_sesso", 2}, {"pv_asp_res", 60},
};

void buffer_non_modificati() {
    for (int i = 0; i < CAMPI; ++i) imposta_campo(campo(modifica_paziente, i), "X");
}

// Puts a stored field into a detail entry whole: an entry whose typing limit
// is shorter than the stored text is widened to hold it, so that a later save
// never writes back a cut text.
void mostra_campo(GtkEntry* entry, int limite, const char* testo) {
    g_autofree gchar* valido = g_utf8_make_valid(testo, -1);
    const int caratteri = static_cast<int>(g_utf8_strlen(valido, -1));
    gtk_entry_set_max_length(entry, limite > 0 && caratteri > limite ? caratteri : limite);
    gtk_entry_set_text(entry, valido);
}

// Shows a patient in the detail entries (null empties them). Showing is not
// an edit: every edit buffer is "not changed" afterwards, so a save writes
// back only what the user typed.
void mostra_paziente(const scheda* p) {
    for (int i = 0; i < CAMPI; ++i)
        mostra_campo(GTK_ENTRY(lookup_widget(pazienti, dettaglio[i].entry)), dettaglio[i].limite,
                     p ? campo(*p, i) : "");
    buffer_non_modificati();
}

void ricarica_tutti() {
    Ricerca_Paziente = 0;
    load_list_all(treeview2, FILE_PAZIENTI, lista_pazienti);
}

// The patient the window shows: the record of the row selected in its own
// list (Item_lista is shared with other windows that may have changed it
// meanwhile). -1 when no row is selected.
int paziente_selezionato() {
    const int posizione = treeview2 ? posizione_selezionata(treeview2) : -1;
    if (posizione >= 0) Item_lista = posizione;
    return posizione;
}

void finestra_distrutta(GtkWidget*, gpointer) {
    pazienti = nullptr;
    treeview2 = nullptr;
    lista_pazienti = nullptr;  // the store went with its view
}

void conferma_distrutta(GtkWidget* finestra, gpointer) {
    if (cancella_pazienti == finestra) cancella_pazienti = nullptr;
}

void chiudi_finestra() {
    PAZIENTI_OPEN = 0;
    if (pazienti) gtk_widget_destroy(pazienti);
}

void copia_inserimento(GtkEditable* entry, int i) {
    imposta_campo(campo(paziente, i), gtk_entry_get_text(GTK_ENTRY(entry)));
}

void copia_dettaglio(GtkEditable* entry, int i) {
    imposta_campo(campo(modifica_paziente, i), gtk_entry_get_text(GTK_ENTRY(entry)));
}

gboolean tasto_inserimento(GtkWidget* entry, const GdkEventKey* evento, int i) {
    if (inserimento[i].prossimo) return catena_invio(entry, evento, inserimento[i].prossimo);
    if (tasto_invio(evento)) freeze(entry, "p_salva1", 1);
    return FALSE;
}

}  // namespace

GtkWidget* create_pazienti() { return costruisci_finestra("pazienti.ui", "pazienti"); }

void apri_pazienti(Origine) {
    // The window starts empty: no text typed in an earlier opening is saved.
    paziente = scheda{};
    buffer_non_modificati();
    Ricerca_Paziente = 0;
    pazienti = create_pazienti();
    g_signal_connect(pazienti, "destroy", G_CALLBACK(finestra_distrutta), nullptr);
    treeview2 = lookup_widget(pazienti, "treeview2");
    lista_pazienti = make_view_all(treeview2, "user.png", _("Paziente"), lista_pazienti);
    gtk_window_move(GTK_WINDOW(pazienti), 165, 155);
    // Every entry feeds a 60-byte field: at most 59 bytes of text.
    for (int i = 0; i < CAMPI; ++i) {
        limita_byte(lookup_widget(pazienti, inserimento[i].entry), LUNGHEZZA_CAMPO - 1);
        limita_byte(lookup_widget(pazienti, dettaglio[i].entry), LUNGHEZZA_CAMPO - 1);
    }
    focus_to(pazienti, "nome_paziente");
    gtk_widget_show(pazienti);
}

extern "C" {

gboolean on_pazienti_delete_event(GtkWidget*, GdkEvent*, gpointer) {
    PAZIENTI_OPEN = 0;
    return FALSE;
}

void on_pz_uscita1_clicked(GtkToolButton*, gpointer) { chiudi_finestra(); }
void on_p_uscita2_clicked(GtkToolButton*, gpointer) { chiudi_finestra(); }

void on_notebook3_switch_page(GtkNotebook* notebook, gpointer, guint page_num, gpointer) {
    Ricerca_Paziente = 0;
    // Still the page being left: the notebook changes page after this handler.
    const bool verso_gestione = gtk_notebook_get_current_page(notebook) == 0 && page_num != 0;
    if (verso_gestione && elementi_file(FILE_PAZIENTI) > 0) load_list_all(treeview2, FILE_PAZIENTI, lista_pazienti);
    buffer_non_modificati();
}

void on_nome_paziente_changed(GtkEditable* entry, gpointer) {
    std::string testo = gtk_entry_get_text(GTK_ENTRY(entry));
    upper_string(testo.data());
    if (testo != gtk_entry_get_text(GTK_ENTRY(entry))) {
        const gint posizione = gtk_editable_get_position(entry);
        gtk_entry_set_text(GTK_ENTRY(entry), testo.c_str());
        gtk_editable_set_position(entry, posizione);
    }
    copia_inserimento(entry, 0);
}
void on_indirizzo_paziente_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 1); }
void on_citta_paziente_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 2); }
void on_provincia_paziente_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 3); }
void on_cap_paziente_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 4); }
void on_tel_paziente_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 5); }
void on_codice_paziente_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 6); }
void on_eta_p_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 7); }
void on_sesso_p_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 8); }
void on_paz_centro_pr_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 9); }

gboolean on_nome_paziente_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 0); }
gboolean on_indirizzo_paziente_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 1); }
gboolean on_citta_paziente_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 2); }
gboolean on_provincia_paziente_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 3); }
gboolean on_cap_paziente_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 4); }
gboolean on_tel_paziente_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 5); }
gboolean on_codice_paziente_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 6); }
gboolean on_eta_p_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 7); }
gboolean on_sesso_p_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 8); }
gboolean on_paz_centro_pr_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 9); }

void on_p_salva1_clicked(GtkToolButton*, gpointer) {
    if (!aggiungi_dalla_pagina(paziente, paziente_aggiungi, FILE_PAZIENTI)) return;
    load_list_all(treeview2, FILE_PAZIENTI, lista_pazienti);
    for (const VoceInserimento& voce : inserimento) text_to(pazienti, voce.entry, "");
    paziente = scheda{};
    focus_to(pazienti, "nome_paziente");
}

gboolean on_find_pazienti_key_press_event(GtkWidget* widget, GdkEventKey* evento, gpointer) {
    if (!(evento->keyval == GDK_Tab || tasto_invio(evento))) return FALSE;
    const std::string testo = gtk_entry_get_text(GTK_ENTRY(widget));
    if (testo.empty()) return FALSE;
    Ricerca_Paziente = 1;
    if (!load_list_search(treeview2, FILE_PAZIENTI, testo.c_str(), lista_pazienti)) {
        Ricerca_Paziente = 0;
        mostra_paziente(nullptr);
    }
    gtk_entry_set_text(GTK_ENTRY(widget), "");
    return FALSE;
}

void on_treeview2_cursor_changed(GtkTreeView* vista, gpointer) {
    if (!pazienti || elementi_file(FILE_PAZIENTI) < 1) return;
    const int posizione = posizione_selezionata(GTK_WIDGET(vista));
    if (posizione < 0) return;
    Item_lista = posizione;
    scheda letto{};
    if (!leggi_paziente(FILE_PAZIENTI, posizione, letto)) return;
    mostra_paziente(&letto);
}

void on_pv_nome_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 0); }
void on_pv_indirizzo_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 1); }
void on_pv_citta_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 2); }
void on_pv_prov_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 3); }
void on_pv_cap_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 4); }
void on_pv_tel_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 5); }
void on_pv_cod_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 6); }
void on_pv_eta_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 7); }
void on_pv_sesso_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 8); }
void on_pv_asp_res_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 9); }

void on_p_salva2_clicked(GtkToolButton*, gpointer) {
    const int posizione = paziente_selezionato();
    if (posizione < 0 || posizione >= elementi_file(FILE_PAZIENTI)) return;
    if (!paziente_modifica(posizione, modifica_paziente)) return modifica_non_salvata(FILE_PAZIENTI);
    ricarica_tutti();
    buffer_non_modificati();
}

void on_p_reload_clicked(GtkToolButton*, gpointer) { ricarica_tutti(); }

void on_p_cancella_clicked(GtkToolButton*, gpointer) {
    if (elementi_file(FILE_PAZIENTI) < 1) return;
    cancella_pazienti = crea_finestra_cancella(
        {"cancella_pazienti", 395, "annulla2", "conferma2", on_annulla2_clicked, on_conferma2_clicked});
    g_signal_connect(cancella_pazienti, "destroy", G_CALLBACK(conferma_distrutta), nullptr);
    mostra_conferma_di(cancella_pazienti, pazienti);
}

void on_annulla2_clicked(GtkButton* button, gpointer) {
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(button)));
}

void on_conferma2_clicked(GtkButton* button, gpointer) {
    const int posizione = paziente_selezionato();
    const bool valida = posizione >= 0 && posizione < elementi_file(FILE_PAZIENTI);
    // The question stays open: the user may try again once the cause is gone.
    if (valida && !paziente_elimina(posizione)) return eliminazione_non_riuscita(FILE_PAZIENTI);
    if (valida) {
        ricarica_tutti();
        if (elementi_file(FILE_PAZIENTI) == 0) mostra_paziente(nullptr);
    }
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(button)));
}

// The consent window of the patient this registry window shows now.
void on_consenso_informato_clicked(GtkToolButton* button, gpointer) {
    GtkWidget* finestra = gtk_widget_get_toplevel(GTK_WIDGET(button));
    apri_win_consenso(get_testo(finestra, "pv_nome"), get_testo(finestra, "pv_citta"),
                      get_testo(finestra, "pv_indirizzo"), get_testo(finestra, "pv_tel"));
}

}  // extern "C"
