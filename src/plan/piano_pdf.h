// The therapeutic plan document of the composer window.
#pragma once

#include <gtk/gtk.h>

#include "output/core/esito_documento.h"

// The plan PDF from the composer `finestra` (its region combo), the plan
// state, the composer's patient and the default doctor (reloaded): its path,
// or the reason with no file left.
EsitoDocumento print_piano_terapeutico(GtkWidget* finestra);

extern "C" {
void on_stampa_piano_t_clicked(GtkToolButton* bottone, gpointer user_data);
}
