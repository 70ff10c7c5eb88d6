// The four form buttons of the composer act as one choice. What pressing one
// does is decided here, from the buttons' states alone, so that it does not
// hang on the order in which GTK runs the handlers of the buttons it switches.
#pragma once

#include <array>
#include <optional>

#include "composer/core/forma_farmaceutica.h"
#include "composer/core/prescrizione.h"

// One flag per form, indexed by the value of Forma.
using PulsantiForma = std::array<bool, 4>;

inline constexpr std::size_t indice(Forma forma) { return static_cast<std::size_t>(forma); }

// What the window does after a form button was toggled, in this order:
// switch off `spegni` (their own handlers kept out of it), switch inhalation
// off and oral on as asked (the route handlers run as usual), set capsule_qt
// sensitive or not, give the focus to the substance search.
struct EsitoForma {
    std::optional<Forma> forma;  // the form chosen, into the record's text and Global_ff; none when the button went off
    Forma selezionata;           // the form whose flag stands afterwards
    PulsantiForma spegni{};      // the other form buttons that were on
    bool spegni_inalatoria = false;  // the oil extract and the decarboxylated capsules cannot be inhaled
    bool accendi_orale = false;      // the oil extract puts the route back to oral
    std::optional<bool> capsule_sensibile;
    bool fuoco_ricerca = false;
    // The last button on was switched off by hand: a prescription has
    // exactly one form, so it goes on again, with a beep, and nothing else changes.
    bool riaccendi = false;
};

// `premuto` was toggled; `accesi` are the four buttons as they are now (the
// pressed one included, in its new state).
EsitoForma premi_forma(Forma premuto, const PulsantiForma& accesi);

// The state part of an outcome: the form's text, its copy and the flag.
void scrivi_forma(SessionePrescrizione& sessione, const EsitoForma& esito);
