/*
 * Draws printed forms onto a cairo context. Foglio paints a white A4 page and draws captions,
 * rules, bands, tick boxes and section titles with Pango in Liberation Sans, taking each text's y
 * as its baseline. Each text drawn through registra adds its ink box to didascalie_. Each area the
 * program later fills is added to zone_ by zona, so campo, campo_sopra and casella must keep
 * calling it. verifica, called after drawing, prints every caption that overlaps a zone and ends
 * the process. In black-and-white mode colore and fascia reduce every tint to pure black or white.
 */
#include "disegno.h"

#include <cstdio>
#include <cstdlib>

namespace moduli {

namespace {
// Captions and rules are dark grey rather than black, so what the program
// writes in black stands out on the printed form.
constexpr double INCHIOSTRO = 0.18;
// Grey of rules and frames.
constexpr double TRATTO = 0.30;
// Colour of section titles.
constexpr double TITOLO_R = 0.08, TITOLO_G = 0.30, TITOLO_B = 0.32;

// Sizes of the letter "x" the documents draw at a mark: Liberation Sans Bold
// at 10 points, from the start of its baseline.
constexpr double X_LARGHEZZA = 5.6;
constexpr double X_ALTEZZA = 5.3;
// Side of a tick box, centred on the "x" mark.
constexpr double LATO_CASELLA = 10.0;
}  // namespace

void prepara_testo(cairo_t* cr) {
    // Unhinted metrics: the same layout at 300 dpi, at 150 dpi and in a PDF.
    cairo_font_options_t* opzioni = cairo_font_options_create();
    // Unhinted metrics keep text widths independent of the output resolution.
    cairo_font_options_set_hint_metrics(opzioni, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opzioni, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, opzioni);
    cairo_font_options_destroy(opzioni);
}

// prepara_testo runs first, because the black-and-white branch reads back and extends those font
// options.
Foglio::Foglio(cairo_t* cr, std::string nome, Tinte tinte) : cr_(cr), nome_(std::move(nome)), tinte_(tinte) {
    prepara_testo(cr_);
    if (tinte_ == Tinte::BiancoENero) {
        // Whole pixels only, for shapes and for letters: an edge of grey would
        // turn the page into a greyscale picture. Hinted outlines keep the
        // stems of small captions even at 150 dpi; the metrics stay unhinted,
        // so every caption keeps its place.
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        cairo_font_options_t* opzioni = cairo_font_options_create();
        // Starting from the current options keeps the unhinted metrics while hinting the outlines.
        cairo_get_font_options(cr_, opzioni);
        cairo_font_options_set_antialias(opzioni, CAIRO_ANTIALIAS_NONE);
        cairo_font_options_set_hint_style(opzioni, CAIRO_HINT_STYLE_FULL);
        cairo_set_font_options(cr_, opzioni);
        cairo_font_options_destroy(opzioni);
    }
    cairo_set_source_rgb(cr_, 1, 1, 1);
    // The background is painted explicitly, so an image surface that starts transparent ends up
    // white.
    cairo_rectangle(cr_, 0, 0, LARGHEZZA_A4, ALTEZZA_A4);
    cairo_fill(cr_);
}

Layout crea_layout(cairo_t* cr, double corpo, bool grassetto) {
    Layout l(pango_cairo_create_layout(cr));
    // Glyph positions are not rounded to whole units, matching the unhinted metrics.
    pango_context_set_round_glyph_positions(pango_layout_get_context(l.get()), FALSE);
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, "Liberation Sans");
    pango_font_description_set_weight(fd, grassetto ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Absolute size: corpo is in user units, so at 10 the text is 10 units tall whatever the
    // surface resolution.
    pango_font_description_set_absolute_size(fd, corpo * PANGO_SCALE);
    pango_layout_set_font_description(l.get(), fd);
    pango_font_description_free(fd);
    return l;
}

bool riuscito(cairo_status_t st, const std::string& percorso) {
    if (st == CAIRO_STATUS_SUCCESS) return true;
    // Reports the file and the cairo error on stderr and returns false.
    std::fprintf(stderr, "moduli: %s: %s\n", percorso.c_str(), cairo_status_to_string(st));
    return false;
}

Layout Foglio::prepara(const std::string& t, double corpo, bool grassetto) const {
    Layout l = crea_layout(cr_, corpo, grassetto);
    pango_layout_set_text(l.get(), t.c_str(), -1);
    return l;
}

void Foglio::registra(double x, double y, PangoLayout* l) {
    PangoRectangle ink, logico;
    pango_layout_get_extents(l, &ink, &logico);
    // Text with no ink, such as blanks, records nothing.
    if (ink.width == 0) return;
    const double base = pango_layout_get_baseline(l) / double(PANGO_SCALE);
    // The layout's top sits at y − base, and ink offsets count from that top. With base 9 and
    // ink.y 2, the ink starts at y − 7.
    Rettangolo r{x + ink.x / double(PANGO_SCALE), y - base + ink.y / double(PANGO_SCALE),
                 x + (ink.x + ink.width) / double(PANGO_SCALE),
                 y - base + (ink.y + ink.height) / double(PANGO_SCALE)};
    didascalie_.push_back({r, pango_layout_get_text(l)});
}

double Foglio::testo(double x, double y, const std::string& t, double corpo, bool grassetto) {
    Layout l = prepara(t, corpo, grassetto);
    // Moving to y − base puts the first baseline exactly at y.
    const double base = pango_layout_get_baseline(l.get()) / double(PANGO_SCALE);
    PangoRectangle logico;
    pango_layout_get_extents(l.get(), nullptr, &logico);
    colore(INCHIOSTRO, INCHIOSTRO, INCHIOSTRO);
    cairo_move_to(cr_, x, y - base);
    pango_cairo_show_layout(cr_, l.get());
    registra(x, y, l.get());
    // Returns the logical width, which includes side bearings, not the ink width.
    return logico.width / double(PANGO_SCALE);
}

double Foglio::testo_a_destra(double x, double y, const std::string& t, double corpo, bool grassetto) {
    Layout l = prepara(t, corpo, grassetto);
    PangoRectangle logico;
    pango_layout_get_extents(l.get(), nullptr, &logico);
    const double w = logico.width / double(PANGO_SCALE);
    // Measured first, so the logical box ends at x: with w 40 and x 300, drawing starts at 260.
    return testo(x - w, y, t, corpo, grassetto);
}

void Foglio::testo_centrato(double x, double y, const std::string& t, double corpo, bool grassetto) {
    Layout l = prepara(t, corpo, grassetto);
    PangoRectangle logico;
    pango_layout_get_extents(l.get(), nullptr, &logico);
    // Half the logical width to the left of x, so x is the caption's centre.
    testo(x - logico.width / double(PANGO_SCALE) / 2, y, t, corpo, grassetto);
}

double Foglio::paragrafo(double x, double y, double larghezza, const std::string& t, double corpo,
                         bool grassetto, double interlinea) {
    Layout l = prepara(t, corpo, grassetto);
    pango_layout_set_width(l.get(), int(larghezza * PANGO_SCALE));
    // Lines wrap at word boundaries within larghezza.
    pango_layout_set_wrap(l.get(), PANGO_WRAP_WORD);
    // Extra space between lines only when interlinea is positive; 0 leaves Pango's default.
    if (interlinea > 0) pango_layout_set_spacing(l.get(), int(interlinea * PANGO_SCALE));
    const double base = pango_layout_get_baseline(l.get()) / double(PANGO_SCALE);
    colore(INCHIOSTRO, INCHIOSTRO, INCHIOSTRO);
    cairo_move_to(cr_, x, y - base);
    pango_cairo_show_layout(cr_, l.get());
    registra(x, y, l.get());
    PangoLayoutIter* it = pango_layout_get_iter(l.get());
    double ultima = y;
    do {
        // Baseline of each line in page coordinates. The value left after the loop is that of the
        // last line, and a single line gives back y.
        ultima = y - base + pango_layout_iter_get_baseline(it) / double(PANGO_SCALE);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return ultima;
}

void Foglio::linea(double x0, double y0, double x1, double y1, double spessore) {
    colore(TRATTO, TRATTO, TRATTO);
    cairo_set_line_width(cr_, spessore);
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_stroke(cr_);
}

void Foglio::riquadro(double x0, double y0, double x1, double y1, double spessore) {
    colore(TRATTO, TRATTO, TRATTO);
    cairo_set_line_width(cr_, spessore);
    cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
    cairo_stroke(cr_);
}

void Foglio::fascia(double x0, double y0, double x1, double y1, double grigio) {
    // On a black and white page a light band is paper, a dark one ink.
    if (tinte_ == Tinte::BiancoENero) grigio = grigio < 0.5 ? 0 : 1;
    cairo_set_source_rgb(cr_, grigio, grigio, grigio);
    cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
    cairo_fill(cr_);
}

void Foglio::colore(double r, double g, double b) {
    // Any colour becomes black in black-and-white mode.
    if (tinte_ == Tinte::BiancoENero) r = g = b = 0;
    cairo_set_source_rgb(cr_, r, g, b);
}

void Foglio::zona(double x0, double y0, double x1, double y1) { zone_.push_back({x0, y0, x1, y1}); }

void Foglio::campo(const std::string& didascalia, double x, double y, double x_fine) {
    // Caption at size 8, ending 4 units left of x. An empty caption draws only the rule.
    if (!didascalia.empty()) testo_a_destra(x - 4, y, didascalia, 8);
    // The rule runs 3 units below the baseline, from x − 2 to x_fine.
    linea(x - 2, y + 3, x_fine, y + 3);
    // The written area spans from 8 units above to 2 below the baseline.
    zona(x, y - 8, x_fine, y + 2);
}

void Foglio::campo_sopra(const std::string& didascalia, double x, double y, double x_fine) {
    // Caption at size 6.5, 11 units above the baseline of the field.
    testo(x - 2, y - 11, didascalia, 6.5);
    linea(x - 2, y + 3, x_fine, y + 3);
    zona(x, y - 8, x_fine, y + 2);
}

void Foglio::casella(double x, double y, const std::string& etichetta, double larghezza) {
    // The box is centred on the letter, so a mark drawn at (x, y) falls in its middle.
    const double cx = x + X_LARGHEZZA / 2, cy = y - X_ALTEZZA / 2;
    const double m = LATO_CASELLA / 2;
    colore(0.1, 0.1, 0.1);
    cairo_set_line_width(cr_, 0.8);
    cairo_rectangle(cr_, cx - m, cy - m, LATO_CASELLA, LATO_CASELLA);
    cairo_stroke(cr_);
    // The zone is the mark's own box plus half a unit, not the whole frame.
    zona(x, y - X_ALTEZZA - 0.5, x + X_LARGHEZZA, y + 0.5);
    if (etichetta.empty()) return;
    // The label starts 4.5 units to the right of the box.
    const double xe = cx + m + 4.5;
    // A positive width wraps the label at size 7.5; otherwise it is a single line at size 8.
    if (larghezza > 0)
        paragrafo(xe, y, larghezza, etichetta, 7.5, false, 0);
    else
        testo(xe, y, etichetta, 8);
}

void Foglio::sezione(double y, const std::string& titolo) {
    Layout l = prepara(titolo, 8.5, true);
    const double base = pango_layout_get_baseline(l.get()) / double(PANGO_SCALE);
    colore(TITOLO_R, TITOLO_G, TITOLO_B);
    cairo_move_to(cr_, MARGINE_SX, y - base);
    pango_cairo_show_layout(cr_, l.get());
    // Titles are registered as well, so verifica also checks them against the zones.
    registra(MARGINE_SX, y, l.get());
}

void Foglio::verifica() const {
    int errori = 0;
    // Every caption is tested against every zone, and all overlaps are printed before the exit, so
    // one run lists them all.
    for (const auto& [r, t] : didascalie_)
        for (const Rettangolo& z : zone_)
            if (r.interseca(z)) {
                std::fprintf(stderr, "moduli: %s: \"%s\" (%.1f,%.1f)-(%.1f,%.1f) copre la zona (%.1f,%.1f)-(%.1f,%.1f)\n",
                             nome_.c_str(), t.c_str(), r.x0, r.y0, r.x1, r.y1, z.x0, z.y0, z.x1, z.y1);
                ++errori;
            }
    // A single overlap ends the process with status 1.
    if (errori) std::exit(1);
}

}  // namespace moduli
