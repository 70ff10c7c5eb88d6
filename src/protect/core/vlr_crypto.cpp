// The stream calls of the file layer and its table of open streams.
#include "protect/core/vlr_crypto.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "protect/core/riscrittura.h"
#include "protect/core/tracciati.h"
#include "protect/core/vlr_crypto_interno.h"

int vlr_crypto_enabled = 0;

namespace {

constexpr std::size_t LUNGHEZZA_SOSTANZA = 120;
constexpr long MASSIMO_CONVERSIONE = 1048576;

// The open streams; a closed one leaves a free slot (stream nullptr) for the
// next. The table grows with the streams: a stream left out of it would be
// written in plain form.
std::vector<VlrCryptoFileState> aperti;
std::size_t ultimo_slot = 0;  // most streams are looked up many times in a row
long scrivibili = -1;  // test hook: bytes that may still be written, -1 = no limit
long leggibili = -1;

// The standard read, cut short by the test hook when it is armed.
std::size_t leggi_standard(void* ptr, std::size_t size, std::size_t nmemb, FILE* stream) {
    if (leggibili >= 0 && size > 0) nmemb = std::min(nmemb, static_cast<std::size_t>(leggibili) / size);
    const std::size_t letti = std::fread(ptr, size, nmemb, stream);
    if (leggibili >= 0) leggibili -= static_cast<long>(letti * size);
    return letti;
}

const char* nome_base(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    return base;
}

long posizione(FILE* stream) {
    const long p = std::ftell(stream);
    return p < 0 ? 0 : p;
}

// Notes a new stream in the table; false (errno ENOMEM) when it cannot.
bool vlr_crypto_register_file(FILE* stream, const char* nome_classe, const char* mode) {
    const VlrCryptoFileState nuovo{stream, nome_classe ? vlr_crypto_is_raw_dictionary_name(nome_classe) : 0,
                                   nome_classe ? vlr_crypto_is_sensitive_name(nome_classe) : 0,
                                   (mode && std::strchr(mode, 'a')) ? 1 : 0};
    const auto libero = std::find_if(aperti.begin(), aperti.end(),
                                     [](const VlrCryptoFileState& s) { return s.stream == nullptr; });
    if (libero != aperti.end()) {
        *libero = nuovo;
        ultimo_slot = static_cast<std::size_t>(libero - aperti.begin());
        return true;
    }
    try {
        aperti.push_back(nuovo);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    }
    ultimo_slot = aperti.size() - 1;
    return true;
}

// Opens and notes a stream; an unnoted stream is closed and never returned.
FILE* apri_e_registra(const char* path, const char* mode, const char* nome_classe) {
    FILE* stream = std::fopen(path, mode);
    if (!stream) return nullptr;
    if (!vlr_crypto_register_file(stream, nome_classe, mode)) {
        std::fclose(stream);
        errno = ENOMEM;
        return nullptr;
    }
    return stream;
}

// Archives are regular files. A folder or device named like one is never
// opened: a folder's "size" is huge and a pipe blocks the opening itself, so
// either would freeze the program; it counts as absent.
bool file_regolare_o_assente(const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0 || S_ISREG(st.st_mode)) return true;
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    return false;
}

bool solo_lettura(const char* mode) {
    return std::strchr(mode, 'r') && !std::strpbrk(mode, "wa+");
}

// An old copy of the substance dictionary scrambled with the default key is
// put back in plain form the first time it is opened for reading. The plain
// copy replaces the file safely; the caller's stream is then reopened on it.
FILE* vlr_crypto_normalize_legacy_file(FILE* stream, const char* path, const char* mode) {
    if (std::strcmp(nome_base(path), FILE_SOSTANZE) != 0 || !solo_lettura(mode)) return stream;
    if (std::fseek(stream, 0, SEEK_END) != 0) return stream;
    const long dimensione = std::ftell(stream);
    if (dimensione >= 1 && dimensione <= MASSIMO_CONVERSIONE && dimensione % LUNGHEZZA_SOSTANZA == 0 &&
        vlr_crypto_chiave_predefinita_presente()) {
        std::rewind(stream);
        const auto n = static_cast<std::size_t>(dimensione);
        std::unique_ptr<unsigned char[]> letto(new (std::nothrow) unsigned char[n]);
        std::unique_ptr<unsigned char[]> copia(new (std::nothrow) unsigned char[n]);
        // A plain dictionary scores 130 or more, and no copy can beat it by
        // more than 20 (the highest score is 150): the usual case stops here.
        int come_letto = 150;
        if (letto && copia && std::fread(letto.get(), 1, n, stream) == n &&
            (come_letto = vlr_crypto_plaintext_score(letto.get(), n)) < 130) {
            std::memcpy(copia.get(), letto.get(), n);
            vlr_crypto_xor_buffer_with_key(copia.get(), n, 0, vlr_crypto_chiave_predefinita(),
                                           VLR_CRYPTO_DEFAULT_KEY_LEN);
            if (vlr_crypto_plaintext_score(copia.get(), n) > come_letto + 20) {
                const bool scritto = riscrivi_file(path, [&](FILE* f) {
                    return std::fwrite(copia.get(), 1, n, f) == n;
                });
                if (scritto) {
                    // The old stream still sees the replaced file: move the slot to a fresh one.
                    if (FILE* nuovo = std::fopen(path, mode)) {
                        if (VlrCryptoFileState* s = vlr_crypto_slot(stream)) s->stream = nuovo;
                        std::fclose(stream);
                        stream = nuovo;
                    }
                }
            }
        }
    }
    std::rewind(stream);
    return stream;
}

}  // namespace

VlrCryptoFileState* vlr_crypto_slot(FILE* stream) {
    if (!stream) return nullptr;
    if (ultimo_slot < aperti.size() && aperti[ultimo_slot].stream == stream) return &aperti[ultimo_slot];
    for (std::size_t i = 0; i < aperti.size(); ++i)
        if (aperti[i].stream == stream) {
            ultimo_slot = i;
            return &aperti[i];
        }
    return nullptr;
}

int vlr_crypto_is_raw_dictionary_name(const char* path) {
    return path && std::strcmp(nome_base(path), FILE_SOSTANZE) == 0;
}

int vlr_crypto_is_sensitive_name(const char* path) {
    if (!path) return 0;
    const char* base = nome_base(path);
    for (const char* s : NOMI_PERSONALI)
        if (std::strcmp(base, s) == 0) return 1;
    return 0;
}

void vlr_crypto_set_enabled(int enabled) { vlr_crypto_enabled = enabled ? 1 : 0; }

int vlr_crypto_is_enabled() { return vlr_crypto_enabled ? 1 : 0; }

FILE* vlr_crypto_fopen(const char* path, const char* mode) {
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    if (!file_regolare_o_assente(path)) return nullptr;
    FILE* stream = apri_e_registra(path, mode, path);
    return stream ? vlr_crypto_normalize_legacy_file(stream, path, mode) : nullptr;
}

FILE* vlr_crypto_fopen_come(const char* path, const char* mode, const char* nome_classe) {
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    if (!file_regolare_o_assente(path)) return nullptr;
    return apri_e_registra(path, mode, nome_classe);
}

std::size_t vlr_crypto_fread(void* ptr, std::size_t size, std::size_t nmemb, FILE* stream) {
    const long offset = posizione(stream);
    const std::size_t letti = leggi_standard(ptr, size, nmemb, stream);
    const std::size_t totale = size * letti;
    if (totale == 0 || !ptr) return letti;
    const VlrCryptoFileState* s = vlr_crypto_slot(stream);
    if (!s || !(s->raw_dictionary || s->sensitive)) return letti;
    vlr_crypto_decodifica(static_cast<unsigned char*>(ptr), totale, offset, s->sensitive);
    return letti;
}

namespace {

// Decodes records [da, a) of a block read at file position `offset`; with
// `chiudi` the last byte of every whole field is then set to zero.
struct LetturaACampi {
    unsigned char* byte;
    std::size_t totale;
    long offset;
    const std::size_t* larghezze;
    std::size_t n_campi, n_decodificati, per_record;
    const VlrDecodificatore* decodifica;  // nullptr: the stream is plain
    int sensitive;
    bool chiudi;
    std::atomic<std::size_t>* illeggibili = nullptr;  // fields no candidate turned into text

    void record(std::size_t da, std::size_t a) const {
        std::size_t persi = 0;
        for (std::size_t r = da; r < a; ++r) {
            std::size_t pos = r * per_record;
            for (std::size_t c = 0; c < n_campi && pos < totale; ++c) {
                const std::size_t w = std::min(larghezze[c], totale - pos);
                if (decodifica && c < n_decodificati &&
                    !(*decodifica)(byte + pos, w, offset + static_cast<long>(pos), sensitive))
                    ++persi;
                if (chiudi && w == larghezze[c]) byte[pos + w - 1] = 0;
                pos += w;
            }
        }
        if (illeggibili) *illeggibili += persi;
    }

    // Large reads (a whole archive) are decoded by a few threads, each on its
    // own records; the layer's state is only read meanwhile.
    void tutti() const {
        const std::size_t n_record = (totale + per_record - 1) / per_record;
        constexpr std::size_t GRANDE = 4u << 20;
        unsigned parti = totale >= GRANDE ? std::min(8u, std::thread::hardware_concurrency()) : 1;
        if (parti <= 1 || n_record < parti) {
            record(0, n_record);
            return;
        }
        std::vector<std::thread> aiutanti;
        std::size_t fatto_da = 0;  // the records this thread does not leave to helpers
        try {
            for (unsigned p = 1; p < parti; ++p)
                aiutanti.emplace_back(&LetturaACampi::record, this, n_record * p / parti, n_record * (p + 1) / parti);
            fatto_da = n_record / parti;
        } catch (...) {
            // No thread available: the rest is done here.
            fatto_da = n_record * (aiutanti.size() + 1) / parti;
            record(fatto_da, n_record);
            fatto_da = n_record / parti;
        }
        record(0, fatto_da);
        for (std::thread& t : aiutanti) t.join();
    }
};

std::size_t leggi_a_campi(void* ptr, const std::size_t* larghezze, std::size_t n_campi, std::size_t n_decodificati,
                          std::size_t ripetizioni, FILE* stream, bool chiudi,
                          std::size_t* illeggibili = nullptr) {
    if (illeggibili) *illeggibili = 0;
    std::size_t per_record = 0;
    for (std::size_t c = 0; c < n_campi; ++c) per_record += larghezze[c];
    if (!ptr || per_record == 0 || ripetizioni == 0) return 0;
    const long offset = posizione(stream);
    const std::size_t totale = leggi_standard(ptr, 1, per_record * ripetizioni, stream);
    if (totale == 0) return 0;
    const VlrCryptoFileState* s = vlr_crypto_slot(stream);
    const bool decodifica = s && (s->raw_dictionary || s->sensitive);
    if (!decodifica && !chiudi) return totale;
    const VlrDecodificatore decodificatore;
    std::atomic<std::size_t> persi{0};
    const LetturaACampi lettura{static_cast<unsigned char*>(ptr), totale, offset, larghezze, n_campi, n_decodificati,
                                per_record, decodifica ? &decodificatore : nullptr, s ? s->sensitive : 0, chiudi,
                                &persi};
    lettura.tutti();
    if (illeggibili) *illeggibili = persi;
    return totale;
}

}  // namespace

std::size_t vlr_crypto_fread_campi_parziale(void* ptr, const std::size_t* larghezze, std::size_t n_campi,
                                            std::size_t n_decodificati, std::size_t ripetizioni, FILE* stream) {
    return leggi_a_campi(ptr, larghezze, n_campi, n_decodificati, ripetizioni, stream, false);
}

std::size_t vlr_crypto_fread_campi(void* ptr, const std::size_t* larghezze, std::size_t n_campi,
                                   std::size_t ripetizioni, FILE* stream) {
    return leggi_a_campi(ptr, larghezze, n_campi, n_campi, ripetizioni, stream, false);
}

std::size_t vlr_crypto_fread_campi_verificati(void* ptr, const std::size_t* larghezze, std::size_t n_campi,
                                             std::size_t ripetizioni, FILE* stream, std::size_t* illeggibili) {
    return leggi_a_campi(ptr, larghezze, n_campi, n_campi, ripetizioni, stream, false, illeggibili);
}

std::size_t vlr_crypto_fread_campi_chiusi(void* ptr, const std::size_t* larghezze, std::size_t n_campi,
                                          std::size_t ripetizioni, FILE* stream, std::size_t* illeggibili) {
    // A field of no bytes has no last byte to close: refused before reading.
    if (!larghezze || std::find(larghezze, larghezze + n_campi, std::size_t{0}) != larghezze + n_campi) {
        errno = EINVAL;
        return 0;
    }
    return leggi_a_campi(ptr, larghezze, n_campi, n_campi, ripetizioni, stream, true, illeggibili);
}

std::size_t vlr_crypto_fwrite(const void* ptr, std::size_t size, std::size_t nmemb, FILE* stream) {
    if (scrivibili >= 0 && size > 0) {
        // The simulated full disk: only the items that fit are written.
        const std::size_t possibili = std::min(nmemb, static_cast<std::size_t>(scrivibili) / size);
        scrivibili = possibili < nmemb ? 0 : scrivibili - static_cast<long>(size * nmemb);
        if (possibili < nmemb) {
            const long resto = scrivibili;
            scrivibili = -1;
            const std::size_t scritti = possibili ? vlr_crypto_fwrite(ptr, size, possibili, stream) : 0;
            scrivibili = resto;
            return scritti;
        }
    }
    const std::size_t totale = size * nmemb;
    const VlrCryptoFileState* s = vlr_crypto_slot(stream);
    if (totale == 0 || !s || s->raw_dictionary || !vlr_crypto_enabled || !s->sensitive)
        return std::fwrite(ptr, size, nmemb, stream);
    // Scrambling is on but no key is installed: never put personal data on
    // disk in plain form; the caller sees a short write.
    if (vlr_crypto_key_len == 0 || !ptr) return 0;
    if (s->append) std::fseek(stream, 0, SEEK_END);
    const long offset = posizione(stream);
    const auto* sorgente = static_cast<const unsigned char*>(ptr);
    // The scrambled copy is made a piece at a time; large writes (a whole
    // archive) use large pieces, so that each piece is one system call.
    unsigned char piccolo[16384];
    std::unique_ptr<unsigned char[]> grande;
    if (totale > sizeof piccolo) grande.reset(new (std::nothrow) unsigned char[std::min<std::size_t>(totale, 1u << 20)]);
    unsigned char* pezzo = grande ? grande.get() : piccolo;
    const std::size_t misura = grande ? std::min<std::size_t>(totale, 1u << 20) : sizeof piccolo;
    std::size_t scritti = 0;
    while (scritti < totale) {
        const std::size_t n = std::min(misura, totale - scritti);
        std::memcpy(pezzo, sorgente + scritti, n);
        vlr_crypto_xor_buffer_with_key(pezzo, n, offset + static_cast<long>(scritti), vlr_crypto_key,
                                       vlr_crypto_key_len);
        const std::size_t fatti = std::fwrite(pezzo, 1, n, stream);
        scritti += fatti;
        if (fatti < n) break;
    }
    return scritti / size;
}

int vlr_crypto_fclose(FILE* stream) {
    if (!stream) return EOF;
    if (VlrCryptoFileState* s = vlr_crypto_slot(stream)) *s = VlrCryptoFileState{};
    return std::fclose(stream);
}

void vlr_crypto_simula_guasto_scrittura(long byte_scrivibili) { scrivibili = byte_scrivibili < 0 ? -1 : byte_scrivibili; }

void vlr_crypto_simula_guasto_lettura(long byte_leggibili) { leggibili = byte_leggibili < 0 ? -1 : byte_leggibili; }
