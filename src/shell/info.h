// The information window, the licence window and the user manual.
#pragma once

#include <gtk/gtk.h>

// The licence window while it is open, else null.
extern GtkWidget* Licenza;

GtkWidget* create_Info();
GtkWidget* create_Licenza();

// Launcher entry "About": raises `Info` when it is open, else builds and shows it.
void apri_info();

extern "C" {
void on_btt_banuale_clicked(GtkToolButton* button, gpointer user_data);
void on_btt_licenza_clicked(GtkToolButton* button, gpointer user_data);
void on_chiudi_licenza_clicked(GtkButton* button, gpointer user_data);
void on_licenza_destroyed(GtkWidget* widget, gpointer user_data);
}
