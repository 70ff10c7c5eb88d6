#include "plan/pagine_piano.h"

#include <gdk/gdkkeysyms.h>
#include <glib/gi18n.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/calendario.h"
#include "app/core/date.h"
#include "app/liste.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "composer/core/prescrizione.h"
#include "composer/pagina_ricetta.h"
#include "composer/core/totali.h"
#include "output/core/pdf.h"
#include "output/prescrizione_pdf.h"
#include "plan/core/pagine_piano.h"
#include "plan/core/regione_modello.h"
#include "platform/core/testo.h"
#include "registry/pazienti.h"

namespace {

const char* t(const char* testo) { return testo ? testo : ""; }

constexpr const char* SEZIONE_PAZIENTE = "<b>Sezione Paziente</b>";

std::string testo_combo_piano(GtkWidget* finestra, const char* nome) { return testo_combo_entry(lookup_widget(finestra, nome)); }

void dipingi(GtkWidget* finestra, std::initializer_list<const char*> nomi, int r, int g, int b) {
    for (const char* nome : nomi) colora(finestra, nome, r, g, b);
}

void spunta(GtkWidget* finestra, const char* nome, bool attivo) {
    if (GtkWidget* w = lookup_widget(finestra, nome)) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), attivo);
}

// The prescription's texts as the prescription page shows them now.
void aggiorna_ricetta(GtkWidget* f) {
    ricetta.posologia_quantita = testo_combo_piano(f, "combo_posologia");
    ricetta.posologia_frequenza = testo_combo_piano(f, "combo_freq");
    ricetta.metodo = testo_combo_piano(f, "combo_metodi");
    ricetta.scadenza_mesi = std::string(t(get_testo(f, "scadenza_pt")));
    ricetta.data_prescrizione = std::string(t(get_testo(f, "entry_data_sys2")));
}

void entra_piano(GtkWidget* f) {
    carica_immagine("user.png");
    Ricerca_Paziente = 0;
    focus_to(f, "entry_pres_search");
    ARCHIVIO_IS_OPEN = 0;
}

void entra_prescrizione(GtkWidget* f) {
    StatoPiano& s = stato_piano_scrivibile();
    carica_immagine("cn.png");
    copia_campo(Motivo, sizeof Motivo, motivo_da_impiego(s.piano));
    freeze(f, "capsule_qt", forma_ricetta() != Forma::olio);
    if (const auto parola = parola_validita(Durata_Piano_T))
        copia_campo(s.Durata_piano_txt, sizeof s.Durata_piano_txt, parola->c_str());
    text_to(f, "scadenza_pt", s.Durata_piano_txt);
    if (elementi_sostanze() >= 1) {
        // Listing the substances again is no choice of the user's: the first
        // row the view puts its cursor on must not replace the substance of
        // the prescription shown (a reopened one has no other record of it).
        GtkWidget* lista = lookup_widget(f, "treeview4");
        g_signal_handlers_block_matched(lista, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                        reinterpret_cast<gpointer>(on_treeview4_cursor_changed), nullptr);
        load_sostanze2(lista);
        g_signal_handlers_unblock_matched(lista, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                          reinterpret_cast<gpointer>(on_treeview4_cursor_changed), nullptr);
    }
}

void riempi_dosi(GtkWidget* f) {
    if (!ricetta.posologia_quantita) return;
    // The grams have always been shown with decimal commas from here on.
    if (ricetta.quantita_cn) get_float(ricetta.quantita_cn->data());
    DatiDose d;
    d.posologia_quantita = ricetta.posologia_quantita->c_str();
    d.posologia_frequenza = testo_o_vuoto(ricetta.posologia_frequenza);
    d.quantita_cn = ricetta.quantita_cn ? ricetta.quantita_cn->c_str() : nullptr;
    d.forma = Global_ff;
    d.mg_giorno = calcola_mg_goccia();
    std::printf("Progetto pilota: mg al giorno %.2f\n", d.mg_giorno);
    const TestiDose testi = testi_dose(d);
    text_to(f, "pp_dose_die", testi.dose_die.c_str());
    text_to(f, "pp_somm_num", d.posologia_frequenza);
    text_to(f, "pp_modalita", testi.modalita.c_str());
}

void entra_pilota1(GtkWidget* f) {
    StatoPiano& s = stato_piano_scrivibile();
    if (s.piano.Rid_Dolore_Cronico || s.piano.Rid_Dolore_Neuropatico) {
        spunta(f, "pp_cronico", true);
        spunta(f, "pp_spasticita", false);
    }
    if (s.piano.Rid_Dolore_Spasticita) {
        spunta(f, "pp_cronico", false);
        spunta(f, "pp_spasticita", true);
    }
    if (const auto giorni = giorni_da_parola(get_testo(f, "scadenza_pt")))
        copia_campo(s.Durata_Piano_G, sizeof s.Durata_Piano_G, giorni->c_str());
    dipingi(f, {"event_pp_med", "event_pp_paziente", "event_pp_prescrizione", "event_pp_terap"}, 173, 192, 183);
    s.Regione = testo_combo_piano(f, "combo_regione");
    if (!s.Regione.empty()) text_to(f, "pp_regione", s.Regione.c_str());
    text_to(f, "pp_asp", Asp_Residenza);
    if (*t(Nome_start)) {
        text_to(f, "pp_nome", Nome_start);
        text_to(f, "pp_cognome", Cognome_start);
        text_to(f, "pp_tel", Tel_start);
        text_to(f, "pp_mail", Email_start);
        text_to(f, "pp_cod", Codice_paziente.c_str());
        text_to(f, "pp_eta", Eta_paziente.c_str());
        text_to(f, "pp_sesso", Sesso_paziente.c_str());
    }
    text_to(f, "pp_giorni_ter", s.Durata_Piano_G);
    text_to(f, "pp_varieta", Global_tipo);
    riempi_dosi(f);
    if (*t(Special_start)) {
        spunta(f, "pp_special", true);
        text_to(f, "pp_specialista", Special_start);
    }
}

void entra_pilota2(GtkWidget* f) {
    colora(f, "event_pp_prima", 173, 192, 183);
    open_def();
    text_to(f, "entry_luogo", City_start);
}

void ricorda(std::string& dove, GtkEditable* entry) { dove = gtk_entry_get_text(GTK_ENTRY(entry)); }

void etichetta_sezione_paziente(GtkWidget* composer, bool mancante) {
    GtkWidget* etichetta = composer ? lookup_widget(composer, "label18") : nullptr;
    if (!etichetta) return;
    if (!mancante) {
        gtk_label_set_markup(GTK_LABEL(etichetta), SEZIONE_PAZIENTE);
        return;
    }
    gchar* testo = g_markup_printf_escaped("<b>%s</b>  <span foreground=\"#c00000\"><b>%s</b></span>",
                                           _("Sezione Paziente"), _("(paziente non più in archivio)"));
    gtk_label_set_markup(GTK_LABEL(etichetta), testo);
    g_free(testo);
}

}  // namespace

std::string testo_combo_entry(GtkWidget* combo) {
    if (!combo || !GTK_IS_BIN(combo)) return {};
    GtkWidget* figlio = gtk_bin_get_child(GTK_BIN(combo));
    if (!figlio || !GTK_IS_ENTRY(figlio)) return {};
    return gtk_entry_get_text(GTK_ENTRY(figlio));
}

void prepara_pagine_piano(GtkWidget* composer) {
    azzera_stato_piano();
    Prima_prescrizione = 0;
    etichetta_sezione_paziente(composer, false);
    GtkWidget* combo = lookup_widget(composer, "combo_regione");
    if (!combo) return;
    StatoPiano& s = stato_piano_scrivibile();
    s.Caricamento_regione = 1;
    const RegioneSalvata r = leggi_regione(FILE_REGIONE);
    if (r.indice >= 0)
        gtk_combo_box_set_active(GTK_COMBO_BOX(combo), r.indice);
    else if (GtkWidget* entry = gtk_bin_get_child(GTK_BIN(combo)))
        gtk_entry_set_text(GTK_ENTRY(entry), r.testo.c_str());
    s.Caricamento_regione = 0;
}

void segna_paziente_mancante(GtkWidget* composer) {
    stato_piano_scrivibile().paziente_mancante = true;
    etichetta_sezione_paziente(composer, true);
}

void paziente_piano_scelto(GtkWidget* composer) {
    if (!stato_piano().paziente_mancante) return;
    stato_piano_scrivibile().paziente_mancante = false;
    etichetta_sezione_paziente(composer, false);
}

EsitoDocumento documenti_piano_bloccati(GtkWidget* finestra, std::initializer_list<const char*> entry) {
    if (stato_piano().paziente_mancante)
        return documento_fallito("%s", _("Il paziente della prescrizione riaperta non è più in archivio: "
                                         "scegli il paziente nel piano terapeutico prima di stampare"));
    for (const char* nome : entry) {
        const char* testo = finestra ? get_testo(finestra, nome) : nullptr;
        if (!testo || !*testo) continue;
        if (const auto errore = errore_data(testo)) return documento_fallito("%s", errore->c_str());
    }
    return {};
}

extern "C" {

void on_notebook4_switch_page(GtkNotebook* notebook, gpointer, guint numero, gpointer) {
    GtkWidget* f = gtk_widget_get_toplevel(GTK_WIDGET(notebook));
    aggiorna_ricetta(f);
    dipingi(f, {"event_pilot1", "event_pilot2", "eventbox_anteprima", "eventbox_ff"}, 255, 255, 255);
    if (!ARCHIVIO_IS_OPEN) {
        gchar* etichetta = g_strdup_printf("Codice Paziente: %s", piano.codice_paziente);
        set_label(f, "label_codice_paziente", etichetta);
        g_free(etichetta);
    }
    switch (numero) {
    case 0: entra_piano(f); break;
    case 1: entra_prescrizione(f); break;
    case 2: entra_pilota1(f); break;
    case 3: entra_pilota2(f); break;
    default: break;
    }
}

void on_combo_regione_changed(GtkComboBox* combo, gpointer) {
    if (stato_piano().Caricamento_regione) return;
    const std::string testo = regione_da_salvare(testo_combo_entry(GTK_WIDGET(combo)).c_str());
    if (testo.empty()) return;
    // The choice holds for this run even when the file cannot take it.
    if (!salva_impostazione(FILE_REGIONE, testo))
        std::fprintf(stderr, "Salvataggio di %s non riuscito: %s\n", FILE_REGIONE, g_strerror(errno));
}

gboolean on_pp_data_init_key_press_event(GtkWidget* entry, GdkEventKey* evento, gpointer) {
    if (!(evento->keyval == GDK_Tab || tasto_invio(evento))) return FALSE;
    const std::string testo = gtk_entry_get_text(GTK_ENTRY(entry));
    // check_date beeps on a date that is not valid; the old start date stays.
    if (!testo.empty() && check_date(testo.c_str(), entry))
        copia_campo(DATA_PRIMA_PRESCRIZIONE, sizeof DATA_PRIMA_PRESCRIZIONE, gtk_entry_get_text(GTK_ENTRY(entry)));
    return FALSE;
}

void on_entry_altro_changed(GtkEditable* e, gpointer) { ricorda(stato_piano_scrivibile().testi.TEXT_ALTRO, e); }
void on_entry_prodotto_changed(GtkEditable* e, gpointer) { ricorda(stato_piano_scrivibile().testi.TEXT_PRODOTTO, e); }
void on_entry_posologia_changed(GtkEditable* e, gpointer) { ricorda(stato_piano_scrivibile().testi.TEXT_POSOLOGIA, e); }
void on_entry_osservazioni_changed(GtkEditable* e, gpointer) {
    ricorda(stato_piano_scrivibile().testi.TEXT_OSSERVAZIONI, e);
}
// Read directly by the pilot document when it is printed.
void on_entry_data_ultima_changed(GtkEditable*, gpointer) {}
void on_entry_luogo_changed(GtkEditable*, gpointer) {}
void on_entry_data_prescrizione_changed(GtkEditable*, gpointer) {}

}  // extern "C"
