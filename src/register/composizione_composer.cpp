#include "register/composizione_composer.h"

#include <string>

#include "app/supporto.h"
#include "app/widget.h"
#include "composer/core/prescrizione.h"
#include "plan/core/pulsanti_piano.h"
#include "plan/core/stato_piano.h"
#include "register/core/composizione_sessione.h"

namespace {

// The entries whose texts belong to the prescription (not to the patient,
// the doctor or a search), in the order they are put back.
constexpr const char* ENTRY[] = {
    "entry_data_sys",  "entry_scadenza",  "scadenza_pt",        "entry_data_sys2",   "capsule_qt",
    "pp_specialista",  "pp_varieta",      "pp_data_init",       "pp_giorni_ter",     "pp_dose_die",
    "pp_somm_num",     "pp_modalita",     "entry_pp_altro",     "pp_data_sosp",      "entry_altro",
    "entry_prodotto",  "entry_posologia", "entry_data_ultima",  "entry_osservazioni", "entry_luogo",
    "entry_data_prescrizione", "totale_cannabis",
};
constexpr const char* COMBO[] = {"combo_posologia", "combo_freq", "combo_metodi", "combo_regione"};
// The form and route buttons come first: switching them rebuilds the page.
constexpr const char* BOTTONI_FORMA[] = {"check_cartine", "check_olio", "check_capsule", "check_apribili",
                                 "check_orale",   "check_inalatoria"};

GtkEntry* entry_di(GtkWidget* finestra, const char* nome, bool combo) {
    GtkWidget* w = lookup_widget(finestra, nome);
    if (w && combo) w = GTK_IS_BIN(w) ? gtk_bin_get_child(GTK_BIN(w)) : nullptr;
    return w && GTK_IS_ENTRY(w) ? GTK_ENTRY(w) : nullptr;
}

GtkToggleButton* bottone_di(GtkWidget* finestra, const char* nome) {
    GtkWidget* w = lookup_widget(finestra, nome);
    return w && GTK_IS_TOGGLE_BUTTON(w) ? GTK_TOGGLE_BUTTON(w) : nullptr;
}

void scrivi_entry(GtkWidget* finestra, const VociComposizione& voci, const char* nome, bool combo) {
    const auto v = voce(voci, std::string(combo ? "c." : "w.") + nome);
    GtkEntry* e = v ? entry_di(finestra, nome, combo) : nullptr;
    if (e && *v != gtk_entry_get_text(e)) gtk_entry_set_text(e, v->c_str());
}

// Sets the button `nome` when its saved state is `stato`.
void spunta(GtkWidget* finestra, const VociComposizione& voci, const char* nome, bool stato) {
    const auto v = voce(voci, std::string("t.") + nome);
    GtkToggleButton* b = v ? bottone_di(finestra, nome) : nullptr;
    if (b && (*v == "1") == stato) gtk_toggle_button_set_active(b, stato);
}

}  // namespace

VociComposizione cattura_composizione(GtkWidget* finestra) {
    const SessionePrescrizione& s = sessione_prescrizione();
    VociComposizione voci{{"paziente.codice", s.Codice_paziente}, {"paziente.nome", s.Nome_paziente}};
    voci_sessione(s, voci);
    voci_stato_piano(stato_piano(), voci);
    for (const char* nome : ENTRY)
        if (GtkEntry* e = entry_di(finestra, nome, false)) voci.emplace_back(std::string("w.") + nome, gtk_entry_get_text(e));
    for (const char* nome : COMBO)
        if (GtkEntry* e = entry_di(finestra, nome, true)) voci.emplace_back(std::string("c.") + nome, gtk_entry_get_text(e));
    for (const char* nome : BOTTONI_FORMA)
        if (GtkToggleButton* b = bottone_di(finestra, nome))
            voci.emplace_back(std::string("t.") + nome, gtk_toggle_button_get_active(b) ? "1" : "0");
    for (const StatoIniziale& p : pulsanti_iniziali())
        if (GtkToggleButton* b = bottone_di(finestra, p.pulsante))
            voci.emplace_back(std::string("t.") + p.pulsante, gtk_toggle_button_get_active(b) ? "1" : "0");
    if (GtkWidget* l = lookup_widget(finestra, "label_anteprima"))
        voci.emplace_back("l.label_anteprima", gtk_label_get_text(GTK_LABEL(l)));
    return voci;
}

void ripristina_composizione(GtkWidget* finestra, const VociComposizione& voci) {
    // The form's own button first (its handler switches the others off), then the route.
    for (const char* nome : BOTTONI_FORMA) spunta(finestra, voci, nome, true);
    // The plan's buttons exclude and bring along each other: the unticked
    // ones, the ticked ones, then the unticked ones again.
    for (const bool stato : {false, true, false})
        for (const StatoIniziale& p : pulsanti_iniziali()) spunta(finestra, voci, p.pulsante, stato);
    // The region is shown, not saved again as the installation's setting.
    StatoPiano& piano = stato_piano_scrivibile();
    piano.Caricamento_regione = 1;
    for (const char* nome : COMBO) scrivi_entry(finestra, voci, nome, true);
    piano.Caricamento_regione = 0;
    // Twice: a text's handler may rewrite another one put back before it.
    for (int giro = 0; giro < 2; ++giro)
        for (const char* nome : ENTRY) scrivi_entry(finestra, voci, nome, false);
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    applica_voci_sessione(voci, s);
    applica_voci_stato_piano(voci, piano);
    s.Salva_prescrizione = 1;
    if (const auto v = voce(voci, "l.label_anteprima")) set_label(finestra, "label_anteprima", v->c_str());
}
