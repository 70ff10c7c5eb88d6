// The protection file and the conversion of the archives. The conversion
// decodes each archive field by field, as every read of the program does
// (a file may hold fields written in either form), and refuses a field that
// is not empty but reads as nothing: writing it back would turn a record
// into zeros and report success.
#include "protect/core/protezione_dati.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/file_impostazioni.h"
#include "protect/core/credenziali.h"
#include "protect/core/flusso.h"
#include "protect/core/formato_registro.h"
#include "protect/core/riscrittura.h"
#include "protect/core/verifica_archivi.h"

namespace {

struct Disposizione {
    const std::size_t* larghezze;
    std::size_t n_campi;
    std::size_t per_record;
};

// The register's layout is decided by its content, as every reader of the
// register decides it; every other archive is a row of 60-byte fields.
// False for a register whose layout is not recognisable.
bool disposizione_di(const char* nome_file, FILE* f, long dimensione, Disposizione& d) {
    static constexpr std::size_t UN_CAMPO[] = {LUNGHEZZA_CAMPO};
    const char* barra = std::strrchr(nome_file, '/');
    if (std::strcmp(barra ? barra + 1 : nome_file, FILE_REGISTRO) != 0) {
        d = {UN_CAMPO, 1, LUNGHEZZA_CAMPO};
        return true;
    }
    switch (formato_registro_flusso(f, dimensione)) {
        case FormatoRegistro::esteso: d = {LARGHEZZE_REGISTRO_ESTESO, CAMPI_REGISTRO, DIMENSIONE_REGISTRO_ESTESO}; return true;
        case FormatoRegistro::legacy: d = {LARGHEZZE_REGISTRO_LEGACY, CAMPI_REGISTRO, DIMENSIONE_REGISTRO_LEGACY}; return true;
        case FormatoRegistro::irriconoscibile: break;
    }
    return false;
}

// The archive is read in pieces of whole records, each decoded field by field
// (a piece of several megabytes is decoded by the layer's helper threads),
// into one buffer reused for every piece and every archive: a buffer the size
// of the archive would cost more in fresh pages than the whole copy.
constexpr std::size_t PEZZO = 4u << 20;

// Hands each decoded piece of the archive to `usa`; false when the archive
// cannot be read whole, a field that is not empty decodes to nothing, or `usa` fails.
bool leggi_decodificato(const char* nome_file, std::vector<unsigned char>& spazio,
                        const std::function<bool(const unsigned char*, std::size_t)>& usa) {
    Flusso flusso(nome_file, "rb");
    if (!flusso) return false;
    FILE* f = flusso.get();
    long dimensione = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) dimensione = std::ftell(f);
    Disposizione d{};
    bool ok = dimensione >= 0 && disposizione_di(nome_file, f, dimensione, d) && std::fseek(f, 0, SEEK_SET) == 0;
    const std::size_t record_per_pezzo = ok ? (PEZZO + d.per_record - 1) / d.per_record : 1;
    if (ok && dimensione > 0 && spazio.size() < record_per_pezzo * d.per_record) {
        cancella_segreto(spazio.data(), spazio.size());
        spazio.assign(record_per_pezzo * d.per_record, 0);
    }
    for (std::size_t resto = ok ? static_cast<std::size_t>(dimensione) : 0; ok && resto > 0;) {
        const std::size_t voluti = std::min(resto, record_per_pezzo * d.per_record);
        std::size_t illeggibili = 0;
        ok = vlr_crypto_fread_campi_verificati(spazio.data(), d.larghezze, d.n_campi,
                                               (voluti + d.per_record - 1) / d.per_record, f, &illeggibili) == voluti &&
             illeggibili == 0 && usa(spazio.data(), voluti);
        resto -= voluti;
    }
    ok = flusso.chiudi() && ok;
    return ok;
}

bool esiste(const char* nome_file) { return g_file_test(nome_file, G_FILE_TEST_EXISTS); }

}  // namespace

bool testo_protezione_attiva(const std::string& testo) {
    g_auto(GStrv) parti = g_strsplit(testo.c_str(), "\n", 3);
    // Lines ended by CR LF (the file edited or copied on another system) read the same.
    for (gchar** p = parti; *p; ++p)
        if (const std::size_t n = std::strlen(*p); n && (*p)[n - 1] == '\r') (*p)[n - 1] = '\0';
    return g_strv_length(parti) >= 2 && std::strcmp(parti[0], MAGIA_PROTEZIONE) == 0 &&
           std::strtol(parti[1], nullptr, 10) != 0;
}

int leggi_config_protezione(int* attiva) {
    std::string testo;
    if (!leggi_file_impostazioni(FILE_PROTEZIONE, testo)) return 0;
    if (attiva) *attiva = testo_protezione_attiva(testo) ? 1 : 0;
    return 1;
}

bool scrivi_config_protezione(int attiva) {
    return scrivi_file_impostazioni(FILE_PROTEZIONE, std::string(MAGIA_PROTEZIONE) + "\n" + (attiva ? "1" : "0") + "\n");
}

bool protezione_attiva_all_avvio() {
    int attiva = 0;
    if (leggi_config_protezione(&attiva)) return attiva != 0;
    return accesso_configurato();
}

StatoChiave salva_chiave() {
    StatoChiave s{};
    std::memcpy(s.chiave, vlr_crypto_key, sizeof s.chiave);
    s.lunghezza = vlr_crypto_key_len;
    s.usa_password = vlr_crypto_uses_password;
    return s;
}

void ripristina_chiave(StatoChiave& s) {
    std::memcpy(vlr_crypto_key, s.chiave, sizeof vlr_crypto_key);
    vlr_crypto_key_len = s.lunghezza;
    vlr_crypto_uses_password = s.usa_password;
    cancella_segreto(s.chiave, sizeof s.chiave);
}

std::vector<std::string> archivi_illeggibili_con_chiave_attuale() {
    std::vector<std::string> illeggibili;
    for (const char* nome : ARCHIVI_PROTETTI)
        if (verifica_archivio(nome).stato == StatoFileArchivio::chiave_errata) illeggibili.emplace_back(nome);
    return illeggibili;
}

bool archivi_leggibili_con_chiave_attuale() { return archivi_illeggibili_con_chiave_attuale().empty(); }

namespace {
std::vector<std::string> bloccati;
}  // namespace

const std::vector<std::string>& aggiorna_archivi_bloccati() {
    bloccati = verifica_archivi_all_avvio();
    return bloccati;
}

void sblocca_archivi() {
    bloccati.clear();
    dimentica_verifiche();
}

bool archivi_bloccati() { return !bloccati.empty(); }

bool archivio_bloccato(const char* percorso) {
    if (!percorso || !vlr_crypto_is_sensitive_name(percorso)) return false;
    const char* barra = std::strrchr(percorso, '/');
    const char* base = barra ? barra + 1 : percorso;
    if (std::none_of(std::begin(ARCHIVI_PROTETTI), std::end(ARCHIVI_PROTETTI),
                     [base](const char* n) { return std::strcmp(n, base) == 0; }))
        return false;
    // Judged now, on this archive alone (remembered while it does not
    // change): another key, or a file that cannot be read whole, which a
    // rewrite would replace with only what it could read.
    switch (verifica_archivio(percorso).stato) {
        case StatoFileArchivio::chiave_errata:
        case StatoFileArchivio::non_file:
            return true;
        case StatoFileArchivio::non_leggibile:
            // The region and the plan model are written whole from the
            // choice on screen: nothing of the old file is lost, and the
            // rewrite gives its owner read and write back.
            return std::strcmp(base, FILE_REGIONE) != 0 && std::strcmp(base, FILE_MODELLO_PT) != 0;
        default:
            return false;
    }
}

std::string testo_archivi_bloccati() {
    if (bloccati.empty()) return {};
    std::string elenco;
    for (const std::string& n : bloccati) elenco += (elenco.empty() ? "" : ", ") + n;
    return testo_chiave_errata(elenco);
}

std::string testo_chiave_errata(const std::string& elenco) {
    return "Questi archivi non si possono leggere con la chiave in uso: " + elenco +
           ". Nessuna modifica verrà salvata. Per recuperarli rimettere nella cartella del programma i file " +
           FILE_PROTEZIONE + " e velarion_access.cfg com'erano, oppure attivare la protezione dati ed entrare "
           "con la password con cui sono stati protetti.";
}

std::string testo_archivio_non_salvato(const char* nome, const char* generico) {
    if (verifica_archivio(nome).stato == StatoFileArchivio::chiave_errata) return testo_chiave_errata(nome);
    return testo_salvataggio_fallito(nome, generico);
}

void togli_temporanei_rimasti() {
    // The rewrite's temporaries ("pazienti.tmp" beside "pazienti.bin", ...),
    // which may hold personal data in plain form after an interrupted
    // switch-off, and the protection and access files' own temporaries.
    for (const char* nome : ARCHIVI_PROTETTI) {
        std::string t = nome;
        t.replace(t.rfind('.'), std::string::npos, ".tmp");
        ::unlink(t.c_str());
    }
    ::unlink(FILE_SOSTANZE_TMP);
    GDir* d = g_dir_open(".", 0, nullptr);
    if (!d) return;
    while (const gchar* n = g_dir_read_name(d)) {
        for (const char* impostazioni : {FILE_PROTEZIONE, FILE_ACCESSO, FILE_VERIFICA_ARCHIVI}) {
            const std::size_t l = std::strlen(impostazioni);
            // g_file_set_contents names its temporary "<name>.XXXXXX".
            if (std::strncmp(n, impostazioni, l) != 0 || n[l] != '.' || std::strlen(n + l + 1) != 6) continue;
            bool sei = true;
            for (int i = 1; i <= 6; ++i) sei = sei && g_ascii_isalnum(n[l + i]);
            GStatBuf st;
            if (sei && g_lstat(n, &st) == 0 && S_ISREG(st.st_mode)) ::unlink(n);
        }
    }
    g_dir_close(d);
}

bool riscrivi_archivio_con_protezione(int cifra, const char* nome_file, RiscritturaPreparata& temporaneo,
                                      std::vector<unsigned char>& spazio) {
    vlr_crypto_set_enabled(cifra);
    return prepara_riscrittura(nome_file, [&](FILE* f) {
        // Protected, an archive is its owner's only, whatever its mode was.
        if (cifra && ::fchmod(fileno(f), 0600) != 0) return false;
        return leggi_decodificato(nome_file, spazio, [f](const unsigned char* pezzo, std::size_t n) {
            return vlr_crypto_fwrite(pezzo, 1, n, f) == n;
        });
    }, temporaneo);
}

void (*prova_prima_del_file_protezione)() = nullptr;

bool riscrivi_archivi_protetti(int cifra, int& modo_in_vigore) {
    const int precedente = vlr_crypto_is_enabled();
    modo_in_vigore = precedente;
    std::vector<unsigned char> spazio;
    std::vector<RiscritturaPreparata> pronti;
    const auto rinuncia = [&](std::size_t da) {
        for (std::size_t i = da; i < pronti.size(); ++i) annulla_riscrittura(pronti[i]);
        vlr_crypto_set_enabled(modo_in_vigore);
        return false;
    };
    bool letti = true;
    for (const char* nome : ARCHIVI_PROTETTI) {
        if (!esiste(nome)) continue;
        RiscritturaPreparata r;
        letti = riscrivi_archivio_con_protezione(cifra, nome, r, spazio);
        if (!letti) break;
        pronti.push_back(std::move(r));
    }
    cancella_segreto(spazio.data(), spazio.size());
    if (!letti) return rinuncia(0);
    if (prova_prima_del_file_protezione) prova_prima_del_file_protezione();
    if (cifra) {
        if (!scrivi_config_protezione(1)) return rinuncia(0);
        modo_in_vigore = 1;
    }
    for (std::size_t i = 0; i < pronti.size(); ++i)
        if (!completa_riscrittura(pronti[i])) return rinuncia(i + 1);
    if (!cifra) {
        if (!scrivi_config_protezione(0)) return rinuncia(pronti.size());
        modo_in_vigore = 0;
    }
    vlr_crypto_set_enabled(modo_in_vigore);
    return true;
}
