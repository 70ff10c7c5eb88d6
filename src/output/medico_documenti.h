// The default doctor's letterhead and stamp fields, copied the same way into
// every document that carries them.
#pragma once

#include <string>

#include "archive/core/archivi.h"

namespace medico_documenti {
// A text field of a page's data: a pointer keeps null (the page reads it as
// the empty text), a string takes the empty text for null.
inline void assegna(const char*& campo, const char* testo) { campo = testo; }
inline void assegna(std::string& campo, const char* testo) { campo = testo ? testo : ""; }
}  // namespace medico_documenti

// Copies the default doctor's name, address, ENPAM code and telephone into the
// `medico_*` fields of a page's data.
template <class Dati>
void copia_medico_predefinito(Dati& d) {
    using medico_documenti::assegna;
    const MedicoPredefinito& m = medico_predefinito();
    assegna(d.medico_nome, m.Nome_start);
    assegna(d.medico_cognome, m.Cognome_start);
    assegna(d.medico_indirizzo, m.Indi_start);
    assegna(d.medico_cap, m.Codr_start);
    assegna(d.medico_citta, m.City_start);
    assegna(d.medico_prov, m.Prov_start);
    assegna(d.medico_enpam, m.Enpam_start);
    assegna(d.medico_tel, m.Tel_start);
}
