// The prescription document of the composer window.
#pragma once

#include <gtk/gtk.h>

#include "output/core/esito_documento.h"

// The page template of the prescription, relative to the program's folder.
inline constexpr const char* MODELLO_PRESCRIZIONE = "../png/prescrizione-300dpi.png";

// The prescription PDF from the composer's state and the entries of the
// composer window `finestra`: its path, or the reason with no file left.
EsitoDocumento modello_prescrizione(GtkWidget* finestra);

extern "C" {
void on_stampa_prescrizione_clicked(GtkToolButton* button, gpointer user_data);
void on_button_help_clicked(GtkToolButton* button, gpointer user_data);
}
