/*
 * Turns the posology, frequency, form and grams of a prescription into the printed totals and the
 * daily dose of an oil taken in drops. dose_unitaria picks the number of units by form:
 * decarboxylated capsules derive it from posology × frequency over thirty days, and forms whose
 * description sets numero_a_parte take the typed count. calcola_totali formats that product with
 * two decimals, or just the grams for a form that forma_a_unita refuses. calcola_mg_goccia works
 * only from the shared session and the recorded substances.
 */
#include "composer/core/totali.h"

#include <glib.h>

#include <cmath>
#include <cstring>

#include "composer/core/numeri.h"
#include "composer/core/prescrizione.h"
#include "composer/core/quantita.h"

namespace {

std::string due_decimali(double valore)
{
    // g_ascii_formatd writes a full stop whatever the locale.
    char testo[G_ASCII_DTOSTR_BUF_SIZE];
    g_ascii_formatd(testo, sizeof testo, "%.2f", valore);
    return std::string(testo, strnlen(testo, 31));
}

// The whole number of units a typed count holds; 0 without one.
int intero_positivo(const char* testo)
{
    const double n = numero_da_testo(testo);
    // Truncates: a parsed 2.7 gives 2, and anything below 1 or from 1e6 up gives 0, so the total
    // becomes 0 too.
    return n >= 1 && n < 1e6 ? static_cast<int>(n) : 0;
}

}  // namespace

int capsule_per_trenta_giorni(double posologia, double frequenza)
{
    const double capsule = posologia * frequenza * GIORNI_RICETTA;
    // The negated test also sends a NaN product to 0.
    if (!(capsule > 0)) return 0;
    // Whole capsules that cover the thirty days; the margin keeps 0,1 × 3 × 30
    // at 9 when the product lands a hair above it.
    return static_cast<int>(std::ceil(capsule - 1e-9));
}

DoseUnitaria dose_unitaria(const char* posologia, const char* frequenza, const char* forma, double grammi,
                           const char* numero)
{
    DoseUnitaria d;
    d.grammi_unita = grammi;
    const std::optional<Forma> f = forma_da_testo(forma);
    // An unrecognised form leaves f empty, and a form that is neither capsules nor numero_a_parte
    // keeps unita at 0, so the total is 0.
    if (f == Forma::capsule)
        d.unita = capsule_per_trenta_giorni(numero_da_testo(posologia), numero_da_testo(frequenza));
    else if (f && descrizione(*f).numero_a_parte)
        d.unita = intero_positivo(numero);
    d.totale = d.grammi_unita * d.unita;
    return d;
}

Totali calcola_totali(const char* posologia, const char* frequenza, const char* forma, double grammi,
                      const char* numero)
{
    Totali totali;
    // A null form is read as "".
    if (!forma_a_unita(forma ? forma : "")) {
        totali.totale = due_decimali(grammi);
        return totali;
    }
    const DoseUnitaria d = dose_unitaria(posologia, frequenza, forma, grammi, numero);
    totali.totale = due_decimali(d.totale);
    // A count of 9 capsules becomes "9.00".
    if (forma_da_testo(forma) == Forma::capsule) totali.capsule = due_decimali(d.unita);
    return totali;
}

float calcola_mg_goccia()
{
    const SessionePrescrizione& s = sessione_prescrizione();
    if (!s.ricetta.quantita_cn || !s.ricetta.quantita_eccipiente || !s.ricetta.posologia_quantita ||
        !s.ricetta.posologia_frequenza)
        return 0;
    // Example: 1 g of substances in 10 ml gives 10 × 0.92 × 28 = 257.6 drops and about 3.88 mg per
    // drop; frequency 3 × posology 5 = 15 drops a day gives about 58.2 mg.
    const float grammi = static_cast<float>(totale_quantita_sostanze_ricetta());
    const float millilitri = static_cast<float>(numero_da_testo(s.ricetta.quantita_eccipiente->c_str()));
    if (!(millilitri > 0)) return 0;
    const float gocce = millilitri * static_cast<float>(DENSITA_OLIO) * GOCCE_PER_GRAMMO;
    const float mg_goccia = grammi / gocce * MILLIGRAMMI_PER_GRAMMO;
    const double gocce_al_giorno =
        numero_da_testo(s.ricetta.posologia_frequenza->c_str()) * numero_da_testo(s.ricetta.posologia_quantita->c_str());
    return static_cast<float>(gocce_al_giorno) * mg_goccia;
}
