/*
 * Runs the calibration window of the SSN print positions, one window at a time held in the global
 * coordinate. Each notebook page belongs to one block, and the table pagine gives its X and Y
 * entry names, indexed by BloccoSsn like blocchi_ssn. The arrow, default, save and close handlers
 * find the window from the clicked button. The positions live only as text in the entries: arrows
 * read and rewrite them, saving checks them with errore_coordinate before salva_coordinate writes
 * the block's file, and the test print turns every page into PosizioniSsn. The destroy handler
 * clears the global, so the next apri_coordinate builds a new window.
 */
#include "output/coordinate.h"

#include <glib/gi18n.h>

#include <cstdlib>
#include <string>

#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "output/stampa_ssn.h"

GtkWidget* coordinate = nullptr;

namespace {

// The entries of each page, in the order of the blocks.
struct PaginaCoordinate {
    const char* x;
    const char* y;
};
// Row i names the entries of the block whose calibration is blocchi_ssn[i]; adding a block needs a
// row here in the same place.
const PaginaCoordinate pagine[NUMERO_BLOCCHI_SSN] = {
    {"colonne", "linee"},
    {"colonne_testo", "linee_testo"},
    {"Data_c", "Data_l"},
    {"asse_x", "asse_y"},
};


// A null button falls back to the global window, which may itself be null; every caller checks the
// result.
GtkWidget* finestra_di(GtkButton* pulsante) {
    return pulsante ? gtk_widget_get_toplevel(GTK_WIDGET(pulsante)) : coordinate;
}

void dimentica_finestra(GtkWidget* finestra, gpointer) {
    if (coordinate == finestra) coordinate = nullptr;
}

// One millimetre along X or Y. A step that would leave the form's area is
// refused with a beep, so no arrow makes a value the save would refuse.
void sposta(GtkButton* pulsante, BloccoSsn blocco, int dx, int dy) {
    GtkWidget* finestra = finestra_di(pulsante);
    if (!finestra) return;
    // Only one of dx and dy is non-zero, so a non-zero dx picks the X entry, and adding both
    // applies the one step.
    const char* nome = dx != 0 ? pagine[blocco].x : pagine[blocco].y;
    // atoi reads a non-numeric entry as 0: "abc" with dx = 1 becomes 1, while "138" with dx = -1
    // becomes 137.
    const long nuovo = static_cast<long>(std::atoi(get_testo(finestra, nome))) + dx + dy;
    // Both ends are allowed: at 0, a step left gives -1 and beeps with the entry unchanged.
    if (nuovo < 0 || nuovo > (dx != 0 ? LARGHEZZA_AREA_SSN_MM : ALTEZZA_AREA_SSN_MM)) {
        gdk_beep();
        return;
    }
    text_to(finestra, nome, std::to_string(nuovo).c_str());
}

void predefiniti(GtkButton* pulsante, BloccoSsn blocco) {
    GtkWidget* finestra = finestra_di(pulsante);
    if (!finestra) return;
    // The page's defaults come from the block's finestra point and only fill the entries; nothing
    // is written until the save button.
    const PuntoMm& p = blocchi_ssn[blocco].finestra;
    text_to(finestra, pagine[blocco].x, std::to_string(p.x).c_str());
    text_to(finestra, pagine[blocco].y, std::to_string(p.y).c_str());
}

void salva(GtkButton* pulsante, BloccoSsn blocco) {
    GtkWidget* finestra = finestra_di(pulsante);
    if (!finestra) return;
    const char* file = blocchi_ssn[blocco].file;
    // Both entries are checked before any write, so a bad value never reaches the file. The
    // message is a marked string, translated here and filled with the two limits.
    if (const char* errore = errore_coordinate(get_testo(finestra, pagine[blocco].x), get_testo(finestra, pagine[blocco].y))) {
        g_autofree gchar* testo = g_strdup_printf(_(errore), LARGHEZZA_AREA_SSN_MM, ALTEZZA_AREA_SSN_MM);
        messaggio(testo);
        return;
    }
    // A write failure is reported with the block's file name, and the entries keep their values so
    // the save can be retried.
    if (!salva_coordinate(blocco, get_testo(finestra, pagine[blocco].x), get_testo(finestra, pagine[blocco].y))) {
        g_autofree gchar* testo = g_strdup_printf(_("Posizione non salvata: impossibile scrivere %s"), file);
        messaggio(testo);
        return;
    }
    // Success gives no dialog, only this line on standard output.
    g_print("Coordinate salvate in %s\n", file);
}

void chiudi(GtkButton* pulsante) {
    // Destroying runs dimentica_finestra, so the global is cleared and the next opening builds
    // anew.
    if (GtkWidget* finestra = finestra_di(pulsante)) gtk_widget_destroy(finestra);
}

// Every page opens on the position the print uses now: what its file holds
// or, without a file (or with a value off the form), the print's default.
void riempi_dai_file(GtkWidget* finestra) {
    // Read once for all pages, with values off the form already replaced by the print's defaults.
    const PosizioniSsn in_uso = posizioni_ssn_salvate();
    for (int i = 0; i < NUMERO_BLOCCHI_SSN; ++i) {
        text_to(finestra, pagine[i].x, std::to_string(in_uso[i].x).c_str());
        text_to(finestra, pagine[i].y, std::to_string(in_uso[i].y).c_str());
    }
}

}  // namespace

GtkWidget* create_coordinate() { return costruisci_finestra("coordinate.ui", "coordinate"); }

void apri_coordinate() {
    // A second opening raises the existing window and keeps its entries as they are.
    if (coordinate) {
        gtk_window_present(GTK_WINDOW(coordinate));
        return;
    }
    coordinate = create_coordinate();
    g_signal_connect(coordinate, "destroy", G_CALLBACK(dimentica_finestra), nullptr);
    for (const char* bianco : {"eventbox6", "eventbox28", "event_testo2", "eventbox26", "eventbox_coordinate"})
        colora(coordinate, bianco, 255, 255, 255);
    for (const char* blu : {"eventbox27", "event_timbro", "event_testo", "event_asp"}) colora(coordinate, blu, 0, 115, 229);
    // Filled before showing, so the window never appears with empty pages.
    riempi_dai_file(coordinate);
    gtk_widget_show(coordinate);
}

PosizioniSsn posizioni_della_finestra(GtkWidget* finestra) {
    PosizioniSsn posizioni{};
    // posizione_da_testi swaps the two fields for blocks stored row-first. Nothing here checks the
    // values against the form's area, as saving does.
    for (int i = 0; i < NUMERO_BLOCCHI_SSN; ++i)
        posizioni[i] = posizione_da_testi(static_cast<BloccoSsn>(i), get_testo(finestra, pagine[i].x),
                                          get_testo(finestra, pagine[i].y));
    return posizioni;
}

extern "C" {

// Up and down change Y, up by -1; left and right change X, left by -1.
void on_button_up_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_TIMBRO, 0, -1); }
void on_up_txt_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_TESTO, 0, -1); }
void on_up_data_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_DATA, 0, -1); }
void on_up_asp_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_ASP, 0, -1); }
void on_button_dn_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_TIMBRO, 0, 1); }
void on_dn_txt_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_TESTO, 0, 1); }
void on_data_dn_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_DATA, 0, 1); }
void on_dn_asp_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_ASP, 0, 1); }
void on_button_sx_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_TIMBRO, -1, 0); }
void on_left_txt_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_TESTO, -1, 0); }
void on_data_sx_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_DATA, -1, 0); }
void on_left_asp_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_ASP, -1, 0); }
void on_button_dx_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_TIMBRO, 1, 0); }
void on_txt_dx_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_TESTO, 1, 0); }
void on_data_dx_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_DATA, 1, 0); }
void on_right_asp_clicked(GtkButton* b, gpointer) { sposta(b, BLOCCO_ASP, 1, 0); }

void on_def_coord_btt_clicked(GtkButton* b, gpointer) { predefiniti(b, BLOCCO_TIMBRO); }
void on_def_coord_txt_clicked(GtkButton* b, gpointer) { predefiniti(b, BLOCCO_TESTO); }
void on_def_coord_data_clicked(GtkButton* b, gpointer) { predefiniti(b, BLOCCO_DATA); }
void on_asp_def_clicked(GtkButton* b, gpointer) { predefiniti(b, BLOCCO_ASP); }

void on_ok_coord_btt_clicked(GtkButton* b, gpointer) { salva(b, BLOCCO_TIMBRO); }
void on_btt_salva_testo_clicked(GtkButton* b, gpointer) { salva(b, BLOCCO_TESTO); }
void on_btt_salva_data_clicked(GtkButton* b, gpointer) { salva(b, BLOCCO_DATA); }
void on_asp_memo_clicked(GtkButton* b, gpointer) { salva(b, BLOCCO_ASP); }

// Each page's close button closes the whole window, not just its page.
void on_coordinate_chiudi_clicked(GtkButton* b, gpointer) { chiudi(b); }
void on_chiudi_def_txt_clicked(GtkButton* b, gpointer) { chiudi(b); }
void on_chiudi_def_data_clicked(GtkButton* b, gpointer) { chiudi(b); }
void on_asp_exit_clicked(GtkButton* b, gpointer) { chiudi(b); }

// Returning FALSE lets GTK destroy the window, which runs dimentica_finestra.
gboolean on_coordinate_delete_event(GtkWidget*, GdkEvent*, gpointer) { return FALSE; }

void on_notebook5_switch_page(GtkNotebook*, gpointer, guint, gpointer) {}

void on_stampa_prova_clicked(GtkButton* b, gpointer) {
    GtkWidget* finestra = finestra_di(b);
    if (!finestra) return;
    auto* dati = new PrintData;
    // The test page uses the entries as they stand, so positions can be tried before saving.
    dati->prova = posizioni_della_finestra(finestra);
    stampa_ssn_diretta(dati, GTK_WINDOW(finestra));
}

}  // extern "C"
