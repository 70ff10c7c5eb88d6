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
