// The informed-consent window `win_consenso`: the patient's data in entries,
// the place of birth and an emergency telephone added by hand, and the form
// printed from what the window shows.
#pragma once

#include <gtk/gtk.h>

#include "output/core/esito_documento.h"

// The newest consent window, null when none is open. Every opening builds a
// new window; each window prints its own entries.
extern GtkWidget* win_consenso;

GtkWidget* create_win_consenso();
// Builds, fills and shows a consent window: the patient's name, city, address
// and telephone (null as empty), the default doctor, today's date; the focus
// waits on the place of birth.
void apri_win_consenso(const char* nome, const char* citta, const char* indirizzo, const char* telefono);

// The consent form of the consent window `finestra`: the path of the finished
// PDF, or the reason with no file left.
EsitoDocumento modello_consenso(GtkWidget* finestra);

extern "C" {
void on_button_consenso_clicked(GtkToolButton* button, gpointer user_data);
void on_uscita_consenso_clicked(GtkButton* button, gpointer user_data);
void on_stampa_consenso_clicked(GtkButton* button, gpointer user_data);
}
