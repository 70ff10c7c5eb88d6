#include "plan/core/stato_piano.h"

StatoPiano& stato_piano_scrivibile()
{
    static StatoPiano stato;
    return stato;
}

void azzera_stato_piano()
{
    StatoPiano& s = stato_piano_scrivibile();
    const StatoPiano nuovo;
    s.piano = nuovo.piano;
    s.pilota = nuovo.pilota;
    s.testi = nuovo.testi;
    s.paziente_mancante = false;
    s.Prima_prescrizione = 0;
}
