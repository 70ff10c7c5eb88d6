// The doctor whose stamp the document tests and benchmarks print: one set of
// values, so a page's expected texts and its measured cost speak of the same
// doctor. Any document data with the eight stamp members takes it.
#pragma once

template <class Dati>
void timbro_di_prova(Dati& d) {
    d.medico_nome = "Anna";
    d.medico_cognome = "Verdi";
    d.medico_indirizzo = "Via Dante 3";
    d.medico_cap = "40100";
    d.medico_citta = "Bologna";
    d.medico_prov = "BO";
    d.medico_enpam = "ENP77";
    d.medico_tel = "051123456";
}
