/*
 * Lists the backup copies of the data folder ".", asks the user to confirm one, and restores it.
 * After a successful restore it starts the program again. The list window, the confirmation window
 * and the chosen copy's name are shared across the handlers. chiedi_conferma stores the name
 * before it opens the confirmation, and su_conferma reads that name when the user confirms.
 * Destroying the list window also closes any open confirmation. The same file shows or hides the
 * notice labels of the main window's status bar, and shows the spacer only when both are hidden.
 */
#include "shell/ripristino.h"

#include <glib/gi18n.h>

#include <ctime>
#include <string>

#include "shell/avvio_dati.h"
#include "app/cancella.h"
#include "app/messaggio.h"
#include "app/supporto.h"
#include "archive/core/copie_sicurezza.h"
#include "platform/core/processo.h"
#include "platform/core/oggetto_raii.h"
#include "protect/accesso.h"

// Null while the window is closed; on_ripristino_destroy clears it.
GtkWidget* ripristino = nullptr;
void (*riavvio_dopo_ripristino)() = riavvia_programma;

namespace {

// The order of these columns must match the five string types given to gtk_list_store_new.
// COL_NOME gets no visible column; it only carries the name that identifies the copy.
enum Colonna { COL_QUANDO, COL_FILE, COL_DIMENSIONE, COL_PROTEZIONE, COL_NOME, N_COLONNE };

std::string copia_scelta;  // the copy the confirmation window is about
// At most one confirmation is open at a time; chiudi_conferma destroys it and clears this pointer.
GtkWidget* conferma = nullptr;

void aggiungi_colonna(GtkTreeView* vista, const char* titolo, int colonna) {
    GtkCellRenderer* cella = gtk_cell_renderer_text_new();
    GtkTreeViewColumn* c = gtk_tree_view_column_new_with_attributes(titolo, cella, "text", colonna, nullptr);
    gtk_tree_view_append_column(vista, c);
}

// Each call builds a fresh store and sets it on the view, so calling this again after a failed
// restore shows the current copies.
void riempi_elenco(GtkWidget* finestra) {
    GtkTreeView* vista = GTK_TREE_VIEW(lookup_widget(finestra, "treeview_copie"));
    const Oggetto<GtkListStore> modello(
        gtk_list_store_new(N_COLONNE, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING));
    GtkListStore* elenco = modello.get();
    for (const DescrizioneCopia& c : descrivi_copie(".")) {
        // A copy made before copies kept a list: what it lacks is unknown.
        const std::string file = std::to_string(c.file) + (c.con_elenco ? "" : std::string(" ") + _("(senza elenco)"));
        GtkTreeIter riga;
        gtk_list_store_append(elenco, &riga);
        gtk_list_store_set(elenco, &riga, COL_QUANDO, c.quando.c_str(), COL_FILE, file.c_str(), COL_DIMENSIONE,
                           c.dimensione.c_str(), COL_PROTEZIONE, c.protezione ? _("attiva") : _("non attiva"), COL_NOME,
                           c.nome.c_str(), -1);
    }
    gtk_tree_view_set_model(vista, GTK_TREE_MODEL(elenco));
}

// Safe to call when no confirmation is open; the pointer is cleared either way.
void chiudi_conferma() {
    if (conferma) gtk_widget_destroy(conferma);
    conferma = nullptr;
}

void su_annulla(GtkButton*, gpointer) { chiudi_conferma(); }

void su_conferma(GtkButton*, gpointer) {
    // The confirmation goes away first, so an error message or a restart never leaves it on
    // screen.
    chiudi_conferma();
    std::string errore;
    if (!ripristina_copia(".", copia_scelta, std::time(nullptr), errore)) {
        messaggio(errore.c_str());
        // The list is reloaded only while its window still exists.
        if (ripristino) riempi_elenco(ripristino);
        return;
    }
    // Returns only when the restart could not be made.
    riavvio_dopo_ripristino();
    // Only when the new start could not be made.
    messaggio(_("Copia ripristinata: chiudere e riaprire Velarion."));
}

// Any nonzero mode reads as "attiva".
const char* testo_modo(int modo) { return modo ? _("attiva") : _("non attiva"); }

// The question, with the protection mode the copy was made in and the one
// the folder will be in after it: a restore may switch protection on or off.
std::string testo_conferma(const std::string& nome, const char* quando) {
    // The date is escaped because the whole text is later set as label markup.
    g_autofree gchar* domanda = g_markup_printf_escaped(_("<b>Ripristinare la copia del %s?</b>"), quando);
    std::string testo = domanda;
    const ModiRipristino modi = modi_del_ripristino(".", nome);
    // A negative mode means the copy's modes are unknown, so only the question is shown.
    if (modi.copia < 0) return testo;
    g_autofree gchar* copia = g_markup_printf_escaped(_("La copia è stata fatta con la protezione dati %s."), testo_modo(modi.copia));
    g_autofree gchar* dopo = g_markup_printf_escaped(_("Dopo il ripristino la protezione dati sarà %s (ora è %s)."),
                                                     testo_modo(modi.dopo), testo_modo(Protezione_dati_attiva ? 1 : 0));
    testo += std::string("\n") + copia + "\n" + dopo;
    // The copies are read again to find out whether this copy was made without a list.
    for (const DescrizioneCopia& c : descrivi_copie("."))
        if (c.nome == nome && !c.con_elenco)
            testo += std::string("\n") + _("Copia senza elenco: si rimettono i file che contiene, nessun altro file viene tolto.");
    return testo;
}

void chiedi_conferma() {
    GtkTreeModel* modello = nullptr;
    GtkTreeIter riga;
    GtkTreeSelection* scelta = gtk_tree_view_get_selection(GTK_TREE_VIEW(lookup_widget(ripristino, "treeview_copie")));
    // With no row selected the user gets a message and no confirmation opens.
    if (!gtk_tree_selection_get_selected(scelta, &modello, &riga)) {
        messaggio(_("Scegliere la copia da ripristinare"));
        return;
    }
    g_autofree gchar* nome = nullptr;
    g_autofree gchar* quando = nullptr;
    gtk_tree_model_get(modello, &riga, COL_NOME, &nome, COL_QUANDO, &quando, -1);
    // A null name becomes empty, so copia_scelta is always a valid string.
    copia_scelta = nome ? nome : "";
    // An earlier confirmation is closed so that `conferma` always points to the one being shown.
    chiudi_conferma();
    const std::string testo = testo_conferma(copia_scelta, quando ? quando : "");
    // The delete-confirmation shape is reused, filled with this window's name, a width of 560, the
    // two button names and the two handlers.
    conferma = crea_finestra_cancella(
        {"conferma_ripristino", 560, "annulla_ripristino", "conferma_ripristino_ok", su_annulla, su_conferma, nullptr});
    gtk_label_set_markup(GTK_LABEL(lookup_widget(conferma, "label_conferma_ripristino")), testo.c_str());
    gtk_window_set_title(GTK_WINDOW(conferma), _("Ripristina copia di sicurezza"));
    gtk_image_set_from_stock(GTK_IMAGE(lookup_widget(conferma, "image_conferma_ripristino")), GTK_STOCK_DIALOG_QUESTION,
                             GTK_ICON_SIZE_DIALOG);
    gtk_widget_show(conferma);
}

}  // namespace

GtkWidget* create_ripristino() { return costruisci_finestra("ripristino.ui", "ripristino"); }

void apri_ripristino() {
    if (ripristino) {
        gtk_window_present(GTK_WINDOW(ripristino));
        return;
    }
    // The columns are added only when the window is built, so raising an open window never doubles
    // them.
    ripristino = create_ripristino();
    GtkTreeView* vista = GTK_TREE_VIEW(lookup_widget(ripristino, "treeview_copie"));
    aggiungi_colonna(vista, _("Copia del"), COL_QUANDO);
    aggiungi_colonna(vista, _("File"), COL_FILE);
    aggiungi_colonna(vista, _("Dimensione"), COL_DIMENSIONE);
    aggiungi_colonna(vista, _("Protezione dati"), COL_PROTEZIONE);
    riempi_elenco(ripristino);
    gtk_widget_show(ripristino);
}

void mostra_stato_copia_sicurezza(GtkWidget* finestra) {
    const std::string& stato = stato_copia_sicurezza();
    GtkWidget* etichetta = lookup_widget(finestra, "label_copia_sicurezza");
    // A window without this label is left as it is.
    if (!etichetta) return;
    g_autofree gchar* testo = g_markup_printf_escaped("<span foreground=\"#a00000\">%s</span>", stato.c_str());
    // An empty state leaves the label empty and removes its tooltip, so mostra_se_scritta hides
    // the label.
    gtk_label_set_markup(GTK_LABEL(etichetta), stato.empty() ? "" : testo);
    gtk_widget_set_tooltip_text(etichetta, stato.empty() ? nullptr : stato.c_str());
    mostra_se_scritta(finestra, etichetta);
}

void mostra_se_scritta(GtkWidget* finestra, GtkWidget* etichetta) {
    // An empty notice takes no room, so the one that has something to say
    // gets the whole width of the bar; the spacer keeps the clock on the
    // right when neither has.
    gtk_widget_set_visible(etichetta, *gtk_label_get_text(GTK_LABEL(etichetta)) != '\0');
    // `scritta` becomes true as soon as either notice label is visible.
    bool scritta = false;
    for (const char* nome : {"label_copia_sicurezza", "label_stato_archivi"})
        if (GtkWidget* w = lookup_widget(finestra, nome)) scritta = scritta || gtk_widget_get_visible(w);
    // The spacer is shown only when both notices are hidden.
    if (GtkWidget* spazio = lookup_widget(finestra, "label_spazio")) gtk_widget_set_visible(spazio, !scritta);
}

extern "C" {

void on_chiudi_ripristino_clicked(GtkButton*, gpointer) {
    if (ripristino) gtk_widget_destroy(ripristino);
}

void on_ripristino_destroy(GtkWidget*, gpointer) {
    ripristino = nullptr;
    // The confirmation is closed as well, since its result could no longer refresh the list.
    chiudi_conferma();
}

void on_esegui_ripristino_clicked(GtkButton*, gpointer) { chiedi_conferma(); }

// Double-clicking a row asks for confirmation exactly as the button does.
void on_treeview_copie_row_activated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer) { chiedi_conferma(); }

}  // extern "C"
