// The chooser of the blank prescription forms.
#pragma once

#include <gtk/gtk.h>

// The newest chooser window (each activation builds another one).
extern GtkWidget* print_model;

GtkWidget* create_print_model();
// Builds the chooser, selects its first form and shows it.
void apri_print_model();

extern "C" {
void on_Conferma_stampa_clicked(GtkButton* button, gpointer user_data);
void on_annulla_stampa_clicked(GtkButton* button, gpointer user_data);
}
