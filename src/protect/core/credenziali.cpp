// The access file and the password hash. The salt comes from the system's
// random source: a salt taken from the clock can be guessed from the file's
// date. The file format is the one every installation already has.
#include "protect/core/credenziali.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/core/file_impostazioni.h"

namespace {

constexpr std::uint64_t PRIMO_FNV = 1099511628211ull;  // 0x100000001B3
constexpr int GIRI = 4096;

std::uint64_t costante = 0;
bool costante_caricata = false;
std::string errore_costante;

// Base 16 up to the first character that is not a hexadecimal digit (so the
// line feed that ends the line is harmless); no sign, no prefix, no blanks.
std::uint64_t esadecimale(const char* t) {
    std::uint64_t v = 0;
    for (int d; t && (d = cifra_esadecimale(*t)) >= 0; ++t) v = (v << 4) | static_cast<unsigned>(d);
    return v;
}

bool sale_casuale(std::uint64_t& sale) {
    unsigned char byte[sizeof sale];
    std::size_t presi = 0;
    while (presi < sizeof byte) {
        const ssize_t n = getrandom(byte + presi, sizeof byte - presi, 0);
        if (n <= 0) return false;
        presi += static_cast<std::size_t>(n);
    }
    std::memcpy(&sale, byte, sizeof sale);
    return true;
}

}  // namespace

bool carica_costante_accesso(const char* percorso) {
    std::string esa, impronta;
    bool ok = leggi_voce_con_impronta(percorso, "accesso", "costante", esa, impronta) && esa.size() == 16;
    for (int i = 0; ok && i < 16; ++i) ok = cifra_esadecimale(esa[i]) >= 0;
    ok = ok && impronta_sha256_corrisponde(esa.data(), esa.size(), impronta);
    if (ok) imposta_costante_accesso(esadecimale(esa.c_str()));
    errore_costante = ok ? "" : std::string("Impostazione della costante di accesso mancante o danneggiata: ") +
                                    (percorso ? percorso : "");
    return ok;
}

void imposta_costante_accesso(std::uint64_t valore) {
    costante = valore;
    costante_caricata = true;
}

bool costante_accesso_presente() { return costante_caricata; }

const char* errore_costante_accesso() { return errore_costante.c_str(); }

std::uint64_t hash_password_accesso(const char* utente, const char* password, std::uint64_t sale) {
    const auto* u = reinterpret_cast<const unsigned char*>(utente ? utente : "");
    const auto* p = reinterpret_cast<const unsigned char*>(password ? password : "");
    const std::size_t lu = std::strlen(utente ? utente : ""), lp = std::strlen(password ? password : "");
    std::uint64_t h = sale ^ costante;
    for (std::uint64_t giro = 0; giro < GIRI; ++giro) {
        for (std::size_t i = 0; i < lu; ++i) h = (h ^ u[i]) * PRIMO_FNV;
        h = (h ^ 58u) * PRIMO_FNV;
        for (std::size_t i = 0; i < lp; ++i) h = (h ^ p[i]) * PRIMO_FNV;
        h = (h ^ giro) * PRIMO_FNV;
    }
    return h;
}

bool testo_accesso_valido(const std::string& testo) {
    g_auto(GStrv) parti = g_strsplit(testo.c_str(), "\n", 4);
    // Three lines each ended by a line feed leave an empty fourth part:
    // that is a file without its hash line.
    return g_strv_length(parti) == 4 && *parti[3] && std::strcmp(parti[0], MAGIA_ACCESSO) == 0;
}

int leggi_config_accesso(char** utente, std::uint64_t* sale, std::uint64_t* hash) {
    if (utente) *utente = nullptr;
    std::string testo;
    // A regular file of a few dozen bytes; anything else is not ours.
    if (!leggi_file_impostazioni(FILE_ACCESSO, testo, MASSIMO_FILE_ACCESSO)) return 0;
    if (!testo_accesso_valido(testo)) return 0;
    g_auto(GStrv) parti = g_strsplit(testo.c_str(), "\n", 4);
    if (utente) *utente = g_strdup(parti[1]);
    if (sale) *sale = esadecimale(parti[2]);
    if (hash) *hash = esadecimale(parti[3]);
    return 1;
}

bool scrivi_config_accesso(const char* utente, const char* password) {
    std::uint64_t sale = 0;
    if (!nome_utente_accettabile(utente) || !sale_casuale(sale)) return false;
    const std::uint64_t hash = hash_password_accesso(utente, password, sale);
    g_autofree gchar* testo = g_strdup_printf("%s\n%s\n%016llx\n%016llx\n", MAGIA_ACCESSO, utente,
                                              static_cast<unsigned long long>(sale),
                                              static_cast<unsigned long long>(hash));
    return scrivi_file_impostazioni(FILE_ACCESSO, testo);
}

bool credenziali_corrispondono(const char* utente_dato, const char* utente_salvato, std::uint64_t hash_dato,
                               std::uint64_t hash_salvato) {
    const char* a = utente_dato ? utente_dato : "";
    const char* b = utente_salvato ? utente_salvato : "";
    const std::size_t la = std::strlen(a), lb = std::strlen(b);
    // Every byte of the stored name is looked at whatever the name given.
    unsigned differenza = la != lb;
    for (std::size_t i = 0; i < lb; ++i) differenza |= static_cast<unsigned char>(b[i]) ^ static_cast<unsigned char>(i < la ? a[i] : 0);
    const std::uint64_t d = hash_dato ^ hash_salvato;
    differenza |= static_cast<unsigned>((d | (d >> 32)) & 0xFFFFFFFFu) != 0;
    return differenza == 0;
}

bool nome_utente_accettabile(const char* utente) {
    if (!utente || !*utente) return false;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(utente); *c; ++c)
        if (*c < 0x20 || *c == 0x7F) return false;
    return true;
}

void cancella_segreto(void* memoria, std::size_t n) {
    if (memoria && n) explicit_bzero(memoria, n);
}

TestoSegreto::TestoSegreto(const char* origine)
    : testo_(g_strdup(origine ? origine : "")), lunghezza_(std::strlen(testo_)) {}

TestoSegreto::~TestoSegreto() {
    cancella_segreto(testo_, lunghezza_);
    g_free(testo_);
}

void TestoSegreto::togli_spazi() { g_strstrip(testo_); }
