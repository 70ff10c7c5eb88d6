#include "composer/prescrizione.h"

#include <gdk/gdkkeysyms.h>
#include <glib/gi18n.h>

#include <string>

#include "app/core/date.h"
#include "platform/core/testo.h"
#include "app/liste.h"
#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "composer/pagina_ricetta.h"
#include "archive/core/archivi.h"
#include "archive/core/ordina.h"
#include "plan/pagine_piano.h"
#include "registry/pazienti.h"

GtkWidget* Prescrizione = nullptr;
GtkWidget* treeview3 = nullptr;
GtkWidget* combo_posologia = nullptr;
GtkWidget* combo_metodi = nullptr;
GtkWidget* combo_freq = nullptr;
GtkWidget* entry_data_sys2 = nullptr;
GtkWidget* entry_data_prescrizione = nullptr;

namespace {

// A record field as the window shows it: at most 59 bytes, cut between
// characters, and valid UTF-8 whatever the file held.
std::string campo_mostrato(const char* campo) {
    const std::string tagliato(campo, taglio_utf8(campo, LUNGHEZZA_CAMPO - 1));
    g_autofree gchar* valido = g_utf8_make_valid(tagliato.c_str(), -1);
    return valido;
}

// "Sezione Medico" from the default doctor as "default.bin" holds it now:
// read through open_def, so the section and every document agree (without
// a whole record there is no default doctor, and the section is empty).
void mostra_medico_predefinito() {
    open_def();
    const MedicoPredefinito& m = medico_predefinito();
    const auto mostrato = [](const char* campo) { return campo ? campo_mostrato(campo) : std::string(); };
    const std::string nome = mostrato(m.Nome_start), cognome = mostrato(m.Cognome_start);
    text_to(Prescrizione, "entry_Med_Pres", nome.empty() && cognome.empty() ? "" : (nome + " " + cognome).c_str());
    text_to(Prescrizione, "Entry_centro", mostrato(m.Centro_start).c_str());
    text_to(Prescrizione, "entry_Azienda_San", mostrato(m.Azienda_start).c_str());
    text_to(Prescrizione, "entry_tel", mostrato(m.Tel_start).c_str());
    text_to(Prescrizione, "entry_mail", mostrato(m.Email_start).c_str());
}

void primo_elemento(GtkWidget* combo) {
    if (combo) gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
}

// Today in the date entries, its default expiry, a plan of one month.
void mostra_date(const Data& data, const std::string& adesso) {
    text_to(Prescrizione, "pp_data_init", adesso.c_str());
    const std::string scadenza = scadenza_predefinita(data);
    sessione_prescrizione_scrivibile().Durata_Piano_T = 1;
    text_to(Prescrizione, "entry_data_sys", adesso.c_str());
    text_to(Prescrizione, "entry_data_sys2", adesso.c_str());
    text_to(Prescrizione, "entry_data_prescrizione", adesso.c_str());
    text_to(Prescrizione, "entry_scadenza", scadenza.c_str());
    colora(Prescrizione, "event_pt_medico", 20, 169, 202);
    colora(Prescrizione, "event_inizio_terapia", 24, 240, 238);
}

void prepara_combo() {
    // Each change runs its handler, which copies the text into the prescription.
    primo_elemento(combo_posologia);
    primo_elemento(combo_freq);
    primo_elemento(combo_metodi);

    // Texts the register stores in 60-byte fields: the method whole, the
    // posology and frequency small enough for the posology text they make.
    limita_byte(Prescrizione, {"combo_metodi", "entry_data_sys2", "pp_data_init"}, LUNGHEZZA_CAMPO - 1);
    limita_byte(Prescrizione, {"combo_posologia"}, LUNGHEZZA_CAMPO - 1);
    limita_byte(Prescrizione, {"combo_freq"}, 10);
}

void finestra_distrutta(GtkWidget*, gpointer) {
    Prescrizione = nullptr;
    treeview3 = combo_posologia = combo_metodi = combo_freq = entry_data_sys2 = entry_data_prescrizione = nullptr;
    lista_pazienti2 = nullptr;  // the stores went with their views
    lista2 = nullptr;
}

}  // namespace

GtkWidget* create_Prescrizione() { return costruisci_finestra("Prescrizione.ui", "Prescrizione"); }

void cerca_widget_prescrizione() {
    if (!Prescrizione) return;
    treeview3 = lookup_widget(Prescrizione, "treeview3");
    combo_posologia = lookup_widget(Prescrizione, "combo_posologia");
    combo_metodi = lookup_widget(Prescrizione, "combo_metodi");
    combo_freq = lookup_widget(Prescrizione, "combo_freq");
    entry_data_sys2 = lookup_widget(Prescrizione, "entry_data_sys2");
    entry_data_prescrizione = lookup_widget(Prescrizione, "entry_data_prescrizione");
}

void prescrizione() {
    SessionePrescrizione& sessione = sessione_prescrizione_scrivibile();
    if (sessione.PRESCRIZIONE_OPEN) {
        messaggio(_("Prescrizione è iconizzato"));
        return;
    }
    sessione.PRESCRIZIONE_OPEN = 1;
    const Data data = oggi().value_or(Data{});
    const std::string adesso = data_corta(data);
    copia_campo(sessione.DATA_PRIMA_PRESCRIZIONE, sizeof sessione.DATA_PRIMA_PRESCRIZIONE, adesso.c_str());

    Prescrizione = create_Prescrizione();
    g_signal_connect(Prescrizione, "destroy", G_CALLBACK(finestra_distrutta), nullptr);
    colora(Prescrizione, "event_alfa", 20, 202, 156);
    colora(Prescrizione, "event_scadenza", 86, 98, 246);

    // The window comes up on the oil extract taken orally, for no patient yet.
    imposta_forma_iniziale();
    nessun_paziente_scelto();
    freeze(Prescrizione, "capsule_qt", 0);

    mostra_date(data, adesso);

    treeview3 = lookup_widget(Prescrizione, "treeview3");
    lista_pazienti2 = make_view_all(treeview3, "user.png", _("Pazienti"), lista_pazienti2);
    // Flags and kept texts at their buttons' starting values, the stored region.
    prepara_pagine_piano(Prescrizione);

    sessione.Salva_prescrizione = 0;
    sessione.Indice_elemento = 0;
    const int pazienti_in_archivio = elementi_file(FILE_PAZIENTI);
    cerca_widget_prescrizione();
    prepara_combo();

    gtk_widget_show(Prescrizione);
    if (pazienti_in_archivio > 0) load_pazienti_prescrizione(treeview3, FILE_PAZIENTI);
    mostra_medico_predefinito();

    Ricerca_Paziente = 0;
    make_view2(lookup_widget(Prescrizione, "treeview4"), "cn.png", _("Sostanze"));
    ordina_sostanze();
    // Last: the method's handler sends the focus to the substance search of
    // the page behind, and placing the list's cursor takes it too; the window
    // opens ready for the patient search.
    focus_to(Prescrizione, "entry_pres_search");
}

void mostra_nome_paziente(GtkWidget* finestra) {
    const std::string& nome = sessione_prescrizione().Nome_paziente;
    GtkWidget* etichetta = finestra ? lookup_widget(finestra, "label_nome_paziente") : nullptr;
    if (!etichetta) return;
    if (nome.empty()) {
        gtk_label_set_text(GTK_LABEL(etichetta), _("Nessun paziente scelto"));
        return;
    }
    g_autofree gchar* testo = g_markup_printf_escaped(_("Paziente: <b>%s</b>"), nome.c_str());
    gtk_label_set_markup(GTK_LABEL(etichetta), testo);
}

void chiudi_prescrizione() {
    chiudi_prescrizione_stato();
    if (Prescrizione) gtk_widget_destroy(Prescrizione);
}

extern "C" {

gboolean on_Prescrizione_delete_event(GtkWidget*, GdkEvent*, gpointer) {
    chiudi_prescrizione_stato();
    return FALSE;  // the window is destroyed
}

void on_exit_piano_t_clicked(GtkToolButton*, gpointer) { chiudi_prescrizione(); }
void on_exit_prescrizione_clicked(GtkToolButton*, gpointer) { chiudi_prescrizione(); }
void on_pp1_exit_clicked(GtkToolButton*, gpointer) { chiudi_prescrizione(); }
void on_pp2_exit_clicked(GtkToolButton*, gpointer) { chiudi_prescrizione(); }

gboolean on_entry_pres_search_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer) {
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    if (!(event->keyval == GDK_Tab || tasto_invio(event))) return FALSE;
    const std::string testo = gtk_entry_get_text(GTK_ENTRY(widget));
    if (testo.empty()) return FALSE;
    carica_immagine("user.png");
    Ricerca_Paziente = 1;
    if (load_list_search(treeview3, FILE_PAZIENTI, testo.c_str(), lista_pazienti2)) {
        gtk_entry_set_text(GTK_ENTRY(widget), "");
    } else {
        Ricerca_Paziente = 0;
        s.Indice_elemento = 0;
    }
    return FALSE;
}

void on_treeview3_cursor_changed(GtkTreeView* vista, gpointer) {
    SessionePrescrizione& sessione = sessione_prescrizione_scrivibile();
    const int pazienti_in_archivio = elementi_file(FILE_PAZIENTI);
    if (!Prescrizione || pazienti_in_archivio < 1) return;
    // The row keeps its record's position, in the whole list as in a search.
    const int posizione = posizione_selezionata(GTK_WIDGET(vista));
    if (posizione < 0) return;
    Item_lista = posizione;
    scheda p{};
    if (posizione >= pazienti_in_archivio || !leggi_paziente(FILE_PAZIENTI, posizione, p)) return;
    // Another patient's prescription is a new one.
    nuova_se_salvata(Prescrizione);
    const std::string codice = campo_mostrato(p.codice), eta = campo_mostrato(p.eta), sesso = campo_mostrato(p.sesso),
                      asp = campo_mostrato(p.asp_res);
    text_to(Prescrizione, "entry_cod", codice.c_str());
    text_to(Prescrizione, "entry_eta", eta.c_str());
    text_to(Prescrizione, "entry_sex", sesso.c_str());
    text_to(Prescrizione, "entry_asp", asp.c_str());
    // A reopened prescription keeps its own patient code for the plan.
    if (!sessione.ARCHIVIO_IS_OPEN) copia_campo(sessione.piano.codice_paziente, sizeof sessione.piano.codice_paziente, codice.c_str());
    copia_campo(sessione.piano.eta_paziente, sizeof sessione.piano.eta_paziente, eta.c_str());
    copia_campo(sessione.piano.sesso_paziente, sizeof sessione.piano.sesso_paziente, sesso.c_str());
    copia_campo(sessione.piano.asp_paziente, sizeof sessione.piano.asp_paziente, asp.c_str());
    copia_campo(sessione.Asp_Residenza, sizeof sessione.Asp_Residenza, asp.c_str());
    sessione.Nome_paziente = campo_mostrato(p.nome);
    sessione.Indirizzo_paziente = campo_mostrato(p.indirizzo);
    sessione.Citta_paziente = campo_mostrato(p.citta);
    sessione.Telefono_paziente = campo_mostrato(p.tel);
    sessione.Codice_paziente = codice;
    sessione.Eta_paziente = eta;
    sessione.Sesso_paziente = sesso;
    sessione.Residenza_asp = asp;
    paziente_piano_scelto(Prescrizione);
    mostra_nome_paziente(Prescrizione);
}

void on_treeview3_row_activated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer) {
    gtk_notebook_next_page(GTK_NOTEBOOK(lookup_widget(Prescrizione, "notebook4")));
}

void on_prescr_reload_clicked(GtkToolButton*, gpointer) {
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    s.Indice_elemento = 0;
    Ricerca_Paziente = 0;
    carica_immagine("user.png");
    load_pazienti_prescrizione(treeview3, FILE_PAZIENTI);
    text_to(Prescrizione, "entry_pres_search", "");
    focus_to(Prescrizione, "entry_pres_search");
    s.ARCHIVIO_IS_OPEN = 0;
}

}  // extern "C"
