// The one-line message window behind every user message.
#pragma once

#include <gtk/gtk.h>

// The most recently created message window (null once it is closed).
extern GtkWidget* mex;

// Builds a new, non-modal message window with `testo`, beeps and shows it;
// returns at once. Several can be open, each closes on its own.
void messaggio(const char* testo);

extern "C" void on_chiudi_mex_clicked(GtkButton* button, gpointer user_data);
