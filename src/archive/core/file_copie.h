// The file operations the copies of the data are made of: a byte-for-byte
// copy, a small file written durably, a folder removed without ever
// following a link, and the hook through which tests fail or kill each step.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <string>

// Closes a descriptor on every path out of a function.
struct Descrittore {
    int fd = -1;
    explicit Descrittore(int f = -1) : fd(f) {}
    Descrittore(const Descrittore&) = delete;
    Descrittore& operator=(const Descrittore&) = delete;
    ~Descrittore() {
        if (fd >= 0) ::close(fd);
    }
};

// Copies one regular file (never through a link) byte for byte into a new
// file with owner-only permissions and the original's modification time,
// synced. `byte` receives the size copied. False with errno set on failure.
bool copia_file(const std::string& da, const std::string& a, int flag_creazione, long long* byte = nullptr);

// Writes `testo` as the whole of a new file `percorso` (created, never
// through a link), synced. False with errno set on failure.
bool scrivi_file_nuovo(const std::string& percorso, const std::string& testo);

// fsync of a folder; false when it could not be done.
bool sincronizza_cartella_copie(const std::string& cartella);

// Removes `nome` inside `genitore`: a folder of ours is emptied of what is
// not a folder and removed; a link or any other file in its place is removed
// itself. A link is never followed, so a link planted in place of a folder
// can never make this remove the files it points to.
void rimuovi_cartella_sicura(const std::string& genitore, const std::string& nome);

// Takes the folder `nome` of `genitore` away at once, renamed to a hidden
// ".copia-XXXXXX" (which the next copy removes if this is cut short), then
// removes it. False when it could not be renamed.
bool scarta_cartella(const std::string& genitore, const std::string& nome);

// Test hook: asked before each step that writes, renames or removes a file
// of the copies or of the data. False makes that step fail as a full disk
// would (errno ENOSPC); a test may also end the process there.
extern bool (*prova_passo_copie)(const char* passo, std::size_t indice);
bool passo_copie(const char* passo, std::size_t indice);
