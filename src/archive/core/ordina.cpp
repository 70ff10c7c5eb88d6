// The archive sorts. The result is the order a bubble sort exchanging
// neighbours only when the earlier key is strictly greater would give (equal
// keys keep their file order), obtained with a stable sort in O(n log n).
#include "archive/core/ordina.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "archive/core/archivi.h"
#include "archive/core/archivi_interni.h"
#include "register/core/registro.h"
#include "register/core/registro_interno.h"

using namespace archivi_interni;

namespace {

unsigned char minuscola_ascii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

std::uint64_t otto_byte_in_ordine(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}

// Positions of the records in sorted order. `chiave(i)` is the key field of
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

template <class R>
bool ordina_per_nome(const char* nome_file, bool senza_maiuscole) {
    if (!nome_file || (sizeof(R) == sizeof(card) ? elementi_file12(nome_file) : elementi_file(nome_file)) < 2)
        return false;
    bool completo = false;
    const Vettore<R> record = leggi_archivio<R>(nome_file, &completo);
    // Never rewrite from a partial reading: the records after it would be lost.
    if (!completo || record.size() < 2) return false;
    const auto ordine = ordine_stabile(
        record.size(), LUNGHEZZA_CAMPO, [&](std::size_t i) { return record[i].nome; }, senza_maiuscole);
    return riscrivi_file(nome_file, [&](FILE* f) { return scrivi_in_ordine(f, record.data(), ordine); });
}

}  // namespace

int confronta_chiave_senza_maiuscole(const char* a, const char* b) {
    for (std::size_t i = 0; i < LUNGHEZZA_CAMPO - 1; ++i) {
        const unsigned char x = minuscola_ascii(static_cast<unsigned char>(a[i]));
        const unsigned char y = minuscola_ascii(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
    return 0;
}

int confronta_chiave_byte(const char* a, const char* b) {
    const int r = std::strncmp(a, b, LUNGHEZZA_CAMPO - 1);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool struct_order(const char* nome_file) { return ordina_per_nome<scheda>(nome_file, true); }

bool ordina_struct_medici(const char* nome_file) { return ordina_per_nome<card>(nome_file, true); }

bool ordina_struct_13(const char* nome_file) {
    if (!nome_file || elementi_file13(nome_file) < 2) return false;
    Vettore<archivia> record;
    // A register that cannot be read whole is left as it is.
    if (!registro_leggi_tutti_in(nome_file, record) || record.size() < 2) return false;
    const auto ordine = ordine_stabile(
        record.size(), LUNGHEZZA_CAMPO, [&](std::size_t i) { return record[i].nome_paziente; }, false);
    // Every record is written in the 1020-byte layout, whatever the file held.
    return riscrivi_file(nome_file, [&](FILE* f) { return scrivi_in_ordine(f, record.data(), ordine); });
}

bool ordina_sostanze(void*) {
    bool completo = false;
    // Opening for reading also puts an old scrambled copy back in plain form.
    Vettore<mt_prima> lette = leggi_archivio<mt_prima>(FILE_SOSTANZE, &completo);
    if (!completo || lette.empty()) return false;
    Vettore<mt_prima> tenute;
    dimensiona_grande(tenute, lette.size());
    std::size_t n = 0;
    for (const mt_prima& s : lette) {
        if (!campo_sostanza_valido(s.nome)) continue;
        mt_prima& pulita = tenute[n++];
        std::memset(&pulita, 0, sizeof pulita);
        imposta_campo(pulita.nome, s.nome);
        if (campo_sostanza_valido(s.eccipiente)) imposta_campo(pulita.eccipiente, s.eccipiente);
    }
    tenute.resize(n);
    // A file with no valid record is left as it was.
    if (tenute.empty()) return false;
    const auto ordine = ordine_stabile(
        tenute.size(), LUNGHEZZA_CAMPO, [&](std::size_t i) { return tenute[i].nome; }, false);
    return riscrivi_file(FILE_SOSTANZE, [&](FILE* f) { return scrivi_in_ordine(f, tenute.data(), ordine); });
}
