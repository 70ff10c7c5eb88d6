// The default doctor's letterhead and stamp fields, copied the same way into
// every document that carries them.
#pragma once

#include "archive/core/archivi.h"

// Copies the default doctor's name, address, ENPAM code and telephone into the
// `medico_*` fields of a page's data (null fields stay null: the page reads a
// null text as the empty text).
template <class Dati>
void copia_medico_predefinito(Dati& d) {
    d.medico_nome = Nome_start;
    d.medico_cognome = Cognome_start;
    d.medico_indirizzo = Indi_start;
    d.medico_cap = Codr_start;
    d.medico_citta = City_start;
    d.medico_prov = Prov_start;
    d.medico_enpam = Enpam_start;
    d.medico_tel = Tel_start;
}
