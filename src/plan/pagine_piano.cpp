/*
 * Handlers of the composer's plan page and its two pilot pages, all reading and writing the shared
 * plan state. prepara_pagine_piano runs when the composer is built: it resets the state, clears
 * the missing-patient label and shows the region stored in regione.bin with the loading guard
 * raised. Entering the first pilot page copies the plan's use, duration, region, session patient
 * and default doctor into its entries. Changes to the region combo are written back to
 * regione.bin, and the pilot page-2 entries are mirrored into the kept texts on every change.
 * segna_paziente_mancante and paziente_piano_scelto raise and clear the flag that makes
 * documenti_piano_bloccati refuse to print.
 */
#include "plan/pagine_piano.h"

#include <gdk/gdkkeysyms.h>
#include <glib/gi18n.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/core/date.h"
#include "app/liste.h"
#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "composer/core/prescrizione.h"
#include "composer/core/totali.h"
#include "output/core/pdf.h"
#include "output/prescrizione_pdf.h"
#include "plan/core/pagine_piano.h"
#include "plan/core/regione_modello.h"
#include "platform/core/testo.h"
#include "registry/pazienti.h"

namespace {

// Maps null to "", so callers can test *t(x) to mean "absent or empty".
const char* t(const char* testo) { return testo ? testo : ""; }

constexpr const char* SEZIONE_PAZIENTE = "<b>Sezione Paziente</b>";

std::string testo_combo_piano(GtkWidget* finestra, const char* nome) { return testo_combo_entry(lookup_widget(finestra, nome)); }

void dipingi(GtkWidget* finestra, std::initializer_list<const char*> nomi, int r, int g, int b) {
    for (const char* nome : nomi) colora(finestra, nome, r, g, b);
}

// A widget missing from the window is skipped without notice.
void spunta(GtkWidget* finestra, const char* nome, bool attivo) {
    if (GtkWidget* w = lookup_widget(finestra, nome)) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), attivo);
}




// Returns without touching the entries when the prescription has no posology quantity. Otherwise
// it gathers the session's posology, form and daily milligrams and lets testi_dose word the daily
// dose and the mode of use.
void riempi_dosi(GtkWidget* f) {
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    if (!s.ricetta.posologia_quantita) return;
    // The grams have always been shown with decimal commas from here on.
    if (s.ricetta.quantita_cn) get_float(s.ricetta.quantita_cn->data());
    DatiDose d;
    d.posologia_quantita = s.ricetta.posologia_quantita->c_str();
    d.posologia_frequenza = testo_o_vuoto(s.ricetta.posologia_frequenza);
    // quantita_cn is optional in the session and goes on as null when absent.
    d.quantita_cn = s.ricetta.quantita_cn ? s.ricetta.quantita_cn->c_str() : nullptr;
    d.forma = s.Global_ff;
    d.mg_giorno = calcola_mg_goccia();
    std::printf("Progetto pilota: mg al giorno %.2f\n", d.mg_giorno);
    const TestiDose testi = testi_dose(d);
    text_to(f, "pp_dose_die", testi.dose_die.c_str());
    text_to(f, "pp_somm_num", d.posologia_frequenza);
    text_to(f, "pp_modalita", testi.modalita.c_str());
}



// Called on every change, so the kept string always equals the entry's current text.
void ricorda(std::string& dove, GtkEditable* entry) { dove = gtk_entry_get_text(GTK_ENTRY(entry)); }

// label18 is the patient section's title. Passing null or a window without the label does nothing.
// g_markup_printf_escaped escapes the translated strings, so characters such as & or < in a
// translation cannot break the markup.
void etichetta_sezione_paziente(GtkWidget* composer, bool mancante) {
    GtkWidget* etichetta = composer ? lookup_widget(composer, "label18") : nullptr;
    if (!etichetta) return;
    if (!mancante) {
        gtk_label_set_markup(GTK_LABEL(etichetta), SEZIONE_PAZIENTE);
        return;
    }
    g_autofree gchar* testo = g_markup_printf_escaped("<b>%s</b>  <span foreground=\"#c00000\"><b>%s</b></span>",
                                                      _("Sezione Paziente"), _("(paziente non più in archivio)"));
    gtk_label_set_markup(GTK_LABEL(etichetta), testo);
}

}  // namespace

void entra_pilota2(GtkWidget* f) {
    const MedicoPredefinito& predefinito = medico_predefinito();
    colora(f, "event_pp_prima", 173, 192, 183);
    // open_def is called before City_start is copied into the place entry.
    open_def();
    text_to(f, "entry_luogo", predefinito.City_start);
}

// The plan page's use carries over: chronic or neuropathic pain ticks pp_cronico. Spasticity is
// applied second, so it wins if both are set; for example, Cronico=1 and Spasticita=1 leaves
// pp_spasticita ticked.
void entra_pilota1(GtkWidget* f) {
    const MedicoPredefinito& predefinito = medico_predefinito();
    const SessionePrescrizione& sessione = sessione_prescrizione();
    StatoPiano& s = stato_piano_scrivibile();
    if (s.piano.Rid_Dolore_Cronico || s.piano.Rid_Dolore_Neuropatico) {
        spunta(f, "pp_cronico", true);
        spunta(f, "pp_spasticita", false);
    }
    if (s.piano.Rid_Dolore_Spasticita) {
        spunta(f, "pp_cronico", false);
        spunta(f, "pp_spasticita", true);
    }
    // When the expiry word gives no day count, Durata_Piano_G keeps its previous value, which is
    // "30" at the start. copia_campo bounds the copy to the 10-byte field.
    if (const auto giorni = giorni_da_parola(get_testo(f, "scadenza_pt")))
        copia_campo(s.Durata_Piano_G, sizeof s.Durata_Piano_G, giorni->c_str());
    dipingi(f, {"event_pp_med", "event_pp_paziente", "event_pp_prescrizione", "event_pp_terap"}, 173, 192, 183);
    // The region is read again from the combo at every entry to the page. An empty combo leaves
    // pp_regione as it was.
    s.Regione = testo_combo_piano(f, "combo_regione");
    if (!s.Regione.empty()) text_to(f, "pp_regione", s.Regione.c_str());
    text_to(f, "pp_asp", sessione.Asp_Residenza);
    // The doctor and patient fields are filled only when the default doctor has a name; otherwise
    // those entries keep their earlier contents.
    if (*t(predefinito.Nome_start)) {
        text_to(f, "pp_nome", predefinito.Nome_start);
        text_to(f, "pp_cognome", predefinito.Cognome_start);
        text_to(f, "pp_tel", predefinito.Tel_start);
        text_to(f, "pp_mail", predefinito.Email_start);
        text_to(f, "pp_cod", sessione.Codice_paziente.c_str());
        text_to(f, "pp_eta", sessione.Eta_paziente.c_str());
        text_to(f, "pp_sesso", sessione.Sesso_paziente.c_str());
    }
    text_to(f, "pp_giorni_ter", s.Durata_Piano_G);
    text_to(f, "pp_varieta", sessione.Global_tipo);
    riempi_dosi(f);
    if (*t(predefinito.Special_start)) {
        spunta(f, "pp_special", true);
        text_to(f, "pp_specialista", predefinito.Special_start);
    }
}

void entra_piano(GtkWidget* f) {
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    carica_immagine("user.png");
    Ricerca_Paziente = 0;
    focus_to(f, "entry_pres_search");
    s.ARCHIVIO_IS_OPEN = 0;
}

// The GTK_IS_BIN and GTK_IS_ENTRY checks cover a lookup that found a different widget and a combo
// without an entry.
std::string testo_combo_entry(GtkWidget* combo) {
    if (!combo || !GTK_IS_BIN(combo)) return {};
    GtkWidget* figlio = gtk_bin_get_child(GTK_BIN(combo));
    if (!figlio || !GTK_IS_ENTRY(figlio)) return {};
    return gtk_entry_get_text(GTK_ENTRY(figlio));
}

void prepara_pagine_piano(GtkWidget* composer) {
    // The state is reset first, so a composer without combo_regione still gets clean flags and
    // texts before the early return.
    azzera_stato_piano();
    etichetta_sezione_paziente(composer, false);
    GtkWidget* combo = lookup_widget(composer, "combo_regione");
    if (!combo) return;
    StatoPiano& s = stato_piano_scrivibile();
    // The guard makes on_combo_regione_changed return at once, so showing the stored region does
    // not write it straight back.
    s.Caricamento_regione = 1;
    const RegioneSalvata r = leggi_regione(FILE_REGIONE);
    // An index of -1 means a name outside the table, which is shown by typing it into the entry; a
    // missing file gives item 0.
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
    // Acts only when the flag is set, so choosing a patient in the ordinary case leaves the label
    // alone.
    if (!stato_piano().paziente_mancante) return;
    stato_piano_scrivibile().paziente_mancante = false;
    etichetta_sezione_paziente(composer, false);
}

// Checks in this order: the missing patient first, then each named entry. Empty entries are
// skipped, and the first entry that is not a real date is returned. With a null window only the
// patient is checked. A default EsitoDocumento, whose errore is empty, means printing may go on.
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


void on_combo_regione_changed(GtkComboBox* combo, gpointer) {
    // regione_da_salvare trims the text and cuts it to 59 bytes. Blank text, such as a cleared
    // entry, writes nothing.
    if (stato_piano().Caricamento_regione) return;
    const std::string testo = regione_da_salvare(testo_combo_entry(GTK_WIDGET(combo)).c_str());
    if (testo.empty()) return;
    // The choice holds for this run even when the file cannot take it; the
    // user hears it once (the entry changes at every key typed), until a
    // save succeeds again.
    bool& detto = stato_piano_scrivibile().regione_non_salvata_detto;
    const bool salvata = salva_impostazione(FILE_REGIONE, testo);
    if (!salvata && !detto)
        messaggio_archivio_non_salvato(
            FILE_REGIONE, N_("Impossibile salvare la regione scelta: al prossimo avvio non sarà ricordata."));
    // The flag is reset on success, so the next failure is reported again.
    detto = !salvata;
}

gboolean on_pp_data_init_key_press_event(GtkWidget* entry, GdkEventKey* evento, gpointer) {
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // Only Tab and Enter act. Returning FALSE lets the key go on to its default handling.
    if (!(evento->keyval == GDK_Tab || tasto_invio(evento))) return FALSE;
    const std::string testo = gtk_entry_get_text(GTK_ENTRY(entry));
    // check_date beeps on a date that is not valid; the old start date stays.
    if (!testo.empty() && check_date(testo.c_str(), entry))
        copia_campo(s.DATA_PRIMA_PRESCRIZIONE, sizeof s.DATA_PRIMA_PRESCRIZIONE, gtk_entry_get_text(GTK_ENTRY(entry)));
    return FALSE;
}

// These run at every keystroke, keeping the page-2 texts that the second pilot document prints.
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
