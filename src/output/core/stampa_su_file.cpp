/*
 * Picks the file URI proposed by "Print to File", keeping it out of the data folder. Folders are
 * compared only after resolving links, so a link pointing into the data folder counts as inside
 * it. The folder of the last print is kept when it is suitable. Otherwise the documents, home and
 * temporary folders are tried in that order with the kept file name, and the first suitable one
 * wins.
 */
#include "output/core/stampa_su_file.h"

#include <glib.h>

#include <climits>
#include <cstdlib>

namespace {
// The path with every link resolved; a path that does not exist yet is
// resolved through its nearest existing folder.
std::string risolto(const std::string& percorso) {
    // realpath works only for existing paths; for a missing file the resolved parent gets the name
    // appended, recursing upward until something exists.
    char pieno[PATH_MAX];
    if (realpath(percorso.c_str(), pieno)) return pieno;
    g_autofree gchar* cartella = g_path_get_dirname(percorso.c_str());
    g_autofree gchar* nome = g_path_get_basename(percorso.c_str());
    // Ends the recursion when dirname returns the path unchanged ("/" or "."); an empty path is
    // returned as it is.
    if (percorso.empty() || std::string(cartella) == percorso) return percorso;
    const std::string sopra = risolto(cartella);
    // Avoids "//name" when the resolved parent is the root.
    return sopra == "/" ? sopra + nome : sopra + "/" + nome;
}

bool cartella_adatta(const char* cartella, const std::string& cartella_dati) {
    return cartella && *cartella && g_file_test(cartella, G_FILE_TEST_IS_DIR) &&
           !dentro_la_cartella(cartella, cartella_dati);
}
}  // namespace

bool dentro_la_cartella(const std::string& percorso, const std::string& cartella) {
    const std::string p = risolto(percorso), c = risolto(cartella);
    if (c.empty() || p.empty()) return false;
    // Every path lies inside the root.
    if (p == c || c == "/") return true;
    // The '/' check keeps "/home/ab" from counting as inside "/home/a".
    return p.size() > c.size() && p.compare(0, c.size(), c) == 0 && p[c.size()] == '/';
}

std::string uri_stampa_su_file(const char* attuale, const char* documenti, const char* casa, const char* temporanea,
                               const std::string& cartella_dati) {
    std::string nome = "output.pdf";
    if (attuale && *attuale) {
        g_autofree gchar* file = g_filename_from_uri(attuale, nullptr, nullptr);
        if (file && *file) {
            g_autofree gchar* cartella = g_path_get_dirname(file);
            // The last print's URI is returned unchanged when its folder is outside the data
            // folder.
            if (cartella_adatta(cartella, cartella_dati)) return attuale;
            g_autofree gchar* base = g_path_get_basename(file);
            // A basename of "/" or "." is no file name, so "output.pdf" is kept.
            if (base && *base && std::string(base) != "/" && std::string(base) != ".") nome = base;
        }
    }
    for (const char* cartella : {documenti, casa, temporanea}) {
        if (!cartella_adatta(cartella, cartella_dati)) continue;
        g_autofree gchar* file = g_build_filename(cartella, nome.c_str(), nullptr);
        g_autofree gchar* uri = g_filename_to_uri(file, nullptr, nullptr);
        // When the URI cannot be built, the next folder is tried.
        if (uri) return uri;
    }
    // Empty when no candidate is an existing folder outside the data folder.
    return {};
}
