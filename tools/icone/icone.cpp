// Makes the pictures of the installation tree from the icon theme, as listed
// in the mapping file: icone MAPPA CARTELLA_TEMA CARTELLA_DESTINAZIONE
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "uso: icone MAPPA CARTELLA_TEMA CARTELLA_DESTINAZIONE\n");
        return 2;
    }
    std::ifstream mappa(argv[1]);
    if (!mappa) {
        std::fprintf(stderr, "icone: impossibile leggere %s\n", argv[1]);
        return 1;
    }
    std::string riga;
    int errori = 0;
    while (std::getline(mappa, riga)) {
        // Blank lines and lines starting with '#' are skipped.
        if (riga.empty() || riga[0] == '#') continue;
        std::istringstream campi(riga);
        std::string destinazione, sorgente;
        int lato = 0;
        // Each line gives destination, source and size. A line without all three, or with a size
        // of zero or less, is skipped without counting as an error.
        if (!(campi >> destinazione >> sorgente >> lato) || lato <= 0) continue;
        const std::string da = std::string(argv[2]) + "/" + sorgente;
        const std::string a = std::string(argv[3]) + "/" + destinazione;
        gchar* cartella = g_path_get_dirname(a.c_str());
        // Parent folders of the destination are created as needed.
        g_mkdir_with_parents(cartella, 0755);
        g_free(cartella);
        GError* errore = nullptr;
        // Loads the source scaled to fit lato × lato, keeping its aspect ratio.
        GdkPixbuf* immagine = gdk_pixbuf_new_from_file_at_size(da.c_str(), lato, lato, &errore);
        // A failure is counted and the loop goes on, so every bad line is reported in one run and
        // the exit status is 1.
        if (!immagine || !gdk_pixbuf_save(immagine, a.c_str(), "png", &errore, nullptr)) {
            // "?" when the failing call set no GError.
            std::fprintf(stderr, "icone: %s: %s\n", da.c_str(), errore ? errore->message : "?");
            g_clear_error(&errore);
            ++errori;
        }
        if (immagine) g_object_unref(immagine);
    }
    return errori ? 1 : 0;
}
