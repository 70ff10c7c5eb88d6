// The data protection window `Protezione`: the user chooses the mode and
// confirms it with the credentials in the login window.
#pragma once

#include <gtk/gtk.h>

extern GtkWidget* Protezione;  // the window, null while closed

GtkWidget* create_Protezione();
// The menu entry "Impostazioni di sicurezza": raises the window when it is
// open, otherwise builds it with the mode in force selected.
void apri_protezione();

// Once protection is switched on: converts the copies of the data made with
// protection off; when some cannot be, says so and offers to remove them.
void proteggi_copie_di_sicurezza();

extern "C" {
void on_cifratura_changed(GtkComboBox* combo, gpointer user_data);
void on_conferma_scelta_clicked(GtkButton* button, gpointer user_data);
void on_prot_annulla_clicked(GtkButton* button, gpointer user_data);
void on_Protezione_destroyed(GtkWidget* widget, gpointer user_data);
}
