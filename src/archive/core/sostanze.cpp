// Substances ("sostanze.bin"): every change is followed by the sort, which
// also cleans the archive of damaged records.
#include "archive/core/archivi.h"
#include "archive/core/archivi_interni.h"
#include "archive/core/ordina.h"

using namespace archivi_interni;

namespace {

mt_prima nuova_sostanza(const char* nome, int eccipiente) {
    mt_prima s{};
    imposta_campo(s.nome, nome);
    imposta_campo(s.eccipiente, eccipiente ? "1" : "0");
    return s;
}

}  // namespace

EsitoAggiunta sostanza_aggiungi(const char* nome, int eccipiente) {
    if (!nome || !*nome) return AGGIUNTA_FALLITA;
    const mt_prima s = nuova_sostanza(nome, eccipiente);
    if (!aggiungi_in_coda(FILE_SOSTANZE, [&](FILE* f) { return scrivi_record(f, s); })) return AGGIUNTA_FALLITA;
    // With a valid name there is a record to keep, so the sort must rewrite;
    // an invalid name alone leaves nothing to sort, by design.
    if (!ordina_sostanze() && nome_valido(s.nome)) return AGGIUNTA_NON_ORDINATA;
    return AGGIUNTA_ORDINATA;
}

bool sostanza_modifica(int indice, const char* nome, int eccipiente) {
    {
        Flusso prova(FILE_SOSTANZE, "rb");
        if (!prova) return false;
    }
    bool completo = false;
    Vettore<mt_prima> sostanze = leggi_archivio<mt_prima>(FILE_SOSTANZE, &completo);
    if (!completo) return false;
    if (!sostanze.empty()) {
        if (indice < 0 || indice >= static_cast<int>(sostanze.size())) return false;
        sostanze[indice] = nuova_sostanza(nome, eccipiente);
    }
    // With no record the archive is created empty.
    if (!riscrivi_file(FILE_SOSTANZE, [&](FILE* f) { return scrivi_n(f, sostanze.data(), sostanze.size()); }))
        return false;
    ordina_sostanze();
    return true;
}

bool sostanza_elimina(int indice) {
    bool completo = false;
    const Vettore<mt_prima> sostanze = leggi_archivio<mt_prima>(FILE_SOSTANZE, &completo);
    if (!completo || indice < 0 || indice >= static_cast<int>(sostanze.size())) return false;
    const bool scritto = riscrivi_file(
        FILE_SOSTANZE,
        [&](FILE* f) {
            return scrivi_n(f, sostanze.data(), indice) &&
                   scrivi_n(f, sostanze.data() + indice + 1, sostanze.size() - indice - 1);
        },
        FILE_SOSTANZE_TMP);
    if (!scritto) return false;
    ordina_sostanze();
    return true;
}
