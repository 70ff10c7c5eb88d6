#include "app/core/righe.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/core/testo.h"
#include "archive/core/record.h"
#include "protect/core/flusso.h"
#include "protect/core/vlr_crypto.h"

namespace {

// About 256 KB per read: few calls, a buffer that stays in the cache.
constexpr std::size_t BYTE_PER_BLOCCO = 256 * 1024;

}  // namespace

bool leggi_righe(const char* nome_file, const FormaElenco& forma, long conteggio, RigaLetta riga,
                 void* contesto) {
    const std::size_t letti = forma.campi * LUNGHEZZA_CAMPO;
    if (!nome_file || forma.campi == 0 || forma.campi > 2 || forma.dimensione_record < letti) return false;
    const Flusso file(nome_file, "rb");
    if (!file) return false;

    // The fields a row needs, decoded, then the rest of the record as one
    // piece left as read: the rows never look at it, and decoding it would
    // cost more than everything else the list does.
    std::size_t larghezze[3];
    std::size_t n_larghezze = 0;
    for (std::size_t c = 0; c < forma.campi; ++c) larghezze[n_larghezze++] = LUNGHEZZA_CAMPO;
    if (forma.dimensione_record > letti) larghezze[n_larghezze++] = forma.dimensione_record - letti;

    const std::size_t per_blocco = std::max<std::size_t>(1, BYTE_PER_BLOCCO / forma.dimensione_record);
    std::unique_ptr<char[]> blocco(new char[per_blocco * forma.dimensione_record]);
    long posizione = 0;
    while (conteggio < 0 || posizione < conteggio) {
        std::size_t voluti = per_blocco;
        if (conteggio >= 0) voluti = std::min<std::size_t>(voluti, static_cast<std::size_t>(conteggio - posizione));
        const std::size_t byte = vlr_crypto_fread_campi_parziale(blocco.get(), larghezze, n_larghezze, forma.campi,
                                                                 voluti, file.get());
        const std::size_t interi = byte / forma.dimensione_record;
        for (std::size_t r = 0; r < interi; ++r, ++posizione) {
            char* campi = blocco.get() + r * forma.dimensione_record;
            for (std::size_t c = 0; c < forma.campi; ++c) chiudi_campo(campi + c * LUNGHEZZA_CAMPO);
            riga(contesto, static_cast<int>(posizione), campi);
        }
        if (interi < voluti) break;
    }
    return true;
}

std::string testo_riga_medico(const char* nome, const char* cognome) {
    // Each field without a character its end cut, so no broken character
    // lands in the middle of the row.
    if (!nome) nome = "";
    if (!cognome) cognome = "";
    std::string testo = std::string(nome, senza_carattere_tagliato(nome, std::strlen(nome))) + " " +
                        std::string(cognome, senza_carattere_tagliato(cognome, std::strlen(cognome)));
    testo.resize(taglio_utf8(testo.c_str(), 127));
    return testo;
}

bool testo_gia_mostrabile(const char* testo) { return !testo || g_utf8_validate(testo, -1, nullptr); }

std::string testo_mostrabile(const char* testo) {
    if (!testo) return {};
    if (g_utf8_validate(testo, -1, nullptr)) return testo;
    g_autofree gchar* valido = g_utf8_make_valid(testo, -1);
    std::string risultato = valido;
    return risultato;
}

bool leggi_nome_predefinito(char nome[60], char cognome[60]) {
    const Flusso file(FILE_MEDICO_DEFAULT, "rb");
    if (!file) return false;
    if (vlr_crypto_fread(nome, 1, LUNGHEZZA_CAMPO, file.get()) != LUNGHEZZA_CAMPO) return false;
    if (vlr_crypto_fread(cognome, 1, LUNGHEZZA_CAMPO, file.get()) != LUNGHEZZA_CAMPO) return false;
    chiudi_campo(nome);
    chiudi_campo(cognome);
    return true;
}
