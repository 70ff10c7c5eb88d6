/*
 * Sets up and fills the register browser's tree view: a picture column, the patient column, and
 * two columns whose text is drawn row by row by a cell-data function. The list store lives in the
 * browser's archive state and is shared by the view builder and both loaders. The search loader
 * does nothing until that store exists. Each entry point calls dimentica_colonne_registro before
 * building or filling the view, so the date and substances are read again for the new rows.
 */
#include "register/lista_registro.h"

#include <glib/gi18n.h>

#include "app/core/righe.h"
#include "app/liste.h"
#include "register/archivio.h"
#include "register/core/colonne_registro.h"
#include "register/core/registro.h"

namespace {

// The row's position picks its register record. The column number travels in the user-data
// pointer: 0 shows the date, any other value the substances.
void colonna_registro(GtkTreeViewColumn*, GtkCellRenderer* cella, GtkTreeModel* modello, GtkTreeIter* riga,
                      gpointer colonna) {
    const ColonneRegistro& c = colonne_registro(posizione_riga(modello, riga));
    g_object_set(cella, "text", GPOINTER_TO_INT(colonna) == 0 ? c.data.c_str() : c.sostanze.c_str(), nullptr);
}

void colonna_del_registro(GtkTreeView* vista, const char* titolo, int colonna, int larghezza) {
    GtkCellRenderer* testo = gtk_cell_renderer_text_new();
    // Long substance lists end in an ellipsis instead of widening the row.
    g_object_set(testo, "yalign", 0.5, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
    GtkTreeViewColumn* c = gtk_tree_view_column_new();
    gtk_tree_view_column_set_title(c, titolo);
    gtk_tree_view_column_pack_start(c, testo, TRUE);
    gtk_tree_view_column_set_cell_data_func(c, testo, colonna_registro, GINT_TO_POINTER(colonna), nullptr);
    // Fixed sizing spares GTK from measuring every row of a long register.
    gtk_tree_view_column_set_sizing(c, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_fixed_width(c, larghezza);
    gtk_tree_view_column_set_resizable(c, TRUE);
    gtk_tree_view_append_column(vista, c);
}

// Register record size and count of `nome_file`.
FormaElenco forma_registro(const char* nome_file) { return elenco_registro(registro_record_size(nome_file)); }

bool ha_colonne(GtkTreeView* vista) {
    // The list holds the view's columns; g_autoptr frees only the list itself.
    g_autoptr(GList) colonne = gtk_tree_view_get_columns(vista);
    return colonne != nullptr;
}

}  // namespace

void make_arc_view(GtkWidget* widget, const char* pix, const char* titolo) {
    carica_immagine(pix);
    if (!GTK_IS_TREE_VIEW(widget)) return;
    GtkTreeView* vista = GTK_TREE_VIEW(widget);
    // A view already built keeps its columns and store, so a second call adds no duplicate
    // columns.
    if (ha_colonne(vista)) return;
    dimentica_colonne_registro();
    // A reference into the writable state, so the new store is what the loaders later find there.
    GtkListStore*& store = stato_archivio_scrivibile().arc_list;
    store = nuovo_store_lista();
    prepara_vista_lista(vista, store, 28, false, titolo);
    // The patient column comes from prepara_vista_lista; here it only gets its width and is made
    // resizable.
    GtkTreeViewColumn* paziente = gtk_tree_view_get_column(vista, COLONNA_TESTO);
    gtk_tree_view_column_set_fixed_width(paziente, 280);
    gtk_tree_view_column_set_resizable(paziente, TRUE);
    colonna_del_registro(vista, _("Data"), 0, 96);
    colonna_del_registro(vista, _("Sostanze"), 1, 220);
}

void load_list_reg(GtkWidget* vista, const char* nome_file) {
    dimentica_colonne_registro();
    carica_lista(vista, stato_archivio().arc_list, nome_file, forma_registro(nome_file), elementi_file13(nome_file));
}

int load_arc_search(GtkWidget* vista, const char* nome_file, const char* nome_paziente) {
    GtkListStore* store = stato_archivio().arc_list;
    if (!nome_paziente || !*nome_paziente || !store) return 0;
    dimentica_colonne_registro();
    return cerca_lista(vista, store, nome_file, forma_registro(nome_file), elementi_file13(nome_file), nome_paziente);
}
