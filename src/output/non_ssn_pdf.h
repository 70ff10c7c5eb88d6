// The composer's non-SSN prescription: a page of its own, no template.
#pragma once

#include <gtk/gtk.h>

#include "output/core/esito_documento.h"

// The document from the composer's state and the entries of the composer
// window `finestra`: its path, or the reason with no file left.
EsitoDocumento modello_non_ssn(GtkWidget* finestra);

extern "C" {
void on_btt_non_ssn_clicked(GtkToolButton* button, gpointer user_data);
}
