// Every text a document writes has a box on the page: the rule of a field,
// the lines of a stamp, the ruled lines of the remarks. A text that does not
// fit is first written smaller (down to a smallest size that stays legible),
// then wrapped onto the box's further lines, and only then cut with an
// ellipsis; the last case is reported, so the doctor knows the page does not
// hold the whole text. Nothing is ever drawn outside its box.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include "output/core/cairo_raii.h"

#include <string>
#include <vector>

// A Pango layout on `cr` at `risoluzione` (points per unit of the context:
// 72 for points, 25.4 for millimetres) whose letters are placed where their
// true widths put them, not snapped to whole units of the context.
Impaginazione impaginazione_senza_arrotondamenti(cairo_t* cr, double risoluzione);

// A box in the context's units, from its top-left to its bottom-right corner.
struct Riquadro {
    double x0, y0, x1, y1;
    double larghezza() const { return x1 - x0; }
};

// How a text is written into its box.
struct StileTesto {
    const char* famiglia = "Arial Bold";  // a Pango family, weight included ("Arial", "Arial Bold")
    double corpo = 10;                    // the size wanted
    double corpo_minimo = 7;              // the smallest size before wrapping
    // The baseline of the first line; 0 puts the first line's top at the box's top.
    double prima_linea = 0;
    // Distance between baselines; 0 takes the font's own line height.
    double interlinea = 0;
    PangoAlignment allineamento = PANGO_ALIGN_LEFT;
    // 72 for a context in points, 25.4 for one in millimetres.
    double risoluzione = 72;
};

enum class Adattamento { intero, rimpicciolito, a_capo, tagliato };

struct TestoAdattato {
    Adattamento come = Adattamento::intero;
    double corpo = 0;  // the size used
    int righe = 0;     // the lines written
};

// Writes `testo` (line breaks kept as line breaks; null or empty writes
// nothing) inside `box` in the current source colour: at its size when it
// fits, else smaller, else wrapped at the smallest size, else cut with "…".
TestoAdattato scrivi_adattato(cairo_t* cr, const Riquadro& box, const char* testo, const StileTesto& stile);

// The warnings a document gathers while it is drawn: the texts its boxes
// could not hold whole, by the name of their box.
struct AvvisiDocumento {
    std::vector<std::string> tagliati;
    // Records `nome` when `esito` was cut.
    void annota(const TestoAdattato& esito, const char* nome);
    // One message for the doctor, "" when every text was written whole.
    std::string messaggio() const;
};

// scrivi_adattato, and the box's name noted in `avvisi` (may be null) when
// the text had to be cut.
TestoAdattato scrivi_nel_riquadro(cairo_t* cr, const Riquadro& box, const char* testo, const StileTesto& stile,
                                  AvvisiDocumento* avvisi, const char* nome);

// A field of one line on a form: the baseline starts at (x, y) and the text
// stays left of `x_fine`, at 10 points in "Arial Bold" unless said otherwise,
// down to 7 points, then cut.
TestoAdattato scrivi_su_riga(cairo_t* cr, double x, double y, double x_fine, const char* testo,
                             AvvisiDocumento* avvisi, const char* nome, const char* famiglia = "Arial Bold");
