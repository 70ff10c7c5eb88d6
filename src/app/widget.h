// Small widget utilities used by every window: each finds the child by name
// inside the given window.
#pragma once

#include <gtk/gtk.h>

void text_to(GtkWidget* finestra, const char* nome, const char* testo);
void set_label(GtkWidget* finestra, const char* nome, const char* testo);
void freeze(GtkWidget* finestra, const char* nome, int stato);
const char* get_testo(GtkWidget* finestra, const char* nome);
void focus_to(GtkWidget* finestra, const char* nome);

// Paints one colour slot ("bg_normal", "fg_normal", "bg_prelight", "bg_active",
// "fg_active", "bg_selected", "fg_selected") of a widget; 8-bit components.
void setcolor(int red, int green, int blue, GtkWidget* widget, const char* modo);
// setcolor on the child `nome` of `finestra`.
void colora(GtkWidget* finestra, const char* nome, int red, int green, int blue, const char* modo = "bg_normal");

// Return or keypad Enter: the keys that move along the entry chains.
bool tasto_invio(const GdkEventKey* evento);
// Enter moves the focus to `prossimo` in the same window; the key press goes on.
gboolean catena_invio(GtkWidget* entry, const GdkEventKey* evento, const char* prossimo);
