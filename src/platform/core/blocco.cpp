#include "platform/core/blocco.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
int descrittore_blocco = -1;

bool prendi(int fd, short tipo) {
    struct flock blocco {};
    blocco.l_type = tipo;
    blocco.l_whence = SEEK_SET;
    // POSIX record locks: released by the kernel when the process ends and
    // never shared with a child (unlike flock, whose lock a viewer started by
    // the program would keep alive after a crash).
    return fcntl(fd, F_SETLK, &blocco) == 0;
}
}  // namespace

EsitoBlocco blocca_cartella_dati(const std::string& cartella) {
    if (descrittore_blocco >= 0) return EsitoBlocco::preso;
    const std::string percorso = cartella + "/" + NOME_FILE_BLOCCO;
    // Never through a link: the lock must be on a file of this folder.
    int fd = open(percorso.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    short tipo = F_WRLCK;
    // Readable by all (it holds nothing), so that another user's start on a
    // shared folder can still see the lock.
    if (fd >= 0) fchmod(fd, 0644);
    if (fd < 0 && errno == EACCES) {
        // Another user's lock file on a shared folder: a read lock still
        // conflicts with the owner's write lock, and the reverse.
        fd = open(percorso.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        tipo = F_RDLCK;
    }
    if (fd < 0) return EsitoBlocco::impossibile;
    if (!prendi(fd, tipo)) {
        const int errore = errno;
        close(fd);
        return (errore == EACCES || errore == EAGAIN) ? EsitoBlocco::gia_aperto : EsitoBlocco::impossibile;
    }
    // Kept open for the life of the process: closing any descriptor of the
    // file would drop a POSIX lock.
    descrittore_blocco = fd;
    return EsitoBlocco::preso;
}
