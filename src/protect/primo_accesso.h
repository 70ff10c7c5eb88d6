// The login window `primo_accesso`: first access (the user creates name and
// password), login at start, and confirmation of a change of the protection
// mode, as Richiesta_accesso says.
#pragma once

#include <gtk/gtk.h>

#include "protect/core/protezione_dati.h"

extern GtkWidget* Primo_accesso;  // the window, null while closed

GtkWidget* create_primo_accesso();
// Shows the login window for the current Richiesta_accesso; there is one at
// a time: a second request raises the open one.
void apri_primo_accesso();
// Puts `testo` into `label_password` of the window.
void imposta_messaggio_accesso(GtkWidget* finestra, const char* testo);

// The conversion of the archives once the credentials are accepted and the
// password key installed; `chiave_precedente` is the key in force before
// (back in force when the conversion fails and leaves the old mode).
bool imposta_protezione_dati(int attiva, StatoChiave& chiave_precedente);

extern "C" {
void on_salva_passwd_clicked(GtkButton* button, gpointer user_data);
gboolean on_utente_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
void on_button_cf_annulla_clicked(GtkButton* button, gpointer user_data);
void on_primo_accesso_destroyed(GtkWidget* widget, gpointer user_data);
}
