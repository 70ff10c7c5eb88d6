/*
 * Writes a text into a box by trying sizes from the wanted one down in half-point steps. At each
 * size the line positions are measured, and the first size whose own lines fit the box's width and
 * line count without wrapping is used. Failing that, the text wraps at the smallest size; if the
 * wrapped lines outnumber the box's, all but the last are drawn whole and the rest is ellipsized
 * onto the last. AvvisiDocumento gathers the names of boxes whose text was cut, each once.
 */
#include "output/core/testo_adattato.h"

#include <glib/gi18n.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "output/core/cairo_raii.h"
#include "output/core/testo_cairo.h"

namespace {

// Rounding of Pango units must not turn a text that fits into one that does not.
constexpr double TOLLERANZA = 0.01;
constexpr double PASSO_CORPO = 0.5;

double unita(int valore) { return static_cast<double>(valore) / PANGO_SCALE; }

}  // namespace

// With hinting and glyph rounding off, widths scale with the size instead of jumping to whole
// units, so a text measured as fitting is drawn at the same width.
Impaginazione impaginazione_senza_arrotondamenti(cairo_t* cr, double risoluzione) {
    Impaginazione layout(pango_cairo_create_layout(cr));
    PangoContext* contesto = pango_layout_get_context(layout.get());
    pango_cairo_context_set_resolution(contesto, risoluzione);
    cairo_font_options_t* opzioni = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(opzioni, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opzioni, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(contesto, opzioni);
    cairo_font_options_destroy(opzioni);
    pango_context_set_round_glyph_positions(contesto, FALSE);
    // The layout was made before the context changed; this makes it take the new resolution and
    // font options before anything is measured.
    pango_layout_context_changed(layout.get());
    return layout;
}

namespace {

// A layout in the context's units at `corpo`, with positions not snapped to
// whole units (a millimetre context would snap every letter to a millimetre).
Impaginazione impaginazione(cairo_t* cr, const StileTesto& stile, double corpo) {
    Impaginazione layout = impaginazione_senza_arrotondamenti(cr, stile.risoluzione);
    DescrizioneFont font(pango_font_description_from_string(stile.famiglia ? stile.famiglia : "Arial"));
    // The size is in points, held in Pango units: 9.5 becomes lround(9.5 × 1024) = 9728. The
    // resolution set on the context turns points into context units.
    pango_font_description_set_size(font.get(), static_cast<int>(std::lround(corpo * PANGO_SCALE)));
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_alignment(layout.get(), stile.allineamento);
    return layout;
}

// Where the lines of one size go: the first baseline, the step, how many fit.
struct Righe {
    double prima, passo;
    int massimo;
};

// Measures "Ag" for an ascent (to the baseline) and a descent (the rest of the logical height).
// The count is how many baselines fit while the last descent stays above y1. With y0 = 0, y1 = 30,
// ascent 8 and height 10, the first baseline is 8 and the room is 30 − 2 − 8 = 20. That gives
// floor(2.01) + 1 = 3 lines, at 8, 18 and 28.
Righe righe_del_riquadro(cairo_t* cr, const Riquadro& box, const StileTesto& stile, double corpo) {
    Impaginazione prova = impaginazione(cr, stile, corpo);
    pango_layout_set_text(prova.get(), "Ag", -1);
    PangoRectangle logico;
    pango_layout_get_extents(prova.get(), nullptr, &logico);
    const double ascesa = unita(pango_layout_get_baseline(prova.get()));
    const double discesa = unita(logico.height) - ascesa;
    Righe r;
    r.prima = stile.prima_linea > 0 ? stile.prima_linea : box.y0 + ascesa;
    r.passo = stile.interlinea > 0 ? stile.interlinea : unita(logico.height);
    const double spazio = box.y1 - discesa - r.prima;
    // TOLLERANZA keeps a quotient such as 1.9999 from losing a line; a box too short for one line
    // still gets 1.
    r.massimo = std::max(1, static_cast<int>(std::floor(spazio / r.passo + TOLLERANZA)) + 1);
    return r;
}

void imposta_larghezza(PangoLayout* layout, const Riquadro& box) {
    // The width is rounded up from a hair above the box, so a line exactly as wide as the box is
    // not wrapped. WORD_CHAR breaks inside a word only when that word alone is wider than the box.
    pango_layout_set_width(layout, static_cast<int>(std::ceil((box.larghezza() + TOLLERANZA) * PANGO_SCALE)));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
}

// Draws `quante` lines of `layout` from its line `da`, the k-th at baseline
// `prima + k * passo`, each where the layout's alignment puts it in the box.
void disegna_righe(cairo_t* cr, PangoLayout* layout, const Riquadro& box, int da, int quante, double prima,
                   double passo) {
    // Walks every line, counting them in indice, and draws those from da on until quante are
    // drawn. The line's logical x carries the offset its alignment gives it.
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int indice = 0, scritte = 0;
    do {
        if (indice >= da && scritte < quante) {
            PangoRectangle logico;
            pango_layout_iter_get_line_extents(iter, nullptr, &logico);
            cairo_move_to(cr, box.x0 + unita(logico.x), prima + scritte * passo);
            pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
            ++scritte;
        }
        ++indice;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

// At one size without wrapping: every line as wide as the box at most, and
// no more lines than the box has.
bool entra_senza_a_capo(cairo_t* cr, const Riquadro& box, const std::string& testo, const StileTesto& stile,
                        double corpo, int massimo) {
    // No width is set, so lines break only at the text's own line breaks and the logical width is
    // that of the widest.
    Impaginazione layout = impaginazione(cr, stile, corpo);
    pango_layout_set_text(layout.get(), testo.c_str(), -1);
    PangoRectangle logico;
    pango_layout_get_extents(layout.get(), nullptr, &logico);
    return pango_layout_get_line_count(layout.get()) <= massimo && unita(logico.width) <= box.larghezza() + TOLLERANZA;
}

TestoAdattato scrivi_intero(cairo_t* cr, const Riquadro& box, const std::string& testo, const StileTesto& stile,
                            double corpo, const Righe& r, Adattamento come) {
    Impaginazione layout = impaginazione(cr, stile, corpo);
    pango_layout_set_text(layout.get(), testo.c_str(), -1);
    imposta_larghezza(layout.get(), box);
    const int righe = std::min(pango_layout_get_line_count(layout.get()), r.massimo);
    disegna_righe(cr, layout.get(), box, 0, righe, r.prima, r.passo);
    return {come, corpo, righe};
}

// The lines that fit whole, then the rest on the last line with an ellipsis.
TestoAdattato scrivi_tagliato(cairo_t* cr, const Riquadro& box, const std::string& testo, const StileTesto& stile,
                              double corpo, const Righe& r) {
    Impaginazione layout = impaginazione(cr, stile, corpo);
    pango_layout_set_text(layout.get(), testo.c_str(), -1);
    imposta_larghezza(layout.get(), box);
    disegna_righe(cr, layout.get(), box, 0, r.massimo - 1, r.prima, r.passo);
    const PangoLayoutLine* ultima = pango_layout_get_line_readonly(layout.get(), r.massimo - 1);
    std::string resto = testo.substr(ultima ? static_cast<std::size_t>(ultima->start_index) : 0);
    // Line breaks become spaces so the rest is one paragraph, which the width and end ellipsis
    // hold to one line ending in "…".
    std::replace(resto.begin(), resto.end(), '\n', ' ');
    Impaginazione coda = impaginazione(cr, stile, corpo);
    pango_layout_set_text(coda.get(), resto.c_str(), -1);
    imposta_larghezza(coda.get(), box);
    pango_layout_set_ellipsize(coda.get(), PANGO_ELLIPSIZE_END);
    disegna_righe(cr, coda.get(), box, 0, 1, r.prima + (r.massimo - 1) * r.passo, r.passo);
    return {Adattamento::tagliato, corpo, r.massimo};
}

}  // namespace

TestoAdattato scrivi_adattato(cairo_t* cr, const Riquadro& box, const char* testo_grezzo, const StileTesto& stile) {
    const std::string testo = testo_per_cairo(testo_grezzo);
    if (testo.empty()) return {};
    // A wanted size already below corpo_minimo is still tried once and becomes the wrapping size.
    const double minimo = std::min(stile.corpo, stile.corpo_minimo);
    // The tolerance absorbs the error of repeated subtraction so the smallest size is not skipped.
    for (double corpo = stile.corpo; corpo >= minimo - TOLLERANZA; corpo -= PASSO_CORPO) {
        const Righe r = righe_del_riquadro(cr, box, stile, corpo);
        if (entra_senza_a_capo(cr, box, testo, stile, corpo, r.massimo))
            return scrivi_intero(cr, box, testo, stile, corpo, r,
                                 corpo == stile.corpo ? Adattamento::intero : Adattamento::rimpicciolito);
    }
    // No size fit unwrapped: the text is wrapped at the smallest size, kept as a_capo when its
    // lines fit the box's count, else cut.
    const Righe r = righe_del_riquadro(cr, box, stile, minimo);
    Impaginazione layout = impaginazione(cr, stile, minimo);
    pango_layout_set_text(layout.get(), testo.c_str(), -1);
    imposta_larghezza(layout.get(), box);
    if (pango_layout_get_line_count(layout.get()) <= r.massimo)
        return scrivi_intero(cr, box, testo, stile, minimo, r, Adattamento::a_capo);
    return scrivi_tagliato(cr, box, testo, stile, minimo, r);
}

void AvvisiDocumento::annota(const TestoAdattato& esito, const char* nome) {
    if (esito.come != Adattamento::tagliato || !nome) return;
    for (const std::string& gia : tagliati)
        if (gia == nome) return;  // a box of several lines is named once
    tagliati.emplace_back(nome);
}

std::string AvvisiDocumento::messaggio() const {
    if (tagliati.empty()) return {};
    std::string elenco;
    for (const std::string& nome : tagliati) elenco += (elenco.empty() ? "" : ", ") + nome;
    g_autofree gchar* testo =
        g_strdup_printf(_("Alcuni testi non entrano nel loro spazio e sono stampati accorciati (…): %s"), elenco.c_str());
    return testo;
}

TestoAdattato scrivi_nel_riquadro(cairo_t* cr, const Riquadro& box, const char* testo, const StileTesto& stile,
                                  AvvisiDocumento* avvisi, const char* nome) {
    const TestoAdattato esito = scrivi_adattato(cr, box, testo, stile);
    if (avvisi) avvisi->annota(esito, nome);
    return esito;
}

TestoAdattato scrivi_su_riga(cairo_t* cr, double x, double y, double x_fine, const char* testo, AvvisiDocumento* avvisi,
                             const char* nome, const char* famiglia) {
    StileTesto stile;
    stile.famiglia = famiglia;
    // The baseline is fixed at y, leaving 3 units less the descent below it, under one line step
    // at these sizes. So the box holds one line, and a text that fits at no size is cut rather
    // than wrapped.
    stile.prima_linea = y;
    // Room for one line: from above the capitals to just below the descenders.
    return scrivi_nel_riquadro(cr, {x, y - 10, x_fine, y + 3}, testo, stile, avvisi, nome);
}
