// What a composed prescription must hold before it is written anywhere: the
// register ("Salva") and the prescription document check it the same way.
#pragma once

#include <optional>
#include <string>

// The composer's texts the check reads; a null text counts as empty.
struct DatiControllo {
    const char* data_prescrizione;  // entry_data_sys2
    const char* posologia;          // posologia_quantita of the prescription
    const char* frequenza;          // posologia_frequenza
    const char* forma;              // Global_ff
    const char* unita;              // capsule_qt: sachets or capsules, for the forms counted in units
};

// Nothing when the prescription may be written; otherwise the one message to
// show (translated), the first fault found: the prescription date must be a
// real calendar date (errore_data), the posology and the frequency positive
// numbers, and the number of units of "Cartine", "Capsule apribili" and
// "Capsule decarbossilate" a positive number.
std::optional<std::string> errore_prescrizione(const DatiControllo& dati);

// Limits beyond which a dose is unusual enough to be confirmed before it is
// saved or printed: a typing slip (a zero too many, drops for grams) is
// caught before it reaches a pharmacist.
inline constexpr double MASSIMO_GRAMMI_MESE = 30;     // cannabis in one prescription (30 days)
inline constexpr double MASSIMO_GOCCE_DOSE = 100;     // drops of oil in one intake
inline constexpr double MASSIMO_UNITA_DOSE = 10;      // sachets or capsules in one intake
inline constexpr double MASSIMO_DOSI_GIORNO = 10;     // intakes in a day

struct DatiDoseControllo {
    const char* forma;      // Global_ff
    const char* posologia;  // drops or units per intake
    const char* frequenza;  // intakes per day
    const char* totale;     // totale_cannabis: the grams the prescription dispenses
};
// Nothing for a usual dose; otherwise why it is unusual (translated), for
// the question "Dose insolitamente alta: confermi?".
std::optional<std::string> dose_insolita(const DatiDoseControllo& dati);
