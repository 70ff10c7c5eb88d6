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
// real calendar date (errore_data), the posology a positive number, alone or
// followed by words ("2 gocce in mezzo bicchiere d'acqua"), the frequency a
// positive number, and the number of units of "Cartine", "Capsule apribili"
// and "Capsule decarbossilate" a positive number.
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
// A posology as the doctor may write it: a positive number (one decimal
// comma or point at most), then nothing or a blank and any words.
bool posologia_valida(const char* testo);

// Whom and what the prescription is for; a null text counts as empty.
struct DatiComposizione {
    const char* forma;            // Global_ff: one of the four forms
    const char* sostanze;         // the substance name(s) the register and the documents take
    double grammi;                // grams of cannabis of the substances entered
    const char* totale;           // totale_cannabis: what the prescription dispenses
    const char* codice_paziente;  // the chosen patient's code
    const char* medico;           // the default doctor's name and surname
};

// Nothing when the prescription is whole; otherwise the first missing part's
// message (translated): no form, no substance or a zero or missing amount of
// cannabis, no patient, no default doctor. A half-made prescription is never
// saved nor printed.
std::optional<std::string> errore_composizione(const DatiComposizione& dati);
