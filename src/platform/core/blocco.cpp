#include "platform/core/blocco.h"

#include <fcntl.h>
#include <glib/gi18n.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
int descrittore_blocco = -1;
int errore_simulato = 0;

bool prendi(int fd, short tipo) {
    if (errore_simulato != 0) {
        errno = errore_simulato;
        return false;
    }
    struct flock blocco {};
    blocco.l_type = tipo;
    blocco.l_whence = SEEK_SET;
    // POSIX record locks: released by the kernel when the process ends and
    // never shared with a child (unlike flock, whose lock a viewer started by
    // the program would keep alive after a crash).
    if (fcntl(fd, F_SETLK, &blocco) != 0) return false;
    if (tipo == F_WRLCK) return true;
    // A read lock (another user's lock file) is shared: two programs of this
    // user would both get one. Any other process's lock on the file, read
    // or write, means a program already works here (two starting at once
    // both give up, which is the safe side).
    struct flock altro {};
    altro.l_type = F_WRLCK;
    altro.l_whence = SEEK_SET;
    if (fcntl(fd, F_GETLK, &altro) == 0 && altro.l_type == F_UNLCK) return true;
    errno = EAGAIN;
    return false;
}

// A folder this process cannot write: no program started from it can change
// the archives, so a lock there guards nothing.
bool cartella_di_sola_lettura(const std::string& cartella) {
    return faccessat(AT_FDCWD, cartella.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS);
}

std::string motivo_apertura(int errore) {
    switch (errore) {
        case ELOOP: return _("velarion.lock è un collegamento simbolico");
        case EISDIR: return _("velarion.lock è una cartella");
        case EACCES: return _("velarion.lock appartiene a un altro utente e non si può leggere");
        case ENOENT: return _("la cartella dei dati non esiste");
        default: return std::string(_("velarion.lock non si può aprire: ")) + std::strerror(errore);
    }
}

// Opens the lock file as a regular file with this one name: -1 with `motivo` otherwise.
int apri_file_blocco(const std::string& percorso, short& tipo, std::string& motivo) {
    // Never through a link: the lock must be on a file of this folder. Never
    // waiting on a pipe put in its place.
    int fd = open(percorso.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    tipo = F_WRLCK;
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // Another user's lock file on a shared folder: a read lock still
        // conflicts with the owner's write lock, and the reverse.
        fd = open(percorso.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        tipo = F_RDLCK;
    }
    if (fd < 0) {
        motivo = motivo_apertura(errno);
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        motivo = S_ISREG(st.st_mode) ? _("velarion.lock ha altri nomi (collegamenti fisici)")
                                     : _("velarion.lock non è un file normale");
        close(fd);
        return -1;
    }
    // Readable by all (it holds nothing), so that another user's start on a
    // shared folder can still see the lock.
    if (tipo == F_WRLCK && st.st_uid == geteuid()) fchmod(fd, 0644);
    return fd;
}
}  // namespace

void simula_errore_blocco(int errore) { errore_simulato = errore; }

EsitoBlocco blocca_cartella_dati(const std::string& cartella, std::string& motivo) {
    motivo.clear();
    if (descrittore_blocco >= 0) return EsitoBlocco::preso;
    short tipo = F_WRLCK;
    const int fd = apri_file_blocco(cartella + "/" + NOME_FILE_BLOCCO, tipo, motivo);
    if (fd < 0)
        return cartella_di_sola_lettura(cartella) ? EsitoBlocco::sola_lettura : EsitoBlocco::impossibile;
    if (!prendi(fd, tipo)) {
        const int errore = errno;
        close(fd);
        if (errore == EACCES || errore == EAGAIN) return EsitoBlocco::gia_aperto;
        if (cartella_di_sola_lettura(cartella)) return EsitoBlocco::sola_lettura;
        motivo = errore == ENOLCK ? _("il file system della cartella dei dati non permette i blocchi")
                                  : std::string(_("il blocco non si può prendere: ")) + std::strerror(errore);
        return EsitoBlocco::impossibile;
    }
    // Kept open for the life of the process: closing any descriptor of the
    // file would drop a POSIX lock.
    descrittore_blocco = fd;
    return EsitoBlocco::preso;
}

EsitoBlocco blocca_cartella_dati(const std::string& cartella) {
    std::string motivo;
    return blocca_cartella_dati(cartella, motivo);
}
