// The composer's notebook: a page switch brings the prescription's texts up
// to date and fills in the page entered. The plan and pilot pages are filled
// by the plan (plan/pagine_piano.h); the prescription page here.
#include <gtk/gtk.h>

#include <string>

#include "app/liste.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "composer/core/prescrizione.h"
#include "composer/pagina_ricetta.h"
#include "composer/prescrizione.h"
#include "plan/core/pagine_piano.h"
#include "plan/core/stato_piano.h"
#include "plan/pagine_piano.h"
#include "platform/core/testo.h"

namespace {

const char* t(const char* testo) { return testo ? testo : ""; }

// The prescription's texts as the prescription page shows them now.
void aggiorna_ricetta(GtkWidget* f) {
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    s.ricetta.posologia_quantita = testo_combo_entry(lookup_widget(f, "combo_posologia"));
    s.ricetta.posologia_frequenza = testo_combo_entry(lookup_widget(f, "combo_freq"));
    s.ricetta.metodo = testo_combo_entry(lookup_widget(f, "combo_metodi"));
    s.ricetta.scadenza_mesi = std::string(t(get_testo(f, "scadenza_pt")));
    s.ricetta.data_prescrizione = std::string(t(get_testo(f, "entry_data_sys2")));
}

void entra_prescrizione(GtkWidget* f) {
    SessionePrescrizione& sessione = sessione_prescrizione_scrivibile();
    StatoPiano& s = stato_piano_scrivibile();
    carica_immagine("cn.png");
    copia_campo(sessione.Motivo, sizeof sessione.Motivo, motivo_da_impiego(s.piano));
    freeze(f, "capsule_qt", forma_ricetta() != Forma::olio);
    if (const auto parola = parola_validita(sessione.Durata_Piano_T))
        copia_campo(s.Durata_piano_txt, sizeof s.Durata_piano_txt, parola->c_str());
    text_to(f, "scadenza_pt", s.Durata_piano_txt);
    if (elementi_sostanze() >= 1) {
        // Listing the substances again is no choice of the user's: the first
        // row the view puts its cursor on must not replace the substance of
        // the prescription shown (a reopened one has no other record of it).
        GtkWidget* lista = lookup_widget(f, "treeview4");
        g_signal_handlers_block_matched(lista, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                        reinterpret_cast<gpointer>(on_treeview4_cursor_changed), nullptr);
        load_sostanze2(lista);
        g_signal_handlers_unblock_matched(lista, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                          reinterpret_cast<gpointer>(on_treeview4_cursor_changed), nullptr);
    }
}

}  // namespace

extern "C" {

void on_notebook4_switch_page(GtkNotebook* notebook, gpointer, guint numero, gpointer) {
    const SessionePrescrizione& sessione = sessione_prescrizione();
    GtkWidget* f = gtk_widget_get_toplevel(GTK_WIDGET(notebook));
    aggiorna_ricetta(f);
    for (const char* nome : {"event_pilot1", "event_pilot2", "eventbox_anteprima", "eventbox_ff"})
        colora(f, nome, 255, 255, 255);
    if (!sessione.ARCHIVIO_IS_OPEN) {
        g_autofree gchar* etichetta = g_strdup_printf("Codice Paziente: %s", sessione.piano.codice_paziente);
        set_label(f, "label_codice_paziente", etichetta);
    }
    mostra_nome_paziente(f);
    switch (numero) {
    case 0: entra_piano(f); break;
    case 1: entra_prescrizione(f); break;
    case 2: entra_pilota1(f); break;
    case 3: entra_pilota2(f); break;
    default: break;
    }
}

}  // extern "C"
