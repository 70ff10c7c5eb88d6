// The default doctor of a test, written whole through the archive layer.
#pragma once

#include <array>

#include "archive/core/archivi.h"
#include "platform/core/testo.h"

// Writes the doctor of the twelve texts, in the card's order (nome, cognome,
// indirizzo, citta, prov, cap, tel, enpam, email, centro_pres, azienda_san,
// special), as the default doctor; what medico_scrivi_default returns.
inline int scrivi_medico_di_prova(const std::array<const char*, 12>& campi) {
    card m{};
    char* destinazioni[12] = {m.nome, m.cognome, m.indirizzo, m.citta, m.prov, m.cap,
                              m.tel, m.enpam, m.email, m.centro_pres, m.azienda_san, m.special};
    for (int i = 0; i < 12; ++i) copia_campo(destinazioni[i], 60, campi[i]);
    return medico_scrivi_default(&m);
}
