// Saving the composer's prescription into the register, after a confirmation.
#pragma once

#include <gtk/gtk.h>

#include <string>

extern char Posologia_conferma[600];  // the posology text the save stores
extern std::string Inizio_conferma;   // prescription date, as the composer showed it at "Salva"
extern std::string Durata_conferma;   // plan duration in months, likewise

GtkWidget* create_conferma_salva_pres();

extern "C" {
void on_salva_prescrizione_clicked(GtkToolButton* button, gpointer user_data);
void on_conferma_salva_clicked(GtkButton* button, gpointer user_data);
void on_annulla_salva_clicked(GtkButton* button, gpointer user_data);
}
