// The doctor registry: the window `anagrafica` with its entry page
// ("Inserimento") and management page ("Gestione"), over "anagrafica.bin",
// and the choice of the default doctor ("default.bin").
#pragma once

#include <gtk/gtk.h>

#include "app/origine.h"

// 1 while the doctor registry is open (the main window's launcher reads it too).
extern int MEDICI_OPEN;

extern GtkWidget* anagrafica;  // the window, null while closed
extern GtkWidget* treeview1;   // its doctor list
extern GtkWidget* cancella;    // the delete confirmation, null when none is open

GtkWidget* create_anagrafica();
// Launcher entry 4 and the menu entry "Anagrafica medici" (the caller has
// checked and set MEDICI_OPEN).
void apri_anagrafica(Origine origine);

extern "C" {
gboolean on_anagrafica_delete_event(GtkWidget* widget, GdkEvent* event, gpointer user_data);
void on_notebook1_switch_page(GtkNotebook* notebook, gpointer page, guint page_num, gpointer user_data);
void on_chiudi1_clicked(GtkToolButton* button, gpointer user_data);
void on_chiudi2_clicked(GtkToolButton* button, gpointer user_data);
void on_salva1_clicked(GtkToolButton* button, gpointer user_data);
void on_salva2_clicked(GtkToolButton* button, gpointer user_data);
void on_reload_clicked(GtkToolButton* button, gpointer user_data);
void on_elimina_clicked(GtkToolButton* button, gpointer user_data);
void on_treeview1_cursor_changed(GtkTreeView* vista, gpointer user_data);
void on_predefinita_activate(GtkButton* button, gpointer user_data);
void on_annulla_clicked(GtkButton* button, gpointer user_data);
void on_conferma_clicked(GtkButton* button, gpointer user_data);

// Entry page: Enter moves along the chain, each entry copies into its field.
gboolean on_nome_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_Cognome_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_indirizzo_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_citta_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_frm_prov_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_frm_cap_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_frm_tel_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_c_farma_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_email_med_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_centro_p_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_azienda_san_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);

void on_nome_changed(GtkEditable* entry, gpointer user_data);
void on_Cognome_changed(GtkEditable* entry, gpointer user_data);
void on_indirizzo_changed(GtkEditable* entry, gpointer user_data);
void on_citta_changed(GtkEditable* entry, gpointer user_data);
void on_frm_prov_changed(GtkEditable* entry, gpointer user_data);
void on_frm_cap_changed(GtkEditable* entry, gpointer user_data);
void on_frm_tel_changed(GtkEditable* entry, gpointer user_data);
void on_c_farma_changed(GtkEditable* entry, gpointer user_data);
void on_email_med_changed(GtkEditable* entry, gpointer user_data);
void on_centro_p_changed(GtkEditable* entry, gpointer user_data);
void on_azienda_san_changed(GtkEditable* entry, gpointer user_data);
void on_Specializzazione_changed(GtkEditable* entry, gpointer user_data);

// Management page: each detail entry copies into its edit buffer.
void on_v_nome_changed(GtkEditable* entry, gpointer user_data);
void on_v_cognome_key_press_event(GtkEditable* entry, gpointer user_data);  // the "changed" of v_cognome
void on_v_indirizzo_changed(GtkEditable* entry, gpointer user_data);
void on_v_citta_changed(GtkEditable* entry, gpointer user_data);
void on_v_prov_changed(GtkEditable* entry, gpointer user_data);
void on_v_cap_changed(GtkEditable* entry, gpointer user_data);
void on_v_tel_changed(GtkEditable* entry, gpointer user_data);
void on_v_enpam_changed(GtkEditable* entry, gpointer user_data);
void on_v_email_med_changed(GtkEditable* entry, gpointer user_data);
void on_v_centro_changed(GtkEditable* entry, gpointer user_data);
void on_v_azienda_san_changed(GtkEditable* entry, gpointer user_data);
void on_v_specializzazione_changed(GtkEditable* entry, gpointer user_data);
}
