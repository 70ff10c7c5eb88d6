#include "composer/base.h"

#include <glib/gi18n.h>

#include <cstdio>
#include <string>

#include "app/messaggio.h"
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

// Writes what the calculator found, or tells why it found nothing and clears
// every result (a result left from other values would be read as this one).
bool mostra_esito(GtkWidget* finestra, const EsitoConvertitore& esito, bool conversione)
{
    if (esito.errore) {
        for (const char* nome : {"entry3", "entry5", "entry6"})
            if (conversione || std::string(nome) == "entry6") text_to(finestra, nome, "");
        messaggio(_(esito.errore));
        return false;
    }
    if (conversione) {
        scrivi_risultato(finestra, "entry3", esito.convertito);
        scrivi_risultato(finestra, "entry5", esito.mg_per_grammo);
    }
    text_to(finestra, "entry6", esito.per_goccia.c_str());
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
    const char* concentrazione = get_testo(finestra, "entry2");
    if (vuoto(concentrazione)) {
        std::puts("Convertitore: concentrazione mancante");
        return;
    }
    const EsitoConvertitore esito = converti_e_goccia(get_testo(finestra, "entry1"), concentrazione,
                                                      get_testo(finestra, "entry4"), Da_grammo_a_ml != 0);
    if (mostra_esito(finestra, esito, true)) focus_to(finestra, "entry2");
}

void on_button_gocce_clicked(GtkToolButton* button, gpointer)
{
    GtkWidget* finestra = finestra_di(button);
    const char* mg = get_testo(finestra, "entry5");
    if (vuoto(mg))
        std::puts("Convertitore: mg di THC per grammo mancanti");
    else
        mostra_esito(finestra, solo_goccia(mg, get_testo(finestra, "entry4")), false);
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
