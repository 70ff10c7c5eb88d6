// The caduceus of the non-SSN letterhead and of the main window: a winged staff
// with two snakes, drawn as flat paths on a transparent square.
#include "modelli.h"

#include <cmath>

namespace moduli {

namespace {

constexpr double TEAL_R = 0.08, TEAL_G = 0.34, TEAL_B = 0.35;

void ala(cairo_t* cr, double verso) {
    // One wing from the top of the staff, three feathers growing shorter.
    for (int i = 0; i < 3; ++i) {
        const double y = 30 + i * 8.0, lunghezza = 44 - i * 11.0;
        cairo_move_to(cr, 64 + verso * 4, y + 6);
        cairo_curve_to(cr, 64 + verso * 16, y - 6, 64 + verso * (lunghezza - 6), y - 10, 64 + verso * lunghezza,
                       y - 4);
        cairo_curve_to(cr, 64 + verso * (lunghezza - 10), y + 2, 64 + verso * 16, y + 6, 64 + verso * 4, y + 12);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
}

void serpente(cairo_t* cr, double fase) {
    // A snake winds around the staff from the bottom to just under the wings.
    cairo_set_line_width(cr, 5.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    bool primo = true;
    for (double y = 112; y >= 50; y -= 1) {
        const double x = 64 + fase * 15 * std::sin((112 - y) / 62.0 * 3 * M_PI) * (0.55 + (112 - y) / 140.0);
        if (primo) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
        primo = false;
    }
    cairo_stroke(cr);
    // The head, turned towards the staff.
    cairo_arc(cr, 64 - fase * 9, 46, 4.5, 0, 2 * M_PI);
    cairo_fill(cr);
}

}  // namespace

void disegna_caduceo(cairo_t* cr) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.36, 0.62, 0.62);
    ala(cr, -1);
    ala(cr, 1);

    cairo_set_source_rgb(cr, TEAL_R, TEAL_G, TEAL_B);
    cairo_set_line_width(cr, 4.0);
    cairo_move_to(cr, 64, 22);
    cairo_line_to(cr, 64, 120);
    cairo_stroke(cr);
    cairo_arc(cr, 64, 18, 6, 0, 2 * M_PI);
    cairo_fill(cr);

    serpente(cr, 1);
    serpente(cr, -1);
    cairo_restore(cr);
}

bool scrivi_caduceo(const std::string& percorso, int lato) {
    Superficie s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, lato, lato));
    Contesto c(cairo_create(s.get()));
    cairo_scale(c.get(), lato / 128.0, lato / 128.0);
    disegna_caduceo(c.get());
    c.reset();
    return riuscito(cairo_surface_write_to_png(s.get(), percorso.c_str()), percorso);
}

}  // namespace moduli
