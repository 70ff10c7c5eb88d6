/*
 * Splits a licence text at each line feed and tags every line with a display style. The first
 * non-blank line becomes the title; every other line is styled by its prefix, so blank lines come
 * out plain.
 */
#include "app/core/info_licenza.h"

#include <cctype>

namespace {

bool solo_spazi(const std::string& riga) {
    for (unsigned char c : riga)
        if (!std::isspace(c)) return false;
    return true;
}

StileLicenza stile_di(const std::string& riga) {
    if (riga.rfind("ATTENZIONE:", 0) == 0) return StileLicenza::avviso;
    // The size check guards the index reads: "3. Uso" is a section, while "10. Uso" is not,
    // because its second character is '0'.
    if (riga.size() >= 3 && std::isdigit(static_cast<unsigned char>(riga[0])) && riga[1] == '.' &&
        std::isspace(static_cast<unsigned char>(riga[2])))
        return StileLicenza::sezione;
    if (riga.rfind("- ", 0) == 0) return StileLicenza::elenco;
    return StileLicenza::nessuno;
}

}  // namespace

std::vector<RigaLicenza> righe_licenza(const std::string& testo) {
    std::vector<RigaLicenza> righe;
    bool titolo_trovato = false;
    std::size_t inizio = 0;
    while (true) {
        const std::size_t fine = testo.find('\n', inizio);
        // With no line feed left, npos takes the rest: a text ending in "\n" gives a last empty
        // line, and an empty text gives one plain empty line.
        std::string riga = testo.substr(inizio, fine == std::string::npos ? std::string::npos : fine - inizio);
        StileLicenza stile = StileLicenza::nessuno;
        if (!titolo_trovato && !solo_spazi(riga)) {
            titolo_trovato = true;
            stile = StileLicenza::titolo;
        } else {
            stile = stile_di(riga);
        }
        righe.push_back({std::move(riga), stile});
        if (fine == std::string::npos) break;
        inizio = fine + 1;
    }
    return righe;
}
