// The register browser: the list of prescriptions by patient, the thirteen
// fields of the selected one, the search, deleting one prescription or the
// whole register; a double click reopens the prescription in the composer.
#pragma once

#include <gtk/gtk.h>

#include "app/origine.h"

// 1 while the register browser is open (the main window's launcher reads it too).
extern int REGISTRO_OPEN;

// The browser's state, owned here; the composer's reopening reads it.
struct StatoArchivio {
    GtkWidget* archivio = nullptr;     // the browser, null when closed
    GtkWidget* treeview6 = nullptr;    // its list
    GtkListStore* arc_list = nullptr;  // the list's store, owned by the list (register/lista_registro.h)
    int Ricerca_arc = 0;               // 1 while the list shows search results
    char FIND_PAZIENTE[60] = "";       // nome_paziente of the selected prescription
};
StatoArchivio& stato_archivio_scrivibile();
inline const StatoArchivio& stato_archivio() { return stato_archivio_scrivibile(); }
// The state of a process that has not opened the browser; the browser must be closed.
void azzera_stato_archivio();

GtkWidget* create_archivio();
// Opens the browser (the caller has set REGISTRO_OPEN) with the first record shown.
void apri_archivio(Origine origine);
// Empties the thirteen detail entries; nothing when the browser is closed.
void pulisci_dettaglio_registro();
// Closes the browser, as a save does so that no list stays stale.
void chiudi_archivio();

// The format upgrade window, a new one at every request.
GtkWidget* create_Converti();
void apri_converti();

extern "C" {
gboolean on_archivio_delete_event(GtkWidget* widget, GdkEvent* event, gpointer user_data);
gboolean on_ricerca_arc_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
void on_treeview6_cursor_changed(GtkTreeView* treeview, gpointer user_data);
void on_treeview6_row_activated(GtkTreeView* treeview, GtkTreePath* path, GtkTreeViewColumn* column,
                                gpointer user_data);
void on_uscita_arc_clicked(GtkToolButton* button, gpointer user_data);
void on_reload_arc_clicked(GtkToolButton* button, gpointer user_data);
void on_cancella_arc_clicked(GtkToolButton* button, gpointer user_data);
void on_elimina_arc_clicked(GtkToolButton* button, gpointer user_data);
void on_annulla_elemento_clicked(GtkButton* button, gpointer user_data);
void on_elimina_elemento_clicked(GtkButton* button, gpointer user_data);
void on_elimina_annulla_clicked(GtkButton* button, gpointer user_data);
void on_elimina_conferma_clicked(GtkButton* button, gpointer user_data);
void on_annulla_conversione_clicked(GtkButton* button, gpointer user_data);
void on_conferma_conversione_clicked(GtkButton* button, gpointer user_data);
}
