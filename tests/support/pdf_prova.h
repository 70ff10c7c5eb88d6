// Reading a finished PDF back with poppler's tools, for the document tests.
#pragma once

#include <cairo.h>
#include <glib.h>

#include <cstdlib>
#include <string>
#include <vector>

// Standard output of a command run from an argument vector ("" when it fails).
inline std::string uscita_comando(std::vector<std::string> argomenti) {
    std::vector<gchar*> argv;
    for (std::string& a : argomenti) argv.push_back(a.data());
    argv.push_back(nullptr);
    gchar* uscita = nullptr;
    gint stato = 0;
    if (!g_spawn_sync(nullptr, argv.data(), nullptr, static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                      nullptr, &uscita, nullptr, &stato, nullptr))
        return {};
    std::string testo = uscita ? uscita : "";
    g_free(uscita);
    return testo;
}

// The value of one line of `pdfinfo`, without the blanks around it.
inline std::string campo_pdfinfo(const std::string& info, const std::string& nome) {
    const std::size_t a = info.find(nome + ":");
    if (a == std::string::npos) return {};
    std::size_t inizio = info.find_first_not_of(' ', a + nome.size() + 1);
    const std::size_t fine = info.find('\n', inizio);
    return info.substr(inizio, fine - inizio);
}

// One word of `pdftotext -bbox`, in points from the top-left corner.
struct ParolaPdf {
    std::string testo;
    double x_min, y_min, x_max, y_max;
};

inline std::vector<ParolaPdf> parole_pdf(const std::string& pdf) {
    const std::string html = uscita_comando({"pdftotext", "-bbox", pdf, "-"});
    std::vector<ParolaPdf> parole;
    std::size_t p = 0;
    while ((p = html.find("<word ", p)) != std::string::npos) {
        ParolaPdf w{};
        auto valore = [&](const char* nome) {
            const std::size_t a = html.find(std::string(nome) + "=\"", p) + std::char_traits<char>::length(nome) + 2;
            return g_ascii_strtod(html.c_str() + a, nullptr);  // poppler writes a full stop in every locale
        };
        w.x_min = valore("xMin");
        w.y_min = valore("yMin");
        w.x_max = valore("xMax");
        w.y_max = valore("yMax");
        const std::size_t inizio = html.find('>', p) + 1;
        const std::size_t fine = html.find("</word>", inizio);
        w.testo = html.substr(inizio, fine - inizio);
        parole.push_back(w);
        p = fine;
    }
    return parole;
}

// Liberation Sans at size 10: the descent below the baseline that poppler
// puts into a word's box.
inline constexpr double DISCESA_10 = 2.119;

// A clean page template of `larghezza` × `altezza` pixels: white with a frame
// and a few grey boxes, like the generated ones.
inline void scrivi_modello_prova(const std::string& percorso, int larghezza, int altezza) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, larghezza, altezza);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_set_line_width(cr, larghezza / 300.0);
    cairo_rectangle(cr, larghezza * 0.05, altezza * 0.05, larghezza * 0.9, altezza * 0.9);
    for (int i = 1; i < 8; ++i) cairo_rectangle(cr, larghezza * 0.08, altezza * i / 9.0, larghezza * 0.6, altezza / 30.0);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, percorso.c_str());
    cairo_surface_destroy(s);
}
