/*
 * Checks a composed prescription and returns the first fault found as one translated message, or
 * nothing. errore_composizione looks for the missing parts, errore_prescrizione for a bad date or
 * bad numbers, and dose_insolita for amounts above the header's limits; all read a null text as
 * empty through o_vuoto. Each runs its checks in a fixed order and stops at the first that fails.
 */
#include "composer/core/controllo.h"

#include <glib/gi18n.h>

#include <cstring>

#include "app/core/date.h"
#include "composer/core/numeri.h"
#include "composer/core/prescrizione.h"
#include "composer/core/numeri.h"
#include "composer/core/quantita.h"

namespace {

const char* o_vuoto(const char* t) { return t ? t : ""; }

bool a_unita(const char* forma) { return forma_a_unita(o_vuoto(forma)); }

// Only blanks and tabs count as empty; a newline or any other character makes the text non-empty.
bool vuoto(const char* t)
{
    for (const char* c = o_vuoto(t); *c; ++c)
        if (*c != ' ' && *c != '\t') return false;
    return true;
}

}  // namespace

bool posologia_valida(const char* testo)
{
    const char* c = o_vuoto(testo);
    while (*c == ' ' || *c == '\t') ++c;
    const char* inizio = c;
    bool separatore = false;
    // Digits with at most one comma or point: a second separator ends the scan. "2 gocce" leaves
    // "2" followed by a blank and is accepted if quantita_valida accepts "2"; "gocce" scans
    // nothing, and "2,5,1" stops on a comma that is no blank, so both are refused.
    for (; (*c >= '0' && *c <= '9') || ((*c == ',' || *c == '.') && !separatore); ++c)
        separatore = separatore || *c == ',' || *c == '.';
    if (c == inizio || (*c != '\0' && *c != ' ' && *c != '\t')) return false;
    return quantita_valida(std::string(inizio, c).c_str());
}

std::optional<std::string> errore_composizione(const DatiComposizione& d)
{
    if (!forma_da_testo(d.forma)) return std::string(_("Scegli la forma farmaceutica"));
    // A record of "FM2 0.00 g" or of no substance at all is no prescription.
    if (vuoto(d.sostanze) || !(d.grammi > 0) || !(numero_da_testo(d.totale) > 0))
        return std::string(_("Manca la quantità di cannabis: inserisci la sostanza con i suoi grammi"));
    if (vuoto(d.codice_paziente)) return std::string(_("Scegli il paziente"));
    if (vuoto(d.medico)) return std::string(_("Imposta il medico predefinito"));
    return std::nullopt;
}

std::optional<std::string> errore_prescrizione(const DatiControllo& d) {
    // The unit count is asked only of unit-dose forms, so oil and a name that is none of the four
    // skip it.
    if (auto errore = errore_data(d.data_prescrizione)) return errore;
    // A posology of 0 (or of letters) prints "0 gocce" and divides by zero
    // on the document: refused like a quantity.
    if (!posologia_valida(d.posologia))
        return std::string(_("Posologia: scrivi prima un numero maggiore di zero, poi se vuoi le parole (\"2 gocce in poca acqua\")"));
    if (!quantita_valida(d.frequenza))
        return std::string(_("Posologia e frequenza devono essere numeri maggiori di zero"));
    if (a_unita(d.forma) && !quantita_valida(d.unita))
        return std::string(_("Il numero di capsule o cartine deve essere un numero maggiore di zero"));
    return std::nullopt;
}

std::optional<std::string> dose_insolita(const DatiDoseControllo& d) {
    const double posologia = numero_da_testo(d.posologia);
    const double frequenza = numero_da_testo(d.frequenza);
    const double totale = numero_da_testo(d.totale);
    const bool unita = a_unita(d.forma);
    const bool olio = forma_da_testo(o_vuoto(d.forma)) == Forma::olio;
    // N_ only marks the formats; they are translated here, when the message is built, and both
    // numbers are written as the documents write quantities.
    auto motivo = [](const char* formato, double valore, double limite) {
        g_autofree gchar* t = g_strdup_printf(_(formato), quantita_documento(valore).c_str(),
                                              quantita_documento(limite).c_str());
        return std::string(t);
    };
    // Only one reason is returned, in this order; 40 g with 12 intakes a day reports the grams
    // alone. Every limit is strict, so exactly 30 g passes.
    if (totale > MASSIMO_GRAMMI_MESE)
        return motivo(N_("%s g di cannabis in una prescrizione (di solito non più di %s g al mese)"), totale,
                      MASSIMO_GRAMMI_MESE);
    // The drops limit applies only to oil and the units limit only to unit forms, so a name that
    // is none of the four skips both.
    if (olio && posologia > MASSIMO_GOCCE_DOSE)
        return motivo(N_("%s gocce a dose (di solito non più di %s)"), posologia, MASSIMO_GOCCE_DOSE);
    if (unita && posologia > MASSIMO_UNITA_DOSE)
        return motivo(N_("%s unità a dose (di solito non più di %s)"), posologia, MASSIMO_UNITA_DOSE);
    if (frequenza > MASSIMO_DOSI_GIORNO)
        return motivo(N_("%s somministrazioni al giorno (di solito non più di %s)"), frequenza, MASSIMO_DOSI_GIORNO);
    return std::nullopt;
}
