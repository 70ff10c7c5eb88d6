#include "plan/piano_pdf.h"

#include <glib/gi18n.h>

#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "composer/core/prescrizione.h"
#include "output/core/pagina_piano.h"
#include "output/documenti.h"
#include "plan/core/regione_modello.h"
#include "plan/modello_pt.h"
#include "plan/pagine_piano.h"

namespace {
const char* t(const char* testo) { return testo ? testo : ""; }
}  // namespace

EsitoDocumento print_piano_terapeutico(GtkWidget* finestra) {
    const MedicoPredefinito& predefinito = medico_predefinito();
    const SessionePrescrizione& sessione = sessione_prescrizione();
    if (EsitoDocumento bloccato = documenti_piano_bloccati(); !bloccato.errore.empty()) return bloccato;
    StatoPiano& s = stato_piano_scrivibile();
    s.Regione = testo_combo_entry(finestra ? lookup_widget(finestra, "combo_regione") : nullptr);
    if (!s.Modello_pt_letto) carica_modello_pt();
    const ModelloPiano modello = modello_piano(s.modello);
    open_def();
    DatiPianoTerapeutico d;
    d.regione = s.Regione;
    d.centro = t(predefinito.Centro_start);
    d.azienda = t(predefinito.Azienda_start);
    d.medico = riga_medico_piano(predefinito.Nome_start, predefinito.Cognome_start);
    d.telefono = t(predefinito.Tel_start);
    d.email = t(predefinito.Email_start);
    d.codice = sessione.piano.codice_paziente;
    d.eta = sessione.Eta_paziente;
    d.sesso = sessione.Sesso_paziente;
    d.asp = sessione.Residenza_asp;
    d.flag = s.piano;
    d.y_regione = modello.y_regione;
    return crea_pdf_piano_terapeutico(d, modello.png);
}

extern "C" void on_stampa_piano_t_clicked(GtkToolButton* bottone, gpointer) {
    esegui_pulsante_documento(sessione_prescrizione().Salva_prescrizione, gtk_widget_get_toplevel(GTK_WIDGET(bottone)), print_piano_terapeutico,
                              _("Errore creazione piano terapeutico"));
}
