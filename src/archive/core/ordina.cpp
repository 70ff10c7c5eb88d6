// The archive sorts. The result is the order a bubble sort exchanging
// neighbours only when the earlier key is strictly greater would give (equal
// keys keep their file order), obtained with a stable sort in O(n log n).
#include "archive/core/ordina.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "archive/core/archivi.h"
#include "archive/core/archivi_interni.h"

using namespace archivi_interni;

namespace {

template <class R>
bool ordina_per_nome(const char* nome_file, bool senza_maiuscole) {
    if (!nome_file || (sizeof(R) == sizeof(card) ? elementi_file12(nome_file) : elementi_file(nome_file)) < 2)
        return false;
    bool completo = false;
    const Vettore<R> record = leggi_archivio<R>(nome_file, &completo);
    // Never rewrite from a partial reading: the records after it would be lost.
    if (!completo || record.size() < 2) return false;
    return riscrivi_in_ordine(nome_file, record.data(), record.size(), sizeof(R), offsetof(R, nome), senza_maiuscole);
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
    return riscrivi_in_ordine(FILE_SOSTANZE, tenute.data(), tenute.size(), sizeof(mt_prima), offsetof(mt_prima, nome),
                              false);
}
