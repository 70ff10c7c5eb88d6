// The plan-model chooser `Selezione_modello` and the model file "mod_pt.bin".
#pragma once

#include <gtk/gtk.h>

extern GtkWidget* Selezione_modello;  // the window, null while closed

GtkWidget* create_Selezione_modello();
// Reads "mod_pt.bin" into the plan state's `modello`; marks it read.
void carica_modello_pt();
// The menu entry: raises the open chooser, or builds it on the current model.
void apri_selezione_modello();

extern "C" {
void on_seleziona_modello_piano_terapeutico1_activate(GtkMenuItem* voce, gpointer user_data);
void on_uscita_modello_clicked(GtkButton* bottone, gpointer user_data);
void on_selezione_modello_destroyed(GtkWidget* finestra, gpointer user_data);
}
