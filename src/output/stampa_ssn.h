// Printing onto the pre-printed SSN form through the system print dialog, so
// it reaches any printer the system knows (and "Print to File"), and the
// calibration test page through the same print operation.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "output/core/cairo_raii.h"
#include "output/core/ricetta_ssn.h"

// The record attached to one print operation and freed with it.
struct PrintData {
    DatiRicettaSsn dati;                // the prescription, as it was when the button was pressed
    std::optional<PosizioniSsn> prova;  // set for the test page: the positions it marks
    std::vector<std::string> fuori;     // blocks of the test page drawn at the sheet's edge
    double font_size = 0;               // set to 10 when the form is drawn
    int num_pages = 1;
};
void print_data_free(gpointer user_data);

// The prescription of the composer's state and of the composer window
// `finestra` (its date entry), with the default doctor reloaded.
DatiRicettaSsn dati_ricetta_ssn(GtkWidget* finestra);

// The "draw-page" handler: the test page when `prova` is set, otherwise the
// form at the positions the calibration files hold now.
void draw_page(GtkPrintOperation* operation, GtkPrintContext* context, gint page_nr, gpointer user_data);

// One A4 page in millimetres, drawn by draw_page from `dati`, which the
// operation owns from here on (freed with it).
GtkPrintOperation* crea_operazione_stampa_ssn(PrintData* dati);

// Runs the operation for `dati`: GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG
// shows the system dialog transient for `genitore`; ..._EXPORT writes the
// PDF `file_esportazione` with no printer. After a print the dialog's
// settings are kept for the next one of this session.
GtkPrintOperationResult esegui_stampa_ssn(PrintData* dati, GtkPrintOperationAction azione, GtkWindow* genitore,
                                          const char* file_esportazione, GError** errore);

// The dialog, then the error, if any, in a message ("%s: %s"); a cancelled
// dialog shows nothing.
void stampa_ssn_diretta(PrintData* dati, GtkWindow* genitore);
void mostra_errore_stampa_ssn(const char* prefisso, const GError* error);

// The settings of the last print of this session (the printer, the copies,
// the file of "Print to File"), offered again by the next dialog; null
// before the first print.
extern Oggetto<GtkPrintSettings> Impostazioni_stampa_ssn;

extern "C" {
void on_stampa_ricetta_clicked(GtkToolButton* button, gpointer user_data);
}
