/*
 * Opens, fills and prints the informed-consent window. A window is filled once from the caller's
 * strings, the default doctor and today's date, and printing later reads back whatever its entries
 * hold. The global win_consenso follows only the latest window, and the destroy handler clears it.
 * The print and exit buttons act on their own toplevel, not on the global.
 */
#include "output/consenso.h"

#include <glib/gi18n.h>

#include <string>

#include "app/core/date.h"
#include "app/core/righe.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "composer/core/prescrizione.h"
#include "output/core/pagina_consenso.h"
#include "output/documenti.h"

// Set on each opening and cleared only by the destroy handler of the window it points at.
GtkWidget* win_consenso = nullptr;

namespace {

// Only the newest window is held: an older one closing leaves it alone, and
// a closed window is never pointed at.
void dimentica_finestra(GtkWidget* finestra, gpointer) {
    if (win_consenso == finestra) win_consenso = nullptr;
}

// Every entry of the window is written through testo_mostrabile, so the patient fields, the doctor
// and the date all get the same treatment.
void scrivi_entry(GtkWidget* finestra, const char* nome, const char* testo) {
    text_to(finestra, nome, testo_mostrabile(testo).c_str());
}

}  // namespace

GtkWidget* create_win_consenso() { return costruisci_finestra("win_consenso.ui", "win_consenso"); }

void apri_win_consenso(const char* nome, const char* citta, const char* indirizzo, const char* telefono) {
    // oggi() may give nothing; the date entry is then left empty for the user to type.
    const std::optional<Data> adesso = oggi();
    GtkWidget* finestra = create_win_consenso();
    // The window this replaces is neither closed nor touched here.
    win_consenso = finestra;
    g_signal_connect(finestra, "destroy", G_CALLBACK(dimentica_finestra), nullptr);
    colora(finestra, "event_consenso", 255, 255, 255);
    colora(finestra, "event_base_consenso", 255, 255, 255);
    scrivi_entry(finestra, "consenso_nome", nome);
    scrivi_entry(finestra, "consenso_residente", citta);
    scrivi_entry(finestra, "consenso_indirizzo", indirizzo);
    scrivi_entry(finestra, "consenso_tel", telefono);
    const MedicoPredefinito& medico = medico_predefinito();
    // The temporary string from dottore_consenso lives until scrivi_entry returns, so its c_str()
    // stays valid for the call.
    scrivi_entry(finestra, "consenso_dr", dottore_consenso(medico.Nome_start, medico.Cognome_start).c_str());
    scrivi_entry(finestra, "data_consenso", adesso ? data_corta(*adesso).c_str() : "");
    focus_to(finestra, "consenso_nato");
    gtk_widget_show(finestra);
}

EsitoDocumento modello_consenso(GtkWidget* finestra) {
    open_def();
    // The patient is the one this window shows: opened from the registry it
    // is the registry's patient, whatever the composer holds.
    DatiConsenso d;
    // Every field comes from the entries, so edits made in the window, and the place of birth and
    // emergency number typed by hand, reach the PDF.
    d.nome = get_testo(finestra, "consenso_nome");
    d.nato = get_testo(finestra, "consenso_nato");
    d.citta = get_testo(finestra, "consenso_residente");
    d.indirizzo = get_testo(finestra, "consenso_indirizzo");
    d.telefono = get_testo(finestra, "consenso_tel");
    d.emergenza = get_testo(finestra, "consenso_emer");
    d.dottore = get_testo(finestra, "consenso_dr");
    d.data = get_testo(finestra, "data_consenso");
    return crea_pdf_consenso(d, MODELLO_CONSENSO);
}

extern "C" {

// The patient comes from the current prescription session; each click builds one more window.
void on_button_consenso_clicked(GtkToolButton*, gpointer) {
    const SessionePrescrizione& sessione = sessione_prescrizione();
    apri_win_consenso(sessione.Nome_paziente.c_str(), sessione.Citta_paziente.c_str(), sessione.Indirizzo_paziente.c_str(),
                      sessione.Telefono_paziente.c_str());
}

void on_uscita_consenso_clicked(GtkButton* button, gpointer) {
    // Destroying the toplevel runs dimentica_finestra, which clears win_consenso only when this
    // was the newest window.
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(button)));
}

void on_stampa_consenso_clicked(GtkButton* button, gpointer) {
    const SessionePrescrizione& sessione = sessione_prescrizione();
    // The window passed is the button's own toplevel, so an older window prints its own entries.
    // The session's Salva_prescrizione, the builder and the error text are handed on to
    // esegui_pulsante_documento.
    esegui_pulsante_documento(sessione.Salva_prescrizione, gtk_widget_get_toplevel(GTK_WIDGET(button)), modello_consenso,
                              _("Errore creazione consenso informato"));
}

}  // extern "C"
