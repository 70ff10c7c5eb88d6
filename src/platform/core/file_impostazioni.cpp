#include "platform/core/file_impostazioni.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool leggi_file_impostazioni(const char* percorso, std::string& testo, std::size_t massimo) {
    testo.clear();
    if (!percorso || !*percorso) return false;
    // Not blocking: opening a pipe for reading would wait for a writer.
    const int fd = ::open(percorso, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= massimo;
    // The size may change while it is read: never more than `massimo` + 1 bytes.
    char pezzo[4096];
    while (ok) {
        const ssize_t n = ::read(fd, pezzo, sizeof pezzo);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        testo.append(pezzo, static_cast<std::size_t>(n));
        if (testo.size() > massimo) ok = false;
    }
    ::close(fd);
    if (!ok) testo.clear();
    return ok;
}
