// Text score and the choice of the decoding of a read. Scoring runs on every
// 60-byte field read from an archive, so it allocates nothing, works eight
// bytes at a time, and stops a candidate as soon as it can no longer beat the
// best one so far (a later candidate replaces the best only with a strictly
// higher score). The bytes of the winning candidate are kept as they are
// scored, so the buffer is not XORed a second time.
#include <cctype>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "protect/core/vlr_crypto_interno.h"

namespace {

// Byte classes: 0 a zero byte, 1 text (printable in the current locale, tab,
// line feed, carriage return), 2 anything else. The table follows the locale:
// it is rebuilt when the C library's character table changes.
enum : unsigned char { ZERO = 0, TESTO = 1, ALTRO = 2 };

unsigned char classi[256];
const void* classi_per = nullptr;
bool alti_testo = false;  // some byte above 0x7F is printable in the locale (single-byte locales)

const unsigned char* tabella_classi() {
#if defined(__GLIBC__)
    const void* attuale = *__ctype_b_loc();
    if (attuale == classi_per) return classi;
    classi_per = attuale;
#endif
    classi[0] = ZERO;
    alti_testo = false;
    for (int c = 1; c < 256; ++c) {
        classi[c] = (std::isprint(c) || c == 9 || c == 10 || c == 13) ? TESTO : ALTRO;
        if (c > 0x7F && classi[c] == TESTO) alti_testo = true;
    }
    return classi;
}

int punteggio(std::uint64_t n, std::uint64_t altri, std::uint64_t zeri) {
    // Every field of the archives is 60 bytes (or 300): constant divisors
    // become multiplications; other short buffers use the 32-bit division.
    if (n == 60) return static_cast<int>(100 * (60 - altri) / 60 + 50 * zeri / 60);
    if (n == 300) return static_cast<int>(100 * (300 - altri) / 300 + 50 * zeri / 300);
    if (n < (1u << 24)) {
        const auto m = static_cast<std::uint32_t>(n);
        return static_cast<int>(100 * (m - static_cast<std::uint32_t>(altri)) / m +
                                50 * static_cast<std::uint32_t>(zeri) / m);
    }
    return static_cast<int>(100 * (n - altri) / n + 50 * zeri / n);
}

struct Chiave {
    const unsigned char* byte = nullptr;
    std::size_t lunghezza = 0;
};

std::size_t indice_iniziale(long offset, std::size_t lunghezza) {
    const auto p = static_cast<std::size_t>(offset);
    // The two key lengths in use, with constant divisors.
    if (lunghezza == VLR_CRYPTO_KEY_MAX) return p % VLR_CRYPTO_KEY_MAX;
    if (lunghezza == VLR_CRYPTO_DEFAULT_KEY_LEN) return p % VLR_CRYPTO_DEFAULT_KEY_LEN;
    return lunghezza ? p % lunghezza : 0;
}

// A key written out repeatedly, so that the key bytes of any run of up to
// ESTENSIONE positions are contiguous: flusso[j + i] == key[(j + i) % len]
// for j < len. No key: a run of zero bytes (XOR leaves the data alone).
constexpr std::size_t ESTENSIONE = 512;
struct ChiaveEstesa {
    unsigned char chiave[VLR_CRYPTO_KEY_MAX] = {};
    std::size_t lunghezza = 0;
    unsigned char flusso[VLR_CRYPTO_KEY_MAX + ESTENSIONE] = {};
};

const unsigned char* flusso_di(Chiave k) {
    static const unsigned char niente[VLR_CRYPTO_KEY_MAX + ESTENSIONE] = {};
    if (!k.lunghezza || k.lunghezza > VLR_CRYPTO_KEY_MAX) return niente;
    // Two keys are in use at a time (the current one and the default one).
    static ChiaveEstesa memoria[2];
    static int prossima = 0;
    for (ChiaveEstesa& e : memoria)
        if (e.lunghezza == k.lunghezza && std::memcmp(e.chiave, k.byte, k.lunghezza) == 0) return e.flusso;
    ChiaveEstesa& e = memoria[prossima];
    prossima ^= 1;
    std::memcpy(e.chiave, k.byte, k.lunghezza);
    e.lunghezza = k.lunghezza;
    for (std::size_t i = 0; i < sizeof e.flusso; ++i) e.flusso[i] = k.byte[i % k.lunghezza];
    return e.flusso;
}

// Key bytes for positions offset, offset+1, ... in steps of at most 8.
struct Cursore {
    const unsigned char* flusso;
    std::size_t giro, j;
    Cursore(Chiave k, long offset)
        : flusso(flusso_di(k)), giro(k.lunghezza ? k.lunghezza : 16), j(indice_iniziale(offset, k.lunghezza)) {}
    std::uint64_t parola() const {
        std::uint64_t w;
        std::memcpy(&w, flusso + j, 8);
        return w;
    }
    unsigned char byte(std::size_t t) const { return flusso[j + t]; }
    void avanza(std::size_t passo) {
        j += passo;
        if (j >= giro) j -= giro;
    }
};

constexpr std::uint64_t UNI = 0x0101010101010101ull, ALTI = 0x8080808080808080ull, BASSI = 0x7F7F7F7F7F7F7F7Full;

// 0x80 in every byte of w equal to zero.
inline std::uint64_t zeri_di(std::uint64_t w) {
    const std::uint64_t x = w & BASSI;
    return ~(((x + BASSI) | w) | BASSI);
}
inline std::uint64_t quanti(std::uint64_t maschera) { return ((maschera >> 7) * UNI) >> 56; }

// Counts the zero bytes and the bytes that are not text of a word, eight at
// a time. ASCII bytes have the same class in every locale (0x20..0x7E
// printable, tab, line feed and carriage return text, the rest not); bytes
// above 0x7F are never text in the multibyte locales. False when the word
// must go through the locale's table instead.
inline bool conta_parola(std::uint64_t w, std::uint64_t& zeri, std::uint64_t& altri) {
    if ((w & ALTI) && alti_testo) return false;
    const std::uint64_t x = w & BASSI;
    const std::uint64_t zero = zeri_di(w);
    const std::uint64_t almeno_20 = (x + 0x6060606060606060ull) & ALTI;  // low 7 bits >= 0x20
    const std::uint64_t e_7f = (x + UNI) & ALTI;                         // low 7 bits == 0x7F
    const std::uint64_t controlli = zeri_di(w ^ (9 * UNI)) | zeri_di(w ^ (10 * UNI)) | zeri_di(w ^ (13 * UNI));
    const std::uint64_t testo = ((almeno_20 & ~e_7f) | controlli) & ~w & ALTI;
    zeri += quanti(zero);
    altri += 8 - quanti(zero | testo);
    return true;
}

#if defined(__SSE2__)
// Sixteen bytes at a time (SSE2 is part of every x86-64): per-lane counters
// of zero bytes and text bytes, summed when a total is needed.
struct Contatori16 {
    __m128i zeri = _mm_setzero_si128(), testo = _mm_setzero_si128();
    int blocchi = 0;
    std::uint64_t zeri_fuori = 0, testo_fuori = 0;  // per-byte counts and flushed lanes

    // False when the block holds a byte above 0x7F and such bytes may be text
    // in the locale: the caller then counts it through the table.
    bool aggiungi(__m128i v, __m128i validi) {
        if (alti_testo && (_mm_movemask_epi8(v) & _mm_movemask_epi8(validi))) return false;
        const __m128i zero = _mm_cmpeq_epi8(v, _mm_setzero_si128());
        // Signed compares: bytes above 0x7F are negative, never in 0x20..0x7E.
        const __m128i stampabile =
            _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)), _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F)));
        const __m128i controlli = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(9)),
                                               _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(10)),
                                                            _mm_cmpeq_epi8(v, _mm_set1_epi8(13))));
        zeri = _mm_sub_epi8(zeri, _mm_and_si128(zero, validi));
        testo = _mm_sub_epi8(testo, _mm_and_si128(_mm_or_si128(stampabile, controlli), validi));
        if (++blocchi == 255) svuota();  // lanes count up to 255
        return true;
    }
    static std::uint64_t somma(__m128i v) {
        const __m128i s = _mm_sad_epu8(v, _mm_setzero_si128());
        return static_cast<std::uint64_t>(_mm_cvtsi128_si32(s)) +
               static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(s, s)));
    }
    void svuota() {
        zeri_fuori += somma(zeri);
        testo_fuori += somma(testo);
        zeri = testo = _mm_setzero_si128();
        blocchi = 0;
    }
    std::uint64_t totale_zeri() const { return zeri_fuori + somma(zeri); }
    std::uint64_t totale_testo() const { return testo_fuori + somma(testo); }
};

alignas(16) const unsigned char VALIDI[32] = {0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                               0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

int punteggio_16(const unsigned char* b, std::size_t n, long offset, Chiave k1, Chiave k2, int da_superare,
                 const unsigned char* cls, unsigned char* uscita) {
    const unsigned char* f1 = flusso_di(k1);
    const unsigned char* f2 = flusso_di(k2);
    const std::size_t g1 = k1.lunghezza ? k1.lunghezza : 16, g2 = k2.lunghezza ? k2.lunghezza : 16;
    const std::size_t j1_0 = indice_iniziale(offset, k1.lunghezza), j2_0 = indice_iniziale(offset, k2.lunghezza);
    // See punteggio_candidato for the bound.
    const std::uint64_t soglia = static_cast<std::uint64_t>(da_superare + 1) * n;
    Contatori16 c;
    const __m128i tutti = _mm_set1_epi8(static_cast<char>(0xFF));
    std::size_t j1 = j1_0, j2 = j2_0;
    const auto blocco = [&](std::size_t i, std::size_t k1i, std::size_t k2i, __m128i validi) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        v = _mm_xor_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(f1 + k1i)));
        v = _mm_xor_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(f2 + k2i)));
        if (uscita) _mm_storeu_si128(reinterpret_cast<__m128i*>(uscita + i), v);
        if (!c.aggiungi(v, validi)) {
            unsigned char byte[16], ok[16];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(byte), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(ok), validi);
            for (int t = 0; t < 16; ++t) {
                if (!ok[t]) continue;
                const unsigned char k = cls[byte[t]];
                c.zeri_fuori += (k == ZERO);
                c.testo_fuori += (k == TESTO);
            }
        }
    };
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        blocco(i, j1, j2, tutti);
        j1 += 16;
        if (j1 >= g1) j1 -= g1;
        j2 += 16;
        if (j2 >= g2) j2 -= g2;
        if (da_superare >= 0 && i + 16 < n) {
            const std::uint64_t zeri = c.totale_zeri(), altri = i + 16 - zeri - c.totale_testo();
            if (100 * (n - altri) + 50 * (zeri + n - i - 16) < soglia) return -1;
        }
    }
    if (i < n) {
        // The last bytes: the block that ends at the end of the buffer, its
        // bytes already counted masked out.
        const std::size_t resto = n - i, inizio = n - 16;
        const std::size_t k1i = k1.lunghezza ? (j1_0 + inizio) % g1 : 0, k2i = k2.lunghezza ? (j2_0 + inizio) % g2 : 0;
        blocco(inizio, k1i, k2i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(VALIDI + resto)));
    }
    const std::uint64_t zeri = c.totale_zeri();
    return punteggio(n, n - zeri - c.totale_testo(), zeri);
}
#endif

// Score of buffer ^ k1 ^ k2 (by file position); -1 as soon as it is sure not
// to exceed `da_superare` (pass -1 to score the whole buffer). When `uscita`
// is given it receives the transformed bytes (valid when not -1).
int punteggio_candidato(const unsigned char* b, std::size_t n, long offset, Chiave k1, Chiave k2,
                        int da_superare, const unsigned char* cls, unsigned char* uscita) {
#if defined(__SSE2__)
    if (n >= 16) return punteggio_16(b, n, offset, k1, k2, da_superare, cls, uscita);
#endif
    Cursore c1(k1, offset), c2(k2, offset);
    std::uint64_t altri = 0, zeri = 0;
    // The bound below is the real-valued score reachable if every remaining
    // byte were a zero byte; below da_superare + 1 the floored score cannot
    // exceed da_superare either.
    const std::uint64_t soglia = static_cast<std::uint64_t>(da_superare + 1) * n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, b + i, 8);
        w ^= c1.parola() ^ c2.parola();
        if (uscita) std::memcpy(uscita + i, &w, 8);
        if (!conta_parola(w, zeri, altri)) {
            unsigned char byte[8];
            std::memcpy(byte, &w, 8);
            for (unsigned char c : byte) {
                const unsigned char k = cls[c];
                zeri += (k == ZERO);
                altri += (k == ALTRO);
            }
        }
        c1.avanza(8);
        c2.avanza(8);
        if (da_superare >= 0 && 100 * (n - altri) + 50 * (zeri + n - i - 8) < soglia) return -1;
    }
    for (std::size_t t = 0; i + t < n; ++t) {
        const unsigned char c = b[i + t] ^ c1.byte(t) ^ c2.byte(t);
        if (uscita) uscita[i + t] = c;
        const unsigned char k = cls[c];
        zeri += (k == ZERO);
        altri += (k == ALTRO);
    }
    return punteggio(n, altri, zeri);
}

void applica(unsigned char* b, std::size_t n, long offset, Chiave k) {
    if (!k.lunghezza) return;
    const unsigned char* f = flusso_di(k);
    std::size_t j = indice_iniziale(offset, k.lunghezza);
    while (n > 0) {
        const std::size_t corsa = n < ESTENSIONE ? n : ESTENSIONE;
        std::size_t i = 0;
        for (; i + 8 <= corsa; i += 8) {
            std::uint64_t w, c;
            std::memcpy(&w, b + i, 8);
            std::memcpy(&c, f + j + i, 8);
            w ^= c;
            std::memcpy(b + i, &w, 8);
        }
        for (; i < corsa; ++i) b[i] ^= f[j + i];
        b += corsa;
        n -= corsa;
        j = (j + corsa) % k.lunghezza;
    }
}

}  // namespace

int vlr_crypto_plaintext_score(const unsigned char* buffer, std::size_t n) {
    if (!buffer || n == 0) return 0;
    return punteggio_candidato(buffer, n, 0, {}, {}, -1, tabella_classi(), nullptr);
}

int vlr_crypto_looks_like_plaintext(const unsigned char* buffer, std::size_t n) {
    return vlr_crypto_plaintext_score(buffer, n) > 84;
}

void vlr_crypto_xor_buffer_with_key(unsigned char* buffer, std::size_t n, long offset, const unsigned char* key,
                                    std::size_t key_len) {
    if (!buffer || !key) return;
    applica(buffer, n, offset < 0 ? 0 : offset, {key, key_len});
}

VlrDecodificatore::VlrDecodificatore() : classi_(tabella_classi()) {
    const Chiave corrente{vlr_crypto_key, vlr_crypto_key_len};
    const Chiave predefinita = vlr_crypto_chiave_predefinita_presente()
                                   ? Chiave{vlr_crypto_chiave_predefinita(), VLR_CRYPTO_DEFAULT_KEY_LEN}
                                   : Chiave{};
    const bool password = vlr_crypto_uses_password && corrente.lunghezza;
    // In this order: the current key, the current key then the default key,
    // the default key.
    const auto aggiungi = [&](Chiave a, Chiave b) {
        candidati_[n_candidati_++] = {a.byte, a.lunghezza, b.byte, b.lunghezza};
    };
    if (password) aggiungi(corrente, {});
    if (password && predefinita.lunghezza) aggiungi(corrente, predefinita);
    if (predefinita.lunghezza) aggiungi(predefinita, {});
    // The extended keys are prepared now, not once per field.
    for (int i = 0; i < n_candidati_; ++i) {
        flusso_di({candidati_[i].k1, candidati_[i].l1});
        flusso_di({candidati_[i].k2, candidati_[i].l2});
    }
}

void VlrDecodificatore::operator()(unsigned char* buffer, std::size_t n, long offset, int sensitive) const {
    if (!buffer || n == 0) return;
    if (offset < 0) offset = 0;
    constexpr int MASSIMO = 150;

    // Fields are small: the candidates' bytes are kept on the stack as they are scored.
    constexpr std::size_t TENUTI = 512;
    unsigned char spazio[2][TENUTI];
    const bool tieni = n <= TENUTI;
    int libero = 0;

    const int come_letto = punteggio_candidato(buffer, n, offset, {}, {}, -1, classi_, nullptr);
    int migliore = come_letto;
    const Candidato* scelto = nullptr;
    const unsigned char* byte_scelti = nullptr;
    for (int i = 0; i < n_candidati_ && migliore < MASSIMO; ++i) {
        const Candidato& c = candidati_[i];
        unsigned char* uscita = tieni ? spazio[libero] : nullptr;
        const int p = punteggio_candidato(buffer, n, offset, {c.k1, c.l1}, {c.k2, c.l2}, migliore, classi_, uscita);
        if (p > migliore) {
            migliore = p;
            scelto = &c;
            byte_scelti = uscita;
            libero ^= 1;  // keep the winner's bytes, score the next one in the other space
        }
    }
    int finale = come_letto;
    if (sensitive || migliore > 84) {
        if (byte_scelti) {
            std::memcpy(buffer, byte_scelti, n);
        } else if (scelto) {
            applica(buffer, n, offset, {scelto->k1, scelto->l1});
            applica(buffer, n, offset, {scelto->k2, scelto->l2});
        }
        finale = migliore;
    }
    if (finale <= 84) std::memset(buffer, 0, n);
}

void vlr_crypto_decodifica(unsigned char* buffer, std::size_t n, long offset, int sensitive) {
    VlrDecodificatore()(buffer, n, offset, sensitive);
}
