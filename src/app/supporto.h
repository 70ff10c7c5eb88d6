// Building windows from their GtkBuilder files and finding their widgets by
// name; the picture search used by the window builders.
#pragma once

#include <gtk/gtk.h>

#include <string>

// Builds the window `nome_finestra` of the embedded file `file_ui` (for example
// "mex.ui"), registers every named object on the top-level window, resolves
// the pictures and connects the signals through the handler table. A file
// that does not build, a missing top-level or an unknown handler is a
// programming error and aborts loudly.
GtkWidget* costruisci_finestra(const char* file_ui, const char* nome_finestra);

// Same, from a window text already in memory (used by window shapes that are
// filled in before building).
GtkWidget* costruisci_finestra_da_testo(const std::string& testo_ui, const char* nome_finestra);

// The text of an embedded window file.
std::string testo_file_ui(const char* file_ui);

// Climbs to the top-level (menus through their attach widget, parentless
// widgets through "GladeParentKey") and returns the child registered there
// under `widget_name`; warns "Widget not found: %s" and returns null otherwise.
GtkWidget* lookup_widget(GtkWidget* widget, const gchar* widget_name);

void add_pixmap_directory(const gchar* directory);
GtkWidget* create_pixmap(GtkWidget* widget, const gchar* filename);
GdkPixbuf* create_new_pixbuf(const gchar* filename);
const char* get_icon();

// Full path of a picture found in the picture folders, or empty.
std::string trova_pixmap(const char* filename);
