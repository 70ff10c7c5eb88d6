// Arithmetic of the THC and drops calculator, in single precision as the
// calculator has always worked.
#pragma once

#include <optional>
#include <string>

// A concentration of THC per gram of oil turned into one per millilitre
// (`da_grammo_a_ml`: y = x × density) or back (y = x ÷ density). No result
// when going back with a density that makes d × 1000 zero.
std::optional<float> converti_concentrazione(float concentrazione, float densita, bool da_grammo_a_ml);

// Milligrams of THC in one drop: mg per gram ÷ drops per gram; no result
// with 0 drops per gram.
std::optional<float> thc_per_goccia(float mg_per_grammo, float gocce_per_grammo);

// A result as the calculator shows it, with a printf format such as "%5.3f"
// or "%3.2f": always with a full stop as decimal point, whatever the locale
// (every number entry of the program reads both the full stop and the comma).
std::string testo_risultato(float valore, const char* formato);

// The six entries as the window opens, and as "Pulisci" puts them back: a
// reset that brings other values (another drop count, another separator)
// would make the same input give two results. Numbers carry the full stop,
// the separator of every result the window writes (testo_risultato).
struct ValoreIniziale {
    const char* entry;
    const char* testo;
};
// The density and the drops per gram are the composer's own figures
// (DENSITA_OLIO, GOCCE_PER_GRAMMO in totali.h), so both give one dose per drop.
inline constexpr ValoreIniziale VALORI_CONVERTITORE[] = {
    {"entry1", "0.92"}, {"entry2", " "}, {"entry3", ""}, {"entry4", "28"}, {"entry5", " "}, {"entry6", ""},
};

// What "Converti" and "THC x goccia" show, from the entries' texts. With
// `errore` (the untranslated message) every result is cleared, so no result
// of an earlier conversion stays beside values it does not come from.
// Otherwise `convertito` goes to the converted concentration (entry3),
// `mg_per_grammo` to "Mg di THC in 1g" (entry5): the concentration per gram
// of oil, the one typed from mg/g to mg/ml, the converted one from mg/ml to
// mg/g; and `per_goccia` (entry6) is that figure over the drops per gram.
struct EsitoConvertitore {
    const char* errore = nullptr;
    std::string convertito, mg_per_grammo, per_goccia;
};
EsitoConvertitore converti_e_goccia(const char* densita, const char* concentrazione, const char* gocce,
                                    bool da_grammo_a_ml);
// "THC x goccia" alone: mg per gram over drops per gram (entry3 and entry5 untouched).
EsitoConvertitore solo_goccia(const char* mg_per_grammo, const char* gocce);
