// The one-line message window behind every user message.
#pragma once

#include <gtk/gtk.h>

// The most recently created message window (null once it is closed).
extern GtkWidget* mex;

// Builds a new, non-modal message window with `testo`, beeps and shows it;
// returns at once. Several can be open, each closes on its own.
void messaggio(const char* testo);

// Says that a save of the archive `archivio` did not happen, and why when the
// archive shows it (not a file, cannot be read, scrambled with another key,
// the damaged record by position); otherwise `generico` (translated here).
// Every failed save of an archive ends here, so none returns in silence.
void messaggio_archivio_non_salvato(const char* archivio, const char* generico);
// A record added but the archive not sorted after it: `generico`, or what in
// the archive stopped the sort (a damaged record by position) when it shows.
void messaggio_archivio_non_ordinato(const char* archivio, const char* generico);

extern "C" void on_chiudi_mex_clicked(GtkButton* button, gpointer user_data);
