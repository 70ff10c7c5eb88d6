/*
 * Makes, lists and describes the automatic copies of the data folder, using only the filesystem as
 * shared state. copia_se_cambiati calls copia_se_serve, which fingerprints the data files with
 * impronte and compares them with the newest copy returned by copie_complete. When they differ,
 * fai_copia fills a hidden ".copia-" folder, writes and syncs its list last, and renames it to a
 * free timestamp name. tieni_le_piu_recenti then discards the oldest copies beyond COPIE_TENUTE.
 * copie_complete accepts a folder only through leggi_copia and orders the result with prima, so
 * every caller sees the oldest copy first.
 */
#include "archive/core/copie_sicurezza.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <tuple>

#include "archive/core/file_copie.h"
#include "platform/core/file_impostazioni.h"
#include "protect/core/credenziali.h"
#include "protect/core/protezione_dati.h"

namespace {

// What decides "changed": one entry per data file.
struct Impronta {
    std::string nome;
    long long dimensione;
    long long secondi;
    long nanosecondi;
    // All four fields count, so a file rewritten with the same size but a modification time
    // differing only in nanoseconds is a change.
    bool operator==(const Impronta& o) const {
        return std::tie(nome, dimensione, secondi, nanosecondi) == std::tie(o.nome, o.dimensione, o.secondi, o.nanosecondi);
    }
};

// The program's data files in a folder (the data folder or a copy), with
// what marks a change; links, folders and implausible sizes are not data.
std::vector<Impronta> impronte(const std::string& cartella) {
    std::vector<Impronta> risultato;
    for (const std::string& nome : nomi_dei_dati()) {
        struct stat st;
        if (::lstat((cartella + "/" + nome).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            dimensione_plausibile(nome, st.st_size))
            risultato.push_back({nome, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec});
    }
    // Sorting by name gives the data folder and a copy the same order, so the == in copia_se_serve
    // compares them file by file.
    std::sort(risultato.begin(), risultato.end(), [](const Impronta& a, const Impronta& b) { return a.nome < b.nome; });
    return risultato;
}

// The number after the underscore at index 17, e.g. "AAAA-MM-GG_hhmmss_3" gives 3; a name without
// one counts as 1. nome_di_copia allows at most six digits, so stol cannot overflow for names that
// reached prima.
long suffisso(const std::string& n) { return n.size() > 18 ? std::stol(n.substr(18)) : 1; }

std::string testo_errore(const char* cosa, const std::string& nome, int errore) {
    // For example "cosa (nome): <system message>"; with an empty nome the parentheses are left
    // out.
    return std::string(cosa) + (nome.empty() ? "" : " (" + nome + ")") + ": " + std::strerror(errore);
}

std::optional<std::string> testo_se_c_e(const std::string& percorso) {
    std::string testo;
    // nullopt means the file could not be read, which is not the same as a file whose text is
    // empty.
    if (!leggi_file_impostazioni(percorso.c_str(), testo)) return std::nullopt;
    return testo;
}

// The protection mode of the data held in a folder.
int modo_della_cartella(const std::string& cartella) {
    const auto protezione = testo_se_c_e(cartella + "/" + FILE_PROTEZIONE);
    const auto accesso = testo_se_c_e(cartella + "/" + FILE_ACCESSO);
    // A settings file that is missing or unreadable is passed as null.
    return modo_da_impostazioni(protezione ? &*protezione : nullptr, accesso ? &*accesso : nullptr);
}

// The copy `nome` when it is complete.
std::optional<InfoCopia> leggi_copia(const std::string& copie, const std::string& nome) {
    const std::string percorso = copie + "/" + nome;
    InfoCopia info;
    info.nome = nome;
    std::string testo;
    // With a list, the list alone decides: each file it names must be a regular file of exactly
    // the listed size, or the folder is not a complete copy.
    if (leggi_file_impostazioni((percorso + "/" + FILE_ELENCO_COPIA).c_str(), testo)) {
        auto elenco = leggi_testo_elenco(testo);
        if (!elenco) return std::nullopt;
        for (const VoceElenco& v : elenco->presenti) {
            struct stat st;
            if (::lstat((percorso + "/" + v.nome).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != v.byte)
                return std::nullopt;
        }
        info.con_elenco = true;
        info.elenco = std::move(*elenco);
        return info;
    }
    struct stat st;
    // A list there but unreadable is a damaged copy, not an old one.
    if (::lstat((percorso + "/" + FILE_ELENCO_COPIA).c_str(), &st) == 0) return std::nullopt;
    // A copy without a list keeps sequence 0 and no absent files, and its mode is read from the
    // settings files inside the copy.
    for (const Impronta& f : impronte(percorso)) info.elenco.presenti.push_back({f.nome, f.dimensione});
    if (info.elenco.presenti.empty()) return std::nullopt;
    info.elenco.protezione = modo_della_cartella(percorso);
    return info;
}

bool prima(const InfoCopia& a, const InfoCopia& b) {
    // Copies without a list sort first, then by list sequence; ties fall back to the 17-character
    // timestamp and then the suffix taken as a number, so "_10" comes after "_9" where string
    // order would put it first.
    if (a.con_elenco != b.con_elenco) return !a.con_elenco;
    if (a.elenco.sequenza != b.elenco.sequenza) return a.elenco.sequenza < b.elenco.sequenza;
    const int c = a.nome.compare(0, 17, b.nome, 0, 17);
    return c != 0 ? c < 0 : suffisso(a.nome) < suffisso(b.nome);
}

std::string nome_libero(const std::string& copie, std::time_t adesso) {
    std::tm t{};
    localtime_r(&adesso, &t);
    char base[32];
    std::strftime(base, sizeof base, "%Y-%m-%d_%H%M%S", &t);
    std::string nome = base;
    struct stat st;
    // Tries base, then base_2, base_3 and so on; lstat makes any entry, even a dangling link,
    // occupy the name.
    for (int n = 2; ::lstat((copie + "/" + nome).c_str(), &st) == 0; ++n) nome = std::string(base) + "_" + std::to_string(n);
    return nome;
}

// The folder of the copies, made when missing; a link in its place is refused.
bool prepara_cartella_copie(const std::string& copie, std::string& errore) {
    // EEXIST is accepted here, but the lstat below must still find a real directory, since lstat
    // does not follow a link.
    if (::mkdir(copie.c_str(), 0700) != 0 && errno != EEXIST) return errore = testo_errore("Copia di sicurezza non riuscita", CARTELLA_COPIE, errno), false;
    struct stat st;
    if (::lstat(copie.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return errore = testo_errore("Copia di sicurezza non riuscita", CARTELLA_COPIE, ENOTDIR), false;
    // A copy interrupted by a crash never became a copy, and one being
    // removed is no longer one: their folders go.
    if (DIR* d = ::opendir(copie.c_str())) {
        std::vector<std::string> interrotte;
        while (const dirent* voce = ::readdir(d))
            if (std::strncmp(voce->d_name, ".copia-", 7) == 0) interrotte.emplace_back(voce->d_name);
        ::closedir(d);
        // Names are collected first and removed only after closedir, so the directory is not
        // changed while it is being read.
        for (const auto& c : interrotte) rimuovi_cartella_sicura(copie, c);
    }
    return true;
}

// The list of a copy of `dati`, made from the folder `temporanea` that holds it.
ElencoCopia elenco_di(const std::string& cartella, const std::string& temporanea, const std::vector<VoceElenco>& copiati,
                      long long sequenza) {
    ElencoCopia e;
    e.sequenza = sequenza;
    e.presenti = copiati;
    // The mode comes from the settings files as they were copied into the temporary folder, so it
    // describes what the copy holds.
    e.protezione = modo_della_cartella(temporanea);
    for (const std::string& nome : nomi_dei_dati()) {
        struct stat st;
        // Only a clear ENOENT marks a file as absent; any other lstat error leaves it off both
        // lists.
        if (::lstat((cartella + "/" + nome).c_str(), &st) != 0 && errno == ENOENT) e.assenti.push_back(nome);
    }
    return e;
}

// Copies the data files into a new folder of the copies, built aside with
// its list written last and renamed into place whole.
RisultatoCopia fai_copia(const std::string& cartella, const std::vector<Impronta>& dati, std::time_t adesso,
                         long long sequenza) {
    RisultatoCopia r;
    r.esito = EsitoCopia::fallita;
    const std::string copie = cartella + "/" + CARTELLA_COPIE;
    if (!prepara_cartella_copie(copie, r.errore)) return r;
    std::string temporanea = copie + "/.copia-XXXXXX";
    if (!::mkdtemp(temporanea.data())) return r.errore = testo_errore("Copia di sicurezza non riuscita", "", errno), r;
    const std::string nome_temporanea = temporanea.substr(copie.size() + 1);
    std::vector<VoceElenco> copiati;
    // errno is read before the partial folder is removed, because the removal could change it;
    // each failure path leaves no temporary behind.
    const auto fallita = [&](const std::string& nome) {
        r.errore = testo_errore("Copia di sicurezza non riuscita", nome, errno);
        rimuovi_cartella_sicura(copie, nome_temporanea);
        return r;
    };
    for (std::size_t i = 0; i < dati.size(); ++i) {
        long long byte = 0;
        if (!passo_copie("copia", i) || !copia_file(cartella + "/" + dati[i].nome, temporanea + "/" + dati[i].nome, O_EXCL, &byte))
            return fallita(dati[i].nome);
        copiati.push_back({dati[i].nome, byte});
    }
    // The list is written and the folder synced only after every file is copied, so a folder under
    // a copy name always carries its list.
    const ElencoCopia elenco = elenco_di(cartella, temporanea, copiati, sequenza);
    if (!passo_copie("elenco", 0) || !scrivi_file_nuovo(temporanea + "/" + FILE_ELENCO_COPIA, testo_elenco(elenco)) ||
        !sincronizza_cartella_copie(temporanea))
        return fallita(FILE_ELENCO_COPIA);
    r.nome = nome_libero(copie, adesso);
    if (!passo_copie("nome", 0) || ::rename(temporanea.c_str(), (copie + "/" + r.nome).c_str()) != 0) return fallita("");
    // Syncing the parent makes the rename itself durable.
    sincronizza_cartella_copie(copie);
    r.esito = EsitoCopia::fatta;
    return r;
}

// Keeps the COPIE_TENUTE copies made last; never the one just made nor the
// one an unfinished restore is putting back.
void tieni_le_piu_recenti(const std::string& cartella, const std::string& appena_fatta) {
    const auto copie = copie_complete(cartella);
    const std::string in_ripristino = copia_in_ripristino(cartella);
    // For example, 12 complete copies with COPIE_TENUTE 10 give 2 to remove, taken from the oldest
    // end of the prima order. A skipped copy passes the removal on to the next one.
    std::size_t di_troppo = copie.size() > COPIE_TENUTE ? copie.size() - COPIE_TENUTE : 0;
    for (std::size_t i = 0; i < copie.size() && di_troppo > 0; ++i) {
        if (copie[i].nome == appena_fatta || copie[i].nome == in_ripristino) continue;
        // A refused step stops the rotation and leaves the remaining copies in place.
        if (!passo_copie("rotazione", i)) return;
        scarta_cartella(cartella + "/" + CARTELLA_COPIE, copie[i].nome);
        --di_troppo;
    }
}

// Italian, with a decimal comma, whatever the locale.
std::string testo_dimensione(long long byte) {
    if (byte < 1000) return std::to_string(byte) + " byte";
    const char* unita[] = {"kB", "MB", "GB"};
    double valore = byte / 1000.0;
    int u = 0;
    for (; valore >= 1000 && u < 2; ++u) valore /= 1000;
    // For example, 1234567 bytes gives 1234.567, then 1.234567 with u = 1, so decimi is 12 and the
    // text is "1,2 MB".
    const long decimi = std::lround(valore * 10);
    return std::to_string(decimi / 10) + "," + std::to_string(decimi % 10) + " " + unita[u];
}

}  // namespace

RisultatoCopia copia_se_serve(const std::string& cartella, std::time_t adesso) {
    const auto dati = impronte(cartella);
    // A folder without data files returns the default result, invariata.
    if (dati.empty()) return {};
    const auto copie = copie_complete(cartella);
    // copie.back() is the newest in prima order. The copy keeps its originals' times, so equal
    // fingerprints mean nothing changed and no archive is read.
    if (!copie.empty() && impronte(cartella + "/" + CARTELLA_COPIE + "/" + copie.back().nome) == dati) return {};
    long long sequenza = 0;
    // The new copy numbers one above the highest sequence found, so list order survives clock
    // changes.
    for (const InfoCopia& c : copie) sequenza = std::max(sequenza, c.elenco.sequenza);
    return fai_copia(cartella, dati, adesso, sequenza + 1);
}

std::vector<std::string> file_di_dati(const std::string& cartella) {
    std::vector<std::string> nomi;
    for (const auto& f : impronte(cartella)) nomi.push_back(f.nome);
    return nomi;
}

bool nome_di_copia(const std::string& n) {
    static const char forma[] = "dddd-dd-dd_dddddd";
    if (n.size() < 17) return false;
    for (std::size_t i = 0; i < 17; ++i)
        if (forma[i] == 'd' ? !(n[i] >= '0' && n[i] <= '9') : n[i] != forma[i]) return false;
    if (n.size() == 17) return true;
    // The suffix must be an underscore and one to six digits; a trailing underscore alone, or a
    // seventh digit, is rejected.
    if (n[17] != '_' || n.size() == 18 || n.size() > 24) return false;
    return std::all_of(n.begin() + 18, n.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<InfoCopia> copie_complete(const std::string& cartella) {
    std::vector<InfoCopia> trovate;
    const std::string copie = cartella + "/" + CARTELLA_COPIE;
    DIR* d = ::opendir(copie.c_str());
    if (!d) return trovate;
    std::vector<std::string> nomi;
    while (const dirent* voce = ::readdir(d)) {
        struct stat st;
        // AT_SYMLINK_NOFOLLOW keeps links out. Hidden ".copia-" temporaries never match the name
        // shape, so they are never listed.
        if (nome_di_copia(voce->d_name) && ::fstatat(::dirfd(d), voce->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(st.st_mode))
            nomi.emplace_back(voce->d_name);
    }
    ::closedir(d);
    for (const std::string& nome : nomi)
        if (auto info = leggi_copia(copie, nome)) trovate.push_back(std::move(*info));
    std::sort(trovate.begin(), trovate.end(), prima);
    return trovate;
}

std::vector<std::string> elenco_copie(const std::string& cartella) {
    std::vector<std::string> nomi;
    for (const InfoCopia& c : copie_complete(cartella)) nomi.push_back(c.nome);
    return nomi;
}

std::vector<DescrizioneCopia> descrivi_copie(const std::string& cartella) {
    std::vector<DescrizioneCopia> elenco;
    const auto copie = copie_complete(cartella);
    // Walked in reverse so that the newest copy comes first.
    for (auto c = copie.rbegin(); c != copie.rend(); ++c) {
        DescrizioneCopia d;
        const std::string& n = c->nome;
        d.nome = n;
        d.con_elenco = c->con_elenco;
        d.protezione = c->elenco.protezione;
        // AAAA-MM-GG_hhmmss -> GG/MM/AAAA hh:mm:ss
        d.quando = n.substr(8, 2) + "/" + n.substr(5, 2) + "/" + n.substr(0, 4) + " " + n.substr(11, 2) + ":" +
                   n.substr(13, 2) + ":" + n.substr(15, 2);
        for (const VoceElenco& f : c->elenco.presenti) {
            ++d.file;
            d.byte += f.byte;
        }
        d.dimensione = testo_dimensione(d.byte);
        elenco.push_back(d);
    }
    return elenco;
}

RisultatoCopia copia_se_cambiati(const std::string& cartella, std::time_t adesso) {
    RisultatoCopia r = copia_se_serve(cartella, adesso);
    // Copies are rotated only after a new one was actually made.
    if (r.esito == EsitoCopia::fatta) tieni_le_piu_recenti(cartella, r.nome);
    return r;
}

ModiRipristino modi_del_ripristino(const std::string& cartella, const std::string& nome) {
    ModiRipristino m;
    for (const InfoCopia& c : copie_complete(cartella)) {
        if (c.nome != nome) continue;
        // When no complete copy has this name, both modes stay -1.
        m.copia = c.elenco.protezione;
        // Each settings file as it will be: the copy's, none when the copy
        // says it did not exist, otherwise the one there now.
        std::optional<std::string> testi[2];
        const char* nomi[2] = {FILE_PROTEZIONE, FILE_ACCESSO};
        // The copy's own file wins; a file the list records as absent stays null, because the
        // restore will remove it. Any other file is read from the data folder as it is now, which
        // is always the case for copies without a list, since their assenti is empty.
        for (int i = 0; i < 2; ++i) {
            const auto& p = c.elenco.presenti;
            const auto& a = c.elenco.assenti;
            if (std::any_of(p.begin(), p.end(), [&](const VoceElenco& v) { return v.nome == nomi[i]; }))
                testi[i] = testo_se_c_e(cartella + "/" + CARTELLA_COPIE + "/" + nome + "/" + nomi[i]);
            else if (std::find(a.begin(), a.end(), nomi[i]) == a.end())
                testi[i] = testo_se_c_e(cartella + "/" + nomi[i]);
        }
        m.dopo = modo_da_impostazioni(testi[0] ? &*testi[0] : nullptr, testi[1] ? &*testi[1] : nullptr);
    }
    return m;
}
