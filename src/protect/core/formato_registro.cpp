#include "protect/core/formato_registro.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "protect/core/vlr_crypto.h"
#include "protect/core/vlr_crypto_interno.h"

namespace {

constexpr std::size_t BLOCCO = 1u << 20;

// True when every whole field of the file, read with the widths given, is a
// well-formed text field once decoded (a field full of text to its end, as
// older builds left one, counts as well formed).
// A field that is well formed as it lies on disk is taken as read, as a read
// of it would; the others are decoded as a read of that field alone would.
bool disposizione_adatta(FILE* f, std::int64_t lunghezza, const std::size_t* larghezze) {
    std::size_t per_record = 0;
    for (std::size_t c = 0; c < CAMPI_REGISTRO; ++c) per_record += larghezze[c];
    const std::size_t record_per_blocco = BLOCCO / per_record;
    std::vector<unsigned char> blocco(record_per_blocco * per_record);
    std::vector<unsigned char> copia(300);
    const VlrCryptoFileState* s = vlr_crypto_slot(f);
    const bool decodifica = s && (s->sensitive || s->raw_dictionary);
    const VlrDecodificatore decodificatore;
    if (std::fseek(f, 0, SEEK_SET) != 0) return false;
    for (std::int64_t inizio = 0; inizio < lunghezza;) {
        const std::size_t voluti =
            static_cast<std::size_t>(std::min<std::int64_t>(lunghezza - inizio, static_cast<std::int64_t>(blocco.size())));
        if (std::fread(blocco.data(), 1, voluti, f) != voluti) return false;
        for (std::size_t r = 0; r * per_record < voluti; ++r) {
            std::size_t pos = r * per_record;
            for (std::size_t c = 0; c < CAMPI_REGISTRO && pos + larghezze[c] <= voluti; pos += larghezze[c], ++c) {
                const unsigned char* campo = blocco.data() + pos;
                const std::size_t w = larghezze[c];
                if (!vlr_crypto_campo_ben_formato(campo, w, true)) {
                    if (!decodifica) return false;
                    std::memcpy(copia.data(), campo, w);
                    if (!decodificatore(copia.data(), w, static_cast<long>(inizio + pos), s->sensitive) ||
                        !vlr_crypto_campo_ben_formato(copia.data(), w, true))
                        return false;
                }
            }
        }
        inizio += static_cast<std::int64_t>(voluti);
    }
    return true;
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

FormatoRegistro formato_registro(const char* nome_file) {
    if (!nome_file) return FormatoRegistro::esteso;
    FILE* f = vlr_crypto_fopen(nome_file, "rb");
    if (!f) return FormatoRegistro::esteso;
    struct stat st;
    const std::int64_t lunghezza = ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
    const FormatoRegistro formato = formato_registro_flusso(f, lunghezza);
    vlr_crypto_fclose(f);
    return formato;
}
