#include "platform/core/processo.h"

#include <unistd.h>

#include <string>
#include <vector>

std::string cartella_eseguibile() {
    // Same bound as the wide-character buffer of the original start-up: a
    // path of 32768 bytes or more counts as a failure.
    constexpr std::size_t massimo = 32768;
    std::vector<char> percorso(massimo);
    const ssize_t n = readlink("/proc/self/exe", percorso.data(), massimo);
    if (n <= 0 || static_cast<std::size_t>(n) >= massimo) return {};
    const std::string completo(percorso.data(), static_cast<std::size_t>(n));
    const std::size_t barra = completo.rfind('/');
    if (barra == std::string::npos) return {};
    return barra == 0 ? "/" : completo.substr(0, barra);
}

bool imposta_cartella_corrente(const std::string& cartella) {
    return !cartella.empty() && chdir(cartella.c_str()) == 0;
}

void riavvia_programma() {
    // By its real path, so that the new start keeps its name in the process
    // list; a program replaced meanwhile (an upgrade) shows as "... (deleted)",
    // and the file now at that path is the one to start.
    char percorso[4096];
    const ssize_t n = readlink("/proc/self/exe", percorso, sizeof percorso - 1);
    if (n <= 0) return;
    std::string programma(percorso, static_cast<std::size_t>(n));
    const std::string cancellato = " (deleted)";
    if (programma.size() > cancellato.size() &&
        programma.compare(programma.size() - cancellato.size(), cancellato.size(), cancellato) == 0)
        programma.resize(programma.size() - cancellato.size());
    char nome[] = "velarion";
    char* argomenti[] = {nome, nullptr};
    execv(programma.c_str(), argomenti);
}
