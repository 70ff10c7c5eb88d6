#include "composer/base.h"

#include <glib/gi18n.h>

#include <cstdio>
#include <string>

#include "app/supporto.h"
#include "app/widget.h"
#include "composer/core/convertitore.h"
#include "composer/core/numeri.h"

GtkWidget* base = nullptr;
int Da_grammo_a_ml = 0;

namespace {

GtkWidget* finestra_di(gpointer widget) { return gtk_widget_get_toplevel(GTK_WIDGET(widget)); }

bool vuoto(const char* testo) { return !testo || !*testo; }

// A result is never shown cut: when it is longer than the entry's typing
// limit, the limit gives way (an entry truncates any text set into it).
void scrivi_risultato(GtkWidget* finestra, const char* nome, const std::string& testo)
{
    GtkWidget* entry = lookup_widget(finestra, nome);
    if (!entry) return;
    const gint limite = gtk_entry_get_max_length(GTK_ENTRY(entry));
    if (limite > 0 && g_utf8_strlen(testo.c_str(), -1) > limite) gtk_entry_set_max_length(GTK_ENTRY(entry), 0);
    gtk_entry_set_text(GTK_ENTRY(entry), testo.c_str());
}

// Milligrams of THC in one drop from entry5 and entry4 into entry6; false
// (entry6 untouched) when a value is missing or there are 0 drops per gram.
bool scrivi_goccia(GtkWidget* finestra)
{
    const char* mg = get_testo(finestra, "entry5");
    const char* gocce = get_testo(finestra, "entry4");
    if (vuoto(mg) || vuoto(gocce)) {
        std::puts("Convertitore: mg di THC per grammo o gocce per grammo mancanti");
        return false;
    }
    const auto goccia = thc_per_goccia(static_cast<float>(numero_da_testo(mg)),
                                       static_cast<float>(numero_da_testo(gocce)));
    if (!goccia) {
        std::puts("Convertitore: zero gocce per grammo");
        return false;
    }
    text_to(finestra, "entry6", testo_risultato(*goccia, "%3.2f").c_str());
    return true;
}

void imposta_verso(GtkWidget* finestra, int da_grammo_a_ml)
{
    set_label(finestra, "label_g_to_g", da_grammo_a_ml ? _("THC in mg/g") : _("THC in mg/ml"));
    set_label(finestra, "label_g_to_ml", da_grammo_a_ml ? _("THC in mg/ml") : _("THC in mg/g"));
    Da_grammo_a_ml = da_grammo_a_ml;
    focus_to(finestra, "entry1");
}

}  // namespace

GtkWidget* create_base() { return costruisci_finestra("base.ui", "base"); }

namespace {

void valori_iniziali(GtkWidget* finestra)
{
    for (const ValoreIniziale& v : VALORI_CONVERTITORE) text_to(finestra, v.entry, v.testo);
}

}  // namespace

GtkWidget* create_info2() { return costruisci_finestra("info2.ui", "info2"); }

void apri_convertitore()
{
    if (base) {
        gtk_window_present(GTK_WINDOW(base));
        return;
    }
    base = create_base();
    // A new window starts on "Da mg/ml a mg/g": the direction must match it,
    // whatever the previous window was left on.
    Da_grammo_a_ml = 0;
    g_signal_connect(base, "destroy", G_CALLBACK(gtk_widget_destroyed), &base);
    colora(base, "eventbox5", 23, 107, 146);
    colora(base, "toolbar3", 255, 255, 255);
    colora(base, "eventbox6", 221, 244, 252);
    valori_iniziali(base);
    focus_to(base, "entry2");
    gtk_widget_show(base);
}

gboolean on_base_delete_event(GtkWidget* widget, GdkEvent*, gpointer)
{
    gtk_widget_destroy(widget);
    return TRUE;
}

void on_button_exit_clicked(GtkToolButton* button, gpointer) { gtk_widget_destroy(finestra_di(button)); }

void on_button_thc_clicked(GtkToolButton* button, gpointer)
{
    GtkWidget* finestra = finestra_di(button);
    const char* densita = get_testo(finestra, "entry1");
    const char* concentrazione = get_testo(finestra, "entry2");
    if (vuoto(densita) || vuoto(concentrazione)) {
        std::puts("Convertitore: densità o concentrazione mancante");
        return;
    }
    const auto risultato = converti_concentrazione(static_cast<float>(numero_da_testo(concentrazione)),
                                                   static_cast<float>(numero_da_testo(densita)),
                                                   Da_grammo_a_ml != 0);
    if (!risultato) {
        std::puts("Convertitore: densità nulla, nessuna conversione");
        return;
    }
    const std::string testo = testo_risultato(*risultato, "%5.3f");
    scrivi_risultato(finestra, "entry3", testo);
    scrivi_risultato(finestra, "entry5", testo);
    if (!scrivi_goccia(finestra)) return;
    focus_to(finestra, "entry2");
}

void on_button_gocce_clicked(GtkToolButton* button, gpointer)
{
    GtkWidget* finestra = finestra_di(button);
    scrivi_goccia(finestra);
    focus_to(finestra, "entry4");
}

void on_button_clean_clicked(GtkToolButton* button, gpointer)
{
    GtkWidget* finestra = finestra_di(button);
    valori_iniziali(finestra);
    focus_to(finestra, "entry2");
}

void on_button_info_clicked(GtkToolButton* button, gpointer)
{
    GtkWidget* finestra = finestra_di(button);
    GtkWidget* info2 = create_info2();
    colora(info2, "event_info2", 221, 244, 252);
    gtk_window_set_transient_for(GTK_WINDOW(info2), GTK_WINDOW(finestra));
    gtk_window_set_destroy_with_parent(GTK_WINDOW(info2), TRUE);
    focus_to(finestra, "entry1");
    gtk_widget_show(info2);
}

// Enter walks two rings: density, concentration, result; drops, mg per gram, mg per drop.
gboolean on_entry1_key_press_event(GtkWidget* e, GdkEventKey* ev, gpointer) { return catena_invio(e, ev, "entry2"); }
gboolean on_entry2_key_press_event(GtkWidget* e, GdkEventKey* ev, gpointer) { return catena_invio(e, ev, "entry3"); }
gboolean on_entry3_key_press_event(GtkWidget* e, GdkEventKey* ev, gpointer) { return catena_invio(e, ev, "entry1"); }
gboolean on_entry4_key_press_event(GtkWidget* e, GdkEventKey* ev, gpointer) { return catena_invio(e, ev, "entry5"); }
gboolean on_entry5_key_press_event(GtkWidget* e, GdkEventKey* ev, gpointer) { return catena_invio(e, ev, "entry6"); }
gboolean on_entry6_key_press_event(GtkWidget* e, GdkEventKey* ev, gpointer) { return catena_invio(e, ev, "entry4"); }

// Each radio button sets its own direction on every toggle; the button being
// switched on is signalled last, so its direction is the one that stays.
void on_radio_g_to_ml_toggled(GtkToggleButton* button, gpointer) { imposta_verso(finestra_di(button), 1); }
void on_radio_ml_to_g_toggled(GtkToggleButton* button, gpointer) { imposta_verso(finestra_di(button), 0); }
