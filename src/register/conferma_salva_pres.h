// Saving the composer's prescription into the register, after a confirmation.
#pragma once

#include <gtk/gtk.h>

#include <string>

// What "Salva" took from the composer for the record that the confirmation
// appends; owned here.
struct StatoSalvataggio {
    char Posologia_conferma[600] = "";  // the posology text the save stores
    std::string Inizio_conferma;        // prescription date, as the composer showed it at "Salva"
    std::string Durata_conferma;        // plan duration in months, likewise
    // The record of a form without excipient or method says "Nessuno" for
    // them; the composition shown keeps its own texts for the documents.
    bool eccipiente_nessuno = false;
    bool metodo_nessuno = false;
};
StatoSalvataggio& stato_salvataggio_scrivibile();
inline const StatoSalvataggio& stato_salvataggio() { return stato_salvataggio_scrivibile(); }

GtkWidget* create_conferma_salva_pres();

extern "C" {
void on_salva_prescrizione_clicked(GtkToolButton* button, gpointer user_data);
void on_conferma_salva_clicked(GtkButton* button, gpointer user_data);
void on_annulla_salva_clicked(GtkButton* button, gpointer user_data);
}
