// The register browser's list: one row per prescription, its patient, and
// beside it the date and the substances (register/core/colonne_registro.h),
// built on the shared list support of app/liste.h.
#pragma once

#include <gtk/gtk.h>

// When the view already has columns only the picture is reloaded; otherwise a
// picture column of fixed width 28, the patient column titled `titolo`, and
// the columns "Data" and "Sostanze" of the register "registro.bin", all of
// fixed sizing (the view measures one row however long the register); the
// store in the browser's state (StatoArchivio::arc_list).
void make_arc_view(GtkWidget* widget, const char* pix, const char* titolo);
// Register records into that store, row text `nome_paziente`, no name filter.
// The date and substances shown beside the rows are read again from then on.
void load_list_reg(GtkWidget* vista, const char* nome_file);
// The records whose patient contains the text (ASCII case-insensitive) into
// that store; fills NOMI_INDEX. 1 when one matched, else 0; an empty text (or
// no store yet) returns 0 and leaves the list as it was.
int load_arc_search(GtkWidget* vista, const char* nome_file, const char* nome_paziente);
