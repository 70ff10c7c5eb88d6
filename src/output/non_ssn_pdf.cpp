/*
 * Builds the non-SSN prescription from the composer's session and window. terapia_non_ssn fills
 * the therapy fields, and modello_non_ssn adds doctor, patient and date and makes the page. The
 * toolbar handler gates it through prescrizione_pronta before esegui_pulsante_documento.
 */
#include "output/non_ssn_pdf.h"

#include <glib/gi18n.h>

#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "composer/core/prescrizione.h"
#include "composer/core/quantita.h"
#include "output/core/pagina_non_ssn.h"
#include "output/documenti.h"
#include "output/medico_documenti.h"

void terapia_non_ssn(DatiNonSsn& d, std::string& sostanze) {
    const SessionePrescrizione& sessione = sessione_prescrizione();
    d.forma = testo_o_vuoto(sessione.ricetta.forma_farmaceutica);
    d.posologia_quantita = testo_o_vuoto(sessione.ricetta.posologia_quantita);
    d.posologia_frequenza = testo_o_vuoto(sessione.ricetta.posologia_frequenza);
    d.via = testo_o_vuoto(sessione.ricetta.via_somministrazione);
    d.metodo = testo_o_vuoto(sessione.ricetta.metodo);
    d.qt_crt = sessione.Global_qt_crt;
    d.qt_apribili = sessione.Global_qt_apribili;
    d.qt_cps = sessione.Global_qt_cps;
    d.eccipiente = sessione.Global_ecp;
    d.qt_eccipiente = sessione.Global_qt_ecp;
    // The substance list is kept in the caller's string, since d.sostanze is a bare pointer into
    // it and stays valid only while that string lives unchanged.
    sostanze = sostanze_con_quantita_ssn(sessione);
    d.sostanze = sostanze.c_str();
    d.grammi_unita = totale_quantita_sostanze_ricetta();
}

EsitoDocumento modello_non_ssn(GtkWidget* finestra) {
    const SessionePrescrizione& sessione = sessione_prescrizione();
    // open_def runs before the default doctor's fields are read.
    open_def();
    DatiNonSsn d;
    copia_medico_predefinito(d);
    d.medico_specialita = medico_predefinito().Special_start;
    d.codice_paziente = sessione.Codice_paziente.c_str();
    d.data = get_testo(finestra, "entry_data_sys2");
    std::string sostanze;  // lives until the page is made
    terapia_non_ssn(d, sostanze);
    return crea_pdf_non_ssn(d, CADUCEO_NON_SSN);
}

extern "C" {

void on_btt_non_ssn_clicked(GtkToolButton* button, gpointer) {
    const SessionePrescrizione& sessione = sessione_prescrizione();
    GtkWidget* finestra = gtk_widget_get_toplevel(GTK_WIDGET(button));
    if (!prescrizione_pronta(finestra)) return;
    // The document is made only after prescrizione_pronta returned true, an unusual dose included
    // once confirmed.
    esegui_pulsante_documento(sessione.Salva_prescrizione, finestra, modello_non_ssn, _("Errore creazione prescrizione non SSN"));
}

}  // extern "C"
