// The private folder of the temporary documents. The system temporary folder
// is shared with every local user: anyone may create "Velarion" or "Temp"
// there before us, as a link to one of the user's folders or as a folder of
// their own. So the two folders are opened one step at a time relative to
// their parent, never through a link, and used only when they are folders of
// ours (a looser mode of ours is tightened to 0700). When they are not, the
// documents go into a fresh private folder made with mkdtemp instead. The
// purge at start works through the same descriptors and removes only the
// documents the program itself names, never whatever else is there.
#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "output/core/pdf.h"

namespace {

// Test replacements of the two base folders; empty means the system's.
std::string base_cache_prova;
std::string base_sistema_prova;
bool basi_sostituite = false;

// The private folder made when the usual one could not be trusted (made once
// per run, then reused while it is still ours).
std::string cartella_privata;

const char* base_cache() { return basi_sostituite ? base_cache_prova.c_str() : g_get_user_cache_dir(); }
const char* base_sistema() { return basi_sostituite ? base_sistema_prova.c_str() : g_get_tmp_dir(); }

// The templates of the program's documents (the last component, without the
// six unique characters); the purge removes only files named after them.
constexpr const char* PREFISSI_DOCUMENTI[] = {"prescrizione",      "non-ssn",
                                              "consenso",          "piano-terapeutico",
                                              "progetto-pilota-pg1", "progetto-pilota-pg2"};
constexpr const char* PREFISSO_PRIVATA = "Velarion-";

class Descrittore {
public:
    explicit Descrittore(int fd = -1) : fd_(fd) {}
    Descrittore(const Descrittore&) = delete;
    Descrittore& operator=(const Descrittore&) = delete;
    ~Descrittore() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// Six characters of the unique-name routine.
bool sei_unici(const char* t) {
    for (int i = 0; i < 6; ++i)
        if (!g_ascii_isalnum(t[i])) return false;
    return true;
}

bool nome_documento(const char* nome) {
    for (const char* prefisso : PREFISSI_DOCUMENTI) {
        const std::size_t n = std::strlen(prefisso);
        if (std::strncmp(nome, prefisso, n) == 0 && sei_unici(nome + n) && std::strcmp(nome + n + 6, ".pdf") == 0)
            return true;
    }
    return false;
}

bool nome_privata(const char* nome) {
    const std::size_t n = std::strlen(PREFISSO_PRIVATA);
    return std::strncmp(nome, PREFISSO_PRIVATA, n) == 0 && sei_unici(nome + n) && nome[n + 6] == '\0';
}

// What opening one of our folders found.
enum class Cartella { nostra, non_fidata, impossibile };

// Opens `nome` inside the folder `genitore` without following a link (with
// `crea`, made first in mode 0700). Ours: a folder owned by this user, its
// mode then 0700. Anything else found there is not to be trusted; a failure
// to create it is an error (`errore` receives errno).
Cartella apri_nostra(int genitore, const char* nome, bool crea, Descrittore& fd, int& errore) {
    if (crea && ::mkdirat(genitore, nome, 0700) != 0 && errno != EEXIST) {
        errore = errno;
        return Cartella::impossibile;
    }
    const int aperto = ::openat(genitore, nome, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (aperto < 0) {
        errore = errno;
        return errno == ENOENT ? Cartella::impossibile : Cartella::non_fidata;
    }
    fd.reset(aperto);
    struct stat st;
    if (::fstat(aperto, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return Cartella::non_fidata;
    if ((st.st_mode & 07777) != 0700 && ::fchmod(aperto, 0700) != 0) return Cartella::non_fidata;
    return Cartella::nostra;
}

// "Velarion/Temp" under `base`, opened step by step; `temp` receives the
// descriptor of "Temp" when both are ours.
Cartella apri_temp(const char* base, bool crea, Descrittore& temp, int& errore) {
    if (crea && g_mkdir_with_parents(base, 0700) != 0) {
        errore = errno;
        return Cartella::impossibile;
    }
    Descrittore b(::open(base, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!b) {
        errore = errno;
        return Cartella::impossibile;
    }
    Descrittore velarion;
    const Cartella v = apri_nostra(b.get(), "Velarion", crea, velarion, errore);
    if (v != Cartella::nostra) return v;
    return apri_nostra(velarion.get(), "Temp", crea, temp, errore);
}

// True while `percorso` is still a folder of ours with mode 0700 (not a link).
bool ancora_nostra(const std::string& percorso) {
    struct stat st;
    return !percorso.empty() && ::lstat(percorso.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

std::string crea_privata(const char* base, int& errore) {
    if (ancora_nostra(cartella_privata)) return cartella_privata;
    g_autofree gchar* modello = g_build_filename(base, "Velarion-XXXXXX", nullptr);
    std::string risultato;
    if (g_mkdtemp_full(modello, 0700))
        risultato = modello;
    else
        errore = errno;
    cartella_privata = risultato;
    return risultato;
}

// A listing of the folder open as `cartella`, on a copy of its descriptor
// (closing the listing closes the copy only); null when it cannot be read.
using Elenco = std::unique_ptr<DIR, int (*)(DIR*)>;
Elenco elenca(int cartella) {
    const int copia = ::dup(cartella);
    DIR* d = copia >= 0 ? ::fdopendir(copia) : nullptr;
    if (!d && copia >= 0) ::close(copia);
    return Elenco(d, ::closedir);
}

// Removes, through the folder's descriptor, the regular files of ours whose
// names the program gives its documents.
void togli_documenti(int cartella) {
    const Elenco d = elenca(cartella);
    if (!d) return;
    while (const dirent* voce = ::readdir(d.get())) {
        if (!nome_documento(voce->d_name)) continue;
        struct stat st;
        if (::fstatat(cartella, voce->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlinkat(cartella, voce->d_name, 0);
    }
}

// The private folders of earlier runs under `base`: emptied of our documents
// and removed when nothing else is left in them.
void togli_private(const char* base) {
    Descrittore b(::open(base, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!b) return;
    const Elenco d = elenca(b.get());
    if (!d) return;
    while (const dirent* voce = ::readdir(d.get())) {
        if (!nome_privata(voce->d_name)) continue;
        Descrittore privata;
        int errore = 0;
        if (apri_nostra(b.get(), voce->d_name, false, privata, errore) != Cartella::nostra) continue;
        togli_documenti(privata.get());
        ::unlinkat(b.get(), voce->d_name, AT_REMOVEDIR);
    }
}

}  // namespace

void imposta_basi_temporanee(const char* cache, const char* sistema) {
    basi_sostituite = cache || sistema;
    base_cache_prova = cache ? cache : "";
    base_sistema_prova = sistema ? sistema : "";
    cartella_privata.clear();
}

EsitoDocumento crea_cartella_temporanea_velarion() {
    int ultimo_errore = 0;
    const char* non_fidata = nullptr;  // a base whose folders are someone else's
    for (const char* base : {base_cache(), base_sistema()}) {
        if (!base || !*base) continue;
        Descrittore temp;
        int errore = 0;
        const Cartella c = apri_temp(base, true, temp, errore);
        if (c == Cartella::nostra) {
            g_autofree gchar* percorso = g_build_filename(base, "Velarion", "Temp", nullptr);
            return {percorso, {}};
        }
        if (c == Cartella::non_fidata && !non_fidata) non_fidata = base;
        ultimo_errore = errore;
    }
    if (non_fidata) {
        std::string privata = crea_privata(non_fidata, ultimo_errore);
        if (!privata.empty()) return {std::move(privata), {}};
    }
    return documento_fallito("Impossibile creare la cartella temporanea di Velarion: %s",
                             g_strerror(ultimo_errore ? ultimo_errore : EACCES));
}

void svuota_cartella_temporanea_velarion() {
    for (const char* base : {base_cache(), base_sistema()}) {
        if (!base || !*base) continue;
        Descrittore temp;
        int errore = 0;
        if (apri_temp(base, false, temp, errore) == Cartella::nostra) togli_documenti(temp.get());
        togli_private(base);
    }
}
