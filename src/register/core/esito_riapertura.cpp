/*
 * Works out, without touching any widget, what reopening a registered prescription changes.
 * esito_riapertura turns the browser's texts into an EsitoRiapertura, which the handler then
 * applies in stages through riapri_nella_sessione, metodo_nella_sessione and forma_nella_sessione,
 * while dati_anteprima_riapertura feeds the preview. The RIAPERTURE table ties each known form to
 * its button, its oral route and the capsules' "qb" excipient; esito_riapertura and
 * forma_nella_sessione both look it up by the form parsed from the record's text.
 * selezione_nella_sessione works on its own, for a record that is only selected.
 */
#include "register/core/esito_riapertura.h"

#include <glib/gi18n.h>

#include <cstdlib>

#include "platform/core/testo.h"

namespace {

// Above this count the patient archive is taken for damaged, as everywhere
// the composer's patient list is loaded.
constexpr int MASSIMO_PAZIENTI = 100000;

// What each form switches on in the composer.
struct RiaperturaForma {
    Forma forma;
    bool via_orale;                        // every form but the sachets is taken by mouth
    bool eccipiente_qb;                    // decarboxylated capsules: "qb" of excipient
    // The composer toggle for this form, handed on as bottone_forma.
    const char* bottone;
};
// A form not listed here reopens with no button switched on and none of these session flags.
constexpr RiaperturaForma RIAPERTURE[] = {
    {Forma::cartine, false, false, "check_cartine"},
    {Forma::apribili, true, false, "check_apribili"},
    {Forma::capsule, true, true, "check_capsule"},
    // An open composer may show another form's button on: the oil's must be.
    {Forma::olio, true, false, "check_olio"},
};

// An empty optional also gives null, since it compares unequal to every listed form.
const RiaperturaForma* riapertura_di(std::optional<Forma> forma) {
    for (const RiaperturaForma& f : RIAPERTURE)
        if (forma == f.forma) return &f;
    return nullptr;
}

}  // namespace

void selezione_nella_sessione(const archivia& r, SessionePrescrizione& s) {
    copia_campo(s.DATA_PRIMA_PRESCRIZIONE, sizeof s.DATA_PRIMA_PRESCRIZIONE, r.data_prima_prescrizione);
    // An empty posology leaves the session's dose and frequency as they were, and any part that
    // comes back empty leaves its own session value.
    if (r.posologia_paziente[0]) {
        std::string quantita, frequenza;
        dividi_posologia(r.posologia_paziente, quantita, frequenza);
        if (!quantita.empty()) s.ricetta.posologia_quantita = quantita;
        if (!frequenza.empty()) s.ricetta.posologia_frequenza = frequenza;
    }
    // Form and route are overwritten even when the record's texts are empty.
    s.ricetta.forma_farmaceutica = r.forma_farmaceutica_paziente;
    s.ricetta.via_somministrazione = r.via_somministrazione;
}

bool pazienti_per_riapertura(int pazienti) { return pazienti >= 1 && pazienti <= MASSIMO_PAZIENTI; }

EsitoRiapertura esito_riapertura(const RegistrazioneRiaperta& r) {
    EsitoRiapertura e;
    // With zero patients, or more than MASSIMO_PAZIENTI, riapri stays false and every other field
    // keeps its default.
    if (!pazienti_per_riapertura(r.pazienti)) return e;
    e.riapri = true;
    // N_ only marks the text for translation; it is translated where it is shown.
    if (r.composer_aperto) e.messaggio = N_("Prescrizione è iconizzato");
    e.sostanze = r.tipo;
    const EccipienteRegistrato eccipiente = leggi_eccipiente(r.eccipiente.c_str());
    e.cifre_eccipiente = eccipiente.quantita;
    e.nome_eccipiente = eccipiente.nome;
    dividi_somministrazione(r.somministra.c_str(), e.dose, e.frequenza);
    e.forma = r.forma;
    e.totale = r.quantita;
    e.via = r.via;
    e.metodo = r.metodo;
    e.data_prima = r.data_prima;
    e.forma_nota = forma_da_testo(r.forma);
    // Only oil extracts carry the method into the combo.
    e.metodo_in_combo = e.forma_nota == Forma::olio;
    if (const RiaperturaForma* f = riapertura_di(e.forma_nota)) e.bottone_forma = f->bottone;
    // The amount per unit is computed only for forms that forma_a_unita accepts; atoi turns a
    // non-numeric dose or frequency into 0.
    if (forma_a_unita(r.forma))
        e.quantita_unita = quantita_per_unita(e.totale.c_str(), e.cifre_eccipiente.c_str(), std::atoi(e.dose.c_str()),
                                              std::atoi(e.frequenza.c_str()));
    // A patient no longer in the archive leaves position -1 and an empty code and label, so no
    // patient is selected.
    if (r.posizione_paziente >= 0) {
        e.posizione_paziente = r.posizione_paziente;
        e.codice_paziente = r.codice_paziente;
        e.etichetta_codice = "Codice paziente: " + r.codice_paziente;
    }
    return e;
}

void riapri_nella_sessione(const EsitoRiapertura& e, SessionePrescrizione& s) {
    // The plan's patient code is written only when the patient was found; otherwise the session
    // keeps its own.
    if (e.posizione_paziente >= 0)
        copia_campo(s.piano.codice_paziente, sizeof s.piano.codice_paziente, e.codice_paziente.c_str());
    copia_campo(s.Global_tipo, sizeof s.Global_tipo, e.sostanze.c_str());
    s.ricetta.nome_can = e.sostanze;
    s.ricetta.quantita_eccipiente = e.cifre_eccipiente;
    // The excipient figure also fills quantita_crt and both Global counts, whatever the form.
    s.ricetta.quantita_crt = e.cifre_eccipiente;
    copia_campo(s.Global_qt_ecp, sizeof s.Global_qt_ecp, e.cifre_eccipiente.c_str());
    s.ricetta.posologia_quantita = e.dose;
    s.ricetta.posologia_frequenza = e.frequenza;
    copia_campo(s.Global_ff, sizeof s.Global_ff, e.forma.c_str());
    s.ricetta.forma_farmaceutica = e.forma;
    copia_campo(s.DATA_PRIMA_PRESCRIZIONE, sizeof s.DATA_PRIMA_PRESCRIZIONE, e.data_prima.c_str());
    // For unit forms, forma_nella_sessione later replaces this total with the amount per unit.
    s.ricetta.quantita_cn = e.totale;
    s.ricetta.via_somministrazione = e.via;
    copia_campo(s.Global_qt_crt, sizeof s.Global_qt_crt, e.cifre_eccipiente.c_str());
    copia_campo(s.Global_ecp, sizeof s.Global_ecp, e.nome_eccipiente.c_str());
    copia_campo(s.BUFFER_ECCIPIENTE, sizeof s.BUFFER_ECCIPIENTE, e.nome_eccipiente.c_str());
    s.ricetta.eccipiente = e.nome_eccipiente;
    s.Salva_prescrizione = 1;
}

void metodo_nella_sessione(const EsitoRiapertura& e, SessionePrescrizione& s) {
    // For any other form, ricetta.metodo keeps the session's value.
    if (e.metodo_in_combo) s.ricetta.metodo = e.metodo;
}

void forma_nella_sessione(const EsitoRiapertura& e, SessionePrescrizione& s) {
    // Done before the form lookup, so a computed amount per unit applies even to a form missing
    // from RIAPERTURE.
    if (e.quantita_unita) s.ricetta.quantita_cn = *e.quantita_unita;
    const RiaperturaForma* f = riapertura_di(e.forma_nota);
    if (!f) return;
    // Only capsules have eccipiente_qb set, so only they replace the excipient amount with "qb".
    if (f->eccipiente_qb) s.ricetta.quantita_eccipiente = "qb";
    s.forma_selezionata = f->forma;
    // Sachets do not set this flag, so they keep whatever Via_Orale already held.
    if (f->via_orale) s.Via_Orale = 1;
}

DatiRiapertura dati_anteprima_riapertura(const EsitoRiapertura& e, const std::string& motivo, int capsule) {
    DatiRiapertura d;
    d.forma = e.forma;
    d.sostanze = e.sostanze;
    d.unita = e.cifre_eccipiente;
    d.dose = e.dose;
    d.frequenza = e.frequenza;
    d.via = e.via;
    d.motivo = motivo;
    d.eccipiente = e.nome_eccipiente;
    d.metodo = e.metodo;
    d.capsule = capsule;
    if (e.quantita_unita) d.quantita = *e.quantita_unita;
    // For oil, the preview shows the record's total even when a per-unit amount was computed.
    if (e.forma_nota == Forma::olio) d.quantita = e.totale;
    return d;
}
