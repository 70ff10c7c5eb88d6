// The window that lists the automatic copies of the data and puts one back;
// and the status-bar note of the copy made at start.
#pragma once

#include <gtk/gtk.h>

extern GtkWidget* ripristino;

GtkWidget* create_ripristino();
// Opens the window (or raises it) with the copies of the data folder, newest first.
void apri_ripristino();

// After a restore the program starts again, so that nothing read before the
// restore (the protection mode, a list, a record position) outlives it.
// Tests replace it.
extern void (*riavvio_dopo_ripristino)();

// Writes the failure of the copy made at start, if any, in the status bar of `finestra`.
void mostra_stato_copia_sicurezza(GtkWidget* finestra);
// Shows a notice label of the main window's bar only while it has text.
void mostra_se_scritta(GtkWidget* finestra, GtkWidget* etichetta);

extern "C" {
void on_chiudi_ripristino_clicked(GtkButton* button, gpointer user_data);
void on_esegui_ripristino_clicked(GtkButton* button, gpointer user_data);
void on_treeview_copie_row_activated(GtkTreeView* vista, GtkTreePath* path, GtkTreeViewColumn* colonna, gpointer user_data);
void on_ripristino_destroy(GtkWidget* widget, gpointer user_data);
}
