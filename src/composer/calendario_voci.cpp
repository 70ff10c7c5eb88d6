// The date entries of the composer's header: the plan date, whose text the
// prescription and pilot dates follow, and the prescription date.
#include <gdk/gdkkeysyms.h>

#include <string>

#include "composer/calendario.h"
#include "app/core/date.h"
#include "app/supporto.h"
#include "app/widget.h"

namespace {

// The entries that show the plan date again.
const char* const copie_data_piano[] = {"entry_data_sys2", "pp_data_init", "entry_data_prescrizione"};

bool tasto_conferma(const GdkEventKey* evento) { return evento->keyval == GDK_Tab || tasto_invio(evento); }

void copia_data_piano(GtkWidget* finestra, const char* testo) {
    for (const char* nome : copie_data_piano) text_to(finestra, nome, testo);
}

}  // namespace

extern "C" {

gboolean on_entry_data_sys_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer) {
    const std::string testo = gtk_entry_get_text(GTK_ENTRY(widget));
    if (!tasto_conferma(event) || testo.empty()) return FALSE;
    if (check_date(testo.c_str(), widget))
        copia_data_piano(widget, gtk_entry_get_text(GTK_ENTRY(widget)));
    else
        gdk_beep();
    return FALSE;
}

void on_entry_data_sys_changed(GtkEditable* editable, gpointer) {
    copia_data_piano(GTK_WIDGET(editable), gtk_entry_get_text(GTK_ENTRY(editable)));
}

gboolean on_entry_data_sys2_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer) {
    const std::string testo = gtk_entry_get_text(GTK_ENTRY(widget));
    if (!tasto_conferma(event) || testo.empty()) return FALSE;
    if (!check_date(testo.c_str(), widget)) gdk_beep();
    return FALSE;
}

}  // extern "C"
