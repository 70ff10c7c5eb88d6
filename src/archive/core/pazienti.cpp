// Patients ("pazienti.bin").
#include "archive/core/archivi.h"
#include "archive/core/archivi_interni.h"
#include "archive/core/ordina.h"

using namespace archivi_interni;

// The patient stays stored even when the re-sort fails, which is what AGGIUNTA_NON_ORDINATA
// reports.
EsitoAggiunta paziente_aggiungi(const scheda& paziente) {
    if (!aggiungi_in_coda(FILE_PAZIENTI, [&](FILE* f) { return scrivi_record(f, paziente); }))
        return AGGIUNTA_FALLITA;
    if (elementi_file(FILE_PAZIENTI) > 1 && !struct_order(FILE_PAZIENTI)) return AGGIUNTA_NON_ORDINATA;
    return AGGIUNTA_ORDINATA;
}

bool paziente_modifica(int indice, const scheda& modifiche) {
    bool completo = false;
    Vettore<scheda> pazienti = leggi_archivio<scheda>(FILE_PAZIENTI, &completo);
    // Never rewrites from a partial read, which would lose the records after it.
    if (!completo || indice < 0 || indice >= static_cast<int>(pazienti.size())) return false;
    unisci_modifiche(pazienti[indice], modifiche);
    if (!riscrivi_file(FILE_PAZIENTI, [&](FILE* f) { return scrivi_n(f, pazienti.data(), pazienti.size()); }))
        return false;
    // Re-sorted because the changed record's key may have moved; a failed sort still returns true,
    // since the change is already written.
    if (pazienti.size() != 1) struct_order(FILE_PAZIENTI);
    return true;
}

bool paziente_elimina(int indice) {
    bool completo = false;
    const Vettore<scheda> pazienti = leggi_archivio<scheda>(FILE_PAZIENTI, &completo);
    if (!completo || indice < 0 || indice >= static_cast<int>(pazienti.size())) return false;
    return riscrivi_file(
        FILE_PAZIENTI,
        [&](FILE* f) {
            // Writes the records before indice, then those after it, leaving out that one.
            return scrivi_n(f, pazienti.data(), indice) &&
                   scrivi_n(f, pazienti.data() + indice + 1, pazienti.size() - indice - 1);
        },
        FILE_PAZIENTI_TMP);
}
