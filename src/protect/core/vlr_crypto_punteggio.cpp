// Text score and the choice of the decoding of a read. Scoring runs on every
// 60-byte field read from an archive, so it allocates nothing and stops a
// candidate as soon as it can no longer beat the best one so far (a later
// candidate replaces the best only with a strictly higher score).
#include <cctype>
#include <cstdint>
#include <cstring>

#include "protect/core/vlr_crypto_interno.h"

namespace {

// Byte classes: 0 a zero byte, 1 text (printable in the current locale, tab,
// line feed, carriage return), 2 anything else. The table follows the locale:
// it is rebuilt when the C library's character table changes.
enum : unsigned char { ZERO = 0, TESTO = 1, ALTRO = 2 };

unsigned char classi[256];
const void* classi_per = nullptr;

const unsigned char* tabella_classi() {
#if defined(__GLIBC__)
    const void* attuale = *__ctype_b_loc();
    if (attuale == classi_per) return classi;
    classi_per = attuale;
#endif
    classi[0] = ZERO;
    for (int c = 1; c < 256; ++c)
        classi[c] = (std::isprint(c) || c == 9 || c == 10 || c == 13) ? TESTO : ALTRO;
    return classi;
}

int punteggio(std::uint64_t n, std::uint64_t altri, std::uint64_t zeri) {
    return static_cast<int>(100 * (n - altri) / n + 50 * zeri / n);
}

struct Chiave {
    const unsigned char* byte = nullptr;
    std::size_t lunghezza = 0;
};

std::size_t indice_iniziale(long offset, std::size_t lunghezza) {
    return lunghezza ? static_cast<std::size_t>(offset) % lunghezza : 0;
}

// Score of buffer ^ k1 ^ k2 (by file position); -1 as soon as it is sure not
// to exceed `da_superare` (pass -1 to score the whole buffer).
int punteggio_candidato(const unsigned char* b, std::size_t n, long offset, Chiave k1, Chiave k2,
                        int da_superare, const unsigned char* cls) {
    std::size_t j1 = indice_iniziale(offset, k1.lunghezza), j2 = indice_iniziale(offset, k2.lunghezza);
    std::uint64_t altri = 0, zeri = 0;
    std::size_t i = 0;
    while (i < n) {
        const std::size_t fine = (n - i > 16) ? i + 16 : n;
        for (; i < fine; ++i) {
            unsigned char c = b[i];
            if (k1.lunghezza) {
                c ^= k1.byte[j1];
                if (++j1 == k1.lunghezza) j1 = 0;
            }
            if (k2.lunghezza) {
                c ^= k2.byte[j2];
                if (++j2 == k2.lunghezza) j2 = 0;
            }
            const unsigned char k = cls[c];
            zeri += (k == ZERO);
            altri += (k == ALTRO);
        }
        // Best still reachable: every remaining byte a zero byte.
        if (da_superare >= 0 && i < n && punteggio(n, altri, zeri + (n - i)) <= da_superare) return -1;
    }
    return punteggio(n, altri, zeri);
}

void applica(unsigned char* b, std::size_t n, long offset, Chiave k) {
    if (!k.lunghezza) return;
    std::size_t j = indice_iniziale(offset, k.lunghezza);
    for (std::size_t i = 0; i < n; ++i) {
        b[i] ^= k.byte[j];
        if (++j == k.lunghezza) j = 0;
    }
}

}  // namespace

int vlr_crypto_plaintext_score(const unsigned char* buffer, std::size_t n) {
    if (!buffer || n == 0) return 0;
    return punteggio_candidato(buffer, n, 0, {}, {}, -1, tabella_classi());
}

int vlr_crypto_looks_like_plaintext(const unsigned char* buffer, std::size_t n) {
    return vlr_crypto_plaintext_score(buffer, n) > 84;
}

void vlr_crypto_xor_buffer_with_key(unsigned char* buffer, std::size_t n, long offset, const unsigned char* key,
                                    std::size_t key_len) {
    if (!buffer || !key) return;
    applica(buffer, n, offset < 0 ? 0 : offset, {key, key_len});
}

void vlr_crypto_decodifica(unsigned char* buffer, std::size_t n, long offset, int sensitive) {
    if (!buffer || n == 0) return;
    if (offset < 0) offset = 0;
    const unsigned char* cls = tabella_classi();
    const Chiave nessuna{};
    const Chiave corrente{vlr_crypto_key, vlr_crypto_key_len};
    const Chiave predefinita = vlr_crypto_chiave_predefinita_presente()
                                   ? Chiave{vlr_crypto_chiave_predefinita(), VLR_CRYPTO_DEFAULT_KEY_LEN}
                                   : nessuna;
    struct Candidato {
        Chiave k1, k2;
        bool presente;
    };
    const bool password = vlr_crypto_uses_password && corrente.lunghezza;
    const Candidato candidati[] = {
        {corrente, nessuna, password},
        {corrente, predefinita, password && predefinita.lunghezza},
        {predefinita, nessuna, predefinita.lunghezza != 0},
    };
    constexpr int MASSIMO = 150;

    const int come_letto = punteggio_candidato(buffer, n, offset, nessuna, nessuna, -1, cls);
    int migliore = come_letto;
    const Candidato* scelto = nullptr;
    for (const Candidato& c : candidati) {
        if (migliore >= MASSIMO) break;
        if (!c.presente) continue;
        const int p = punteggio_candidato(buffer, n, offset, c.k1, c.k2, migliore, cls);
        if (p > migliore) {
            migliore = p;
            scelto = &c;
        }
    }
    int finale = come_letto;
    if (sensitive || migliore > 84) {
        if (scelto) {
            applica(buffer, n, offset, scelto->k1);
            applica(buffer, n, offset, scelto->k2);
        }
        finale = migliore;
    }
    if (finale <= 84) std::memset(buffer, 0, n);
}
