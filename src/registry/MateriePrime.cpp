// The substance archive window. The archive work (append, change, delete,
// sort and clean-up) is done by the data core (archivi.h, ordina.h).
#include "registry/MateriePrime.h"

#include <glib/gi18n.h>

#include <cstring>
#include <string>

#include "app/cancella.h"
#include "app/liste.h"
#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "archive/core/ordina.h"
#include "registry/pagina_inserimento.h"

int SOSTANZE_OPEN = 0;

GtkWidget* MateriePrime = nullptr;
GtkWidget* cancella_sostanze = nullptr;
std::string Nome_Sostanza;
const char* Val_Eccipiente = nullptr;
int Eccipiente = 0;
int Var_Eccipiente = 0;
int Modifica_Sostanze = 0;
int Item_Sostanza_Da_Cancellare = 0;

namespace {

GtkWidget* vista_sostanze() { return lookup_widget(MateriePrime, "treeview5"); }

bool nome_digitato() {
    const char* testo = get_testo(MateriePrime, "Entry_sostanze");
    return testo && *testo;
}

// Fills the list from the archive. An archive emptied by a deletion leaves no
// row behind: the loader keeps a store untouched when the file holds no record.
void ricarica_lista() {
    if (elementi_sostanze() == 0) {
        if (lista_sostanze) gtk_list_store_clear(lista_sostanze);
        return;
    }
    load_sostanze(vista_sostanze(), lista_sostanze);
}

void rendi_modificabile(bool si) {
    gtk_editable_set_editable(GTK_EDITABLE(lookup_widget(MateriePrime, "entry_modifica_sostanze")), si);
}

void finestra_distrutta(GtkWidget*, gpointer) {
    MateriePrime = nullptr;
    lista_sostanze = nullptr;  // the store went with its view
}

void conferma_distrutta(GtkWidget* finestra, gpointer) {
    if (cancella_sostanze == finestra) cancella_sostanze = nullptr;
}

// Edit mode: the selected record takes the edit panel's name and flag.
void salva_modifica() {
    const std::string nome = get_testo(MateriePrime, "entry_modifica_sostanze");
    const int posizione = posizione_selezionata(vista_sostanze());
    if (posizione >= 0) Item_lista = posizione;
    if (!sostanza_modifica(Item_lista, nome.c_str(), Var_Eccipiente ? 1 : 0)) return modifica_non_salvata(FILE_SOSTANZE);
    ricarica_lista();
    rendi_modificabile(false);
    // A name typed in the insert panel meanwhile stays there, ready to be
    // added by the next "Salva": it is never dropped unseen.
}

// Insert mode: a new record from the insert panel.
void salva_nuova() {
    const std::string nome = get_testo(MateriePrime, "Entry_sostanze");
    const int eccipiente = Val_Eccipiente && std::strcmp(Val_Eccipiente, "1") == 0;
    const EsitoAggiunta esito = nome.empty() ? AGGIUNTA_FALLITA : sostanza_aggiungi(nome.c_str(), eccipiente);
    if (!esito) {
        if (!nome.empty()) messaggio_archivio_non_salvato(FILE_SOSTANZE, N_("Errore nell'apertura del file"));
        return;
    }
    if (esito == AGGIUNTA_NON_ORDINATA) messaggio_archivio_non_ordinato(FILE_SOSTANZE, TESTO_ARCHIVIO_NON_ORDINATO);
    ricarica_lista();
    text_to(MateriePrime, "Entry_sostanze", "");
    rendi_modificabile(false);
}

}  // namespace

GtkWidget* create_MateriePrime() { return costruisci_finestra("MateriePrime.ui", "MateriePrime"); }

void apri_materie_prime(Origine origine) {
    Modifica_Sostanze = 0;
    // Both ways in start with the insert panel's toggle off and the value it
    // shows, so a new name is never stored as an excipient unseen.
    Val_Eccipiente = nullptr;
    if (origine == Origine::launcher) {
        Eccipiente = 0;
        Var_Eccipiente = 0;
    }
    Nome_Sostanza.clear();
    MateriePrime = create_MateriePrime();
    g_signal_connect(MateriePrime, "destroy", G_CALLBACK(finestra_distrutta), nullptr);
    // Both names go into the 60-byte name field: at most 59 bytes of text.
    limita_byte(MateriePrime, {"Entry_sostanze", "entry_modifica_sostanze"}, LUNGHEZZA_CAMPO - 1);
    gtk_widget_show(MateriePrime);
    freeze(MateriePrime, "Salva_sostanze", 0);
    lista_sostanze = make_view_all(vista_sostanze(), "cn.png", _("Sostanze"), lista_sostanze);
    ordina_sostanze(MateriePrime);
    ricarica_lista();
}

extern "C" {

gboolean on_MateriePrime_delete_event(GtkWidget*, GdkEvent*, gpointer) {
    SOSTANZE_OPEN = 0;
    return FALSE;
}

void on_uscita_sostanze_clicked(GtkToolButton*, gpointer) {
    SOSTANZE_OPEN = 0;
    if (MateriePrime) gtk_widget_destroy(MateriePrime);
}

void on_Entry_sostanze_changed(GtkEditable* entry, gpointer) {
    const char* testo = gtk_entry_get_text(GTK_ENTRY(entry));
    Nome_Sostanza = testo;
    // Typing a new name means adding it, whatever a selection did to the mode.
    if (*testo) Modifica_Sostanze = 0;
    freeze(GTK_WIDGET(entry), "Salva_sostanze", *testo ? 1 : 0);
}

void on_tipo_eccipiente_toggled(GtkToggleButton* toggle, gpointer) {
    Modifica_Sostanze = 0;
    const bool acceso = gtk_toggle_button_get_active(toggle);
    Eccipiente = acceso ? 1 : 0;
    Val_Eccipiente = acceso ? "1" : "0";
}

void on_treeview5_cursor_changed(GtkTreeView* vista, gpointer) {
    if (!MateriePrime) return;
    const int quante = elementi_sostanze();
    if (quante < 1) return;
    const int posizione = posizione_selezionata(GTK_WIDGET(vista));
    if (posizione < 0) return;
    Item_lista = posizione;
    Item_Sostanza_Da_Cancellare = posizione;
    mt_prima sostanza{};
    if (posizione >= quante || !leggi_sostanza(posizione, sostanza)) return;
    if (!campo_sostanza_valido(sostanza.nome)) sostanza.nome[0] = '\0';
    if (!campo_sostanza_valido(sostanza.eccipiente)) imposta_campo(sostanza.eccipiente, "0");
    const bool eccipiente = sostanza_is_eccipiente(sostanza);
    text_to(MateriePrime, "entry_modifica_sostanze", sostanza.nome);
    // Runs the toggle's handler, like a click, when the state changes.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(lookup_widget(MateriePrime, "var_tipo_eccipiente")), eccipiente);
    Var_Eccipiente = eccipiente ? 1 : 0;
}

void on_entry_modifica_sostanze_changed(GtkEditable*, gpointer) {}

void on_var_tipo_eccipiente_toggled(GtkToggleButton* toggle, gpointer) {
    Modifica_Sostanze = 1;
    freeze(GTK_WIDGET(toggle), "Salva_sostanze", 1);
    Var_Eccipiente = gtk_toggle_button_get_active(toggle) ? 1 : 0;
}

void on_ricarica_sostanze_clicked(GtkToolButton*, gpointer) { ricarica_lista(); }

void on_modifica_sostanze_clicked(GtkToolButton*, gpointer) {
    Modifica_Sostanze = 1;
    freeze(MateriePrime, "Salva_sostanze", 1);
    rendi_modificabile(true);
    focus_to(MateriePrime, "entry_modifica_sostanze");
}

void on_Salva_sostanze_clicked(GtkToolButton*, gpointer) {
    const bool modifica = Modifica_Sostanze != 0;
    if (modifica)
        salva_modifica();
    else
        salva_nuova();
    Modifica_Sostanze = 0;
    freeze(MateriePrime, "Salva_sostanze", modifica && nome_digitato() ? 1 : 0);
    focus_to(MateriePrime, "Entry_sostanze");
}

void on_Elimina_sostanze_clicked(GtkToolButton*, gpointer) {
    cancella_sostanze = crea_finestra_cancella({"cancella_sostanze", 366, "btt_annulla_sostanze", "btt_del_sostanze",
                                                on_btt_annulla_sostanze_clicked, on_btt_del_sostanze_clicked});
    g_signal_connect(cancella_sostanze, "destroy", G_CALLBACK(conferma_distrutta), nullptr);
    mostra_conferma_di(cancella_sostanze, MateriePrime);
}

void on_btt_annulla_sostanze_clicked(GtkButton* button, gpointer) {
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(button)));
}

void on_btt_del_sostanze_clicked(GtkButton* button, gpointer) {
    if (!MateriePrime || elementi_sostanze() < 1) return;
    // The question stays open: the user may try again once the cause is gone.
    if (!sostanza_elimina(Item_Sostanza_Da_Cancellare)) return eliminazione_non_riuscita(FILE_SOSTANZE);
    ricarica_lista();
    if (elementi_sostanze() == 0) {
        text_to(MateriePrime, "entry_modifica_sostanze", "");
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(lookup_widget(MateriePrime, "var_tipo_eccipiente")), FALSE);
        Var_Eccipiente = 0;
    }
    // The reload shows the record it selects; the window goes back to insert
    // mode, so "Salva" cannot rewrite that record with a stale edit panel.
    Modifica_Sostanze = 0;
    freeze(MateriePrime, "Salva_sostanze", nome_digitato() ? 1 : 0);
    rendi_modificabile(false);
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(button)));
}

}  // extern "C"
