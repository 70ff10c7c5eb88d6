#include "register/core/registro.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "archive/core/flusso_archivio.h"
#include "protect/core/flusso.h"
#include "protect/core/formato_registro.h"
#include "protect/core/riscrittura.h"
#include "protect/core/vlr_crypto.h"
#include "register/core/registro_interno.h"

namespace {

// A register that is not recognisable is shown as extended records; only
// the rewrites refuse it.
int dimensione_record(FormatoRegistro formato) {
    return formato == FormatoRegistro::legacy ? REGISTRO_RECORD_LEGACY : REGISTRO_RECORD_ESTESO;
}

// Widths of the thirteen fields as stored, for a substance width of 300 or 60.
const std::size_t* larghezze(int sostanza_size) {
    return sostanza_size == REGISTRO_SOSTANZA_LEGACY ? LARGHEZZE_REGISTRO_LEGACY : LARGHEZZE_REGISTRO_ESTESO;
}

// Reads `quanti` records at the stream's position into `record`, decoding
// every field as a separate read of that field would; returns whole records.
// With `illeggibili`, the fields that are not empty on disk but that no key
// turns into text are counted there.
std::size_t leggi_blocco(FILE* f, archivia* record, std::size_t quanti, int sostanza_size,
                         std::size_t* illeggibili = nullptr) {
    std::size_t persi = 0;
    if (sostanza_size == REGISTRO_SOSTANZA_ESTESA) {
        const std::size_t letti =
            vlr_crypto_fread_campi_verificati(record, larghezze(sostanza_size), CAMPI_REGISTRO, quanti, f, &persi);
        if (illeggibili) *illeggibili += persi;
        return letti / sizeof(archivia);
    }
    // Legacy: read the 780-byte records, then spread them into the wide layout.
    std::vector<char> grezzo(quanti * REGISTRO_RECORD_LEGACY);
    const std::size_t letti =
        vlr_crypto_fread_campi_verificati(grezzo.data(), larghezze(sostanza_size), CAMPI_REGISTRO, quanti, f, &persi);
    if (illeggibili) *illeggibili += persi;
    const std::size_t interi = letti / REGISTRO_RECORD_LEGACY;
    for (std::size_t i = 0; i < interi; ++i) {
        const char* s = &grezzo[i * REGISTRO_RECORD_LEGACY];
        char* d = reinterpret_cast<char*>(&record[i]);
        std::memset(d, 0, sizeof(archivia));
        // The fields before the substances and the legacy substance field
        // keep their places; the fields after them move past the wide one.
        constexpr std::size_t FINE_LEGACY = INIZIO_SOSTANZA + LARGHEZZA_SOSTANZA_LEGACY;
        std::memcpy(d, s, FINE_LEGACY);
        std::memcpy(d + DOPO_SOSTANZA, s + FINE_LEGACY, DIMENSIONE_REGISTRO_LEGACY - FINE_LEGACY);
    }
    return interi;
}

void chiudi_campi_registro(archivia& r) {
    char* b = reinterpret_cast<char*>(&r);
    for (const std::size_t w : LARGHEZZE_REGISTRO_ESTESO) {
        b[w - 1] = '\0';
        b += w;
    }
}

}  // namespace

int registro_record_size(const char* nome_file) { return dimensione_record(formato_registro(nome_file)); }

int registro_sostanza_size(const char* nome_file) {
    return registro_record_size(nome_file) == REGISTRO_RECORD_ESTESO ? REGISTRO_SOSTANZA_ESTESA
                                                                     : REGISTRO_SOSTANZA_LEGACY;
}

long elementi_file13(const char* nome_file) {
    const std::int64_t l = dimensione_archivio(nome_file);
    return l > 0 ? static_cast<long>(l / dimensione_record(formato_registro(nome_file))) : 0;
}

int leggi_registro(FILE* stream, archivia* record, int sostanza_size) {
    if (!stream || !record) return 0;
    std::memset(record, 0, sizeof *record);
    if (sostanza_size != REGISTRO_SOSTANZA_LEGACY) sostanza_size = REGISTRO_SOSTANZA_ESTESA;
    if (leggi_blocco(stream, record, 1, sostanza_size) != 1) return 0;
    chiudi_campi_registro(*record);
    return 1;
}

bool scrivi_registro(FILE* stream, const archivia* record) {
    if (!stream || !record) return false;
    const char* b = reinterpret_cast<const char*>(record);
    std::size_t pos = 0;
    bool ok = true;
    for (const std::size_t w : LARGHEZZE_REGISTRO_ESTESO) {
        ok = (vlr_crypto_fwrite(b + pos, 1, w, stream) == w) && ok;
        pos += w;
    }
    return ok;
}

template <class V>
bool leggi_tutti(const char* nome_file, V& record) {
    record.clear();
    if (!nome_file) return false;
    Flusso f(nome_file, "rb");
    if (!f) return true;  // a missing register is an empty one
    const std::int64_t l = dimensione_flusso(f.get());
    const FormatoRegistro formato = formato_registro_flusso(f.get(), l);
    // Records taken in the wrong layout would be rewritten as garbage.
    if (formato == FormatoRegistro::irriconoscibile) return false;
    const int dimensione = dimensione_record(formato);
    const std::size_t contati = l > 0 ? static_cast<std::size_t>(l / dimensione) : 0;
    std::rewind(f.get());
    dimensiona_grande(record, contati);
    const int sostanza = dimensione == REGISTRO_RECORD_ESTESO ? REGISTRO_SOSTANZA_ESTESA : REGISTRO_SOSTANZA_LEGACY;
    std::size_t letti = 0, illeggibili = 0;
    while (letti < contati) {
        // Extended records are read in one go (a large read is decoded by
        // several threads); legacy ones a block at a time, spread as they come.
        const std::size_t blocco =
            sostanza == REGISTRO_SOSTANZA_ESTESA ? contati - letti : std::min<std::size_t>(256, contati - letti);
        const std::size_t nuovi = leggi_blocco(f.get(), &record[letti], blocco, sostanza, &illeggibili);
        for (std::size_t i = letti; i < letti + nuovi; ++i) chiudi_campi_registro(record[i]);
        letti += nuovi;
        if (nuovi < blocco) break;
    }
    record.resize(letti);
    // A field that is not empty on disk but reads as nothing (the archive
    // scrambled with another key) must not be written back as zeros.
    return letti == contati && illeggibili == 0;
}

bool registro_leggi_tutti(const char* nome_file, std::vector<archivia>& record) {
    return leggi_tutti(nome_file, record);
}

bool registro_leggi_tutti_in(const char* nome_file, VettoreArchivio<archivia>& record) {
    return leggi_tutti(nome_file, record);
}

bool registro_riscrivi(const char* nome_file, const std::vector<archivia>& record) {
    // The in-memory record is the 1020-byte record as written, field after field.
    const auto scrivi = [&](FILE* f) {
        return record.empty() || vlr_crypto_fwrite(record.data(), sizeof(archivia), record.size(), f) == record.size();
    };
    if (!riscrivi_file(nome_file, scrivi)) return false;
    ricorda_formato_registro(nome_file, FormatoRegistro::esteso);
    return true;
}
