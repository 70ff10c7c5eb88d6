// What every fuzz target shares: the readers take fixed file names in the
// working folder, so each run writes the input bytes there, in a private
// folder of its own made once (mkdtemp) and removed when the process ends.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fuzz {

inline std::string& cartella_privata() {
    static std::string cartella;
    return cartella;
}

inline void togli_cartella_privata() {
    const std::string& c = cartella_privata();
    if (c.empty()) return;
    // The folder holds only the flat files the targets wrote (no folder, no
    // link is made there): each removed, then the folder itself.
    if (DIR* d = opendir(c.c_str())) {
        while (const dirent* voce = readdir(d))
            if (std::strcmp(voce->d_name, ".") != 0 && std::strcmp(voce->d_name, "..") != 0)
                unlinkat(dirfd(d), voce->d_name, 0);
        closedir(d);
    }
    if (chdir("/") != 0 || rmdir(c.c_str()) != 0) std::fprintf(stderr, "fuzz: %s non rimossa\n", c.c_str());
}

// Enters the private folder, making it at the first call.
inline void entra_nella_cartella_privata() {
    std::string& c = cartella_privata();
    if (c.empty()) {
        char modello[] = "/tmp/velarion-fuzz-XXXXXX";
        if (!mkdtemp(modello)) std::abort();
        c = modello;
        std::atexit(togli_cartella_privata);
    }
    if (chdir(c.c_str()) != 0) std::abort();
}

// Writes the input as the file `nome` of the private folder, whole, mode 0600.
inline void scrivi_file(const char* nome, const std::uint8_t* dati, std::size_t n) {
    entra_nella_cartella_privata();
    unlink(nome);
    const int fd = open(nome, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    for (std::size_t scritti = 0; scritti < n;) {
        const ssize_t k = write(fd, dati + scritti, n - scritti);
        if (k <= 0) std::abort();
        scritti += static_cast<std::size_t>(k);
    }
    close(fd);
}

}  // namespace fuzz
