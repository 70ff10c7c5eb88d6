// Doctors ("anagrafica.bin") and the default doctor ("default.bin", with the
// process-wide strings that mirror it).
#include <glib.h>
#include <unistd.h>

#include <cstring>

#include "archive/core/archivi.h"
#include "archive/core/archivi_interni.h"
#include "archive/core/ordina.h"
#include "protect/core/protezione_dati.h"

using namespace archivi_interni;

MedicoPredefinito& medico_predefinito_scrivibile() {
    static MedicoPredefinito medico;
    return medico;
}

namespace {

char** const stringhe_predefinite[12] = {&Nome_start,  &Cognome_start, &Indi_start,  &City_start,
                                         &Prov_start,  &Codr_start,    &Tel_start,   &Enpam_start,
                                         &Email_start, &Centro_start,  &Azienda_start, &Special_start};

bool leggi_default(card& medico) {
    Flusso f(FILE_MEDICO_DEFAULT, "rb");
    return f && leggi_record(f.get(), medico);
}

}  // namespace

void imposta_medico_predefinito(const card& medico) {
    for (int i = 0; i < numero_campi<card>; ++i) {
        g_free(*stringhe_predefinite[i]);
        *stringhe_predefinite[i] = g_strndup(campo(medico, i), LUNGHEZZA_CAMPO - 1);
    }
}

void azzera_medico_predefinito() {
    for (char** stringa : stringhe_predefinite) {
        g_free(*stringa);
        *stringa = nullptr;
    }
}

void open_def() {
    // No default doctor on disk (the last doctor deleted, the file lost) is
    // no default doctor in memory: a document must never carry one that is
    // gone, nor mix its fields with blank ones.
    // A file that does not hold a whole record is no doctor either: every
    // reader (the composer, each document) then agrees on an empty one.
    card medico{};
    if (!leggi_default(medico)) medico = card{};
    imposta_medico_predefinito(medico);
}

int medico_scrivi_default(const card* medico) {
    if (!medico) return 0;
    return riscrivi_file(FILE_MEDICO_DEFAULT, [&](FILE* f) { return scrivi_record(f, *medico); }) ? 1 : 0;
}

int medico_is_default(const card* medico) {
    card salvato;
    if (!medico || !leggi_default(salvato)) return 0;
    card confronto = *medico;
    chiudi_campi(confronto);
    for (int i = 0; i < numero_campi<card>; ++i)
        if (std::strcmp(campo(salvato, i), campo(confronto, i)) != 0) return 0;
    return 1;
}

int medico_leggi_da_indice(int indice, card* medico) {
    return medico && leggi_medico(FILE_MEDICI, indice, *medico) ? 1 : 0;
}

EsitoAggiunta medico_aggiungi(const card& medico) {
    if (!aggiungi_in_coda(FILE_MEDICI, [&](FILE* f) { return scrivi_record(f, medico); })) return AGGIUNTA_FALLITA;
    if (elementi_file12(FILE_MEDICI) > 1 && !ordina_struct_medici(FILE_MEDICI)) return AGGIUNTA_NON_ORDINATA;
    return AGGIUNTA_ORDINATA;
}

bool medico_modifica(int indice, const card& modifiche) {
    if (indice < 0 || indice >= elementi_file12(FILE_MEDICI)) return false;
    card medico;
    bool era_default = false;
    bool ok = false;
    {
        // One record changes in place: the file keeps its length.
        Flusso f(FILE_MEDICI, "r+b");
        const long posizione = static_cast<long>(indice) * static_cast<long>(sizeof(card));
        if (!f || archivio_bloccato(FILE_MEDICI) || std::fseek(f.get(), posizione, SEEK_SET) != 0) return false;
        // A field that reads as nothing would be written back as zeros.
        std::size_t illeggibili = 0;
        const Vettore<card> letto = leggi_n<card>(f.get(), 1, &illeggibili);
        if (letto.empty() || illeggibili) return false;
        medico = letto.front();
        era_default = medico_is_default(&medico) == 1;
        unisci_modifiche(medico, modifiche);
        ok = std::fseek(f.get(), posizione, SEEK_SET) == 0 && scrivi_record(f.get(), medico) && std::fflush(f.get()) == 0 &&
             ::fsync(fileno(f.get())) == 0;
        ok = f.chiudi() && ok;
    }
    if (ok && era_default) medico_scrivi_default(&medico);
    open_def();
    return ok;
}

bool medico_elimina(int indice) {
    bool completo = false;
    const Vettore<card> medici = leggi_archivio<card>(FILE_MEDICI, &completo);
    if (!completo || indice < 0 || indice >= static_cast<int>(medici.size())) return false;
    const bool scritto = riscrivi_file(FILE_MEDICI, [&](FILE* f) {
        return scrivi_n(f, medici.data(), indice) &&
               scrivi_n(f, medici.data() + indice + 1, medici.size() - indice - 1);
    });
    if (!scritto) return false;
    if (medici.size() == 1) ::unlink(FILE_MEDICO_DEFAULT);
    return true;
}

bool medico_rendi_predefinito(int indice) {
    card medico;
    if (!medico_leggi_da_indice(indice, &medico) || !medico_scrivi_default(&medico)) return false;
    open_def();
    return true;
}
