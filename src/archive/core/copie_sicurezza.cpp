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
#include <tuple>

#include "platform/core/blocco.h"

namespace {

// Closes a descriptor on every path out of a function.
struct Descrittore {
    int fd = -1;
    explicit Descrittore(int f) : fd(f) {}
    Descrittore(const Descrittore&) = delete;
    Descrittore& operator=(const Descrittore&) = delete;
    ~Descrittore() {
        if (fd >= 0) close(fd);
    }
};

// What decides "changed": one entry per data file.
struct Impronta {
    std::string nome;
    long long dimensione;
    long long secondi;
    long nanosecondi;
    bool operator==(const Impronta& o) const {
        return std::tie(nome, dimensione, secondi, nanosecondi) == std::tie(o.nome, o.dimensione, o.secondi, o.nanosecondi);
    }
};

bool termina_con(const std::string& s, const char* coda) {
    const std::size_t n = std::strlen(coda);
    return s.size() >= n && s.compare(s.size() - n, n, coda) == 0;
}

bool e_dato(const std::string& nome) {
    // The programs live beside the data; temporary files (a rewrite's ".tmp",
    // the restore's hidden ones) are never a state worth keeping.
    return !nome.empty() && nome[0] != '.' && nome != "velarion" && nome != "pontepdf" && nome != NOME_FILE_BLOCCO &&
           !termina_con(nome, ".tmp");
}

// Regular files of a folder (links and folders skipped) with their stat.
std::vector<std::pair<std::string, struct stat>> file_regolari(const std::string& cartella) {
    std::vector<std::pair<std::string, struct stat>> trovati;
    DIR* d = opendir(cartella.c_str());
    if (!d) return trovati;
    while (const dirent* voce = readdir(d)) {
        struct stat st;
        if (fstatat(dirfd(d), voce->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            trovati.emplace_back(voce->d_name, st);
    }
    closedir(d);
    std::sort(trovati.begin(), trovati.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return trovati;
}

// The data files of a folder (the data folder or a copy) with what marks a change.
std::vector<Impronta> impronte(const std::string& cartella) {
    std::vector<Impronta> risultato;
    for (const auto& [nome, st] : file_regolari(cartella))
        if (e_dato(nome))
            risultato.push_back({nome, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec});
    return risultato;
}

// "AAAA-MM-GG_hhmmss" optionally followed by "_<n>".
bool nome_di_copia(const std::string& n) {
    static const char forma[] = "dddd-dd-dd_dddddd";
    if (n.size() < 17) return false;
    for (std::size_t i = 0; i < 17; ++i)
        if (forma[i] == 'd' ? !(n[i] >= '0' && n[i] <= '9') : n[i] != forma[i]) return false;
    if (n.size() == 17) return true;
    if (n[17] != '_' || n.size() == 18 || n.size() > 24) return false;
    return std::all_of(n.begin() + 18, n.end(), [](char c) { return c >= '0' && c <= '9'; });
}

long suffisso(const std::string& n) { return n.size() > 18 ? std::stol(n.substr(18)) : 1; }

// Removes a folder we made and the plain files in it; never follows a link.
void rimuovi_cartella(const std::string& cartella) {
    if (DIR* d = opendir(cartella.c_str())) {
        while (const dirent* voce = readdir(d))
            if (std::strcmp(voce->d_name, ".") != 0 && std::strcmp(voce->d_name, "..") != 0)
                unlinkat(dirfd(d), voce->d_name, 0);
        closedir(d);
    }
    rmdir(cartella.c_str());
}

void sincronizza(const std::string& cartella) {
    Descrittore d(open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd >= 0) fsync(d.fd);
}

std::string testo_errore(const char* cosa, const std::string& nome, int errore) {
    return std::string(cosa) + (nome.empty() ? "" : " (" + nome + ")") + ": " + std::strerror(errore);
}

// Copies one file byte for byte into a new file, with the original's
// modification time (the mark of "unchanged") and owner-only permissions,
// synced. False with errno set on failure.
bool copia_file(const std::string& da, const std::string& a, int flag_creazione) {
    Descrittore sorgente(open(da.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (sorgente.fd < 0) return false;
    struct stat st;
    if (fstat(sorgente.fd, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) return errno = EINVAL, false;
    Descrittore destinazione(open(a.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | flag_creazione, 0600));
    if (destinazione.fd < 0) return false;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t letti = read(sorgente.fd, buffer.data(), buffer.size());
        if (letti < 0 && errno == EINTR) continue;
        if (letti < 0) return false;
        if (letti == 0) break;
        for (ssize_t fatti = 0; fatti < letti;) {
            const ssize_t scritti = write(destinazione.fd, buffer.data() + fatti, static_cast<std::size_t>(letti - fatti));
            if (scritti < 0 && errno == EINTR) continue;
            if (scritti == 0) errno = EIO;
            if (scritti <= 0) return false;
            fatti += scritti;
        }
    }
    const struct timespec tempi[2] = {st.st_atim, st.st_mtim};
    if (futimens(destinazione.fd, tempi) != 0 || fsync(destinazione.fd) != 0) return false;
    const int fd = destinazione.fd;
    destinazione.fd = -1;
    return close(fd) == 0;
}

std::string nome_libero(const std::string& copie, std::time_t adesso) {
    std::tm t{};
    localtime_r(&adesso, &t);
    char base[32];
    std::strftime(base, sizeof base, "%Y-%m-%d_%H%M%S", &t);
    std::string nome = base;
    struct stat st;
    for (int n = 2; lstat((copie + "/" + nome).c_str(), &st) == 0; ++n) nome = std::string(base) + "_" + std::to_string(n);
    return nome;
}

// The folder of the copies, made when missing; a link in its place is refused.
bool prepara_cartella_copie(const std::string& copie, std::string& errore) {
    if (mkdir(copie.c_str(), 0700) != 0 && errno != EEXIST) return errore = testo_errore("Copia di sicurezza non riuscita", CARTELLA_COPIE, errno), false;
    struct stat st;
    if (lstat(copie.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return errore = testo_errore("Copia di sicurezza non riuscita", CARTELLA_COPIE, ENOTDIR), false;
    // A copy interrupted by a crash never became a copy: its folder goes.
    if (DIR* d = opendir(copie.c_str())) {
        std::vector<std::string> interrotte;
        while (const dirent* voce = readdir(d))
            if (std::strncmp(voce->d_name, ".copia-", 7) == 0) interrotte.push_back(copie + "/" + voce->d_name);
        closedir(d);
        for (const auto& c : interrotte) rimuovi_cartella(c);
    }
    return true;
}

// Copies the data files into a new folder of the copies, built aside and
// renamed into place whole.
RisultatoCopia fai_copia(const std::string& cartella, const std::vector<Impronta>& dati, std::time_t adesso) {
    RisultatoCopia r;
    r.esito = EsitoCopia::fallita;
    const std::string copie = cartella + "/" + CARTELLA_COPIE;
    if (!prepara_cartella_copie(copie, r.errore)) return r;
    std::string temporanea = copie + "/.copia-XXXXXX";
    if (!mkdtemp(temporanea.data())) return r.errore = testo_errore("Copia di sicurezza non riuscita", "", errno), r;
    for (const auto& f : dati) {
        if (!copia_file(cartella + "/" + f.nome, temporanea + "/" + f.nome, O_EXCL)) {
            r.errore = testo_errore("Copia di sicurezza non riuscita", f.nome, errno);
            rimuovi_cartella(temporanea);
            return r;
        }
    }
    sincronizza(temporanea);
    r.nome = nome_libero(copie, adesso);
    if (rename(temporanea.c_str(), (copie + "/" + r.nome).c_str()) != 0) {
        r.errore = testo_errore("Copia di sicurezza non riuscita", "", errno);
        rimuovi_cartella(temporanea);
        return r;
    }
    sincronizza(copie);
    r.esito = EsitoCopia::fatta;
    return r;
}

void tieni_le_piu_recenti(const std::string& cartella) {
    const auto copie = elenco_copie(cartella);
    if (copie.size() <= COPIE_TENUTE) return;
    for (std::size_t i = 0; i + COPIE_TENUTE < copie.size(); ++i)
        rimuovi_cartella(cartella + "/" + CARTELLA_COPIE + "/" + copie[i]);
}

// Italian, with a decimal comma, whatever the locale.
std::string testo_dimensione(long long byte) {
    if (byte < 1000) return std::to_string(byte) + " byte";
    const char* unita[] = {"kB", "MB", "GB"};
    double valore = byte / 1000.0;
    int u = 0;
    for (; valore >= 1000 && u < 2; ++u) valore /= 1000;
    const long decimi = std::lround(valore * 10);
    return std::to_string(decimi / 10) + "," + std::to_string(decimi % 10) + " " + unita[u];
}

RisultatoCopia copia_se_serve(const std::string& cartella, std::time_t adesso) {
    const auto dati = impronte(cartella);
    if (dati.empty()) return {};
    const auto copie = elenco_copie(cartella);
    if (!copie.empty() && impronte(cartella + "/" + CARTELLA_COPIE + "/" + copie.back()) == dati) return {};
    return fai_copia(cartella, dati, adesso);
}

}  // namespace

std::vector<std::string> file_di_dati(const std::string& cartella) {
    std::vector<std::string> nomi;
    for (const auto& f : impronte(cartella)) nomi.push_back(f.nome);
    return nomi;
}

std::vector<std::string> elenco_copie(const std::string& cartella) {
    std::vector<std::string> nomi;
    const std::string copie = cartella + "/" + CARTELLA_COPIE;
    DIR* d = opendir(copie.c_str());
    if (!d) return nomi;
    while (const dirent* voce = readdir(d)) {
        struct stat st;
        if (nome_di_copia(voce->d_name) && fstatat(dirfd(d), voce->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(st.st_mode))
            nomi.emplace_back(voce->d_name);
    }
    closedir(d);
    // By time, then by the number of the copy within one second (_10 after _9).
    std::sort(nomi.begin(), nomi.end(), [](const std::string& a, const std::string& b) {
        const int c = a.compare(0, 17, b, 0, 17);
        return c != 0 ? c < 0 : suffisso(a) < suffisso(b);
    });
    return nomi;
}

std::vector<DescrizioneCopia> descrivi_copie(const std::string& cartella) {
    std::vector<DescrizioneCopia> elenco;
    const auto nomi = elenco_copie(cartella);
    for (auto n = nomi.rbegin(); n != nomi.rend(); ++n) {
        DescrizioneCopia c;
        c.nome = *n;
        // AAAA-MM-GG_hhmmss -> GG/MM/AAAA hh:mm:ss
        c.quando = n->substr(8, 2) + "/" + n->substr(5, 2) + "/" + n->substr(0, 4) + " " + n->substr(11, 2) + ":" +
                   n->substr(13, 2) + ":" + n->substr(15, 2);
        for (const auto& f : impronte(cartella + "/" + CARTELLA_COPIE + "/" + *n)) {
            ++c.file;
            c.byte += f.dimensione;
        }
        c.dimensione = testo_dimensione(c.byte);
        elenco.push_back(c);
    }
    return elenco;
}

RisultatoCopia copia_se_cambiati(const std::string& cartella, std::time_t adesso) {
    RisultatoCopia r = copia_se_serve(cartella, adesso);
    if (r.esito == EsitoCopia::fatta) tieni_le_piu_recenti(cartella);
    return r;
}

bool ripristina_copia(const std::string& cartella, const std::string& nome, std::time_t adesso, std::string& errore) {
    const auto copie = elenco_copie(cartella);
    if (std::find(copie.begin(), copie.end(), nome) == copie.end()) {
        errore = "Copia di sicurezza non trovata: " + nome;
        return false;
    }
    // The current state first. No rotation here: the copy being restored may
    // be the oldest one; the next start trims the copies to ten.
    const RisultatoCopia prima = copia_se_serve(cartella, adesso);
    if (prima.esito == EsitoCopia::fallita) {
        errore = prima.errore;
        return false;
    }
    const std::string origine = cartella + "/" + CARTELLA_COPIE + "/" + nome;
    const auto da_ripristinare = impronte(origine);
    for (const auto& f : da_ripristinare) {
        std::string temporaneo = cartella + "/.ripristino-XXXXXX";
        const int fd = mkstemp(temporaneo.data());
        if (fd >= 0) close(fd);
        if (fd < 0 || !copia_file(origine + "/" + f.nome, temporaneo, O_TRUNC) ||
            rename(temporaneo.c_str(), (cartella + "/" + f.nome).c_str()) != 0) {
            errore = testo_errore("Ripristino non riuscito", f.nome, errno);
            if (fd >= 0) unlink(temporaneo.c_str());
            return false;
        }
    }
    for (const auto& presente : file_di_dati(cartella)) {
        const bool nella_copia = std::any_of(da_ripristinare.begin(), da_ripristinare.end(),
                                             [&](const Impronta& f) { return f.nome == presente; });
        if (!nella_copia) unlink((cartella + "/" + presente).c_str());
    }
    sincronizza(cartella);
    return true;
}
