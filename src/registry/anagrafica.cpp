// The doctor registry window: entry page, list and detail entries, edits,
// the default doctor and deletions. The archive work is done by the data
// core (archivi.h); these handlers read widgets, call it and write widgets.
#include "registry/anagrafica.h"

#include <glib/gi18n.h>

#include <cstring>
#include <string>

#include "app/cancella.h"
#include "app/core/righe.h"
#include "platform/core/testo.h"
#include "app/liste.h"
#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "registry/pagina_inserimento.h"

int MEDICI_OPEN = 0;

GtkWidget* anagrafica = nullptr;
GtkWidget* treeview1 = nullptr;
GtkWidget* cancella = nullptr;

namespace {

constexpr int CAMPI = numero_campi<card>;

// The entry page's record: each entry copies its text into its field.
card medico{};

// The management page's edit buffers, one per field of `card`; the exact
// text "X" means "not changed". They belong to this page alone.
char Nome[60], Cognome[60], Indirizzo[60], Citta[60], Prov[60], Cap[60], Tel[60], Cod[60], Email[60],
    Centro_pres[60], Azienda_san[60], Special[60];
char* const buffer_modifica[CAMPI] = {Nome, Cognome, Indirizzo,   Citta,       Prov,        Cap,
                                      Tel,  Cod,     Email,       Centro_pres, Azienda_san, Special};

// The entry page, in field order, with the Enter chain (the last entry ends it).
struct VoceInserimento {
    const char* entry;
    const char* prossimo;
};
const VoceInserimento inserimento[CAMPI] = {
    {"nome", "Cognome"},           {"Cognome", "indirizzo"},     {"indirizzo", "citta"},
    {"citta", "frm_prov"},         {"frm_prov", "frm_cap"},      {"frm_cap", "frm_tel"},
    {"frm_tel", "c_farma"},        {"c_farma", "email_med"},     {"email_med", "centro_p"},
    {"centro_p", "azienda_san"},   {"azienda_san", "Specializzazione"}, {"Specializzazione", nullptr},
};

// The detail entries of the management page, in field order.
const char* const dettaglio[CAMPI] = {"v_nome",  "v_cognome",   "v_indirizzo", "v_citta",
                                      "v_prov",  "v_cap",       "v_tel",       "v_enpam",
                                      "v_email_med", "v_centro", "v_azienda_san", "v_specializzazione"};

void buffer_non_modificati() {
    for (char* b : buffer_modifica) copia_campo(b, 60, "X");
}

std::string nome_e_cognome(const char* nome, const char* cognome) {
    return testo_mostrabile((std::string(nome ? nome : "") + " " + (cognome ? cognome : "")).c_str());
}

void mostra_predefinito(const char* testo) {
    if (anagrafica) set_label(anagrafica, "label_predf", testo);
}

// Shows a stored doctor in the detail entries. The entries hold a whole
// stored field (at most 59 bytes), and showing is not an edit: every edit
// buffer is "not changed" afterwards, so a save writes back only what the
// user typed, never a text the display had to alter.
void mostra_medico(const card& m) {
    for (int i = 0; i < CAMPI; ++i)
        text_to(anagrafica, dettaglio[i], testo_mostrabile(campo(m, i)).c_str());
    buffer_non_modificati();
}

int numero_medici() { return elementi_file12(FILE_MEDICI); }

// The doctor the management page shows: the record of the row selected in
// its own list (Item_lista is shared with windows that may have changed it
// meanwhile). -1 when no row is selected or it is outside the archive.
int medico_selezionato() {
    const int posizione = treeview1 ? posizione_selezionata(treeview1) : -1;
    if (posizione < 0 || posizione >= numero_medici()) return -1;
    Item_lista = posizione;
    return posizione;
}

void ricarica_lista() { load_list12(treeview1, FILE_MEDICI, lista_medici); }

void conferma_distrutta(GtkWidget* finestra, gpointer) {
    if (cancella == finestra) cancella = nullptr;
}

void finestra_distrutta(GtkWidget*, gpointer) {
    anagrafica = nullptr;
    treeview1 = nullptr;
    lista_medici = nullptr;  // the store went with its view
    // A confirmation left open would delete from a window that is gone.
    if (cancella) gtk_widget_destroy(cancella);
}

void chiudi_finestra() {
    MEDICI_OPEN = 0;
    if (anagrafica) gtk_widget_destroy(anagrafica);
}

void copia_inserimento(GtkEditable* entry, int i) {
    copia_campo(campo(medico, i), LUNGHEZZA_CAMPO, gtk_entry_get_text(GTK_ENTRY(entry)));
}

void copia_dettaglio(GtkEditable* entry, int i) {
    copia_campo(buffer_modifica[i], LUNGHEZZA_CAMPO, gtk_entry_get_text(GTK_ENTRY(entry)));
}

gboolean tasto_inserimento(GtkWidget* entry, const GdkEventKey* evento, int i) {
    return catena_invio(entry, evento, inserimento[i].prossimo);
}

}  // namespace

GtkWidget* create_anagrafica() { return costruisci_finestra("anagrafica.ui", "anagrafica"); }

void apri_anagrafica(Origine) {
    medico = card{};
    buffer_non_modificati();
    anagrafica = create_anagrafica();
    g_signal_connect(anagrafica, "destroy", G_CALLBACK(finestra_distrutta), nullptr);
    treeview1 = lookup_widget(anagrafica, "treeview1");
    lista_medici = make_view_all(treeview1, "frm.png", _("Medico"), lista_medici);
    gtk_window_move(GTK_WINDOW(anagrafica), 165, 155);
    colora(anagrafica, "event_salva_medico", 54, 181, 164);
    colora(anagrafica, "predefinita", 54, 181, 164);
    colora(anagrafica, "event_medico_predefinito", 35, 248, 195);
    colora(anagrafica, "event_label_medico", 253, 255, 4);
    // Every entry feeds a 60-byte field: at most 59 bytes of text.
    for (int i = 0; i < CAMPI; ++i) {
        limita_byte(lookup_widget(anagrafica, inserimento[i].entry), LUNGHEZZA_CAMPO - 1);
        limita_byte(lookup_widget(anagrafica, dettaglio[i]), LUNGHEZZA_CAMPO - 1);
    }
    focus_to(anagrafica, "nome");
    gtk_widget_show(anagrafica);
}

extern "C" {

gboolean on_anagrafica_delete_event(GtkWidget*, GdkEvent*, gpointer) {
    MEDICI_OPEN = 0;
    return FALSE;
}

void on_chiudi1_clicked(GtkToolButton*, gpointer) { chiudi_finestra(); }
void on_chiudi2_clicked(GtkToolButton*, gpointer) { chiudi_finestra(); }

void on_notebook1_switch_page(GtkNotebook*, gpointer, guint, gpointer) {
    char nome[60], cognome[60];
    mostra_predefinito(leggi_nome_predefinito(nome, cognome) ? nome_e_cognome(nome, cognome).c_str()
                                                               : _(".... Medico"));
    if (numero_medici() > 0) ricarica_lista();
    buffer_non_modificati();
}

void on_nome_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 0); }
void on_Cognome_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 1); }
void on_indirizzo_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 2); }
void on_citta_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 3); }
void on_frm_prov_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 4); }
void on_frm_cap_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 5); }
void on_frm_tel_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 6); }
void on_c_farma_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 7); }
void on_email_med_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 8); }
void on_centro_p_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 9); }
void on_azienda_san_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 10); }
void on_Specializzazione_changed(GtkEditable* e, gpointer) { copia_inserimento(e, 11); }

gboolean on_nome_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 0); }
gboolean on_Cognome_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 1); }
gboolean on_indirizzo_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 2); }
gboolean on_citta_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 3); }
gboolean on_frm_prov_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 4); }
gboolean on_frm_cap_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 5); }
gboolean on_frm_tel_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 6); }
gboolean on_c_farma_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 7); }
gboolean on_email_med_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 8); }
gboolean on_centro_p_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 9); }
gboolean on_azienda_san_key_press_event(GtkWidget* w, GdkEventKey* ev, gpointer) { return tasto_inserimento(w, ev, 10); }

void on_v_nome_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 0); }
void on_v_cognome_key_press_event(GtkEditable* e, gpointer) { copia_dettaglio(e, 1); }
void on_v_indirizzo_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 2); }
void on_v_citta_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 3); }
void on_v_prov_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 4); }
void on_v_cap_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 5); }
void on_v_tel_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 6); }
void on_v_enpam_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 7); }
void on_v_email_med_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 8); }
void on_v_centro_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 9); }
void on_v_azienda_san_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 10); }
void on_v_specializzazione_changed(GtkEditable* e, gpointer) { copia_dettaglio(e, 11); }

void on_salva1_clicked(GtkToolButton*, gpointer) {
    if (!aggiungi_dalla_pagina(medico, medico_aggiungi, FILE_MEDICI)) return;
    // Emptying the entries empties `medico` through their change handlers.
    for (const VoceInserimento& voce : inserimento) text_to(anagrafica, voce.entry, "");
    focus_to(anagrafica, "nome");
}

void on_treeview1_cursor_changed(GtkTreeView* vista, gpointer) {
    const int posizione = posizione_selezionata(GTK_WIDGET(vista));
    card m;
    if (posizione < 0 || posizione >= numero_medici() || !leggi_medico(FILE_MEDICI, posizione, m)) return;
    mostra_medico(m);
    Item_lista = posizione;
}

void on_salva2_clicked(GtkToolButton*, gpointer) {
    const int posizione = medico_selezionato();
    if (posizione < 0) return;
    card modifiche;
    for (int i = 0; i < CAMPI; ++i) std::memcpy(campo(modifiche, i), buffer_modifica[i], LUNGHEZZA_CAMPO);
    // Merges the "X" rule, rewrites "default.bin" when this was the default
    // doctor, and reloads the default-doctor strings.
    if (!medico_modifica(posizione, modifiche)) return modifica_non_salvata(FILE_MEDICI);
    // An edited default doctor shows its new name at once.
    char nome[60], cognome[60];
    if (leggi_nome_predefinito(nome, cognome)) mostra_predefinito(nome_e_cognome(nome, cognome).c_str());
    ricarica_lista();
    buffer_non_modificati();
}

void on_reload_clicked(GtkToolButton*, gpointer) { ricarica_lista(); }

void on_predefinita_activate(GtkButton*, gpointer) {
    const int posizione = medico_selezionato();
    if (posizione < 0) return;
    if (!medico_rendi_predefinito(posizione)) return modifica_non_salvata(FILE_MEDICO_DEFAULT);
    mostra_predefinito(nome_e_cognome(Nome_start, Cognome_start).c_str());
}

void on_elimina_clicked(GtkToolButton*, gpointer) {
    if (numero_medici() <= 0) return;
    // One confirmation at a time: a second one would delete a second doctor.
    if (cancella) {
        gtk_window_present(GTK_WINDOW(cancella));
        return;
    }
    const FormaCancella forma{"cancella", 395, "annulla", "conferma", on_annulla_clicked, on_conferma_clicked};
    cancella = crea_finestra_cancella(forma);
    g_signal_connect(cancella, "destroy", G_CALLBACK(conferma_distrutta), nullptr);
    gtk_widget_show(cancella);
}

void on_annulla_clicked(GtkButton*, gpointer) {
    if (cancella) gtk_widget_destroy(cancella);
}

void on_conferma_clicked(GtkButton*, gpointer) {
    const int posizione = medico_selezionato();
    if (posizione >= 0 && !medico_elimina(posizione)) {
        // The question stays open: the user may try again once the cause is gone.
        return eliminazione_non_riuscita(FILE_MEDICI);
    }
    if (posizione >= 0) {
        // The last doctor gone: the core has removed "default.bin" too.
        if (numero_medici() == 0) mostra_predefinito(_(" ... Medico"));
        ricarica_lista();
    }
    if (cancella) gtk_widget_destroy(cancella);
}

}  // extern "C"
