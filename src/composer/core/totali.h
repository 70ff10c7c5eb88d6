// Totals and dosing of the composer.
#pragma once

#include <optional>
#include <string>

inline constexpr int GIORNI_RICETTA = 30;         // a prescription covers 30 days
// Drops of an oil extract: 28 drops per gram of oil, and 0,92 g of oil in a
// millilitre. The calculator starts from the same two figures, so a dose per
// drop is the same number in the composer, the documents and the calculator.
inline constexpr int GOCCE_PER_GRAMMO = 28;
inline constexpr double DENSITA_OLIO = 0.92;  // g/ml
inline constexpr int MILLIGRAMMI_PER_GRAMMO = 1000;

// The texts of `totale_cannabis` and, for decarboxylated capsules, of
// `capsule_qt`, both "%.2f" with a full stop whatever the locale (the integer
// part read back from `capsule_qt` is the same with either separator).
struct Totali {
    std::string totale;
    std::optional<std::string> capsule;
};

// The three numbers of a unit form (sachets, both kinds of capsule), one
// consistent set: the grams of cannabis in one unit, the number of units and
// the grams in all, always units × grams per unit. The number of units is
// the count the doctor typed for sachets and opening capsules (the N° entry,
// whatever posology and frequency say), and for decarboxylated capsules the
// whole capsules that cover the thirty days, posology × frequency × 30
// rounded up. Posology and frequency never change the total by themselves.
struct DoseUnitaria {
    double grammi_unita = 0;
    int unita = 0;
    double totale = 0;
};
DoseUnitaria dose_unitaria(const char* posologia, const char* frequenza, const char* forma, double grammi_unita,
                           const char* numero);
// Whole capsules for thirty days of posology × frequency; 0 when that is not above 0.
int capsule_per_trenta_giorni(double posologia, double frequenza);

// From the posology and frequency texts, the form (Global_ff), the grams of
// the substances and the number of sachets or opening capsules as typed:
// for the unit forms the total of dose_unitaria (and, for decarboxylated
// capsules, their number); for the oil the grams of the substances.
Totali calcola_totali(const char* posologia, const char* frequenza, const char* forma, double grammi,
                      const char* numero);

// Milligrams of cannabis per day of an oil extract taken in drops, from
// `ricetta` and the recorded substances; 0 when a needed field is absent or
// the excipient's millilitres are not above 0. The preparation gives
// ml × DENSITA_OLIO × GOCCE_PER_GRAMMO drops. Computed in single precision
// (only frequency × posology in double).
float calcola_mg_goccia();
