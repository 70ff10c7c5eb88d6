// The default-doctor chooser `seleziona_medico`: a combo of every doctor of
// "anagrafica.bin"; choosing one makes it the default doctor ("default.bin"
// and the default-doctor strings) and shows it in the open windows.
#pragma once

#include <gtk/gtk.h>

#include "archive/core/record.h"

extern GtkWidget* seleziona_medico;  // the window, null while closed
// True while the combo is being filled, so that the filling is not a choice.
extern bool Caricamento_medico_predefinito;

GtkWidget* create_seleziona_medico();
// The menu entry "Seleziona medico predefinito": raises the chooser when it
// is open, otherwise builds it, fills its combo and shows it.
void apri_seleziona_medico();

// Fills the combo with every doctor ("nome cognome", in file order; the
// entry's index is the doctor's position) and selects the current default
// doctor, if any, without rewriting "default.bin".
void popola_combo_medici(GtkWidget* combo);
// Makes the doctor of the combo's active entry the default doctor (an entry
// typed by hand is ignored), then shows it in the composer and the registry
// when they are open.
void seleziona_medico_predefinito_da_combo(GtkComboBox* combobox);

// Fills the doctor entries of the composer window `composer` with `medico`.
void mostra_medico_nel_composer(GtkWidget* composer, const card& medico);

// The "changed" handler of the doctor combo is shared with the plan-model
// chooser: for any other combo it hands over to this hook, which the
// plan-model window sets (null: nothing happens).
extern void (*altro_combo_cambiato)(GtkComboBox* combo);

extern "C" {
void on_comboboxentry1_changed(GtkComboBox* combo, gpointer user_data);
void on_esc_medici_clicked(GtkButton* button, gpointer user_data);
void on_seleziona_medico_destroyed(GtkWidget* widget, gpointer user_data);
}
