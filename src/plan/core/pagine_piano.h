// What the composer's page switch computes for the plan and pilot pages: the
// reason printed with the prescription, the plan's validity as a word and in
// days, and the dose texts of the pilot form. Plain values in and out.
#pragma once

#include <optional>
#include <string>

#include "plan/core/stato_piano.h"

// The reason of the ticked "Impiego" statement; "" when none is ticked, so a
// reason chosen for one patient never stays on the next prescription.
const char* motivo_da_impiego(const FlagPiano& flag);

// The validity word of a plan of `mesi` months ("Uno" ... "Sei"); nothing
// outside 1-6 (the word then stays as it was).
std::optional<std::string> parola_validita(int mesi);
// The days of a validity word, ignoring case ("tre" -> "90"); nothing for
// any other text.
std::optional<std::string> giorni_da_parola(const char* parola);

// The unit forms are taken by the unit; every other form by the drop.
bool forma_a_dose_unitaria(const char* forma);

// What the dose texts are made of (the composer's texts as they stand).
struct DatiDose {
    const char* posologia_quantita = nullptr;  // drops or units per administration
    const char* posologia_frequenza = nullptr; // administrations per day, as typed
    const char* quantita_cn = nullptr;         // grams per unit; null when absent (then 0)
    const char* forma = nullptr;               // Global_ff
    float mg_giorno = 0;                       // calcola_mg_goccia()
};
struct TestiDose {
    std::string dose_die;  // pp_dose_die
    std::string modalita;  // pp_modalita
};
// The daily dose and the way of taking it. Numbers are written with two
// decimals after a comma, whatever the locale. A unit form's daily dose is the grams per
// unit times units per administration times administrations per day, also
// for a fractional frequency (1,5 times 0,5 g is g 0.75).
TestiDose testi_dose(const DatiDose& d);
