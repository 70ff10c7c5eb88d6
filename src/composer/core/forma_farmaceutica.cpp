/*
 * Looks up rows of the FORME table, by form or by exact name, with a linear scan.
 */
#include "composer/core/forma_farmaceutica.h"

const DescrizioneForma& descrizione(Forma forma)
{
    for (const DescrizioneForma& d : FORME)
        if (d.forma == forma) return d;
    return FORME[0];  // not reached: every form has its row
}

const DescrizioneForma* descrizione_da_testo(std::string_view nome)
{
    // Exact comparison: different case or an added blank gives no row.
    for (const DescrizioneForma& d : FORME)
        if (nome == d.nome) return &d;
    return nullptr;
}

std::optional<Forma> forma_da_testo(std::string_view nome)
{
    const DescrizioneForma* d = descrizione_da_testo(nome);
    return d ? std::optional<Forma>(d->forma) : std::nullopt;
}
