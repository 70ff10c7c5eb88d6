// The register browser's handlers. The register work is done by the data core
// (register/core); a selection reads only the record it shows.
#include "register/archivio.h"

#include <gdk/gdkkeysyms.h>
#include <glib/gi18n.h>

#include <string>

#include "app/cancella.h"
#include "app/liste.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "composer/core/prescrizione.h"
#include "platform/core/testo.h"
#include "register/core/composizioni.h"
#include "register/core/registrazione.h"
#include "register/core/esito_riapertura.h"
#include "register/lista_registro.h"
#include "app/messaggio.h"
#include "protect/core/formato_registro.h"
#include "protect/core/protezione_dati.h"

int REGISTRO_OPEN = 0;

StatoArchivio& stato_archivio_scrivibile() {
    static StatoArchivio stato;
    return stato;
}

void azzera_stato_archivio() { stato_archivio_scrivibile() = StatoArchivio{}; }

namespace {

// The detail entries, each with the record field it shows.
struct VoceDettaglio {
    const char* entry;
    const char* (*campo)(const archivia&);
};
#define CAMPO(nome) [](const archivia& r) -> const char* { return r.nome; }
const VoceDettaglio dettaglio[] = {
    {"entry_nome", CAMPO(nome_paziente)},
    {"entry_asp", CAMPO(asp_residenza_paziente)},
    {"entry_indi", CAMPO(indirizzo_paziente)},
    {"entry_tipo", CAMPO(nome_cannabis_paziente)},
    {"entry_quantita", CAMPO(quantita_cannabis_paziente)},
    {"entry_eccipiente", CAMPO(eccipiente)},
    {"entry_forma_farm", CAMPO(forma_farmaceutica_paziente)},
    {"entry_method", CAMPO(metodo_paziente)},
    {"entry_somministra", CAMPO(posologia_paziente)},
    {"entry_via", CAMPO(via_somministrazione)},
    {"entry_dat_inizio", CAMPO(data_pres_paziente)},
    {"entry_dat_fine", CAMPO(fine_pres_paziente)},
    {"entry_prima_prescrizione", CAMPO(data_prima_prescrizione)},
};
#undef CAMPO

// Stored bytes may not be valid text (an old or damaged register): the entry
// gets the valid part, the record is never changed.
void mostra(const char* entry, const char* testo) {
    g_autofree gchar* valido = g_utf8_make_valid(testo, -1);
    gtk_entry_set_text(GTK_ENTRY(lookup_widget(stato_archivio().archivio, entry)), valido);
}

void mostra_record(const archivia& r) {
    for (const VoceDettaglio& v : dettaglio) mostra(v.entry, v.campo(r));
}

// The whole register in the list, the first record shown, the search ready.
void mostra_tutti() {
    StatoArchivio& stato = stato_archivio_scrivibile();
    pulisci_dettaglio_registro();
    load_list_reg(stato.treeview6, FILE_REGISTRO);
    focus_to(stato.archivio, "ricerca_arc");
    stato.Ricerca_arc = 0;
}

// After a deletion: the search emptied and the whole list again.
void ricarica_dopo_modifica() {
    if (!stato_archivio().archivio) return;
    text_to(stato_archivio().archivio, "ricerca_arc", "");
    mostra_tutti();
}

void finestra_distrutta(GtkWidget*, gpointer) {
    StatoArchivio& stato = stato_archivio_scrivibile();
    stato.archivio = nullptr;
    stato.treeview6 = nullptr;
    stato.arc_list = nullptr;  // the store went with its view
}

// The confirmation windows belong to the browser: closing it closes them.
void mostra_conferma(GtkWidget* conferma) {
    gtk_window_set_transient_for(GTK_WINDOW(conferma), GTK_WINDOW(stato_archivio().archivio));
    gtk_window_set_destroy_with_parent(GTK_WINDOW(conferma), TRUE);
    gtk_widget_show(conferma);
}

void chiudi_conferma(GtkButton* bottone) { gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(bottone))); }

}  // namespace

GtkWidget* create_archivio() { return costruisci_finestra("archivio.ui", "archivio"); }

void apri_archivio(Origine) {
    StatoArchivio& stato = stato_archivio_scrivibile();
    stato.archivio = create_archivio();
    g_signal_connect(stato.archivio, "destroy", G_CALLBACK(finestra_distrutta), nullptr);
    stato.treeview6 = lookup_widget(stato.archivio, "treeview6");
    make_arc_view(stato.treeview6, "user.png", _("Pazienti"));
    pulisci_dettaglio_registro();
    load_list_reg(stato.treeview6, FILE_REGISTRO);
    gtk_widget_show(stato.archivio);
    focus_to(stato.archivio, "ricerca_arc");
    stato.Ricerca_arc = 0;
}

void pulisci_dettaglio_registro() {
    if (!stato_archivio().archivio) return;
    for (const VoceDettaglio& v : dettaglio) mostra(v.entry, "");
}

void chiudi_archivio() {
    REGISTRO_OPEN = 0;
    if (stato_archivio().archivio) gtk_widget_destroy(stato_archivio().archivio);
}

extern "C" {

gboolean on_archivio_delete_event(GtkWidget*, GdkEvent*, gpointer) {
    REGISTRO_OPEN = 0;
    return FALSE;
}

void on_uscita_arc_clicked(GtkToolButton*, gpointer) {
    stato_archivio_scrivibile().Ricerca_arc = 0;
    chiudi_archivio();
}

void on_reload_arc_clicked(GtkToolButton*, gpointer) { mostra_tutti(); }

gboolean on_ricerca_arc_key_press_event(GtkWidget* widget, GdkEventKey* evento, gpointer) {
    if (!(evento->keyval == GDK_Tab || tasto_invio(evento))) return FALSE;
    const std::string testo = gtk_entry_get_text(GTK_ENTRY(widget));
    if (testo.empty()) return FALSE;
    stato_archivio_scrivibile().Ricerca_arc = 1;
    if (!load_arc_search(stato_archivio().treeview6, FILE_REGISTRO, testo.c_str())) pulisci_dettaglio_registro();
    gtk_entry_set_text(GTK_ENTRY(widget), "");
    return FALSE;  // Tab still moves the focus
}

void on_treeview6_cursor_changed(GtkTreeView* vista, gpointer) {
    StatoArchivio& stato = stato_archivio_scrivibile();
    if (!stato.archivio) return;
    // Each row keeps the position of its record, in the full list as in a
    // search, so the record is read alone, whatever the size of the register.
    const int k = posizione_selezionata(GTK_WIDGET(vista));
    archivia r;
    if (k < 0 || !registro_leggi_record(FILE_REGISTRO, k, r)) return;
    Item_lista = k;
    copia_campo(stato.FIND_PAZIENTE, sizeof stato.FIND_PAZIENTE, r.nome_paziente);
    mostra_record(r);
    // The selected record is what a double click reopens: its first date,
    // posology, form and route go ahead into the composer's session.
    selezione_nella_sessione(r, sessione_prescrizione_scrivibile());
}

void on_cancella_arc_clicked(GtkToolButton*, gpointer) {
    if (elementi_file13(FILE_REGISTRO) < 1) return;
    mostra_conferma(crea_finestra_cancella({"elimina_reg", 395, "annulla_elemento", "elimina_elemento",
                                            on_annulla_elemento_clicked, on_elimina_elemento_clicked}));
}

void on_elimina_arc_clicked(GtkToolButton*, gpointer) {
    if (elementi_file13(FILE_REGISTRO) < 1) return;
    mostra_conferma(crea_finestra_cancella({"elimina_registro", 395, "elimina_annulla", "elimina_conferma",
                                            on_elimina_annulla_clicked, on_elimina_conferma_clicked,
                                            N_("<b>Vuoi eliminare il contenuto di tutto il registro  ?</b>")}));
}

void on_annulla_elemento_clicked(GtkButton* bottone, gpointer) { chiudi_conferma(bottone); }
void on_elimina_annulla_clicked(GtkButton* bottone, gpointer) { chiudi_conferma(bottone); }

void on_elimina_elemento_clicked(GtkButton* bottone, gpointer) {
    if (archivio_bloccato(FILE_REGISTRO)) return messaggio_archivio_non_salvato(FILE_REGISTRO, "");
    // The record shown by this browser, not whatever another list selected
    // last in the shared Item_lista.
    GtkWidget* lista = stato_archivio().treeview6;
    const int scelto = lista ? posizione_selezionata(lista) : -1;
    if (scelto >= 0) Item_lista = scelto;
    // A deletion that cannot read or rewrite the register changes nothing,
    // says so and leaves the question open.
    // The record's composition goes with it; a damaged record, named by its
    // position, is the likeliest cause of a refusal.
    if (!elimina_con_composizione(FILE_REGISTRO, FILE_COMPOSIZIONI, Item_lista)) {
        messaggio_archivio_non_salvato(FILE_REGISTRO,
                                       formato_registro(FILE_REGISTRO) == FormatoRegistro::irriconoscibile
                                           ? TESTO_REGISTRO_IRRICONOSCIBILE
                                           : N_("Impossibile eliminare la prescrizione: il registro non è stato modificato."));
        return;
    }
    ricarica_dopo_modifica();
    chiudi_conferma(bottone);
}

void on_elimina_conferma_clicked(GtkButton* bottone, gpointer) {
    if (archivio_bloccato(FILE_REGISTRO)) return messaggio_archivio_non_salvato(FILE_REGISTRO, "");
    stato_archivio_scrivibile().Ricerca_arc = 0;
    if (!svuota_con_composizioni(FILE_REGISTRO, FILE_COMPOSIZIONI)) {
        messaggio(_("Impossibile svuotare il registro: il registro non è stato modificato."));
        return;
    }
    chiudi_conferma(bottone);
    ricarica_dopo_modifica();
}

}  // extern "C"
