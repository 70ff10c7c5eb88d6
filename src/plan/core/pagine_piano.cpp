/*
 * Turns the plan's flags and the composer's texts into the strings of the plan and pilot forms:
 * the reason taken from the ticked "Impiego" flag, the validity as a word and as days, and the
 * dose texts. Each function takes plain values and returns either a static string or a new one,
 * and a null text is read as "".
 */
#include "plan/core/pagine_piano.h"

#include <glib.h>

#include <cstring>

#include "platform/core/testo.h"
#include "composer/core/forma_farmaceutica.h"
#include "composer/core/numeri.h"
#include "composer/core/quantita.h"

namespace {

// Kept in parallel with GIORNI: index i stands for i+1 months, so the two tables must stay in the
// same order. For example, 3 months is index 2, "Tre", which maps to "90".
constexpr const char* PAROLE_VALIDITA[] = {"Uno", "Due", "Tre", "Quattro", "Cinque", "Sei"};
constexpr const char* GIORNI[] = {"30", "60", "90", "120", "150", "180"};

// Makes every null text read as "", so formatting and comparisons never receive null.
const char* t(const char* testo) { return testo ? testo : ""; }

}  // namespace

// Neuropathic is tested first, so it prevails over the other two.
const char* motivo_da_impiego(const FlagPiano& f) {
    // The three exclude each other; should more be set, the last one wins.
    if (f.Rid_Dolore_Neuropatico) return "\n Riduzione del dolore neuropatico NRS ≥ 5";
    if (f.Rid_Dolore_Spasticita) return "\n Riduzione del dolore associato a spasticità refrattaria\n ad altri trattameti NRS ≥ 5";
    if (f.Rid_Dolore_Cronico) return "\n Riduzione del dolore cronico refrattario\nalle terapie farmacologiche convenzionali";
    return "";
}

// For example, mesi 3 gives PAROLE_VALIDITA[2], "Tre"; 0 and 7 give nothing.
std::optional<std::string> parola_validita(int mesi) {
    if (mesi < 1 || mesi > 6) return std::nullopt;
    return PAROLE_VALIDITA[mesi - 1];
}

// The comparison is ASCII and ignores case, so "TRE" matches index 2 and returns "90".
std::optional<std::string> giorni_da_parola(const char* parola) {
    if (!parola) return std::nullopt;
    for (int i = 0; i < 6; ++i)
        if (g_ascii_strcasecmp(parola, PAROLE_VALIDITA[i]) == 0) return GIORNI[i];
    return std::nullopt;
}

bool forma_a_dose_unitaria(const char* forma) {
    return forma_a_unita(t(forma));
}

// Worked example for a unit form with p 2, f 3 and q 0,5: the daily amount is 2×0,5×3, giving "g
// 3,00", and the way of taking it is "g 1,00 3 volte". A null quantita_cn makes q 0, which zeroes
// every gram figure. For a drop form with p 5 and f 2, the quantity is "10,00 gocce".
TestiDose testi_dose(const DatiDose& d) {
    // Single precision, as the form has always been computed.
    const float p = static_cast<float>(numero_da_testo(d.posologia_quantita));
    const float f = static_cast<float>(numero_da_testo(d.posologia_frequenza));
    const float q = d.quantita_cn ? static_cast<float>(somma_quantita_testo(d.quantita_cn)) : 0.0f;
    const bool unitaria = forma_a_dose_unitaria(d.forma);
    // The plural is used only above 1, so 1 and 0,5 take "volta" while 1,5 takes "volte".
    const char* volte = f > 1 ? "volte" : "volta";
    TestiDose testi;
    std::string quantita;
    if (unitaria) {
        quantita = "g " + numero_documento(p * q * f, 2);
        testi.modalita = formato_testo("Somministra g %s %s %s al giorno", numero_documento(p * q, 2).c_str(),
                                       virgola_decimale(t(d.posologia_frequenza)).c_str(), volte);
    } else {
        const char* gocce = p > 1 ? "gocce" : "goccia";
        quantita = numero_documento(p * f, 2) + " " + gocce;
        testi.modalita = formato_testo("Somministra %s %s %s %s al giorno", t(d.posologia_quantita), gocce,
                                 t(d.posologia_frequenza), volte);
    }
    // Only oil shows the quantity with its milligrams, as in "10,00 gocce = 25,00 mg". Every other
    // form, drop forms included, shows the gram product p×q×f.
    if (forma_da_testo(t(d.forma)) == Forma::olio)
        testi.dose_die = quantita + " = " + numero_documento(d.mg_giorno, 2) + " mg";
    else
        testi.dose_die = "g " + numero_documento(p * q * f, 2);
    return testi;
}
