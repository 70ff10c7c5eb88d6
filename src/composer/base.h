// The THC and drops calculator window `base` and its information window.
#pragma once

#include <gtk/gtk.h>

// The open calculator, null while none is open (cleared when it is destroyed).
extern GtkWidget* base;
// Direction of the conversion: 1 from mg/g to mg/ml, 0 from mg/ml to mg/g.
extern int Da_grammo_a_ml;

GtkWidget* create_base();
GtkWidget* create_info2();

// Launcher entry "Convertitore": builds, colours, focuses and shows the
// calculator; while one is open it is raised instead, so there is only ever
// one calculator and its buttons act on the window the user sees.
void apri_convertitore();

extern "C" {
gboolean on_base_delete_event(GtkWidget* widget, GdkEvent* event, gpointer user_data);
void on_button_thc_clicked(GtkToolButton* button, gpointer user_data);
void on_button_clean_clicked(GtkToolButton* button, gpointer user_data);
void on_button_info_clicked(GtkToolButton* button, gpointer user_data);
void on_button_gocce_clicked(GtkToolButton* button, gpointer user_data);
void on_button_exit_clicked(GtkToolButton* button, gpointer user_data);
gboolean on_entry1_key_press_event(GtkWidget* entry, GdkEventKey* event, gpointer user_data);
gboolean on_entry2_key_press_event(GtkWidget* entry, GdkEventKey* event, gpointer user_data);
gboolean on_entry3_key_press_event(GtkWidget* entry, GdkEventKey* event, gpointer user_data);
gboolean on_entry4_key_press_event(GtkWidget* entry, GdkEventKey* event, gpointer user_data);
gboolean on_entry5_key_press_event(GtkWidget* entry, GdkEventKey* event, gpointer user_data);
gboolean on_entry6_key_press_event(GtkWidget* entry, GdkEventKey* event, gpointer user_data);
void on_radio_g_to_ml_toggled(GtkToggleButton* button, gpointer user_data);
void on_radio_ml_to_g_toggled(GtkToggleButton* button, gpointer user_data);
}
