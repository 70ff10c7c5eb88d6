// The form-choice window offered when inhalation is chosen for a form that
// cannot be inhaled.
#include <optional>
#include <string>

#include "app/supporto.h"
#include "composer/core/prescrizione.h"
#include "composer/pagina_ricetta.h"
#include "composer/prescrizione.h"

GtkWidget* Selezione = nullptr;

namespace {

void attiva(const char* nome, bool attivo)
{
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(lookup_widget(Prescrizione, nome)), attivo);
}

// Set on the window when its button made a choice.
constexpr const char* SCELTA_FATTA = "velarion-scelta-fatta";

// Closed without a choice (its frame's button, or a text that is no form):
// the oil extract or the decarboxylated capsules cannot be inhaled, so the
// route goes back to oral, as it was before inhalation was ticked.
void chiusa(GtkWidget* finestra, gpointer)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    if (Selezione == finestra) Selezione = nullptr;
    if (g_object_get_data(G_OBJECT(finestra), SCELTA_FATTA) || !Prescrizione) return;
    if (s.Via_Inalatoria && (s.Sel_Olio() || s.Sel_Capsule())) attiva("check_orale", true);
}

}  // namespace

GtkWidget* create_Selezione()
{
    GtkWidget* finestra = costruisci_finestra("Selezione.ui", "Selezione");
    g_signal_connect(finestra, "destroy", G_CALLBACK(chiusa), nullptr);
    return finestra;
}

void apri_selezione()
{
    if (Selezione) {
        gtk_window_present(GTK_WINDOW(Selezione));
        return;
    }
    Selezione = create_Selezione();
    gtk_combo_box_set_active(GTK_COMBO_BOX(lookup_widget(Selezione, "combo_selezione")), 0);
    gtk_widget_show(Selezione);
}

void on_btt_selezione_clicked(GtkButton* bottone, gpointer)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    GtkWidget* finestra = gtk_widget_get_toplevel(GTK_WIDGET(bottone));
    g_autofree gchar* scelta = gtk_combo_box_text_get_active_text(
        GTK_COMBO_BOX_TEXT(lookup_widget(finestra, "combo_selezione")));
    // The window offers the two forms that can be inhaled; its combo can be typed in.
    const std::optional<Forma> forma = scelta ? forma_da_testo(scelta) : std::nullopt;
    if (Prescrizione && (forma == Forma::cartine || forma == Forma::apribili)) {
        // The form button's own handler switches the others off.
        attiva(forma == Forma::cartine ? "check_cartine" : "check_apribili", true);
        s.forma_selezionata = *forma;
        g_object_set_data(G_OBJECT(finestra), SCELTA_FATTA, GINT_TO_POINTER(1));
    }
    gtk_widget_destroy(finestra);
}
