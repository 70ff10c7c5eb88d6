#include "protect/core/formato_registro.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "protect/core/flusso.h"
#include "protect/core/vlr_crypto.h"
#include "protect/core/vlr_crypto_interno.h"

namespace {

constexpr std::size_t BLOCCO = 1u << 20;

struct Verifica {
    int fd;
    const std::size_t* larghezze;
    std::size_t per_record;
    const VlrDecodificatore* decodificatore;  // nullptr: the stream is plain
    int sensitive;
    std::atomic<bool>* fallita;

    // Bytes [da, a) of the file, `da` at a record boundary, `a` at one or at the end.
    bool parte(std::int64_t da, std::int64_t a) const {
        const std::size_t record_per_blocco = std::max<std::size_t>(1, BLOCCO / per_record);
        std::vector<unsigned char> blocco(record_per_blocco * per_record);
        unsigned char copia[300];
        for (std::int64_t inizio = da; inizio < a && !*fallita;) {
            const auto voluti = static_cast<std::size_t>(std::min<std::int64_t>(a - inizio, static_cast<std::int64_t>(blocco.size())));
            std::size_t letti = 0;
            while (letti < voluti) {
                const ssize_t n = ::pread(fd, blocco.data() + letti, voluti - letti, inizio + static_cast<std::int64_t>(letti));
                if (n <= 0) return false;
                letti += static_cast<std::size_t>(n);
            }
            for (std::size_t pos = 0; pos < voluti;) {
                const std::size_t inizio_record = pos;
                for (std::size_t c = 0; c < CAMPI_REGISTRO && pos + larghezze[c] <= voluti; pos += larghezze[c], ++c) {
                    const unsigned char* campo = blocco.data() + pos;
                    const std::size_t w = larghezze[c];
                    if (vlr_crypto_campo_ben_formato(campo, w, true)) continue;
                    if (!decodificatore) return false;
                    std::memcpy(copia, campo, w);
                    if (!(*decodificatore)(copia, w, static_cast<long>(inizio + static_cast<std::int64_t>(pos)), sensitive) ||
                        !vlr_crypto_campo_ben_formato(copia, w, true))
                        return false;
                }
                // The partial last record: its whole fields are done.
                if (pos - inizio_record < per_record) break;
            }
            inizio += static_cast<std::int64_t>(voluti);
        }
        return true;
    }
};

// True when every whole field of the file, read with the widths given, is a
// well-formed text field once decoded (a field full of text to its end, as
// older builds left one, counts as well formed). A field that is well formed
// as it lies on disk is taken as read, as a read of it would; the others are
// decoded as a read of that field alone would. A large register is checked
// by a few threads, each on its own records.
bool disposizione_adatta(FILE* f, std::int64_t lunghezza, const std::size_t* larghezze) {
    std::size_t per_record = 0;
    for (std::size_t c = 0; c < CAMPI_REGISTRO; ++c) per_record += larghezze[c];
    const VlrCryptoFileState* s = vlr_crypto_slot(f);
    const bool decodifica = s && (s->sensitive || s->raw_dictionary);
    const VlrDecodificatore decodificatore;
    std::atomic<bool> fallita{false};
    const Verifica v{fileno(f), larghezze, per_record, decodifica ? &decodificatore : nullptr, s ? s->sensitive : 0,
                     &fallita};
    const std::int64_t n_record = (lunghezza + static_cast<std::int64_t>(per_record) - 1) / static_cast<std::int64_t>(per_record);
    const unsigned parti = lunghezza >= (4 << 20) ? std::min(8u, std::max(1u, std::thread::hardware_concurrency())) : 1;
    const auto confine = [&](unsigned p) {
        return std::min(lunghezza, n_record * p / parti * static_cast<std::int64_t>(per_record));
    };
    std::vector<std::thread> aiutanti;
    try {
        for (unsigned p = 1; p < parti; ++p)
            aiutanti.emplace_back([&, p] {
                if (!v.parte(confine(p), confine(p + 1))) fallita = true;
            });
    } catch (...) {
        // No thread available: the rest is done here.
        for (unsigned p = static_cast<unsigned>(aiutanti.size()) + 1; p < parti; ++p)
            if (!v.parte(confine(p), confine(p + 1))) fallita = true;
    }
    if (!v.parte(0, confine(1))) fallita = true;
    for (std::thread& t : aiutanti) t.join();
    return !fallita;
}

struct Ricordo {
    bool valido = false;
    dev_t dispositivo;
    ino_t inode;
    std::int64_t lunghezza;
    struct timespec modifica, cambio;
    std::uint64_t impronta_chiave;  // not the key itself: no second copy of a secret
    FormatoRegistro formato;
};
Ricordo ricordo;

std::uint64_t impronta_chiave() {
    std::uint64_t h = 1469598103934665603ull ^ vlr_crypto_key_len;
    for (std::size_t i = 0; i < vlr_crypto_key_len && i < VLR_CRYPTO_KEY_MAX; ++i) h = (h ^ vlr_crypto_key[i]) * 1099511628211ull;
    return h;
}

bool stesso(const Ricordo& r, const struct stat& st) {
    return r.valido && r.dispositivo == st.st_dev && r.inode == st.st_ino && r.lunghezza == st.st_size &&
           r.modifica.tv_sec == st.st_mtim.tv_sec && r.modifica.tv_nsec == st.st_mtim.tv_nsec &&
           r.cambio.tv_sec == st.st_ctim.tv_sec && r.cambio.tv_nsec == st.st_ctim.tv_nsec &&
           r.impronta_chiave == impronta_chiave();
}

}  // namespace

FormatoRegistro formato_registro_flusso(FILE* f, std::int64_t lunghezza) {
    if (!f || lunghezza <= 0) return FormatoRegistro::esteso;
    struct stat st;
    const bool noto = ::fstat(fileno(f), &st) == 0 && st.st_size == lunghezza;
    if (noto && stesso(ricordo, st)) return ricordo.formato;
    const off_t posizione = ::ftello(f);
    FormatoRegistro formato = FormatoRegistro::irriconoscibile;
    if (disposizione_adatta(f, lunghezza, LARGHEZZE_REGISTRO_ESTESO))
        formato = FormatoRegistro::esteso;
    else if (disposizione_adatta(f, lunghezza, LARGHEZZE_REGISTRO_LEGACY))
        formato = FormatoRegistro::legacy;
    if (posizione >= 0) ::fseeko(f, posizione, SEEK_SET);
    if (noto) ricordo = {true, st.st_dev, st.st_ino, lunghezza, st.st_mtim, st.st_ctim, impronta_chiave(), formato};
    return formato;
}

void ricorda_formato_registro(const char* nome_file, FormatoRegistro formato) {
    struct stat st;
    if (!nome_file || ::stat(nome_file, &st) != 0 || !S_ISREG(st.st_mode)) return;
    ricordo = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, impronta_chiave(), formato};
}

FormatoRegistro formato_registro(const char* nome_file) {
    if (!nome_file) return FormatoRegistro::esteso;
    const Flusso f(nome_file, "rb");
    if (!f) return FormatoRegistro::esteso;
    struct stat st;
    const std::int64_t lunghezza = ::fstat(fileno(f.get()), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
    return formato_registro_flusso(f.get(), lunghezza);
}
