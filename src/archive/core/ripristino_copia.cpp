// The restore of a copy, all or nothing. Every file is first written beside
// its data file as a synced temporary ".ripristino-XXXXXX"; then the journal
// of what is to be renamed and removed is written and synced; only then do
// the renames begin. A kill before the journal leaves the data as they were
// (the temporaries go at the next start); a kill after it is finished at the
// next start by carrying the journal out again, which is safe to repeat.
#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "archive/core/copie_sicurezza.h"
#include "archive/core/file_copie.h"
#include "platform/core/file_impostazioni.h"

namespace {

constexpr const char* FILE_GIORNALE = ".giornale-ripristino";
constexpr const char* GIORNALE_TEMPORANEO = ".giornale-ripristino.tmp";
constexpr const char* MAGIA_GIORNALE = "VELARION_RIPRISTINO 1";
constexpr const char* PREFISSO_TEMPORANEO = ".ripristino-";

struct Giornale {
    std::string copia;
    std::vector<std::pair<std::string, std::string>> rinomine;  // temporary, data file
    std::vector<std::string> da_togliere;
};

// ".ripristino-" and the six characters mkstemp chooses.
bool nome_temporaneo(std::string_view n) {
    const std::size_t l = std::strlen(PREFISSO_TEMPORANEO);
    return n.size() == l + 6 && n.compare(0, l, PREFISSO_TEMPORANEO) == 0 &&
           std::all_of(n.begin() + l, n.end(), [](char c) { return g_ascii_isalnum(c); });
}

std::string testo_giornale(const Giornale& g) {
    std::string t = std::string(MAGIA_GIORNALE) + "\ncopia " + g.copia + "\n";
    for (const auto& [temporaneo, dato] : g.rinomine) t += "rinomina " + temporaneo + " " + dato + "\n";
    for (const std::string& n : g.da_togliere) t += "togli " + n + "\n";
    return t + "fine\n";
}

// The journal from its text: only names the restore itself writes.
std::optional<Giornale> leggi_giornale(const std::string& testo) {
    g_auto(GStrv) righe = g_strsplit(testo.c_str(), "\n", -1);
    const guint n = g_strv_length(righe);
    if (n < 4 || std::strcmp(righe[0], MAGIA_GIORNALE) != 0 || std::strcmp(righe[n - 2], "fine") != 0 || *righe[n - 1])
        return std::nullopt;
    Giornale g;
    for (guint i = 1; i + 2 < n; ++i) {
        g_auto(GStrv) parti = g_strsplit(righe[i], " ", -1);
        const guint k = g_strv_length(parti);
        const std::string chiave = k ? parti[0] : "";
        if (i == 1 && chiave == "copia" && k == 2 && nome_di_copia(parti[1]))
            g.copia = parti[1];
        else if (i > 1 && chiave == "rinomina" && k == 3 && nome_temporaneo(parti[1]) && nome_di_dato(parti[2]))
            g.rinomine.emplace_back(parti[1], parti[2]);
        else if (i > 1 && chiave == "togli" && k == 2 && nome_di_dato(parti[1]))
            g.da_togliere.emplace_back(parti[1]);
        else
            return std::nullopt;
    }
    return g;
}

std::string testo_errore(const char* cosa, const std::string& nome, int errore) {
    return std::string(cosa) + (nome.empty() ? "" : " (" + nome + ")") + ": " + std::strerror(errore);
}

// Written whole or not at all: a temporary, synced, renamed, the folder synced.
bool scrivi_giornale(const std::string& cartella, const Giornale& g) {
    const std::string temporaneo = cartella + "/" + GIORNALE_TEMPORANEO;
    ::unlink(temporaneo.c_str());
    if (!passo_copie("giornale", 0) || !scrivi_file_nuovo(temporaneo, testo_giornale(g))) {
        const int e = errno;
        ::unlink(temporaneo.c_str());
        errno = e;
        return false;
    }
    const std::string giornale = cartella + "/" + FILE_GIORNALE;
    if (::rename(temporaneo.c_str(), giornale.c_str()) != 0) return false;
    // A journal that might not be on disk must not let the renames start.
    if (sincronizza_cartella_copie(cartella)) return true;
    const int e = errno;
    ::unlink(giornale.c_str());
    errno = e;
    return false;
}

// Carries the journal out: every rename (one already done is skipped), every
// removal, then the journal goes. Safe to repeat after a kill at any point.
bool esegui_giornale(const std::string& cartella, const Giornale& g, std::string& errore) {
    for (std::size_t i = 0; i < g.rinomine.size(); ++i) {
        const auto& [temporaneo, dato] = g.rinomine[i];
        const std::string da = cartella + "/" + temporaneo;
        if (passo_copie("rinomina", i) && ::rename(da.c_str(), (cartella + "/" + dato).c_str()) == 0) continue;
        const int e = errno;
        struct stat st;
        if (e == ENOENT && ::lstat(da.c_str(), &st) != 0 && ::lstat((cartella + "/" + dato).c_str(), &st) == 0) continue;
        errore = testo_errore("Ripristino interrotto", dato, e);
        return false;
    }
    sincronizza_cartella_copie(cartella);
    for (std::size_t i = 0; i < g.da_togliere.size(); ++i) {
        if (passo_copie("togli", i) && (::unlink((cartella + "/" + g.da_togliere[i]).c_str()) == 0 || errno == ENOENT))
            continue;
        errore = testo_errore("Ripristino interrotto", g.da_togliere[i], errno);
        return false;
    }
    sincronizza_cartella_copie(cartella);
    if (!passo_copie("fine", 0) || ::unlink((cartella + "/" + FILE_GIORNALE).c_str()) != 0) {
        errore = testo_errore("Ripristino interrotto", FILE_GIORNALE, errno);
        return false;
    }
    sincronizza_cartella_copie(cartella);
    return true;
}

// The temporaries a restore cut short before its journal left behind.
void togli_temporanei_ripristino(const std::string& cartella) {
    Descrittore c(::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (c.fd < 0) return;
    const int copia = ::dup(c.fd);
    DIR* d = copia >= 0 ? ::fdopendir(copia) : nullptr;
    if (!d) {
        if (copia >= 0) ::close(copia);
        return;
    }
    std::vector<std::string> nomi;
    while (const dirent* voce = ::readdir(d)) {
        struct stat st;
        if ((nome_temporaneo(voce->d_name) || std::strcmp(voce->d_name, GIORNALE_TEMPORANEO) == 0) &&
            ::fstatat(c.fd, voce->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
            nomi.emplace_back(voce->d_name);
    }
    ::closedir(d);
    for (const std::string& n : nomi) ::unlinkat(c.fd, n.c_str(), 0);
}

void annulla(const std::string& cartella, const Giornale& g) {
    for (const auto& r : g.rinomine) ::unlink((cartella + "/" + r.first).c_str());
}

// Every file of the copy written beside its data file; false (nothing left
// behind) when one cannot be.
bool prepara_file(const std::string& cartella, const InfoCopia& info, Giornale& g, std::string& errore) {
    const std::string origine = cartella + "/" + CARTELLA_COPIE + "/" + info.nome;
    for (std::size_t i = 0; i < info.elenco.presenti.size(); ++i) {
        const std::string& nome = info.elenco.presenti[i].nome;
        std::string temporaneo = cartella + "/" + PREFISSO_TEMPORANEO + "XXXXXX";
        const int fd = passo_copie("prepara", i) ? ::mkstemp(temporaneo.data()) : -1;
        if (fd >= 0) {
            ::close(fd);
            g.rinomine.emplace_back(temporaneo.substr(cartella.size() + 1), nome);
        }
        if (fd < 0 || !copia_file(origine + "/" + nome, temporaneo, O_TRUNC)) {
            errore = testo_errore("Ripristino non riuscito", nome, errno) + ". I dati non sono stati cambiati.";
            annulla(cartella, g);
            return false;
        }
    }
    return true;
}

}  // namespace

std::string copia_in_ripristino(const std::string& cartella) {
    std::string testo;
    if (!leggi_file_impostazioni((cartella + "/" + FILE_GIORNALE).c_str(), testo)) return {};
    const auto g = leggi_giornale(testo);
    return g ? g->copia : std::string();
}

bool completa_ripristino_interrotto(const std::string& cartella, std::string& errore) {
    const std::string giornale = cartella + "/" + FILE_GIORNALE;
    struct stat st;
    if (::lstat(giornale.c_str(), &st) == 0) {
        std::string testo;
        const bool letto = leggi_file_impostazioni(giornale.c_str(), testo);
        const auto g = letto ? leggi_giornale(testo) : std::nullopt;
        if (!g) {
            errore = "Ripristino interrotto: il giornale " + std::string(FILE_GIORNALE) + " non si può leggere.";
            return false;
        }
        if (!esegui_giornale(cartella, *g, errore)) return false;
    }
    togli_temporanei_ripristino(cartella);
    return true;
}

bool ripristina_copia(const std::string& cartella, const std::string& nome, std::time_t adesso, std::string& errore) {
    const auto copie = copie_complete(cartella);
    const auto info = std::find_if(copie.begin(), copie.end(), [&](const InfoCopia& c) { return c.nome == nome; });
    if (info == copie.end()) {
        errore = "Copia di sicurezza non trovata: " + nome;
        return false;
    }
    // An earlier restore not yet finished goes first.
    if (!completa_ripristino_interrotto(cartella, errore)) return false;
    // The current state first. No rotation here: the copy being restored may
    // be the oldest one; the next start trims the copies to ten.
    const RisultatoCopia prima = copia_se_serve(cartella, adesso);
    if (prima.esito == EsitoCopia::fallita) {
        errore = prima.errore;
        return false;
    }
    Giornale g;
    g.copia = nome;
    if (!prepara_file(cartella, *info, g, errore)) return false;
    // Only what the copy's list says did not exist is removed: a copy
    // without a list, or a file it left out, removes nothing.
    for (const std::string& assente : info->elenco.assenti) {
        struct stat st;
        if (::lstat((cartella + "/" + assente).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) g.da_togliere.push_back(assente);
    }
    if (!scrivi_giornale(cartella, g)) {
        errore = testo_errore("Ripristino non riuscito", FILE_GIORNALE, errno) + ". I dati non sono stati cambiati.";
        annulla(cartella, g);
        return false;
    }
    if (!esegui_giornale(cartella, g, errore)) {
        errore += ". Il ripristino sarà completato al prossimo avvio.";
        return false;
    }
    return true;
}
