/*
 * Builds the therapeutic plan PDF from the composer window. The document is refused while the
 * plan's patient is missing, and also when the region now in the combo does not match a regional
 * model. The model file is read lazily, before that region check. The rest of the data comes from
 * the default doctor, the session's patient, the therapy worded as for a private prescription, the
 * validity from the window's dates, and the plan flags. The template path and the height of the
 * region line come from modello_piano. The toolbar handler passes the generator and its error
 * title to esegui_pulsante_documento.
 */
#include "plan/piano_pdf.h"

#include <glib/gi18n.h>

#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "composer/core/prescrizione.h"
#include "app/widget.h"
#include "composer/core/quantita.h"
#include "output/core/pagina_non_ssn.h"
#include "output/core/pagina_piano.h"
#include "output/documenti.h"
#include "output/non_ssn_pdf.h"
#include "plan/core/regione_modello.h"
#include "plan/modello_pt.h"
#include "plan/pagine_piano.h"

namespace {
const char* t(const char* testo) { return testo ? testo : ""; }

// For example, "a\nb" becomes "a b", and a "\r\n" pair becomes two spaces.
std::string su_una_riga(std::string testo) {
    for (char& c : testo)
        if (c == '\n' || c == '\r') c = ' ';
    return testo;
}

// The therapy as the private prescription words it: the preparation and
// the posology, each on the one line the plan has for it.
void terapia_del_piano(DatiPianoTerapeutico& d) {
    DatiNonSsn r;
    std::string sostanze;
    terapia_non_ssn(r, sostanze);
    const TestiNonSsn testi = testi_non_ssn(r);
    d.preparazione = su_una_riga(testi.corpo);
    d.posologia = su_una_riga(testi.posologia);
}
}  // namespace

EsitoDocumento print_piano_terapeutico(GtkWidget* finestra) {
    const MedicoPredefinito& predefinito = medico_predefinito();
    const SessionePrescrizione& sessione = sessione_prescrizione();
    if (EsitoDocumento bloccato = documenti_piano_bloccati(); !bloccato.errore.empty()) return bloccato;
    StatoPiano& s = stato_piano_scrivibile();
    // The region is read again here, so a name typed after the last page switch is the one
    // printed; a null window gives an empty region.
    s.Regione = testo_combo_entry(finestra ? lookup_widget(finestra, "combo_regione") : nullptr);
    if (!s.Modello_pt_letto) carica_modello_pt();
    // The check happens before open_def and before any data is gathered, so a mismatch leaves no
    // file behind.
    if (const auto errore = errore_regione_modello(s.modello, s.Regione)) return documento_fallito("%s", errore->c_str());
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
    terapia_del_piano(d);
    const char* data = finestra ? get_testo(finestra, "entry_data_sys2") : nullptr;
    // Each window lookup falls back to null when there is no window, and validita_piano then
    // receives null for that part.
    d.validita = validita_piano(finestra ? get_testo(finestra, "scadenza_pt") : nullptr, data,
                                finestra ? get_testo(finestra, "entry_scadenza") : nullptr);
    d.data = t(data);
    d.flag = s.piano;
    d.y_regione = modello.y_regione;
    return crea_pdf_piano_terapeutico(d, modello.png);
}

extern "C" void on_stampa_piano_t_clicked(GtkToolButton* bottone, gpointer) {
    esegui_pulsante_documento(sessione_prescrizione().Salva_prescrizione, gtk_widget_get_toplevel(GTK_WIDGET(bottone)), print_piano_terapeutico,
                              _("Errore creazione piano terapeutico"));
}
