// The two pilot-project pages of the composer print their forms: each button
// makes its own one-page PDF and shows it.
#pragma once

#include <gtk/gtk.h>

#include "output/core/esito_documento.h"

// Page 1 and page 2 from the composer's state and the entries of the composer
// window `finestra`: the path of the finished PDF, or the reason with no file
// left.
EsitoDocumento print_prg_pilota(GtkWidget* finestra);
EsitoDocumento modello_prg_pilota_pg2(GtkWidget* finestra);

extern "C" {
void on_stampa_prg_pl_clicked(GtkToolButton* button, gpointer user_data);
void on_button_pp_pg2_clicked(GtkToolButton* button, gpointer user_data);
}
