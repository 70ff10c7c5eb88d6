/*
 * Builds the prescription page from the composer's session, the plan state, the default doctor and
 * three entries of the composer window, then makes the PDF from MODELLO_PRESCRIZIONE. The toolbar
 * handlers print it and open the manual.
 */
#include "output/prescrizione_pdf.h"

#include <glib/gi18n.h>

#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "composer/core/prescrizione.h"
#include "composer/core/quantita.h"
#include "composer/core/totali.h"
#include "output/core/pagina_prescrizione.h"
#include "output/documenti.h"
#include "output/medico_documenti.h"
#include "plan/core/stato_piano.h"

namespace {

// Null when there is no window or no widget by that name, so a missing entry gives a null field.
const char* testo_entry(GtkWidget* finestra, const char* nome) {
    GtkWidget* entry = finestra ? lookup_widget(finestra, nome) : nullptr;
    return entry ? gtk_entry_get_text(GTK_ENTRY(entry)) : nullptr;
}

// An absent optional text becomes a null field.
const char* campo(const testo_opzionale& t) { return t ? t->c_str() : nullptr; }

// The page's data out of the composer's session.
DatiPaginaPrescrizione dati_della_sessione(const SessionePrescrizione& sessione) {
    // The pointers in d point into the session's strings, so d must be used while the session
    // holds them unchanged.
    DatiPaginaPrescrizione d;
    d.forma = sessione.Global_ff;
    d.tipo = sessione.Global_tipo;
    d.eccipiente = sessione.Global_ecp;
    d.qt_cps = sessione.Global_qt_cps;
    d.qt_apribili = sessione.Global_qt_apribili;
    d.qt_crt = sessione.Global_qt_crt;
    d.nome_can = campo(sessione.ricetta.nome_can);
    d.quantita_cn = campo(sessione.ricetta.quantita_cn);
    d.quantita_eccipiente = campo(sessione.ricetta.quantita_eccipiente);
    d.posologia_quantita = campo(sessione.ricetta.posologia_quantita);
    d.posologia_frequenza = campo(sessione.ricetta.posologia_frequenza);
    d.metodo = campo(sessione.ricetta.metodo);
    d.sostanze_count = sessione.Ricetta_sostanze_count;
    d.sostanze_descrizione = sessione.Ricetta_sostanze_descrizione;
    d.via_orale = sessione.Via_Orale;
    d.via_inalatoria = sessione.Via_Inalatoria;
    d.sel_cartine = sessione.Sel_Cartine();
    d.sel_capsule = sessione.Sel_Capsule();
    d.sel_apribili = sessione.Sel_Apribili();
    d.sel_olio = sessione.Sel_Olio();
    d.codice_paziente = sessione.Codice_paziente.c_str();
    return d;
}

}  // namespace

EsitoDocumento modello_prescrizione(GtkWidget* finestra) {
    // The solid forms' quantities are printed, and shown by the composer
    // from then on, with decimal commas.
    virgole_decimali_forma_solida();
    // Comes after the comma conversion, so the session's values are copied as that conversion
    // leaves them.
    open_def();
    DatiPaginaPrescrizione d = dati_della_sessione(sessione_prescrizione());
    d.prima_prescrizione = stato_piano().Prima_prescrizione;
    copia_medico_predefinito(d);
    // Each of these three is null when its entry is missing.
    d.scadenza_mesi = testo_entry(finestra, "scadenza_pt");
    d.data_prescrizione = testo_entry(finestra, "entry_data_sys2");
    d.data_scadenza = testo_entry(finestra, "entry_scadenza");
    d.mg_giorno = calcola_mg_goccia();
    return crea_pdf_prescrizione(d, MODELLO_PRESCRIZIONE);
}

extern "C" {

void on_stampa_prescrizione_clicked(GtkToolButton* button, gpointer) {
    const SessionePrescrizione& sessione = sessione_prescrizione();
    GtkWidget* finestra = gtk_widget_get_toplevel(GTK_WIDGET(button));
    // No page with an impossible date or a dose of zero: the user is told why.
    if (!prescrizione_pronta(finestra)) return;
    // Runs only after prescrizione_pronta accepted the composition.
    esegui_pulsante_documento(sessione.Salva_prescrizione, finestra, modello_prescrizione, _("Errore creazione prescrizione"));
}

// Opens the manual from the help button; when neither path exists nothing opens and only a log
// warning is left.
void on_button_help_clicked(GtkToolButton*, gpointer) { apri_manuale_velarion(); }

}  // extern "C"
