/*
 * Reads and writes small settings files and checks the SHA-256 fingerprints kept beside their
 * values. Every read goes through leggi_file_impostazioni, which accepts only a regular file no
 * larger than a byte limit. Writing is done by GLib, and the result is then read back through that
 * same reader, capped at the written size. Key-file values are parsed from text read this way, and
 * their fingerprint is compared without regard to blanks or letter case.
 */
#include "platform/core/file_impostazioni.h"

#include <fcntl.h>
#include <glib.h>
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
    // The fstat size is checked before any byte is read, so a file that is already too big fails
    // at once; a size exactly equal to `massimo` passes.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= massimo;
    // The size may change while it is read: never more than `massimo` + 1 bytes.
    char pezzo[4096];
    while (ok) {
        const ssize_t n = ::read(fd, pezzo, sizeof pezzo);
        // A read interrupted by a signal is retried rather than treated as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        testo.append(pezzo, static_cast<std::size_t>(n));
        // Once the text grows past the limit, the loop stops and the whole text is discarded
        // below. With a limit of 64 KiB, a file that grows to 70 KiB during the read fails this
        // way.
        if (testo.size() > massimo) ok = false;
    }
    ::close(fd);
    if (!ok) testo.clear();
    return ok;
}

bool scrivi_file_impostazioni(const char* percorso, const std::string& testo) {
    const auto modi = static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT | G_FILE_SET_CONTENTS_DURABLE);
    if (!g_file_set_contents_full(percorso, testo.data(), static_cast<gssize>(testo.size()), modi, 0600, nullptr))
        return false;
    // Written is not enough: the program must be able to read it back.
    std::string riletto;
    // The read-back is capped at the size just written, so a file that grew in the meantime fails.
    // Otherwise the bytes must match exactly.
    return leggi_file_impostazioni(percorso, riletto, testo.size()) && riletto == testo;
}

bool leggi_voce_con_impronta(const char* percorso, const char* gruppo, const char* nome, std::string& valore,
                             std::string& impronta) {
    valore.clear();
    impronta.clear();
    std::string testo;
    g_autoptr(GKeyFile) kf = g_key_file_new();
    if (!leggi_file_impostazioni(percorso, testo) ||
        !g_key_file_load_from_data(kf, testo.data(), testo.size(), G_KEY_FILE_NONE, nullptr))
        return false;
    g_autofree gchar* v = g_key_file_get_string(kf, gruppo, nome, nullptr);
    g_autofree gchar* i = g_key_file_get_string(kf, gruppo, "sha256", nullptr);
    // The group must hold both the value and its "sha256" entry; when either is missing, false is
    // returned with both outputs left empty.
    if (!v || !i) return false;
    valore = v;
    // g_strstrip trims in place and returns the same buffer, and the assignment copies it before
    // g_autofree releases it.
    impronta = g_strstrip(i);
    return true;
}

bool impronta_sha256_corrisponde(const void* dati, std::size_t n, const std::string& impronta) {
    g_autofree gchar* calcolata =
        g_compute_checksum_for_data(G_CHECKSUM_SHA256, static_cast<const guchar*>(dati), static_cast<gsize>(n));
    g_autofree gchar* attesa = g_strstrip(g_strdup(impronta.c_str()));
    // GLib gives lower-case hex, and the comparison ignores case, so an upper-case fingerprint
    // with spaces around it still matches.
    return calcolata && g_ascii_strcasecmp(calcolata, attesa) == 0;
}

// For example, '7' gives 7, 'c' and 'C' give 12, and 'g' gives -1.
int cifra_esadecimale(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
