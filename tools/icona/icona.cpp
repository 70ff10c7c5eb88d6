// The program's icon for the desktop menu: the caduceus of the main window on
// a rounded tile in the colours of the status bar. Writes, into CARTELLA,
// 48x48/velarion.png, 256x256/velarion.png and scalable/velarion.svg (the
// same drawing on every surface).
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "../moduli/modelli.h"

namespace {

void tessera(cairo_t* cr) {
    // A rounded square over the whole 128-unit side.
    const double r = 22, lato = 128, m = 4;
    cairo_new_sub_path(cr);
    cairo_arc(cr, lato - m - r, m + r, r, -M_PI / 2, 0);
    cairo_arc(cr, lato - m - r, lato - m - r, r, 0, M_PI / 2);
    cairo_arc(cr, m + r, lato - m - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, m + r, m + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_pattern_t* sfumatura = cairo_pattern_create_linear(0, 0, 0, lato);
    cairo_pattern_add_color_stop_rgb(sfumatura, 0, 0.86, 0.96, 0.99);
    cairo_pattern_add_color_stop_rgb(sfumatura, 1, 0.46, 0.78, 0.84);
    cairo_set_source(cr, sfumatura);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sfumatura);
    cairo_set_source_rgb(cr, 0.08, 0.34, 0.35);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void disegna(cairo_surface_t* s, double lato) {
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, lato / 128.0, lato / 128.0);
    tessera(cr);
    // The caduceus a little smaller, centred on the tile.
    cairo_translate(cr, 64, 64);
    cairo_scale(cr, 0.82, 0.82);
    cairo_translate(cr, -64, -66);
    moduli::disegna_caduceo(cr);
    cairo_destroy(cr);
}

bool scrivi_png(const std::string& cartella, int lato) {
    const std::string sotto = cartella + "/" + std::to_string(lato) + "x" + std::to_string(lato);
    mkdir(sotto.c_str(), 0755);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, lato, lato);
    disegna(s, lato);
    const bool ok = cairo_surface_write_to_png(s, (sotto + "/velarion.png").c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

bool scrivi_svg(const std::string& cartella) {
    const std::string sotto = cartella + "/scalable";
    mkdir(sotto.c_str(), 0755);
    cairo_surface_t* s = cairo_svg_surface_create((sotto + "/velarion.svg").c_str(), 128, 128);
    disegna(s, 128);
    cairo_surface_finish(s);
    const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: icona CARTELLA\n");
        return 2;
    }
    const std::string cartella = argv[1];
    mkdir(cartella.c_str(), 0755);
    if (!scrivi_png(cartella, 48) || !scrivi_png(cartella, 256) || !scrivi_svg(cartella)) {
        std::fprintf(stderr, "icona: impossibile scrivere in %s\n", cartella.c_str());
        return 1;
    }
    return 0;
}
