// Text score and the choice of the decoding of a read. Scoring runs on every
// 60-byte field read from an archive, so it allocates nothing for fields,
// takes sixteen ASCII bytes at a time, and stops a candidate as soon as it
// can no longer win. The bytes of the winning candidate are kept as they are
// scored, so the buffer is not XORed a second time.
//
// Text typed with accents is stored as UTF-8: the bytes of a well-formed
// multibyte sequence count as printable text. Counted as the C library's
// isprint counts them in a UTF-8 locale (never printable), a field with a
// handful of accented letters would score as noise and be read back empty,
// and the next rewrite would store it empty.
#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "protect/core/vlr_crypto_interno.h"

namespace {

// Byte classes: 0 a zero byte, 1 text (printable in the current locale, tab,
// line feed, carriage return), 2 anything else. The table follows the locale:
// it is rebuilt when the locale of character classes changes (known by its
// name). Rebuilt on every read instead, a 60-byte field took 1,000 ns to read
// instead of 120 ns (BM_Archivi_LetturaCampo, cifrato:0/salto:0).
enum : unsigned char { ZERO = 0, TESTO = 1, ALTRO = 2 };

unsigned char classi[256];
bool alti_testo = false;  // some byte above 0x7F is printable in the locale (single-byte locales)

const unsigned char* tabella_classi() {
    static bool pronta = false;
    static std::string classi_per;  // the name of the locale the table was built for
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    if (pronta && locale && classi_per == locale) return classi;
    pronta = true;
    classi_per = locale ? locale : "";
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

// XOR with a key already written out (flusso_di), `lunghezza` its length.
void applica_flusso(unsigned char* b, std::size_t n, long offset, const unsigned char* f, std::size_t lunghezza) {
    if (!lunghezza) return;
    std::size_t j = indice_iniziale(offset, lunghezza);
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
        j = (j + corsa) % lunghezza;
    }
}

void applica(unsigned char* b, std::size_t n, long offset, Chiave k) {
    if (k.lunghezza) applica_flusso(b, n, offset, flusso_di(k), k.lunghezza);
}

// The bytes of candidate b ^ k1 ^ k2 (by file position, keys written out) into `uscita`.
void trasforma(const unsigned char* b, std::size_t n, long offset, const unsigned char* f1, std::size_t l1,
               const unsigned char* f2, std::size_t l2, unsigned char* uscita) {
    std::memcpy(uscita, b, n);
    applica_flusso(uscita, n, offset, f1, l1);
    applica_flusso(uscita, n, offset, f2, l2);
}

// Length of the well-formed UTF-8 multibyte sequence that starts at t[0]
// (with `resto` bytes available), or 0 when there is none.
std::size_t sequenza_utf8(const unsigned char* t, std::size_t resto) {
    const unsigned char c = t[0];
    std::size_t lunghezza = 0;
    unsigned char minimo = 0x80, massimo = 0xBF;  // allowed second byte: no overlong forms, no surrogates
    if (c >= 0xC2 && c <= 0xDF) {
        lunghezza = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        lunghezza = 3;
        if (c == 0xE0) minimo = 0xA0;
        if (c == 0xED) massimo = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        lunghezza = 4;
        if (c == 0xF0) minimo = 0x90;
        if (c == 0xF4) massimo = 0x8F;
    } else {
        return 0;
    }
    if (resto < lunghezza || t[1] < minimo || t[1] > massimo) return 0;
    for (std::size_t k = 2; k < lunghezza; ++k)
        if (t[k] < 0x80 || t[k] > 0xBF) return 0;
    return lunghezza;
}

// Length of the beginning of a UTF-8 character at t[0] cut short: a lead
// byte and fewer continuation bytes than it needs, then the end of the
// buffer or a byte that cannot continue it; 0 when it is not that.
std::size_t carattere_tagliato(const unsigned char* t, std::size_t resto) {
    const unsigned char c = t[0];
    const std::size_t serve = (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    if (!serve) return 0;
    std::size_t k = 1;
    while (k < resto && k < serve && t[k] >= 0x80 && t[k] <= 0xBF) ++k;
    return k < serve ? k : 0;
}

// Bits set in a 16-bit mask (without relying on a popcount instruction).
inline unsigned bit_accesi(unsigned x) {
    x = x - ((x >> 1) & 0x5555u);
    x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
    x = (x + (x >> 4)) & 0x0F0Fu;
    return (x + (x >> 8)) & 0x1Fu;
}

// Zero bytes and text bytes of the sixteen bytes at t whose bit is set in
// `validi`, when none of them is above 0x7F (ASCII bytes have the same class
// in every locale); false otherwise.
inline bool blocco_ascii(const unsigned char* t, int validi, std::uint64_t& zeri, std::uint64_t& testo) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
    if (_mm_movemask_epi8(v) & validi) return false;
    const __m128i stampabile =
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)), _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F)));
    const __m128i controlli = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(9)),
                                           _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(10)),
                                                        _mm_cmpeq_epi8(v, _mm_set1_epi8(13))));
    const int zero = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) & validi;
    const int di_testo = _mm_movemask_epi8(_mm_or_si128(stampabile, controlli)) & validi;
    zeri += bit_accesi(static_cast<unsigned>(zero));
    testo += bit_accesi(static_cast<unsigned>(di_testo));
    return true;
#else
    (void)t, (void)validi, (void)zeri, (void)testo;
    return false;
#endif
}

// Most candidates lose within their first bytes. The score a candidate could
// at best reach, from its first sixteen bytes: an ASCII byte there that is
// not text is lost, any other non-zero byte (text, or a byte above 0x7F that
// may belong to a character) is counted as text, and every later byte as a
// zero byte. True when even that cannot exceed `da_superare`: the candidate
// need not be built. An upper bound, so the choice is the same as scoring it.
bool escluso_dal_prefisso(const unsigned char* b, std::size_t n, long offset, const unsigned char* f1,
                          std::size_t l1, const unsigned char* f2, std::size_t l2, int da_superare) {
    constexpr std::size_t PREFISSO = 16;
    if (n < PREFISSO || da_superare < 0) return false;
    // The written-out keys hold at least PREFISSO bytes past any start index.
    const unsigned char* k1 = l1 ? f1 + indice_iniziale(offset, l1) : nullptr;
    const unsigned char* k2 = l2 ? f2 + indice_iniziale(offset, l2) : nullptr;
    std::uint64_t zeri = 0, persi = 0;
#if defined(__SSE2__)
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    if (k1) v = _mm_xor_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(k1)));
    if (k2) v = _mm_xor_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(k2)));
    // 1 to 0x1F except tab, line feed, carriage return; and DEL.
    const __m128i controllo = _mm_andnot_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(9)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(10)), _mm_cmpeq_epi8(v, _mm_set1_epi8(13)))),
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_setzero_si128()), _mm_cmplt_epi8(v, _mm_set1_epi8(0x20))));
    const __m128i perso = _mm_or_si128(controllo, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
    zeri = bit_accesi(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))));
    persi = bit_accesi(static_cast<unsigned>(_mm_movemask_epi8(perso)));
#else
    for (std::size_t i = 0; i < PREFISSO; ++i) {
        const unsigned char c = b[i] ^ (k1 ? k1[i] : 0) ^ (k2 ? k2[i] : 0);
        zeri += c == 0;
        persi += (c != 0 && c < 0x20 && c != 9 && c != 10 && c != 13) || c == 0x7F;
    }
#endif
    return punteggio(n, persi, zeri + (n - PREFISSO)) <= da_superare;
}

// Score of `t`; -1 as soon as it is sure not to exceed `da_superare` (pass
// -1 to score the whole buffer). The bound is the real-valued score reachable
// if every remaining byte were a zero byte; below da_superare + 1 the floored
// score cannot exceed da_superare either.
int punteggio_testo(const unsigned char* t, std::size_t n, int da_superare, const unsigned char* cls) {
    std::uint64_t zeri = 0, testo = 0;
    const std::uint64_t soglia = static_cast<std::uint64_t>(da_superare + 1) * n;
    std::size_t i = 0;
    while (i < n) {
        if (n - i >= 16 && blocco_ascii(t + i, 0xFFFF, zeri, testo)) {
            i += 16;
        } else if (n >= 16 && n - i < 16 && blocco_ascii(t + n - 16, 0xFFFF << (16 - (n - i)) & 0xFFFF, zeri, testo)) {
            i = n;  // the last bytes, in the block that ends with the buffer
        } else if (t[i] < 0x80 || alti_testo) {
            const unsigned char k = cls[t[i]];
            zeri += (k == ZERO);
            testo += (k == TESTO);
            ++i;
        } else if (const std::size_t l = sequenza_utf8(t + i, n - i)) {
            testo += l;
            i += l;
        } else {
            ++i;  // a byte of no character: not text
        }
        if (da_superare >= 0) {
            const std::uint64_t altri = i - zeri - testo;
            if (100 * (n - altri) + 50 * (zeri + n - i) < soglia) return -1;
        }
    }
    return punteggio(n, n - zeri - testo, zeri);
}

}  // namespace

namespace {

constexpr std::uint64_t UNI = 0x0101010101010101ull, ALTI = 0x8080808080808080ull;

// Eight bytes that are all printable ASCII (0x20 to 0x7E).
inline bool otto_stampabili(std::uint64_t w) {
    const std::uint64_t sotto_spazio = (w - 0x20 * UNI) & ~w & ALTI;  // a byte below 0x20 (or above 0x7F)
    const std::uint64_t x = w ^ (0x7F * UNI);
    const std::uint64_t canc = (x - UNI) & ~x & ALTI;  // a byte equal to 0x7F
    return ((w & ALTI) | sotto_spazio | canc) == 0;
}

// True when the `n` bytes are all zero.
inline bool tutti_zero(const unsigned char* c, std::size_t n) {
    std::uint64_t o = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, c + i, 8);
        o |= w;
    }
    for (; i < n; ++i) o |= c[i];
    return o == 0;
}

}  // namespace

bool vlr_crypto_campo_ben_formato(const unsigned char* c, std::size_t n, bool pieno_ammesso) {
    if (!c || n == 0) return false;
    // The last byte first: a scrambled field almost never ends in a zero byte.
    if (c[n - 1] != 0 && !pieno_ammesso) return false;
    const auto* nul = static_cast<const unsigned char*>(std::memchr(c, 0, n));
    const std::size_t testo = nul ? static_cast<std::size_t>(nul - c) : n;
    std::size_t i = 0;
    while (i < testo) {
        // Plain ASCII text, eight bytes at a time.
        if (testo - i >= 8) {
            std::uint64_t w;
            std::memcpy(&w, c + i, 8);
            if (otto_stampabili(w)) {
                i += 8;
                continue;
            }
        }
        if (c[i] < 0x80) {
            if (c[i] < 0x20 ? !(c[i] == 9 || c[i] == 10 || c[i] == 13) : c[i] == 0x7F) return false;
            ++i;
        } else if (const std::size_t l = sequenza_utf8(c + i, testo - i)) {
            i += l;
        } else if (const std::size_t t = carattere_tagliato(c + i, testo - i); t && i + t == testo && (nul || pieno_ammesso)) {
            // A character cut where its text ends (an older build cut texts
            // by bytes) is still text.
            i += t;
        } else {
            return false;
        }
    }
    return !nul || tutti_zero(nul + 1, n - testo - 1);
}

int vlr_crypto_plaintext_score(const unsigned char* buffer, std::size_t n) {
    if (!buffer || n == 0) return 0;
    return punteggio_testo(buffer, n, -1, tabella_classi());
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
        candidati_[n_candidati_++] = {a.byte, a.lunghezza, b.byte, b.lunghezza, nullptr, nullptr};
    };
    if (password) aggiungi(corrente, {});
    if (password && predefinita.lunghezza) aggiungi(corrente, predefinita);
    if (predefinita.lunghezza) aggiungi(predefinita, {});
    // The extended keys are prepared now, not looked up once per field.
    for (int i = 0; i < n_candidati_; ++i) {
        candidati_[i].f1 = flusso_di({candidati_[i].k1, candidati_[i].l1});
        candidati_[i].f2 = flusso_di({candidati_[i].k2, candidati_[i].l2});
    }
}

namespace {

// The bytes of one read (where they are, how many, their file position) and
// the candidates of the decoder.
struct Lettura {
    unsigned char* byte;
    std::size_t n;
    long offset;
    const VlrCandidato* candidati;
    int n_candidati;
    const unsigned char* classi;
};

// Room for the bytes of two candidates: the best one so far and the one being
// scored. Fields of the archives fit on the stack; longer reads take the heap.
struct Spazio {
    static constexpr std::size_t TENUTI = 512;
    unsigned char pila[2][TENUTI];
    std::vector<unsigned char> grande;
    unsigned char* parte[2] = {pila[0], pila[1]};
    int libera = 0;

    explicit Spazio(std::size_t n) {
        if (n <= TENUTI) return;
        grande.resize(2 * n);
        parte[0] = grande.data();
        parte[1] = grande.data() + n;
    }
    // The bytes last built stay: the next candidate goes into the other part.
    void tieni() { libera ^= 1; }
};

// Candidate j's bytes: 0 is the bytes as read, j > 0 the unscrambling with
// candidati[j - 1], built into the free part of `spazio`.
inline const unsigned char* prepara(const Lettura& l, int j, Spazio& spazio) {
    if (j == 0) return l.byte;
    const VlrCandidato& c = l.candidati[j - 1];
    unsigned char* uscita = spazio.parte[spazio.libera];
    trasforma(l.byte, l.n, l.offset, c.f1, c.l1, c.f2, c.l2, uscita);
    return uscita;
}

// The unscramblings in their order: the first that gives a well-formed field
// is the field (one scrambled with the default key may score below its own
// scrambled bytes), copied into the read bytes. Its last byte must be zero:
// most candidates are ruled out without being built. Returns that
// candidate's index, 0 when there is none.
int primo_ben_formato(const Lettura& l, Spazio& spazio) {
    const std::size_t ultimo = l.n - 1;
    const long posizione_ultimo = l.offset + static_cast<long>(ultimo);
    for (int j = 1; j <= l.n_candidati; ++j) {
        const VlrCandidato& c = l.candidati[j - 1];
        const unsigned char k1 = c.l1 ? c.f1[indice_iniziale(posizione_ultimo, c.l1)] : 0;
        const unsigned char k2 = c.l2 ? c.f2[indice_iniziale(posizione_ultimo, c.l2)] : 0;
        if ((l.byte[ultimo] ^ k1 ^ k2) != 0) continue;
        const unsigned char* t = prepara(l, j, spazio);
        if (vlr_crypto_campo_ben_formato(t, l.n)) {
            std::memcpy(l.byte, t, l.n);
            return j;
        }
    }
    return 0;
}

// The candidate chosen by score, its score and its bytes.
struct Scelta {
    int indice;
    int punteggio;
    const unsigned char* byte;
};

// Candidate 0 is the bytes as read, then the keys in their order. The first
// candidate with the highest score wins. Candidate `primo` (the one that won
// the previous read: the fields of a file share their key) is scored first,
// so the others stop after a few bytes; the order of the choice is kept.
Scelta migliore_per_punteggio(const Lettura& l, Spazio& spazio, int primo) {
    constexpr int MASSIMO = 150;
    Scelta migliore{primo, 0, prepara(l, primo, spazio)};
    if (primo != 0) spazio.tieni();
    migliore.punteggio = punteggio_testo(migliore.byte, l.n, -1, l.classi);
    const VlrCandidato nessuno{};
    for (int j = 0; j <= l.n_candidati; ++j) {
        if (j == primo || (j > migliore.indice && migliore.punteggio >= MASSIMO)) continue;
        // An earlier candidate wins a tie, a later one needs a higher score.
        const int da_superare = j < migliore.indice ? migliore.punteggio - 1 : migliore.punteggio;
        const VlrCandidato& c = j == 0 ? nessuno : l.candidati[j - 1];
        if (escluso_dal_prefisso(l.byte, l.n, l.offset, c.f1, c.l1, c.f2, c.l2, da_superare)) continue;
        const unsigned char* t = prepara(l, j, spazio);
        const int p = punteggio_testo(t, l.n, da_superare, l.classi);
        if (p > da_superare) {
            migliore = {j, p, t};
            if (j != 0) spazio.tieni();  // keep the winner's bytes
        }
    }
    return migliore;
}

}  // namespace

bool VlrDecodificatore::operator()(unsigned char* buffer, std::size_t n, long offset, int sensitive) const {
    if (!buffer || n == 0) return true;
    // A field as every writer of ours leaves it is taken as read: the scoring
    // could otherwise prefer an unscrambling of it that happens to score
    // higher (a full field of capitals scores 100, its XOR with a key may be
    // text with two zero bytes and score 101) and alter a plain field.
    if (vlr_crypto_campo_ben_formato(buffer, n)) return true;
    thread_local int vincitore_precedente = 0;
    const Lettura lettura{buffer, n, offset < 0 ? 0 : offset, candidati_, n_candidati_, classi_};
    Spazio spazio(n);
    if (const int j = primo_ben_formato(lettura, spazio)) {
        vincitore_precedente = j;
        return true;
    }
    const int primo = vincitore_precedente <= n_candidati_ ? vincitore_precedente : 0;
    const Scelta scelta = migliore_per_punteggio(lettura, spazio, primo);
    vincitore_precedente = scelta.indice;
    // Kept when the file is sensitive or it looks like text; in every other
    // case the bytes as read score no more than the best, so both ways a
    // result of 84 or less is cleared.
    (void)sensitive;
    if (scelta.punteggio <= 84) {
        std::memset(buffer, 0, n);
        return false;
    }
    if (scelta.byte != buffer) std::memcpy(buffer, scelta.byte, n);
    return true;
}

void vlr_crypto_decodifica(unsigned char* buffer, std::size_t n, long offset, int sensitive) {
    VlrDecodificatore()(buffer, n, offset, sensitive);
}
