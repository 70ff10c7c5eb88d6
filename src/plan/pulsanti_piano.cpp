// The toggled handlers of every check button of the plan and pilot pages:
// one body, driven by the rules of plan/core/pulsanti_piano.
#include <gtk/gtk.h>

#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "composer/core/prescrizione.h"
#include "plan/core/pulsanti_piano.h"
#include "plan/core/stato_piano.h"

namespace {

// Builds the context for the rules from the default doctor's specialization and the session's
// prescription; nome_can is null when the prescription has none. Passes the button's buildable
// name, its new state and the writable plan state to pulsante_cambiato, then applies each returned
// effect in order. An effect whose widget cannot be found is skipped.
void pulsante_cambiato_in_finestra(GtkToggleButton* bottone) {
    const MedicoPredefinito& predefinito = medico_predefinito();
    const SessionePrescrizione& sessione = sessione_prescrizione();
    const char* nome = gtk_buildable_get_name(GTK_BUILDABLE(bottone));
    ContestoPulsanti c;
    c.specializzazione = predefinito.Special_start;
    c.nome_can = sessione.ricetta.nome_can ? sessione.ricetta.nome_can->c_str() : nullptr;
    // Points at the field of the same writable state passed below, so the rules see its current
    // value rather than a copy.
    c.prima_prescrizione = &stato_piano_scrivibile().Prima_prescrizione;
    const auto effetti = pulsante_cambiato(nome, gtk_toggle_button_get_active(bottone), stato_piano_scrivibile(), c);
    GtkWidget* finestra = GTK_WIDGET(bottone);
    // Signals are emitted synchronously, so a nested toggle runs its own effects to the end before
    // this loop moves on to the next effect.
    for (const EffettoPulsante& e : effetti) {
        GtkWidget* w = lookup_widget(finestra, e.widget);
        if (!w) continue;
        switch (e.tipo) {
        case EffettoPulsante::Tipo::spunta:
        case EffettoPulsante::Tipo::togli:
            // Emits "toggled" only on a real change, which runs the rules of that button, nested.
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), e.tipo == EffettoPulsante::Tipo::spunta);
            break;
        // Setting the text emits "changed" on the entry, so that entry's own handlers run too.
        case EffettoPulsante::Tipo::testo: gtk_entry_set_text(GTK_ENTRY(w), e.testo.c_str()); break;
        case EffettoPulsante::Tipo::fuoco:
            // Only on the page in view: a cascade from a pilot page must not
            // send the keyboard to a page the user does not see.
            if (gtk_widget_get_mapped(w)) gtk_widget_grab_focus(w);
            break;
        }
    }
}

}  // namespace

// Each use defines one handler, for example on_pp_mmg_toggled for pp_mmg, that forwards to the
// single body above. The extern "C" block keeps the names unmangled, so the UI file can connect
// them by name.
#define PULSANTE_DEL_PIANO(nome) \
    void on_##nome##_toggled(GtkToggleButton* b, gpointer) { pulsante_cambiato_in_finestra(b); }

extern "C" {
// The rules are chosen by the widget's buildable name, not by the handler the signal arrived
// through. A new button needs a line here and a matching rule.
PULSANTE_DEL_PIANO(checkbutton_disturbi)
PULSANTE_DEL_PIANO(checkbutton_terapia_psc)
PULSANTE_DEL_PIANO(checkbutton_gravidanza)
PULSANTE_DEL_PIANO(checkbutton_cons_informato)
PULSANTE_DEL_PIANO(checkbutton_anamnesi_cardio)
PULSANTE_DEL_PIANO(checkbutton_tempo_sufficiente_altri_farmaci)
PULSANTE_DEL_PIANO(checkbutton_riduzione_dolore_cronico)
PULSANTE_DEL_PIANO(checkbutton_riduzione_dolore_spasticita)
PULSANTE_DEL_PIANO(checkbutton_riduzione_dolore_neuropatico)
PULSANTE_DEL_PIANO(prima_prescrizione)
PULSANTE_DEL_PIANO(prosecuzione)
PULSANTE_DEL_PIANO(pp_mmg)
PULSANTE_DEL_PIANO(pp_special)
PULSANTE_DEL_PIANO(pp_fm2)
PULSANTE_DEL_PIANO(pp_fm19)
PULSANTE_DEL_PIANO(pp_importazione)
PULSANTE_DEL_PIANO(pp_spasticita)
PULSANTE_DEL_PIANO(pp_cronico)
PULSANTE_DEL_PIANO(pp_anti_cinet)
PULSANTE_DEL_PIANO(pp_stimol)
PULSANTE_DEL_PIANO(pp_ipoten)
PULSANTE_DEL_PIANO(pp_gilles)
PULSANTE_DEL_PIANO(pp_altro)
PULSANTE_DEL_PIANO(pp_prima)
PULSANTE_DEL_PIANO(pp_prosecuzione)
PULSANTE_DEL_PIANO(pp_sospensione)
PULSANTE_DEL_PIANO(pp_migliorata)
PULSANTE_DEL_PIANO(pp_stabile)
PULSANTE_DEL_PIANO(pp_peggiorata)
PULSANTE_DEL_PIANO(pp_indesiderati_effetti)
PULSANTE_DEL_PIANO(pp_sosp_stabile)
PULSANTE_DEL_PIANO(pp_check_sosp)
PULSANTE_DEL_PIANO(pp_check_integra)
PULSANTE_DEL_PIANO(check_no_ind)
PULSANTE_DEL_PIANO(check_ef_ind)
PULSANTE_DEL_PIANO(check_inc_pos)
PULSANTE_DEL_PIANO(check_minore6)
PULSANTE_DEL_PIANO(check_612)
PULSANTE_DEL_PIANO(check_maggiore12)
PULSANTE_DEL_PIANO(check_migliorata2)
PULSANTE_DEL_PIANO(check_non_mdf)
PULSANTE_DEL_PIANO(check_peggiorata2)
PULSANTE_DEL_PIANO(check_si_effetti)
PULSANTE_DEL_PIANO(check_timbro_ssn)
}  // extern "C"
