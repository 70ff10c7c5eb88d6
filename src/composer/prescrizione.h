// The composer window `Prescrizione`: opening, the plan page's doctor and
// patient sections, the patient list, and closing from every exit.
// The prescription state it fills is in composer/core/prescrizione.h.
#pragma once

#include <gtk/gtk.h>

// First: the opener below shares its name with the record type, which it
// would hide from a later declaration of that header.
#include "composer/core/prescrizione.h"

// The open composer, null while none is open; and the widgets of it that the
// handlers of every page use, looked up again at opening, "Reload" and
// "Cancella" (cerca_widget_prescrizione). All null while it is closed.
extern GtkWidget* Prescrizione;
extern GtkWidget* treeview3;  // patient list
extern GtkWidget* combo_posologia;
extern GtkWidget* combo_metodi;
extern GtkWidget* combo_freq;
extern GtkWidget* entry_data_sys2;
extern GtkWidget* entry_data_prescrizione;

GtkWidget* create_Prescrizione();

// Opens the composer (launcher entry 0, menu "Nuova prescrizione"); while one
// is open only says so.
void prescrizione();

// Looks up the widget handles above in the open composer.
void cerca_widget_prescrizione();

// The close reset, then the window goes: every exit of the composer calls it.
void chiudi_prescrizione();

// Whose prescription it is, beside the patient code at the top of the
// prescription page: the chosen patient's name, or that none is chosen.
void mostra_nome_paziente(GtkWidget* finestra);

extern "C" {
void on_notebook4_switch_page(GtkNotebook* notebook, gpointer pagina, guint numero, gpointer user_data);
gboolean on_Prescrizione_delete_event(GtkWidget* widget, GdkEvent* event, gpointer user_data);
void on_exit_piano_t_clicked(GtkToolButton* button, gpointer user_data);
void on_exit_prescrizione_clicked(GtkToolButton* button, gpointer user_data);
void on_pp1_exit_clicked(GtkToolButton* button, gpointer user_data);
void on_pp2_exit_clicked(GtkToolButton* button, gpointer user_data);
gboolean on_entry_pres_search_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
void on_treeview3_cursor_changed(GtkTreeView* vista, gpointer user_data);
void on_treeview3_row_activated(GtkTreeView* vista, GtkTreePath* path, GtkTreeViewColumn* column, gpointer user_data);
void on_prescr_reload_clicked(GtkToolButton* button, gpointer user_data);
}
