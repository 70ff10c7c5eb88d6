// Templates shared by the archive files of this folder; not for callers.
#pragma once

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "archive/core/record.h"
#include "archive/core/riscrittura.h"
#include "protect/core/vlr_crypto.h"

namespace archivi_interni {

// A stream of the file layer, closed on every path.
struct Flusso {
    FILE* f = nullptr;
    Flusso(const char* nome, const char* modo) : f(vlr_crypto_fopen(nome, modo)) {}
    ~Flusso() {
        if (f) vlr_crypto_fclose(f);
    }
    Flusso(const Flusso&) = delete;
    Flusso& operator=(const Flusso&) = delete;
    explicit operator bool() const { return f != nullptr; }
    // Closes now; false when the close reported an error.
    bool chiudi() {
        const int r = f ? vlr_crypto_fclose(f) : 0;
        f = nullptr;
        return r == 0;
    }
};

// Size of an open stream (seek to the end and tell), as a 32-bit signed
// number; the position is left at the end. 0 when it cannot be taken.
inline long dimensione(FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return 0;
    const long l = std::ftell(f);
    if (l <= 0) return 0;
    return l > INT_MAX ? INT_MAX : l;
}

inline int conta_record(const char* nome, long lunghezza_record) {
    Flusso f(nome, "rb");
    if (!f) return 0;
    return static_cast<int>(dimensione(f.f) / lunghezza_record);
}

inline const std::size_t* larghezze_60() {
    static const std::size_t l[12] = {60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60};
    return l;
}

// Reads up to `quanti` records from the stream's position, exactly as reading
// them field by field would; keeps the whole records read.
template <class R>
std::vector<R> leggi_n(FILE* f, int quanti) {
    std::vector<R> record(quanti > 0 ? static_cast<std::size_t>(quanti) : 0);
    if (record.empty()) return record;
    const std::size_t letti =
        vlr_crypto_fread_campi(record.data(), larghezze_60(), numero_campi<R>, record.size(), f);
    record.resize(letti / sizeof(R));
    for (R& r : record) chiudi_campi(r);
    return record;
}

// Every counted record; `completo` tells whether all of them were read.
template <class R>
std::vector<R> leggi_archivio(const char* nome, bool* completo = nullptr) {
    Flusso f(nome, "rb");
    if (!f) {
        if (completo) *completo = true;  // a missing archive is an empty one
        return {};
    }
    const int contati = static_cast<int>(dimensione(f.f) / static_cast<long>(sizeof(R)));
    std::rewind(f.f);
    std::vector<R> record = leggi_n<R>(f.f, contati);
    if (completo) *completo = static_cast<int>(record.size()) == contati;
    return record;
}

// Writes records field by field (the bytes on disk are the same as one
// write per field: the key follows the file position).
template <class R>
bool scrivi_n(FILE* f, const R* record, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (vlr_crypto_fwrite(&record[i], 1, sizeof(R), f) != sizeof(R)) return false;
    return true;
}

template <class R>
bool leggi_a_posizione(const char* nome, int indice, R& r) {
    if (indice < 0) return false;
    Flusso f(nome, "rb");
    if (!f || indice >= static_cast<int>(dimensione(f.f) / static_cast<long>(sizeof(R)))) return false;
    if (std::fseek(f.f, static_cast<long>(indice) * static_cast<long>(sizeof(R)), SEEK_SET) != 0) return false;
    std::vector<R> uno = leggi_n<R>(f.f, 1);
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

}  // namespace archivi_interni
