// Record list views: the two-column tree views (a small picture and one line
// of text per record) of every archive, the loaders that fill them from an
// archive in file order, and the searches that fill them with the records
// whose name contains a typed text.
//
// Every list store has three columns: 0 = picture, 1 = text, and a hidden
// column 2 holding the position of the record the row shows (0 for the first
// record of the file). A list of another archive (the register's, in
// register/lista_registro.h) is built from the same pieces: nuovo_store_lista,
// prepara_vista_lista, carica_lista, cerca_lista. Owners map a selected row to
// its record through that column (posizione_selezionata), in full lists as in
// searches, whatever the number of rows. The search arrays NOMI_INDEX / INDEX_FOUND / ELM_FOUND are
// still filled for the first 10000 matches, in row order.
//
// Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "app/core/righe.h"  // FormaElenco: the layout a list reads

// Columns of every list store.
enum ColonnaLista : int {
    COLONNA_PIXBUF = 0,     // GdkPixbuf, the picture current when the row was added
    COLONNA_TESTO = 1,      // gchararray, the row text
    COLONNA_POSIZIONE = 2,  // gint, position of the record in its archive (hidden)
};

// Entries of the search arrays; matches beyond this still get rows (and a
// position in COLONNA_POSIZIONE) but no entry in the arrays.
inline constexpr int MAX_RISULTATI = 10000;

// The stores of the program's lists (each owned by its view; null until built).
extern GtkListStore* lista_medici;     // treeview1, doctor registry
extern GtkListStore* lista_pazienti;   // treeview2, patient registry
extern GtkListStore* lista_pazienti2;  // treeview3, composer patients
extern GtkListStore* lista_sostanze;   // treeview5, substance archive
extern GtkListStore* lista2;           // treeview4, composer substances

// The shared row picture: each view builder replaces it, and every row added
// afterwards, in any list, shows it (null when the picture file is missing).
extern GdkPixbuf* pixbuf;
extern char pixmap_file[200];  // path of the current row picture
// pixmap_file = "../img/mini/" + pix (cut to 199 bytes); pixbuf = that picture.
void carica_immagine(const char* pix);

// Results of the last search of their kind, in row order, null after the last
// entry (heap texts, g_strdup / g_free).
extern char* NOMI_INDEX[MAX_RISULTATI];   // record positions (decimal text), patient and register searches
extern char* INDEX_FOUND[MAX_RISULTATI];  // record positions (decimal text), substance search
extern char* ELM_FOUND[MAX_RISULTATI];    // substance names, substance search

// Position of the record selected in the current list (shared by the owners).
extern int Item_lista;

// ---- view builders ---------------------------------------------------------------
// `pix` is a file name under "../img/mini/"; null or empty means get_icon()
// ("asl.png"). Each first loads that picture into `pixbuf`.
//
// Removes every column of the tree view `widget`, sets a new store as its model
// (the view owns it) and returns it: picture column (fixed width 36) and text
// column titled `titolo`, headers shown, rows in alternating colours, fixed
// row height. `lst` is not used.
GtkListStore* make_view_all(GtkWidget* widget, const char* pix, const char* titolo, GtkListStore* lst);
// The same; the store goes to lista2.
void make_view2(GtkWidget* widget, const char* pix, const char* titolo);

// ---- loaders ---------------------------------------------------------------------
// Each clears the store, adds one row per listed record of the archive in file
// order, and places the cursor on the first row, which emits the view's
// "cursor-changed" so the owner's handler shows that record at once.
//
// Patients ("pazienti.bin" layout), row text `nome`, only records with a valid
// name (nome_valido). Nothing when `vista` or `lst` is null.
void load_list_all(GtkWidget* vista, const char* nome_file, GtkListStore* lst);
// Doctors ("anagrafica.bin" layout), row text "nome cognome" (at most 127 bytes).
void load_list12(GtkWidget* vista, const char* nome_file, GtkListStore* lst);
// Patients into lista_pazienti2.
void load_pazienti_prescrizione(GtkWidget* vista, const char* nome_file);
// "sostanze.bin" into `lst` / into lista2, row text `nome`.
void load_sostanze(GtkWidget* treeview, GtkListStore* lst);
void load_sostanze2(GtkWidget* treeview);

// ---- searches (1 when at least one record matched, else 0) -----------------------------
// Records whose name contains the text (ASCII case-insensitive, Mystrcasestr),
// no validity filter. An empty text (or a null store) returns 0 and leaves the
// list as it was.
//
// Patients; fills NOMI_INDEX.
int load_list_search(GtkWidget* vista, const char* nome_file, const char* nome_paziente, GtkListStore* lst);
// Substances into lista2; fills INDEX_FOUND and ELM_FOUND.
int load_list2_search(GtkWidget* vista, const char* nome_file, const char* sostanza_test);

// ---- row to record ---------------------------------------------------------------
// Record position kept by a row; -1 for a row without one.
int posizione_riga(GtkTreeModel* modello, GtkTreeIter* riga);
// Record position of the selected row of the tree view `vista`; -1 when no
// row is selected.
int posizione_selezionata(GtkWidget* vista);

// ---- the pieces, for a list of another archive ---------------------------------------
// A new store with the three columns.
GtkListStore* nuovo_store_lista();
// The picture column (fixed width `larghezza_immagine`, centred or not) and
// the text column titled `titolo` (fixed width 120, expanding), both of fixed
// sizing; the store becomes the view's model (the view owns it); headers
// shown, rows in alternating colours, fixed row height.
void prepara_vista_lista(GtkTreeView* vista, GtkListStore* store, int larghezza_immagine, bool centra_immagine,
                         const char* titolo);
// The loader above for an archive of layout `forma`: at most `conteggio`
// records, row text the first field, no name filter. Nothing when `store` is null.
void carica_lista(GtkWidget* vista, GtkListStore* store, const char* nome_file, const FormaElenco& forma,
                  long conteggio);
// The search above for an archive of layout `forma`; fills NOMI_INDEX.
int cerca_lista(GtkWidget* vista, GtkListStore* store, const char* nome_file, const FormaElenco& forma,
                long conteggio, const char* testo);
