// The substance archive window `MateriePrime` over "sostanze.bin": insert and
// edit modes, the excipient toggles, deletion.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "app/origine.h"

// 1 while the substance archive window is open (the main window's launcher reads it too).
extern int SOSTANZE_OPEN;

extern GtkWidget* MateriePrime;       // the window, null while closed
extern GtkWidget* cancella_sostanze;  // the newest delete confirmation, null when none is open

// Copy of the text of Entry_sostanze (empty before the first change).
extern std::string Nome_Sostanza;
// "1" or "0" as last set by the tipo_eccipiente toggle; null until it changes.
extern const char* Val_Eccipiente;
// 1 when the excipient toggle of the insert panel is on (shared with the composer).
extern int Eccipiente;
// What other subsystems read of it.
inline bool eccipiente_acceso() { return Eccipiente != 0; }
// The excipient value of the edit panel, 1 or 0.
extern int Var_Eccipiente;
// 1: the next "Salva" changes the selected record; 0: it adds a new one.
extern int Modifica_Sostanze;
// Position of the record the confirmation deletes.
extern int Item_Sostanza_Da_Cancellare;

GtkWidget* create_MateriePrime();
// Launcher entry 2 and the menu entry "Materie Prime" (the caller has checked
// and set SOSTANZE_OPEN).
void apri_materie_prime(Origine origine);

extern "C" {
gboolean on_MateriePrime_delete_event(GtkWidget* widget, GdkEvent* event, gpointer user_data);
void on_Entry_sostanze_changed(GtkEditable* entry, gpointer user_data);
void on_tipo_eccipiente_toggled(GtkToggleButton* toggle, gpointer user_data);
void on_treeview5_cursor_changed(GtkTreeView* vista, gpointer user_data);
void on_entry_modifica_sostanze_changed(GtkEditable* entry, gpointer user_data);
void on_var_tipo_eccipiente_toggled(GtkToggleButton* toggle, gpointer user_data);
void on_uscita_sostanze_clicked(GtkToolButton* button, gpointer user_data);
void on_ricarica_sostanze_clicked(GtkToolButton* button, gpointer user_data);
void on_Elimina_sostanze_clicked(GtkToolButton* button, gpointer user_data);
void on_modifica_sostanze_clicked(GtkToolButton* button, gpointer user_data);
void on_Salva_sostanze_clicked(GtkToolButton* button, gpointer user_data);
void on_btt_del_sostanze_clicked(GtkButton* button, gpointer user_data);
void on_btt_annulla_sostanze_clicked(GtkButton* button, gpointer user_data);
}
