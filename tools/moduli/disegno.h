// Drawing helpers shared by the page templates, the blank forms and the manual.
// Every form is drawn in PDF points on an A4 page (595 x 842, origin top left),
// whatever surface is underneath: a PNG template scaled to its pixels or a PDF
// page of a blank form, so both come out of one routine.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

namespace moduli {

struct ChiudiCairo { void operator()(cairo_t* c) const { cairo_destroy(c); } };
struct ChiudiSuperficie { void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); } };
struct ChiudiOggetto { void operator()(gpointer o) const { g_object_unref(o); } };
using Contesto = std::unique_ptr<cairo_t, ChiudiCairo>;
using Superficie = std::unique_ptr<cairo_surface_t, ChiudiSuperficie>;
using Layout = std::unique_ptr<PangoLayout, ChiudiOggetto>;

inline constexpr double LARGHEZZA_A4 = 595.0;
inline constexpr double ALTEZZA_A4 = 842.0;
inline constexpr double MARGINE_SX = 38.0;
inline constexpr double MARGINE_DX = 557.0;

struct Rettangolo {
    double x0, y0, x1, y1;
    bool interseca(const Rettangolo& r) const { return x0 < r.x1 && r.x0 < x1 && y0 < r.y1 && r.y0 < y1; }
};

// One form being drawn. It remembers where the program will write (zone) and
// where our own captions landed, so a caption that would sit under a written
// text is caught when the templates are made, not by a doctor on paper.
class Foglio {
public:
    // A page template is pure black on white: the documents embed it in every
    // PDF they make, and such a picture goes in as one bit per pixel, small and
    // quick to write. A blank form is vector and keeps its greys and colour.
    enum class Tinte { Colori, BiancoENero };
    Foglio(cairo_t* cr, std::string nome, Tinte tinte = Tinte::Colori);

    cairo_t* cr() const { return cr_; }

    // Text with its baseline starting at (x, y); returns its width in points.
    double testo(double x, double y, const std::string& t, double corpo, bool grassetto = false);
    // Text whose baseline ends at x (right aligned).
    double testo_a_destra(double x, double y, const std::string& t, double corpo, bool grassetto = false);
    // Text centred on x.
    void testo_centrato(double x, double y, const std::string& t, double corpo, bool grassetto = false);
    // Wrapped text within `larghezza`, first baseline at y; returns the baseline of the last line.
    double paragrafo(double x, double y, double larghezza, const std::string& t, double corpo,
                     bool grassetto = false, double interlinea = 0);

    void linea(double x0, double y0, double x1, double y1, double spessore = 0.6);
    void riquadro(double x0, double y0, double x1, double y1, double spessore = 0.6);
    void fascia(double x0, double y0, double x1, double y1, double grigio);
    // Source colour for what follows; black on a black and white page.
    void colore(double r, double g, double b);

    // Field written by the program with its baseline at (x, y): a caption that
    // ends before x and a rule under the text up to x_fine.
    void campo(const std::string& didascalia, double x, double y, double x_fine);
    // The same with a small caption above the start of the rule.
    void campo_sopra(const std::string& didascalia, double x, double y, double x_fine);
    // Check box around the "x" the program draws with its baseline at (x, y),
    // followed by its label (wrapped within `larghezza` when given).
    void casella(double x, double y, const std::string& etichetta = "", double larghezza = 0);
    // Section title.
    void sezione(double y, const std::string& titolo);
    // Area where the program writes without a rule of ours (a stamp, a wrapped text).
    void zona(double x0, double y0, double x1, double y1);

    // Aborts the build when a caption lies over a place where the program writes.
    void verifica() const;

private:
    Layout prepara(const std::string& t, double corpo, bool grassetto) const;
    void registra(double x, double y, PangoLayout* l);

    cairo_t* cr_;
    std::string nome_;
    Tinte tinte_;
    std::vector<Rettangolo> zone_;
    std::vector<std::pair<Rettangolo, std::string>> didascalie_;
};

// Pango context options that make text metrics the same on a PNG and a PDF.
void prepara_testo(cairo_t* cr);
// A layout in Liberation Sans of `corpo` points, regular or bold.
Layout crea_layout(cairo_t* cr, double corpo, bool grassetto);
// Reports a failed write of `percorso`; true when `st` is a success.
bool riuscito(cairo_status_t st, const std::string& percorso);

}  // namespace moduli
