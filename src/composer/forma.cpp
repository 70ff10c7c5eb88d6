// Forms, routes, posology, frequency, method and capsule count of the
// composer's prescription page, and the totals.
#include <glib.h>
#include <glib/gi18n.h>

#include <string>

#include "platform/core/testo.h"
#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "composer/core/controllo.h"
#include "composer/core/posologia.h"
#include "composer/core/prescrizione.h"
#include "composer/core/pulsanti_forma.h"
#include "composer/core/totali.h"
#include "composer/pagina_ricetta.h"
#include "composer/prescrizione.h"

namespace {

// The form buttons, in the order of Forma.
constexpr const char* BOTTONI_FORMA[] = {"check_cartine", "check_olio", "check_capsule", "check_apribili"};

// Setting a button raises its toggled signal when the state changes, so the button's own handler
// runs unless a guard stops it.
void attiva(GtkWidget* finestra, const char* nome, bool attivo)
{
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(lookup_widget(finestra, nome)), attivo);
}

bool attivo(GtkWidget* finestra, const char* nome)
{
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(lookup_widget(finestra, nome)));
}

// Set while an outcome switches form buttons: their own handlers then leave
// the choice to the button that was pressed.
bool applica_in_corso = false;

// Reads all four form buttons and lets premi_forma decide. A refused press turns the button back
// on under the guard, so the nested toggled call returns at once, then beeps. An accepted one
// writes the form into the session before the other buttons are switched off, again under the
// guard, so their handlers do not decide a second time.
void forma_cambiata(GtkToggleButton* bottone, Forma premuto)
{
    if (applica_in_corso) return;
    GtkWidget* finestra = gtk_widget_get_toplevel(GTK_WIDGET(bottone));
    PulsantiForma accesi{};
    for (std::size_t i = 0; i < accesi.size(); ++i) accesi[i] = attivo(finestra, BOTTONI_FORMA[i]);
    const EsitoForma esito = premi_forma(premuto, accesi);
    if (esito.riaccendi) {
        applica_in_corso = true;
        gtk_toggle_button_set_active(bottone, TRUE);
        applica_in_corso = false;
        gdk_beep();
        return;
    }
    nuova_se_salvata(finestra);
    scrivi_forma(sessione_prescrizione_scrivibile(), esito);
    applica_in_corso = true;
    for (std::size_t i = 0; i < esito.spegni.size(); ++i)
        if (esito.spegni[i]) attiva(finestra, BOTTONI_FORMA[i], false);
    applica_in_corso = false;
    // These route buttons are switched outside the guard, which concerns only the form buttons.
    if (esito.spegni_inalatoria) attiva(finestra, "check_inalatoria", false);
    if (esito.accendi_orale) attiva(finestra, "check_orale", true);
    if (esito.capsule_sensibile) freeze(finestra, "capsule_qt", *esito.capsule_sensibile);
    if (esito.fuoco_ricerca) focus_to(finestra, "cerca_sostanze");
}

// Set while the totals write capsule_qt: that change is no change of the user's.
bool totale_in_corso = false;

// Shared by the three combos and the N° entry. A write of capsule_qt by the totals does not start
// a new prescription. The capsule count is stored for every control but the method. The combos'
// texts reach the session before the preview and the totals are recomputed.
void controllo_cambiato(GtkWidget* widget, Controllo controllo)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    GtkWidget* finestra = gtk_widget_get_toplevel(widget);
    if (!totale_in_corso) nuova_se_salvata(finestra);
    if (controllo != Controllo::metodo) s.Global_qt_cps = capsule_scritte(finestra);
    // Only an edit of the N° entry itself records the typed unit count.
    if (controllo == Controllo::capsule) numero_unita_scritto(get_testo(finestra, "capsule_qt"));
    rinfresca_da_combo(controllo, testo_combo(finestra, "combo_metodi").c_str(),
                       testo_combo(finestra, "combo_freq").c_str(), testo_combo(finestra, "combo_posologia").c_str());
    if (const auto testo = anteprima_combo(controllo)) set_label(finestra, "label_anteprima", testo->c_str());
    calcola_totale_in(finestra);
    if (controllo == Controllo::metodo) focus_to(finestra, "cerca_sostanze");
}

}  // namespace

void forme_sensibili(GtkWidget* finestra, bool sensibili)
{
    for (const char* nome : BOTTONI_FORMA) freeze(finestra, nome, sensibili);
}

void colore_quantita(GtkWidget* finestra, const Colore& colore)
{
    colora(finestra, "event_quantita", colore.rosso, colore.verde, colore.blu);
}

std::string testo_combo(GtkWidget* finestra, const char* nome)
{
    // g_autofree frees the returned text; a combo with no active item gives null, returned as "".
    g_autofree gchar* testo = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(lookup_widget(finestra, nome)));
    return testo ? testo : "";
}

int capsule_scritte(GtkWidget* finestra) { return intero_da_testo(get_testo(finestra, "capsule_qt")); }

// Copies the combos, the expiry and the date into ricetta on every call, so the session matches
// the widgets before the totals are computed.
void calcola_totale_in(GtkWidget* finestra)
{
    SessionePrescrizione& sessione = sessione_prescrizione_scrivibile();
    const std::string posologia = testo_combo(finestra, "combo_posologia");
    const std::string frequenza = testo_combo(finestra, "combo_freq");
    sessione.ricetta.posologia_quantita = posologia;
    sessione.ricetta.posologia_frequenza = frequenza;
    sessione.ricetta.metodo = testo_combo(finestra, "combo_metodi");
    sessione.ricetta.scadenza_mesi = std::string(get_testo(finestra, "scadenza_pt"));
    sessione.ricetta.data_prescrizione = std::string(get_testo(finestra, "entry_data_sys2"));
    // Sachets and opening capsules count the units the N° entry shows.
    const Totali totali = calcola_totali(posologia.c_str(), frequenza.c_str(), sessione.Global_ff,
                                         totale_quantita_sostanze_ricetta(), get_testo(finestra, "capsule_qt"));
    text_to(finestra, "totale_cannabis", totali.totale.c_str());
    // An unchanged text raises no "changed", so the capsule handler's own
    // call of the totals ends the chain.
    if (totali.capsule) {
        // The write raises "changed" on capsule_qt, which comes back into controllo_cambiato and
        // then here; the flag keeps that nested call from starting a new prescription.
        totale_in_corso = true;
        text_to(finestra, "capsule_qt", totali.capsule->c_str());
        totale_in_corso = false;
    }
}

void calcola_totale()
{
    // Does nothing while Prescrizione is null.
    if (Prescrizione) calcola_totale_in(Prescrizione);
}

void on_check_cartine_toggled(GtkToggleButton* b, gpointer) { forma_cambiata(b, Forma::cartine); }
void on_check_olio_toggled(GtkToggleButton* b, gpointer) { forma_cambiata(b, Forma::olio); }
void on_check_capsule_toggled(GtkToggleButton* b, gpointer) { forma_cambiata(b, Forma::capsule); }
void on_check_apribili_toggled(GtkToggleButton* b, gpointer) { forma_cambiata(b, Forma::apribili); }

// Oral and inhaled exclude each other: the inhaled button is always set opposite to this one, and
// the route text and Via_Orale follow this button's state.
void on_check_orale_toggled(GtkToggleButton* bottone, gpointer)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    GtkWidget* finestra = gtk_widget_get_toplevel(GTK_WIDGET(bottone));
    nuova_se_salvata(finestra);
    const bool acceso = gtk_toggle_button_get_active(bottone);
    s.ricetta.via_somministrazione = acceso ? VIA_ORALE : VIA_INALATORIA;
    attiva(finestra, "check_inalatoria", !acceso);
    s.Via_Orale = acceso ? 1 : 0;
    focus_to(finestra, "cerca_sostanze");
}

void on_check_inalatoria_toggled(GtkToggleButton* bottone, gpointer)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    GtkWidget* finestra = gtk_widget_get_toplevel(GTK_WIDGET(bottone));
    nuova_se_salvata(finestra);
    // Switching inhaled on clears oral; switching it off turns oral back on when oral is off too,
    // so a route stays chosen.
    if (gtk_toggle_button_get_active(bottone)) {
        s.ricetta.via_somministrazione = VIA_INALATORIA;
        attiva(finestra, "check_orale", false);
        s.Via_Inalatoria = 1;
        // The oil extract and decarboxylated capsules cannot be inhaled: offer the other forms.
        if (s.Sel_Olio() || s.Sel_Capsule()) apri_selezione();
    } else {
        s.Via_Inalatoria = 0;
        if (!attivo(finestra, "check_orale")) {
            s.ricetta.via_somministrazione = VIA_ORALE;
            attiva(finestra, "check_orale", true);
        }
    }
    focus_to(finestra, "cerca_sostanze");
}

void on_combo_posologia_changed(GtkComboBox* combo, gpointer) { controllo_cambiato(GTK_WIDGET(combo), Controllo::posologia); }
void on_combo_freq_changed(GtkComboBox* combo, gpointer) { controllo_cambiato(GTK_WIDGET(combo), Controllo::frequenza); }
void on_combo_metodi_changed(GtkComboBox* combo, gpointer) { controllo_cambiato(GTK_WIDGET(combo), Controllo::metodo); }
void on_capsule_qt_changed(GtkEditable* entry, gpointer) { controllo_cambiato(GTK_WIDGET(entry), Controllo::capsule); }
