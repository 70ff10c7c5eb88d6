/*
 * Carries out the low-level steps of making and discarding copies with POSIX calls, never opening
 * a path through a link. Files are copied or written new, synced and closed through
 * chiudi_sincronizzato, so a late write error still shows up as failure. A folder is discarded by
 * first renaming it to a hidden temporary, then emptying and removing it through descriptors
 * relative to its parent. Descrittore closes descriptors on every return, and passo_copie is the
 * gate callers consult before each step.
 */
#include "archive/core/file_copie.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

// Null outside tests.
bool (*prova_passo_copie)(const char*, std::size_t) = nullptr;

bool passo_copie(const char* passo, std::size_t indice) {
    // With no hook every step proceeds; a hook returning false turns the step into an ENOSPC
    // failure.
    if (!prova_passo_copie || prova_passo_copie(passo, indice)) return true;
    errno = ENOSPC;
    return false;
}

namespace {

bool scrivi_tutto(int fd, const char* dati, std::size_t n) {
    // write may store fewer bytes than asked, so the loop resumes at the offset; EINTR retries,
    // and a zero return becomes EIO so errno is never left unset.
    for (std::size_t fatti = 0; fatti < n;) {
        const ssize_t scritti = ::write(fd, dati + fatti, n - fatti);
        if (scritti < 0 && errno == EINTR) continue;
        if (scritti == 0) errno = EIO;
        if (scritti <= 0) return false;
        fatti += static_cast<std::size_t>(scritti);
    }
    return true;
}

// Syncs and closes; false with errno set when either fails.
bool chiudi_sincronizzato(Descrittore& d) {
    // If fsync fails, d still owns the descriptor and its destructor closes it.
    if (::fsync(d.fd) != 0) return false;
    const int fd = d.fd;
    // Clearing d.fd first keeps the destructor from closing the descriptor again, whatever close
    // returns.
    d.fd = -1;
    return ::close(fd) == 0;
}

}  // namespace

bool copia_file(const std::string& da, const std::string& a, int flag_creazione, long long* byte) {
    // O_NONBLOCK keeps the open from blocking on a FIFO; O_NOFOLLOW makes a link at da fail.
    Descrittore sorgente(::open(da.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (sorgente.fd < 0) return false;
    struct stat st;
    if (::fstat(sorgente.fd, &st) != 0) return false;
    // Any non-regular file, such as a folder, FIFO or device, is refused with EINVAL after the
    // open.
    if (!S_ISREG(st.st_mode)) return errno = EINVAL, false;
    Descrittore destinazione(::open(a.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | flag_creazione, 0600));
    if (destinazione.fd < 0) return false;
    std::vector<char> buffer(1 << 20);
    long long totale = 0;
    for (;;) {
        const ssize_t letti = ::read(sorgente.fd, buffer.data(), buffer.size());
        if (letti < 0 && errno == EINTR) continue;
        if (letti < 0) return false;
        if (letti == 0) break;
        if (!scrivi_tutto(destinazione.fd, buffer.data(), static_cast<std::size_t>(letti))) return false;
        totale += letti;
    }
    // The source's access and modification times go onto the copy before the final sync.
    const struct timespec tempi[2] = {st.st_atim, st.st_mtim};
    if (::futimens(destinazione.fd, tempi) != 0 || !chiudi_sincronizzato(destinazione)) return false;
    // The count is of bytes actually read, which can differ from st_size if the source changes
    // meanwhile.
    if (byte) *byte = totale;
    return true;
}

bool scrivi_file_nuovo(const std::string& percorso, const std::string& testo) {
    // O_EXCL fails with EEXIST if anything, a link included, already has the name.
    Descrittore d(::open(percorso.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    return d.fd >= 0 && scrivi_tutto(d.fd, testo.data(), testo.size()) && chiudi_sincronizzato(d);
}

bool sincronizza_cartella_copie(const std::string& cartella) {
    Descrittore d(::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return d.fd >= 0 && ::fsync(d.fd) == 0;
}

void rimuovi_cartella_sicura(const std::string& genitore, const std::string& nome) {
    Descrittore g(::open(genitore.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (g.fd < 0) return;
    // Opened relative to the parent with O_NOFOLLOW, so a link in place of the folder fails with
    // ELOOP and a plain file with ENOTDIR.
    Descrittore c(::openat(g.fd, nome.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (c.fd < 0 || ::fstat(c.fd, &st) != 0 || st.st_uid != ::geteuid()) {
        // A link (or a file) where a folder was expected goes itself; a
        // folder of someone else's stays.
        if (c.fd < 0 && (errno == ELOOP || errno == ENOTDIR)) ::unlinkat(g.fd, nome.c_str(), 0);
        return;
    }
    // fdopendir takes ownership of the descriptor it gets, so it receives a duplicate; c.fd stays
    // usable for fstatat and unlinkat.
    const int copia = ::dup(c.fd);
    DIR* d = copia >= 0 ? ::fdopendir(copia) : nullptr;
    if (!d && copia >= 0) ::close(copia);
    if (d) {
        std::vector<std::string> voci;
        while (const dirent* voce = ::readdir(d)) {
            struct stat sv;
            // Names are collected first and unlinked after closedir; subfolders, "." and ".." are
            // skipped, so a folder that has subfolders survives the final unlinkat.
            if (::fstatat(c.fd, voce->d_name, &sv, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(sv.st_mode))
                voci.emplace_back(voce->d_name);
        }
        ::closedir(d);
        for (const std::string& v : voci) ::unlinkat(c.fd, v.c_str(), 0);
    }
    ::unlinkat(g.fd, nome.c_str(), AT_REMOVEDIR);
}

bool scarta_cartella(const std::string& genitore, const std::string& nome) {
    // mkdtemp replaces XXXXXX in place, so the string must be writable.
    std::string nascosta = genitore + "/.copia-XXXXXX";
    if (!::mkdtemp(nascosta.data())) return false;
    // The folder leaves its name in one step; on failure the empty hidden folder is removed again.
    if (::rename((genitore + "/" + nome).c_str(), nascosta.c_str()) != 0) {
        ::rmdir(nascosta.c_str());
        return false;
    }
    // Makes the rename durable before the slower removal; its result is not checked.
    sincronizza_cartella_copie(genitore);
    // The hidden folder's name relative to genitore is what follows the slash.
    rimuovi_cartella_sicura(genitore, nascosta.substr(genitore.size() + 1));
    return true;
}
