// The login window `primo_accesso`: first access (the user creates name and
// password), login at start, and confirmation of a change of the protection
// mode, as Richiesta_accesso says.
#pragma once

#include <gtk/gtk.h>

extern GtkWidget* Primo_accesso;  // the window, null while closed

GtkWidget* create_primo_accesso();
// Shows the login window for the current Richiesta_accesso; there is one at
// a time: a second request raises the open one.
void apri_primo_accesso();
// Puts `testo` into `label_password` of the window.
void imposta_messaggio_accesso(GtkWidget* finestra, const char* testo);

extern "C" {
void on_salva_passwd_clicked(GtkButton* button, gpointer user_data);
gboolean on_utente_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
void on_button_cf_annulla_clicked(GtkButton* button, gpointer user_data);
void on_primo_accesso_destroyed(GtkWidget* widget, gpointer user_data);
}
