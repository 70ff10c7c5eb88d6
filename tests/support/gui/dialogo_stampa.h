// Driving the system print dialog from a test: the file back-end only, its
// "Print to File" printer chosen through the settings the next dialog
// starts from, and an answer given once the dialog shows.
#pragma once

#include <gtk/gtk.h>

#include <string>

// Settings that make the dialog pick "Print to File" writing the PDF `pdf`
// (release with g_object_unref). Also limits the dialog to the file back-end,
// so no print server is asked for.
GtkPrintSettings* impostazioni_stampa_su_file(const std::string& pdf);

// Answers the print dialog with `risposta` as soon as it shows (and, when
// `attendi_stampante` is set, once it has picked its printer). Install it with
// g_timeout_add(50, rispondi_al_dialogo_stampa, &risposta) before the call
// that runs the dialog; `visto` tells whether it answered.
struct RispostaDialogo {
    int risposta;
    bool attendi_stampante;
    bool visto = false;
};
gboolean rispondi_al_dialogo_stampa(gpointer risposta);
