// A prescription reopened from a register record that has no composition
// beside it: its quantities were rebuilt from the record's texts, so the
// composer says so and no document prints until the doctor has confirmed
// them (Enter on the empty quantity, or "Conferma quantità").
#pragma once

#include <gtk/gtk.h>

// Raises or clears the session's mark and shows or hides the note and its button.
void mostra_quantita_ricostruite(GtkWidget* finestra, bool ricostruite);

extern "C" void on_conferma_quantita_clicked(GtkButton* bottone, gpointer user_data);
