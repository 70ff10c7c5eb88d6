// Drawing of the SSN form and of its calibration test page, in millimetres.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "output/core/cairo_raii.h"
#include "output/core/ricetta_ssn.h"
#include "output/core/testo_adattato.h"
#include "output/core/testo_cairo.h"

namespace {

// A layout whose unit is the context's: with the millimetre as the unit, a
// resolution of 25.4 keeps the font sizes in points. Metrics and glyph
// positions are not rounded to whole units, or every letter would snap to a
// millimetre.
Impaginazione impaginazione_mm(cairo_t* cr, const char* font) {
    Impaginazione layout = impaginazione_senza_arrotondamenti(cr, 25.4);
    DescrizioneFont descrizione(pango_font_description_from_string(font));
    pango_layout_set_font_description(layout.get(), descrizione.get());
    return layout;
}

// The layout's top-left corner at (x, y).
void mostra(cairo_t* cr, PangoLayout* layout, double x, double y, const std::string& testo) {
    if (testo.empty()) return;
    pango_layout_set_text(layout, testo_per_cairo(testo.c_str()).c_str(), -1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

// Lines of the grid every `passo` millimetres, skipping those a coarser pass draws.
void linee_griglia(cairo_t* cr, double larghezza, double altezza, int passo, int salta) {
    for (int i = 0; i <= larghezza; i += passo)
        if (salta == 0 || i % salta != 0) {
            cairo_move_to(cr, i, 0);
            cairo_line_to(cr, i, altezza);
        }
    for (int i = 0; i <= altezza; i += passo)
        if (salta == 0 || i % salta != 0) {
            cairo_move_to(cr, 0, i);
            cairo_line_to(cr, larghezza, i);
        }
    cairo_stroke(cr);
}

void griglia(cairo_t* cr, double larghezza, double altezza) {
    struct Passata {
        int passo, salta;
        double spessore, r, g, b;
    };
    // Light enough that the crosses and their names stand out, dark enough to
    // count millimetres against the light.
    const Passata passate[] = {
        {1, 5, 0.05, 0.70, 0.85, 1.00},
        {5, 10, 0.10, 0.45, 0.70, 0.95},
        {10, 0, 0.20, 0.20, 0.45, 0.80},
    };
    cairo_save(cr);
    for (const Passata& p : passate) {
        cairo_set_line_width(cr, p.spessore);
        cairo_set_source_rgb(cr, p.r, p.g, p.b);
        linee_griglia(cr, larghezza, altezza, p.passo, p.salta);
    }
    // The millimetres of every tenth line, along the top and the left edge.
    Impaginazione numeri = impaginazione_mm(cr, "Arial 5");
    cairo_set_source_rgb(cr, 0.20, 0.45, 0.80);
    for (int i = 10; i <= larghezza; i += 10) mostra(cr, numeri.get(), i + 0.3, 0.2, std::to_string(i));
    for (int i = 10; i <= altezza; i += 10) mostra(cr, numeri.get(), 0.3, i + 0.2, std::to_string(i));
    cairo_restore(cr);
}

// A text on a white ground, so the grid does not cross it.
void mostra_su_bianco(cairo_t* cr, PangoLayout* layout, double x, double y, const std::string& testo) {
    pango_layout_set_text(layout, testo_per_cairo(testo.c_str()).c_str(), -1);
    PangoRectangle r;
    pango_layout_get_extents(layout, nullptr, &r);
    const double margine = 0.3;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, x + pango_units_to_double(r.x) - margine, y + pango_units_to_double(r.y) - margine,
                    pango_units_to_double(r.width) + 2 * margine, pango_units_to_double(r.height) + 2 * margine);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

// A cross at `p`, or, when `p` is off the sheet, at the nearest point of its
// edge, marked as such: every block shows on the page. True when it was moved.
bool croce(cairo_t* cr, PangoLayout* etichetta, PuntoMm p, const std::string& nome, double larghezza, double altezza) {
    const double x = std::clamp<double>(p.x, 0, std::max(0.0, larghezza - 1));
    const double y = std::clamp<double>(p.y, 0, std::max(0.0, altezza - 1));
    const bool fuori = x != p.x || y != p.y;
    cairo_set_source_rgb(cr, 0.85, 0.0, 0.0);
    cairo_set_line_width(cr, 0.3);
    cairo_move_to(cr, x - BRACCIO_CROCE_PROVA, y);
    cairo_line_to(cr, x + BRACCIO_CROCE_PROVA, y);
    cairo_move_to(cr, x, y - BRACCIO_CROCE_PROVA);
    cairo_line_to(cr, x, y + BRACCIO_CROCE_PROVA);
    cairo_stroke(cr);
    std::string testo = nome + "  X " + std::to_string(p.x) + "  Y " + std::to_string(p.y);
    if (fuori) testo += "  FUORI DAL FOGLIO";
    // Near the right or bottom edge the name goes on the inner side.
    const double tx = x > larghezza - 60 ? std::max(0.0, x - 60) : x + BRACCIO_CROCE_PROVA + 0.5;
    const double ty = y > altezza - 6 ? std::max(0.0, y - 5) : y + 0.5;
    mostra_su_bianco(cr, etichetta, tx, ty, testo);
    return fuori;
}

}  // namespace

namespace {

// A block from its position to the printable area's right edge, and down by
// `righe` lines of 10 points (or to the bottom edge).
void blocco_ssn(cairo_t* cr, PuntoMm p, const std::string& testo, double larghezza, double altezza, double righe) {
    StileTesto stile;
    stile.famiglia = "Arial";
    stile.risoluzione = 25.4;
    const double fondo = righe > 0 ? std::min(altezza, static_cast<double>(p.y) + righe * 4.1 + 0.5) : altezza;
    const double x = p.x, y = p.y;
    scrivi_adattato(cr, {x, y, std::max(x + 1, larghezza), std::max(y + 1, fondo)}, testo.c_str(), stile);
}

}  // namespace

void disegna_ricetta_ssn(cairo_t* cr, const DatiRicettaSsn& dati, const PosizioniSsn& posizioni, double larghezza,
                         double altezza) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    blocco_ssn(cr, POSIZIONE_CODICE_PAZIENTE, dati.codice_paziente, larghezza, altezza, 1);
    blocco_ssn(cr, posizioni[BLOCCO_ASP], dati.asp, larghezza, altezza, 1);
    // The prescription text wraps, between words where it can, down the form.
    blocco_ssn(cr, posizioni[BLOCCO_TESTO], testo_ricetta_ssn(dati), larghezza, altezza, 0);
    blocco_ssn(cr, posizioni[BLOCCO_TIMBRO], testo_timbro_ssn(dati), larghezza, altezza, 4);
    blocco_ssn(cr, posizioni[BLOCCO_DATA], testo_data_ssn(dati.data), larghezza, altezza, 1);
    cairo_restore(cr);
}

std::vector<std::string> disegna_pagina_prova_ssn(cairo_t* cr, const PosizioniSsn& posizioni, double larghezza,
                                                  double altezza) {
    cairo_save(cr);
    griglia(cr, larghezza, altezza);
    Impaginazione titolo = impaginazione_mm(cr, "Arial 8");
    mostra_su_bianco(cr, titolo.get(), 12, std::floor(altezza) - 12,
           "Prova delle coordinate di stampa: ogni croce rossa segna l'angolo in alto a sinistra di un testo.\n"
           "Millimetri dall'angolo in alto a sinistra dell'area stampabile. Appoggiare il foglio su una ricetta "
           "rossa, controluce.");
    Impaginazione etichetta = impaginazione_mm(cr, "Arial Bold 7");
    std::vector<std::string> fuori;
    for (int i = 0; i < NUMERO_BLOCCHI_SSN; ++i)
        if (croce(cr, etichetta.get(), posizioni[i], blocchi_ssn[i].nome, larghezza, altezza))
            fuori.push_back(blocchi_ssn[i].nome);
    croce(cr, etichetta.get(), POSIZIONE_CODICE_PAZIENTE, "Codice paziente (fisso)", larghezza, altezza);
    cairo_restore(cr);
    return fuori;
}
