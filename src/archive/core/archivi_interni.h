// Templates shared by the archive files of this folder; not for callers.
#pragma once

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "archive/core/flusso_archivio.h"
#include "archive/core/record.h"
#include "protect/core/flusso.h"
#include "protect/core/riscrittura.h"
#include "protect/core/vlr_crypto.h"

namespace archivi_interni {

// The buffer and the size of the public header, under their names here.
using ::SenzaAzzerare;
template <class T>
using Vettore = VettoreArchivio<T>;
inline std::int64_t dimensione(FILE* f) { return dimensione_flusso(f); }
using ::dimensiona_grande;

inline std::int64_t conta_record(const char* nome, std::int64_t lunghezza_record) {
    Flusso f(nome, "rb");
    if (!f) return 0;
    return dimensione(f.get()) / lunghezza_record;
}

inline const std::size_t* larghezze_60() {
    static const std::size_t l[12] = {60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60};
    return l;
}

// Reads up to `quanti` records from the stream's position, exactly as reading
// them field by field would (byte 59 of every field forced to zero); keeps
// the whole records read.
// With `illeggibili`, the fields not empty on disk that read as nothing are counted.
template <class R>
Vettore<R> leggi_n(FILE* f, std::int64_t quanti, std::size_t* illeggibili = nullptr) {
    Vettore<R> record;
    dimensiona_grande(record, quanti > 0 ? static_cast<std::size_t>(quanti) : 0);
    if (record.empty()) return record;
    const std::size_t letti =
        vlr_crypto_fread_campi_chiusi(record.data(), larghezze_60(), numero_campi<R>, record.size(), f, illeggibili);
    record.resize(letti / sizeof(R));
    return record;
}

// Every counted record; `completo` tells whether all of them were read and
// none of their fields that is not empty on disk read as nothing (the
// archive scrambled with another key): only then may they be written back.
template <class R>
Vettore<R> leggi_archivio(const char* nome, bool* completo = nullptr) {
    Flusso f(nome, "rb");
    if (!f) {
        if (completo) *completo = true;  // a missing archive is an empty one
        return {};
    }
    const std::int64_t contati = dimensione(f.get()) / static_cast<std::int64_t>(sizeof(R));
    std::rewind(f.get());
    std::size_t illeggibili = 0;
    Vettore<R> record = leggi_n<R>(f.get(), contati, completo ? &illeggibili : nullptr);
    if (completo) *completo = static_cast<std::int64_t>(record.size()) == contati && illeggibili == 0;
    return record;
}

// Writes records (the bytes on disk are the same as one write per field:
// the key follows the file position).
template <class R>
bool scrivi_n(FILE* f, const R* record, std::size_t n) {
    return n == 0 || vlr_crypto_fwrite(record, sizeof(R), n, f) == n;
}

template <class R>
bool leggi_a_posizione(const char* nome, int indice, R& r) {
    if (indice < 0) return false;
    Flusso f(nome, "rb");
    if (!f || indice >= dimensione(f.get()) / static_cast<std::int64_t>(sizeof(R))) return false;
    if (::fseeko(f.get(), static_cast<off_t>(indice) * static_cast<off_t>(sizeof(R)), SEEK_SET) != 0) return false;
    const Vettore<R> uno = leggi_n<R>(f.get(), 1);
    if (uno.empty()) return false;
    r = uno.front();
    return true;
}

// Edits held as text "X" leave the stored field unchanged.
template <class R>
void unisci_modifiche(R& record, const R& modifiche) {
    for (int i = 0; i < numero_campi<R>; ++i) {
        const char* nuovo = campo(modifiche, i);
        if (std::strncmp(nuovo, "X", LUNGHEZZA_CAMPO) == 0) continue;
        char testo[LUNGHEZZA_CAMPO];
        std::memcpy(testo, nuovo, LUNGHEZZA_CAMPO);
        chiudi_campo(testo);
        imposta_campo(campo(record, i), testo);
    }
}

inline unsigned char minuscola_ascii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

inline std::uint64_t otto_byte_in_ordine(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}

// Positions of the records in sorted order: the order a bubble sort
// exchanging neighbours only when the earlier key is strictly greater would
// give (equal keys keep their file order), in O(n log n). `chiave(i)` is the key field of
// record i (a text of at most 59 bytes, byte 59 being zero).
template <class Chiave>
std::vector<std::uint32_t> ordine_stabile(std::size_t n, std::size_t larghezza, Chiave chiave, bool senza_maiuscole) {
    // The keys side by side (folded when case does not count), zero-filled
    // after their end; each record is sorted by the first sixteen bytes of
    // its key as two numbers (most significant byte first, so that numeric
    // order is byte order), and by the rest of the key only on a tie.
    Vettore<unsigned char> chiavi;
    dimensiona_grande(chiavi, n * larghezza);
    struct Voce {
        std::uint64_t alta, bassa;
        std::uint32_t indice;
    };
    Vettore<Voce> voci;
    dimensiona_grande(voci, n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto* k = reinterpret_cast<const unsigned char*>(chiave(i));
        unsigned char* d = &chiavi[i * larghezza];
        std::memset(d, 0, larghezza);
        for (std::size_t j = 0; j < larghezza - 1 && k[j]; ++j) d[j] = senza_maiuscole ? minuscola_ascii(k[j]) : k[j];
        voci[i] = {otto_byte_in_ordine(d), otto_byte_in_ordine(d + 8), static_cast<std::uint32_t>(i)};
    }
    const unsigned char* base = chiavi.data();
    std::stable_sort(voci.begin(), voci.end(), [base, larghezza](const Voce& a, const Voce& b) {
        if (a.alta != b.alta) return a.alta < b.alta;
        if (a.bassa != b.bassa) return a.bassa < b.bassa;
        if ((a.bassa & 0xFF) == 0) return false;  // both keys end within the first sixteen bytes: equal
        return std::strcmp(reinterpret_cast<const char*>(base + a.indice * larghezza + 16),
                           reinterpret_cast<const char*>(base + b.indice * larghezza + 16)) < 0;
    });
    std::vector<std::uint32_t> ordine(n);
    for (std::size_t i = 0; i < n; ++i) ordine[i] = voci[i].indice;
    return ordine;
}

}  // namespace archivi_interni
