// The patient registry: the window `pazienti` with its entry page
// ("Inserimento") and management page ("Gestione"), over "pazienti.bin".
#pragma once

#include <gtk/gtk.h>

#include "app/origine.h"
#include "archive/core/record.h"

// 1 while the patient registry is open (the main window's launcher reads it too).
extern int PAZIENTI_OPEN;

extern GtkWidget* pazienti;           // the window, null while closed
extern GtkWidget* treeview2;          // its patient list
extern GtkWidget* cancella_pazienti;  // the newest delete confirmation, null when none is open

// The entry page's record: each entry copies its text into its field.
extern scheda paziente;
// The management page's edit buffers, one per field; the exact text "X"
// means "not changed".
extern scheda modifica_paziente;
// 1 while treeview2 shows search results, 0 while it shows the whole archive.
extern int Ricerca_Paziente;
// What other subsystems read of it.
inline bool ricerca_paziente_in_corso() { return Ricerca_Paziente != 0; }

GtkWidget* create_pazienti();
// Launcher entry 3 and the menu entry "Anagrafica pazienti" (the caller has
// checked and set PAZIENTI_OPEN).
void apri_pazienti(Origine origine);

extern "C" {
gboolean on_pazienti_delete_event(GtkWidget* widget, GdkEvent* event, gpointer user_data);
void on_notebook3_switch_page(GtkNotebook* notebook, gpointer page, guint page_num, gpointer user_data);
void on_pz_uscita1_clicked(GtkToolButton* button, gpointer user_data);
void on_p_uscita2_clicked(GtkToolButton* button, gpointer user_data);
void on_p_salva1_clicked(GtkToolButton* button, gpointer user_data);
gboolean on_find_pazienti_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
void on_treeview2_cursor_changed(GtkTreeView* vista, gpointer user_data);
void on_p_salva2_clicked(GtkToolButton* button, gpointer user_data);
void on_p_reload_clicked(GtkToolButton* button, gpointer user_data);
void on_p_cancella_clicked(GtkToolButton* button, gpointer user_data);
void on_consenso_informato_clicked(GtkToolButton* button, gpointer user_data);
void on_annulla2_clicked(GtkButton* button, gpointer user_data);
void on_conferma2_clicked(GtkButton* button, gpointer user_data);

gboolean on_nome_paziente_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_indirizzo_paziente_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_citta_paziente_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_provincia_paziente_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_cap_paziente_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_tel_paziente_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_codice_paziente_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_eta_p_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_sesso_p_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_paz_centro_pr_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);

void on_nome_paziente_changed(GtkEditable* entry, gpointer user_data);
void on_indirizzo_paziente_changed(GtkEditable* entry, gpointer user_data);
void on_citta_paziente_changed(GtkEditable* entry, gpointer user_data);
void on_provincia_paziente_changed(GtkEditable* entry, gpointer user_data);
void on_cap_paziente_changed(GtkEditable* entry, gpointer user_data);
void on_tel_paziente_changed(GtkEditable* entry, gpointer user_data);
void on_codice_paziente_changed(GtkEditable* entry, gpointer user_data);
void on_eta_p_changed(GtkEditable* entry, gpointer user_data);
void on_sesso_p_changed(GtkEditable* entry, gpointer user_data);
void on_paz_centro_pr_changed(GtkEditable* entry, gpointer user_data);

void on_pv_nome_changed(GtkEditable* entry, gpointer user_data);
void on_pv_indirizzo_changed(GtkEditable* entry, gpointer user_data);
void on_pv_citta_changed(GtkEditable* entry, gpointer user_data);
void on_pv_prov_changed(GtkEditable* entry, gpointer user_data);
void on_pv_cap_changed(GtkEditable* entry, gpointer user_data);
void on_pv_tel_changed(GtkEditable* entry, gpointer user_data);
void on_pv_cod_changed(GtkEditable* entry, gpointer user_data);
void on_pv_eta_changed(GtkEditable* entry, gpointer user_data);
void on_pv_sesso_changed(GtkEditable* entry, gpointer user_data);
void on_pv_asp_res_changed(GtkEditable* entry, gpointer user_data);
}
