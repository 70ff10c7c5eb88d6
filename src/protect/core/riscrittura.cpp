#include "protect/core/riscrittura.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <utility>

#include "protect/core/flusso.h"
#include "protect/core/protezione_dati.h"
#include "protect/core/vlr_crypto.h"

namespace {

std::string cartella_di(const std::string& p) {
    const auto barra = p.rfind('/');
    if (barra == std::string::npos) return ".";
    return barra == 0 ? "/" : p.substr(0, barra);
}

std::string base_di(const std::string& p) {
    const auto barra = p.rfind('/');
    return barra == std::string::npos ? p : p.substr(barra + 1);
}

std::string nome_temporaneo_predefinito(const std::string& base) {
    const auto punto = base.rfind('.');
    std::string t = (punto == std::string::npos || punto == 0) ? base : base.substr(0, punto);
    t += ".tmp";
    return t == base ? base + ".tmp" : t;
}

bool guasto_sincronizzazione_cartella = false;

// The rename is durable only once the folder is synced: a failure there
// (an input/output error) is a failed save, as the file's own sync is. A
// folder that cannot be opened for reading, or a file system that cannot
// sync folders, offers nothing more to do and is no failure.
bool sincronizza_cartella(const std::string& cartella) {
    const int fd = ::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    int esito = guasto_sincronizzazione_cartella ? -1 : ::fsync(fd);
    if (guasto_sincronizzazione_cartella) errno = EIO;
    const bool ok = esito == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

}  // namespace

void simula_guasto_sincronizzazione_cartella(bool attivo) { guasto_sincronizzazione_cartella = attivo; }

std::string percorso_reale(const char* percorso) {
    std::string p = percorso ? percorso : "";
    // Follow the chain of links by hand, so that a link to a file not yet
    // created still leads to the place where it will be created.
    for (int salti = 0; salti < 40; ++salti) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char destinazione[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), destinazione, sizeof destinazione - 1);
        if (n <= 0) break;
        destinazione[n] = '\0';
        if (destinazione[0] == '/')
            p = destinazione;
        else
            p = cartella_di(p) + "/" + destinazione;
    }
    return p;
}

bool prepara_riscrittura(const char* percorso, const ScriviContenuto& scrivi, RiscritturaPreparata& preparata,
                         const char* nome_temporaneo) {
    preparata = {};
    // Personal archives that do not read with the key in use are never rewritten.
    if (!percorso || !*percorso || archivio_bloccato(percorso)) return false;
    const std::string reale = percorso_reale(percorso);
    const std::string cartella = cartella_di(reale);
    const std::string temporaneo =
        cartella + "/" + (nome_temporaneo ? std::string(nome_temporaneo) : nome_temporaneo_predefinito(base_di(reale)));
    if (temporaneo == reale) return false;

    // A stale temporary (or a link put in its place) is removed, then the
    // temporary is created afresh ("x": never through someone else's file).
    ::unlink(temporaneo.c_str());
    Flusso flusso = Flusso::come(temporaneo.c_str(), "wbx", percorso);
    if (!flusso) return false;
    FILE* f = flusso.get();
    std::setvbuf(f, nullptr, _IOFBF, 1 << 20);

    struct stat originale;
    // The original's permissions, but always readable and writable by its
    // owner: a file left at mode 000 would be written and then silently
    // read back as missing.
    if (::stat(reale.c_str(), &originale) == 0) ::fchmod(fileno(f), (originale.st_mode & 07777) | S_IRUSR | S_IWUSR);

    bool ok = scrivi ? scrivi(f) : true;
    ok = ok && std::fflush(f) == 0 && !std::ferror(f) && ::fsync(fileno(f)) == 0;
    ok = flusso.chiudi() && ok;
    if (!ok) {
        ::unlink(temporaneo.c_str());
        return false;
    }
    preparata = RiscritturaPreparata(temporaneo, reale);
    return true;
}

bool completa_riscrittura(RiscritturaPreparata& preparata) {
    if (preparata.temporaneo.empty()) return false;
    const bool rinominato = std::rename(preparata.temporaneo.c_str(), preparata.reale.c_str()) == 0;
    if (!rinominato) ::unlink(preparata.temporaneo.c_str());
    preparata.temporaneo.clear();
    return rinominato && sincronizza_cartella(cartella_di(preparata.reale));
}

void annulla_riscrittura(RiscritturaPreparata& preparata) {
    if (!preparata.temporaneo.empty()) ::unlink(preparata.temporaneo.c_str());
    preparata.temporaneo.clear();
}

RiscritturaPreparata::RiscritturaPreparata(RiscritturaPreparata&& altra) noexcept
    : temporaneo(std::exchange(altra.temporaneo, {})), reale(std::move(altra.reale)) {}

RiscritturaPreparata& RiscritturaPreparata::operator=(RiscritturaPreparata&& altra) noexcept {
    if (this != &altra) {
        annulla_riscrittura(*this);
        temporaneo = std::exchange(altra.temporaneo, {});
        reale = std::move(altra.reale);
    }
    return *this;
}

RiscritturaPreparata::~RiscritturaPreparata() { annulla_riscrittura(*this); }

bool riscrivi_file(const char* percorso, const ScriviContenuto& scrivi, const char* nome_temporaneo) {
    RiscritturaPreparata preparata;
    return prepara_riscrittura(percorso, scrivi, preparata, nome_temporaneo) && completa_riscrittura(preparata);
}

bool aggiungi_in_coda(const char* percorso, const ScriviContenuto& scrivi) {
    if (archivio_bloccato(percorso)) return false;
    Flusso flusso(percorso, "a+b");
    if (!flusso) return false;
    FILE* f = flusso.get();
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long prima = std::ftell(f);
    ok = ok && prima >= 0;
    ok = ok && (scrivi ? scrivi(f) : true);
    ok = ok && std::fflush(f) == 0 && !std::ferror(f) && ::fsync(fileno(f)) == 0;
    ok = flusso.chiudi() && ok;
    // Never leave a partial record behind (cut after closing, so that no
    // buffered byte is written after the cut).
    if (!ok && prima >= 0 && ::truncate(percorso_reale(percorso).c_str(), prima) != 0) {
        // the counters ignore a partial tail anyway
    }
    return ok;
}
