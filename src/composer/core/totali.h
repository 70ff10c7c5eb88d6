// Totals and dosing of the composer.
#pragma once

#include <optional>
#include <string>

inline constexpr int GIORNI_RICETTA = 30;         // a prescription covers 30 days
inline constexpr int GOCCE_PER_ML = 28;           // an oil extract gives 28 drops per millilitre
inline constexpr int MILLIGRAMMI_PER_GRAMMO = 1000;

// The texts of `totale_cannabis` and, for decarboxylated capsules, of
// `capsule_qt`, both "%.2f" with a full stop whatever the locale (the integer
// part read back from `capsule_qt` is the same with either separator).
struct Totali {
    std::string totale;
    std::optional<std::string> capsule;
};

// From the posology and frequency texts, the form (Global_ff), the grams of
// the substances and the number of sachets or opening capsules as typed:
// sachets and opening capsules p × t × f × n; decarboxylated capsules
// p × t × f × 30 with p × f × 30 capsules; any other form t. In double precision.
Totali calcola_totali(const char* posologia, const char* frequenza, const char* forma, double grammi,
                      const char* numero);

// Milligrams of cannabis per day of an oil extract taken in drops, from
// `ricetta` and the recorded substances; 0 when a needed field is absent or
// the excipient's millilitres are not above 0. Computed in single precision
// as the documents have always printed it (only frequency × posology in double).
float calcola_mg_goccia();
