// The composer's non-SSN prescription: a page of its own, no template.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "output/core/esito_documento.h"
#include "output/core/pagina_non_ssn.h"

// The document from the composer's state and the entries of the composer
// window `finestra`: its path, or the reason with no file left.
EsitoDocumento modello_non_ssn(GtkWidget* finestra);

// The prescription part of the page (form, posology, quantities, substances)
// from the composer's state, for every document that words the therapy as
// this page does. `d.sostanze` points into `sostanze`, which must outlive `d`.
void terapia_non_ssn(DatiNonSsn& d, std::string& sostanze);

extern "C" {
void on_btt_non_ssn_clicked(GtkToolButton* button, gpointer user_data);
}
