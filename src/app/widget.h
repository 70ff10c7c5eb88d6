// Small widget utilities used by every window: each finds the child by name
// inside the given window.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <initializer_list>
#include <memory>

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

// An entry whose text goes into a fixed-width field of `massimo` bytes (59
// for the archives' 60-byte fields): GTK counts a limit in characters, and an
// accented letter takes two bytes, so the bytes are counted here. Typing
// beyond them is refused with a beep; a longer text pasted or set keeps the
// part that fits, cut between characters, also with a beep. The field never
// receives more than it stores, and nothing is cut without the user seeing it.
void limita_byte(GtkWidget* entry, std::size_t massimo);
// limita_byte on the children `nomi` of `finestra` (an editable combo: its entry).
void limita_byte(GtkWidget* finestra, std::initializer_list<const char*> nomi, std::size_t massimo);

// 1 when `data_char` holds a valid date of the current year typed as DDMMYY:
// the entry then shows it as "dd/mm/yyyy". Otherwise a beep, 0, and the entry
// keeps its text.
int check_date(const char* data_char, GtkWidget* entry);

// Owner of a GtkTreePath (GTK+ 2 has no g_autoptr for it).
struct LiberaPercorso {
    void operator()(GtkTreePath* percorso) const { gtk_tree_path_free(percorso); }
};
using PercorsoAlbero = std::unique_ptr<GtkTreePath, LiberaPercorso>;
