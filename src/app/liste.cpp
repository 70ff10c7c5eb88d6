#include "app/liste.h"

#include <glib/gi18n.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/core/righe.h"
#include "platform/core/testo.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "archive/core/record.h"

GtkListStore* lista_medici = nullptr;
GtkListStore* lista_pazienti = nullptr;
GtkListStore* lista_pazienti2 = nullptr;
GtkListStore* lista_sostanze = nullptr;
GtkListStore* lista2 = nullptr;
GdkPixbuf* pixbuf = nullptr;
char pixmap_file[200] = "";
char* NOMI_INDEX[MAX_RISULTATI] = {};
char* INDEX_FOUND[MAX_RISULTATI] = {};
char* ELM_FOUND[MAX_RISULTATI] = {};
int Item_lista = 0;

void carica_immagine(const char* pix) {
    const std::string percorso = std::string("../img/mini/") + (pix && *pix ? pix : get_icon());
    copia_campo(pixmap_file, sizeof pixmap_file, percorso.c_str());
    if (pixbuf) g_object_unref(pixbuf);
    pixbuf = create_new_pixbuf(pixmap_file);
}

namespace {

void togli_colonne(GtkTreeView* vista) {
    g_autoptr(GList) colonne = gtk_tree_view_get_columns(vista);
    for (GList* c = colonne; c; c = c->next) gtk_tree_view_remove_column(vista, GTK_TREE_VIEW_COLUMN(c->data));
}

GtkListStore* costruisci_vista(GtkWidget* widget, const char* pix, const char* titolo) {
    carica_immagine(pix);
    if (!GTK_IS_TREE_VIEW(widget)) return nullptr;
    GtkTreeView* vista = GTK_TREE_VIEW(widget);
    togli_colonne(vista);
    GtkListStore* store = nuovo_store_lista();
    prepara_vista_lista(vista, store, 36, true, titolo);
    return store;
}

// Fills a store with the model detached from its view (a view attached to a
// changing model does work for every row), then gives it back. The rows the
// store already has are rewritten in place and only the surplus is removed at
// the end: a reload of a long list costs little more than a first fill.
class Riempimento {
public:
    Riempimento(GtkWidget* vista, GtkListStore* store)
        : vista_(GTK_IS_TREE_VIEW(vista) ? GTK_TREE_VIEW(vista) : nullptr), store_(store) {
        staccato_ = vista_ && gtk_tree_view_get_model(vista_) == GTK_TREE_MODEL(store_);
        if (staccato_) {
            g_object_ref(store_);
            gtk_tree_view_set_model(vista_, nullptr);
        } else if (vista_) {
            gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(vista_));
        }
        resto_ = gtk_tree_model_get_iter_first(GTK_TREE_MODEL(store_), &riga_);
        g_value_init(&valori_[COLONNA_PIXBUF], GDK_TYPE_PIXBUF);
        g_value_init(&valori_[COLONNA_TESTO], G_TYPE_STRING);
        g_value_init(&valori_[COLONNA_POSIZIONE], G_TYPE_INT);
        g_value_set_object(&valori_[COLONNA_PIXBUF], pixbuf);
    }
    ~Riempimento() {
        termina();
        for (GValue& v : valori_) g_value_unset(&v);
    }
    Riempimento(const Riempimento&) = delete;
    Riempimento& operator=(const Riempimento&) = delete;

    // `nome`: the text passed the name rule, so it is well-formed UTF-8 but for
    // a character the field's end may have cut, which is left out.
    void aggiungi(int posizione, const char* testo, bool nome = false) {
        std::string valido;
        if (nome) {
            const std::size_t n = lunghezza_nome(testo);
            if (testo[n] != '\0') {
                valido.assign(testo, n);
                testo = valido.c_str();
            }
        } else if (!testo_gia_mostrabile(testo)) {
            valido = testo_mostrabile(testo);
            testo = valido.c_str();
        }
        // The row's values prepared once; the store copies the text.
        g_value_set_static_string(&valori_[COLONNA_TESTO], testo);
        g_value_set_int(&valori_[COLONNA_POSIZIONE], posizione);
        if (resto_) {
            gtk_list_store_set_valuesv(store_, &riga_, colonne_, valori_, 3);
            resto_ = gtk_tree_model_iter_next(GTK_TREE_MODEL(store_), &riga_);
        } else {
            gtk_list_store_insert_with_valuesv(store_, nullptr, -1, colonne_, valori_, 3);
        }
        ++righe_;
    }
    int righe() const { return righe_; }

    // Gives the model back to its view and, when it has rows, places the
    // cursor on the first one: the view then says "cursor-changed" and its
    // owner shows that record.
    void concludi(bool cursore, bool modifica = false) {
        termina();
        if (!vista_) return;
        if (cursore && righe_ > 0) {
            const PercorsoAlbero prima(gtk_tree_path_new_first());
            gtk_tree_view_set_cursor(vista_, prima.get(), gtk_tree_view_get_column(vista_, COLONNA_TESTO),
                                     modifica ? TRUE : FALSE);
        }
        gtk_widget_queue_draw(GTK_WIDGET(vista_));
    }

private:
    // Removes the old rows left over, then reattaches the model.
    void termina() {
        while (resto_) resto_ = gtk_list_store_remove(store_, &riga_);
        if (!staccato_) return;
        staccato_ = false;
        gtk_tree_view_set_model(vista_, GTK_TREE_MODEL(store_));
        g_object_unref(store_);
    }

    GtkTreeView* vista_;
    GtkListStore* store_;
    bool staccato_ = false;
    bool resto_ = false;  // riga_ is the next old row to rewrite
    GtkTreeIter riga_{};
    int righe_ = 0;
    gint colonne_[3] = {COLONNA_PIXBUF, COLONNA_TESTO, COLONNA_POSIZIONE};
    GValue valori_[3] = {G_VALUE_INIT, G_VALUE_INIT, G_VALUE_INIT};
};

enum class Filtro { nessuno, nome_valido };
enum class Riga { nome, nome_cognome };

// The archive's rows into `store`: only records whose name (first field) is
// valid when so filtered; each row keeps its record position.
void carica(GtkWidget* vista, GtkListStore* store, const char* nome_file, const FormaElenco& forma, long conteggio,
            Filtro filtro, Riga riga, bool modifica = false) {
    if (!store) return;
    Riempimento lista(vista, store);
    if (conteggio > 0) {
        leggi_righe(nome_file, forma, conteggio, [&](int posizione, const char* campi) {
            const bool valido = filtro == Filtro::nome_valido;
            if (valido && !nome_valido(campi)) return;
            if (riga == Riga::nome_cognome)
                lista.aggiungi(posizione, testo_riga_medico(campi, campi + LUNGHEZZA_CAMPO).c_str());
            else
                lista.aggiungi(posizione, campi, valido);
        });
    }
    lista.concludi(true, modifica);
}

void libera(char** voci, bool fino_al_primo_nullo) {
    for (int i = 0; i < MAX_RISULTATI; ++i) {
        if (!voci[i] && fino_al_primo_nullo) break;
        g_free(voci[i]);
        voci[i] = nullptr;
    }
}

// The search shared by patients, register and substances: rows for the
// records whose name contains `testo` (no validity filter), their positions
// in `posizioni` (and their names in `nomi`) for the first MAX_RISULTATI
// matches. The arrays are replaced only once the archive could be read.
int cerca(GtkWidget* vista, GtkListStore* store, const char* nome_file, const FormaElenco& forma, long conteggio,
          const char* testo, char** posizioni, char** nomi) {
    Riempimento lista(vista, store);
    if (conteggio == 0) return 0;
    std::vector<int> trovati;
    std::vector<std::string> nomi_trovati;
    const bool letto = leggi_righe(nome_file, forma, conteggio, [&](int posizione, const char* campi) {
        if (!Mystrcasestr(campi, testo)) return;
        if (trovati.size() < static_cast<std::size_t>(MAX_RISULTATI)) {
            trovati.push_back(posizione);
            if (nomi) nomi_trovati.emplace_back(campi);
        }
        lista.aggiungi(posizione, campi);
    });
    if (!letto) return 0;
    libera(posizioni, nomi == nullptr);
    if (nomi) libera(nomi, false);
    for (std::size_t i = 0; i < trovati.size(); ++i) {
        posizioni[i] = g_strdup_printf("%d", trovati[i]);
        if (nomi) nomi[i] = g_strdup(nomi_trovati[i].c_str());
    }
    lista.concludi(true);
    return lista.righe() > 0 ? 1 : 0;
}

bool testo_vuoto(const char* testo) { return !testo || !*testo; }

}  // namespace

GtkListStore* make_view_all(GtkWidget* widget, const char* pix, const char* titolo, GtkListStore*) {
    return costruisci_vista(widget, pix, titolo);
}

void make_view2(GtkWidget* widget, const char* pix, const char* titolo) {
    lista2 = costruisci_vista(widget, pix, titolo);
}

void load_list_all(GtkWidget* vista, const char* nome_file, GtkListStore* lst) {
    if (!vista || !lst) return;
    carica(vista, lst, nome_file, ELENCO_PAZIENTI, elementi_file(nome_file), Filtro::nome_valido, Riga::nome,
           true);
}

void load_list12(GtkWidget* vista, const char* nome_file, GtkListStore* lst) {
    carica(vista, lst, nome_file, ELENCO_MEDICI, elementi_file12(nome_file), Filtro::nome_valido,
           Riga::nome_cognome);
}

void load_pazienti_prescrizione(GtkWidget* vista, const char* nome_file) {
    carica(vista, lista_pazienti2, nome_file, ELENCO_PAZIENTI, elementi_file(nome_file), Filtro::nome_valido,
           Riga::nome);
}

void load_sostanze(GtkWidget* treeview, GtkListStore* lst) {
    carica(treeview, lst, FILE_SOSTANZE, ELENCO_SOSTANZE, elementi_sostanze(), Filtro::nome_valido, Riga::nome);
}

void load_sostanze2(GtkWidget* treeview) {
    carica(treeview, lista2, FILE_SOSTANZE, ELENCO_SOSTANZE, elementi_sostanze(), Filtro::nome_valido, Riga::nome);
}

int load_list_search(GtkWidget* vista, const char* nome_file, const char* nome_paziente, GtkListStore* lst) {
    if (testo_vuoto(nome_paziente) || !lst) return 0;
    return cerca(vista, lst, nome_file, ELENCO_PAZIENTI, elementi_file(nome_file), nome_paziente, NOMI_INDEX,
                 nullptr);
}

int load_list2_search(GtkWidget* vista, const char* nome_file, const char* sostanza_test) {
    if (testo_vuoto(sostanza_test) || !lista2) return 0;
    // Another file than the dictionary is read to its last whole record.
    const long conteggio = nome_file && std::strcmp(nome_file, FILE_SOSTANZE) == 0 ? elementi_sostanze() : -1;
    return cerca(vista, lista2, nome_file, ELENCO_SOSTANZE, conteggio, sostanza_test, INDEX_FOUND, ELM_FOUND);
}

int posizione_riga(GtkTreeModel* modello, GtkTreeIter* riga) {
    if (!modello || !riga || gtk_tree_model_get_n_columns(modello) <= COLONNA_POSIZIONE) return -1;
    gint posizione = -1;
    gtk_tree_model_get(modello, riga, COLONNA_POSIZIONE, &posizione, -1);
    return posizione;
}

int posizione_selezionata(GtkWidget* vista) {
    if (!GTK_IS_TREE_VIEW(vista)) return -1;
    GtkTreeModel* modello = nullptr;
    GtkTreeIter riga;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(vista)), &modello, &riga))
        return -1;
    return posizione_riga(modello, &riga);
}

GtkListStore* nuovo_store_lista() { return gtk_list_store_new(3, GDK_TYPE_PIXBUF, G_TYPE_STRING, G_TYPE_INT); }

// Two fixed-size columns (a fixed-height view measures one row only, however
// long the list), the store as the view's model (the view owns it).
void prepara_vista_lista(GtkTreeView* vista, GtkListStore* store, int larghezza_immagine, bool centra_immagine,
                   const char* titolo) {
    GtkCellRenderer* immagine = gtk_cell_renderer_pixbuf_new();
    if (centra_immagine) g_object_set(immagine, "xalign", 0.5, "yalign", 0.5, nullptr);
    GtkTreeViewColumn* colonna = gtk_tree_view_column_new_with_attributes("", immagine, "pixbuf", COLONNA_PIXBUF, nullptr);
    gtk_tree_view_column_set_sizing(colonna, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_fixed_width(colonna, larghezza_immagine);
    gtk_tree_view_append_column(vista, colonna);

    GtkCellRenderer* testo = gtk_cell_renderer_text_new();
    g_object_set(testo, "yalign", 0.5, nullptr);
    colonna = gtk_tree_view_column_new_with_attributes(titolo ? titolo : "", testo, "text", COLONNA_TESTO, nullptr);
    gtk_tree_view_column_set_sizing(colonna, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_fixed_width(colonna, 120);
    gtk_tree_view_column_set_expand(colonna, TRUE);
    gtk_tree_view_append_column(vista, colonna);

    gtk_tree_view_set_model(vista, GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_set_headers_visible(vista, TRUE);
    gtk_tree_view_set_rules_hint(vista, TRUE);
    gtk_tree_view_set_fixed_height_mode(vista, TRUE);
}

void carica_lista(GtkWidget* vista, GtkListStore* store, const char* nome_file, const FormaElenco& forma,
                  long conteggio) {
    carica(vista, store, nome_file, forma, conteggio, Filtro::nessuno, Riga::nome);
}

int cerca_lista(GtkWidget* vista, GtkListStore* store, const char* nome_file, const FormaElenco& forma,
                long conteggio, const char* testo) {
    return cerca(vista, store, nome_file, forma, conteggio, testo, NOMI_INDEX, nullptr);
}
