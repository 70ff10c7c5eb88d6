/*
 * Lays out the private prescription page in points. testi_non_ssn first turns the raw entries into
 * length-bounded texts; disegna_non_ssn then paints a white page and draws, top to bottom, the
 * letterhead, the patient box, the prescription and posology sections, and the warnings, stamp and
 * footer, each at fixed coordinates. Texts that may be long go through scrivi_nel_riquadro with
 * one shared AvvisiDocumento that collects every cut, while fixed labels go through non_ssn_text.
 * crea_pdf_non_ssn wraps this in a temporary PDF and copies the collected notes into the result's
 * warning.
 */
#include "output/core/pagina_non_ssn.h"

#include <glib.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "composer/core/forma_farmaceutica.h"
#include "composer/core/numeri.h"
#include "output/core/dosi_documento.h"
#include "output/core/pdf.h"
#include "output/core/testo_adattato.h"
#include "output/core/testo_cairo.h"
#include "platform/core/testo.h"

namespace {

// Every outside field of DatiNonSsn goes through this, so null reads as the empty text.
const char* t(const char* testo) { return testo ? testo : ""; }

struct Rgb {
    double r, g, b;
};
// A teal scheme: headings, secondary text, section titles, body, stamp title, footer.
constexpr Rgb TEAL_INTESTAZIONE{0.08, 0.34, 0.35};
constexpr Rgb GRIGIO_SECONDARIO{0.2, 0.23, 0.23};
constexpr Rgb TEAL_SEZIONE{0.11, 0.42, 0.43};  // "#1C6B6E" in the markup
constexpr Rgb GRIGIO_CORPO{0.12, 0.14, 0.14};  // "#1F2424" in the markup
constexpr Rgb GRIGIO_TIMBRO{0.35, 0.39, 0.39};
constexpr Rgb GRIGIO_PIEDE{0.5, 0.54, 0.54};
constexpr Rgb RIEMPIMENTO_RIQUADRO{0.965, 0.975, 0.975};
constexpr Rgb BORDO_RIQUADRO{0.72, 0.78, 0.78};

void colore(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// printf into a text of `dimensione` bytes with its terminator: cut, never
// overflowed, and never in the middle of a character.
std::string testo_limitato(std::size_t dimensione, const char* formato, ...) G_GNUC_PRINTF(2, 3);
std::string testo_limitato(std::size_t dimensione, const char* formato, ...) {
    va_list argomenti;
    va_start(argomenti, formato);
    g_autofree gchar* testo = g_strdup_vprintf(formato, argomenti);
    va_end(argomenti);
    // `dimensione` counts the terminator, so at most dimensione − 1 bytes are kept, cut back by
    // taglio_utf8 to a character boundary: a size of 160 keeps up to 159 bytes.
    return std::string(testo, taglio_utf8(testo, dimensione - 1));
}

// atoi semantics: "2 volte" gives 2, a non-number or null gives 0.
int intero(const char* testo) { return testo ? std::atoi(testo) : 0; }

// Points on the page, like the toy texts (Pango's default is 96 dpi).
Impaginazione impaginazione(cairo_t* cr, const char* font, double larghezza, PangoAlignment allineamento) {
    Impaginazione layout(pango_cairo_create_layout(cr));
    // At 72 dpi a font size in points equals the same number of page units; the layout is told its
    // context changed so it picks up the new resolution.
    pango_cairo_context_set_resolution(pango_layout_get_context(layout.get()), 72.0);
    pango_layout_context_changed(layout.get());
    DescrizioneFont descrizione(pango_font_description_from_string(font));
    pango_layout_set_font_description(layout.get(), descrizione.get());
    // Pango widths are in units of 1024 per page unit, so 483 points becomes 494592.
    pango_layout_set_width(layout.get(), static_cast<int>(larghezza * 1024));
    // Wraps between words, and inside a word only when the word alone is wider than the line.
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout.get(), allineamento);
    return layout;
}

void non_ssn_box(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
    colore(cr, RIEMPIMENTO_RIQUADRO);
    // fill_preserve keeps the rectangle path, so the same outline is then stroked as the border.
    cairo_fill_preserve(cr);
    colore(cr, BORDO_RIQUADRO);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

// Plain text only: a name or a substance with "<" or "&" in it is shown as typed.
void non_ssn_text(cairo_t* cr, const char* testo, const char* font, double x, double y, double larghezza,
                  PangoAlignment allineamento = PANGO_ALIGN_LEFT) {
    Impaginazione layout = impaginazione(cr, font, larghezza, allineamento);
    pango_layout_set_text(layout.get(), testo_per_cairo(testo).c_str(), -1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
}

// Markup built by this page only, with every outside text escaped into it.
void non_ssn_markup(cairo_t* cr, const char* markup, double y) {
    Impaginazione layout = impaginazione(cr, "Arial 10", 483, PANGO_ALIGN_LEFT);
    // A null markup becomes the empty text and draws nothing.
    pango_layout_set_markup(layout.get(), t(markup), -1);
    cairo_move_to(cr, 56, y);
    pango_cairo_show_layout(cr, layout.get());
}

// A text of the page kept inside its box: smaller when it must be, down to
// `minimo`, then wrapped, then cut (and noted).
struct Scatola {
    const char* famiglia;
    double corpo, minimo;
    Riquadro box;
    PangoAlignment allineamento = PANGO_ALIGN_LEFT;
};
// `nome` is what a cut of this text is reported under in `avvisi`.
void non_ssn_adattato(cairo_t* cr, const char* testo, const Scatola& s, AvvisiDocumento* avvisi, const char* nome) {
    StileTesto stile;
    stile.famiglia = s.famiglia;
    stile.corpo = s.corpo;
    stile.corpo_minimo = s.minimo;
    stile.allineamento = s.allineamento;
    scrivi_nel_riquadro(cr, s.box, testo, stile, avvisi, nome);
}

void non_ssn_section(cairo_t* cr, const char* titolo, const char* corpo, double y, double h, AvvisiDocumento* avvisi) {
    // Every section box spans x 42 to 553; the title sits 11 points below the top and the body box
    // runs from 34 below the top to 4 above the bottom, so the prescription at y 257, h 175 gets
    // 291 to 428.
    non_ssn_box(cr, 42, y, 511, h);
    colore(cr, TEAL_SEZIONE);
    non_ssn_text(cr, titolo, "Arial Bold 10", 56, y + 11, 483);
    colore(cr, GRIGIO_CORPO);
    non_ssn_adattato(cr, corpo, {"Arial", 11, 8, {56, y + 34, 539, y + h - 4}}, avvisi, titolo);
}

void caduceo(cairo_t* cr, cairo_surface_t* figura) {
    // A missing or failed picture, or one with no height, is skipped, so the letterhead still
    // draws.
    if (!figura || cairo_surface_status(figura) != CAIRO_STATUS_SUCCESS) return;
    const int altezza = cairo_image_surface_get_height(figura);
    if (altezza <= 0) return;
    // Scaled to 60 points high with the width in proportion: a 300-pixel-high picture gets 0.2.
    const double scala = 60.0 / altezza;
    // save and restore keep the translate and scale out of later drawing.
    cairo_save(cr);
    cairo_translate(cr, 42, 39);
    cairo_scale(cr, scala, scala);
    cairo_set_source_surface(cr, figura, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The letterhead's lines, one under the other: each keeps to its own band.
void intestazione(cairo_t* cr, const DatiNonSsn& d, const TestiNonSsn& testi, cairo_surface_t* figura,
                  AvvisiDocumento* avvisi) {
    caduceo(cr, figura);
    colore(cr, TEAL_INTESTAZIONE);
    // Each letterhead line has its own band and minimum size (the name 39–61 from 15 down to 9
    // points), so a long text shrinks or is cut instead of running into the line below.
    non_ssn_adattato(cr, testi.medico.c_str(), {"Arial Bold", 15, 9, {94, 39, 394, 61}}, avvisi, "Medico");
    colore(cr, GRIGIO_SECONDARIO);
    non_ssn_adattato(cr, d.medico_specialita, {"Arial", 9, 7, {94, 62, 394, 75}}, avvisi, "Specializzazione");
    non_ssn_adattato(cr, testi.indirizzo.c_str(), {"Arial", 8, 6, {94, 77, 424, 89}}, avvisi, "Indirizzo");
    non_ssn_adattato(cr, testi.registrazione.c_str(), {"Arial", 8, 6, {94, 90, 424, 112}}, avvisi, "ENPAM e telefono");
    colore(cr, TEAL_INTESTAZIONE);
    // Right-aligned in x 400–553, clear of the name's band that ends at 394.
    non_ssn_adattato(cr, testi.data.c_str(), {"Arial Bold", 11, 8, {400, 43, 553, 58}, PANGO_ALIGN_RIGHT}, avvisi,
                     "Data");
    // The rule under the letterhead is still teal, at y 116, across the same 42–553 width as the
    // boxes.
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 42, 116);
    cairo_line_to(cr, 553, 116);
    cairo_stroke(cr);
}

void riquadro_paziente(cairo_t* cr, const DatiNonSsn& d) {
    non_ssn_box(cr, 42, 137, 511, 100);
    colore(cr, TEAL_SEZIONE);
    non_ssn_text(cr, "PAZIENTE", "Arial Bold 10", 56, 148, 483);
    // The patient is named by code only, and only when one was chosen.
    if (d.codice_paziente && *d.codice_paziente) {
        const std::string codice = testo_per_cairo(d.codice_paziente);
        // The label and the code are escaped into the markup, so a code with "<" or "&" cannot
        // break it.
        g_autofree gchar* markup = g_markup_printf_escaped(
            "<span foreground=\"#1C6B6E\" weight=\"bold\">%s</span> <span foreground=\"#1F2424\">%s</span>",
            "Codice paziente:", codice.c_str());
        non_ssn_markup(cr, markup, 174);
    }
    // Fixed markup with no outside text, so it needs no escaping.
    non_ssn_markup(cr,
                   "<span foreground=\"#1C6B6E\" weight=\"bold\">MOTIVAZIONE DELLA PRESCRIZIONE:</span> "
                   "<span foreground=\"#1F2424\">Medicinale non presente in commercio</span>",
                   194);
}

void avvertenze_timbro_piede(cairo_t* cr, const TestiNonSsn& testi, AvvisiDocumento* avvisi) {
    non_ssn_box(cr, 42, 562, 511, 82);
    colore(cr, TEAL_SEZIONE);
    non_ssn_text(cr, "AVVERTENZE", "Arial Bold 10", 56, 573, 483);
    colore(cr, GRIGIO_CORPO);
    non_ssn_text(cr, "Il trattamento con i cannabinoidi è di supporto ai protocolli terapeutici standard", "Arial 9",
                 56, 590, 483);
    non_ssn_text(cr, "RICETTA NON RIPETIBILE VALIDA 30 GIORNI ESCLUSO QUELLO DI EMISSIONE.", "Arial 9", 56, 606, 483);

    // The stamp box on the right half repeats the doctor's name and registration, centred, both
    // reported under "Timbro del medico".
    non_ssn_box(cr, 304, 660, 249, 108);
    colore(cr, GRIGIO_TIMBRO);
    non_ssn_text(cr, "TIMBRO E FIRMA DEL MEDICO", "Arial Bold 8", 318, 673, 221, PANGO_ALIGN_CENTER);
    colore(cr, GRIGIO_CORPO);
    non_ssn_adattato(cr, testi.medico.c_str(), {"Arial Bold", 9, 7, {320, 712, 537, 727}, PANGO_ALIGN_CENTER}, avvisi,
                     "Timbro del medico");
    non_ssn_adattato(cr, testi.registrazione.c_str(), {"Arial", 7, 6, {320, 729, 537, 766}, PANGO_ALIGN_CENTER},
                     avvisi, "Timbro del medico");

    colore(cr, GRIGIO_PIEDE);
    // Footer centred over the full 511-point width near the bottom.
    non_ssn_text(cr, "Prescrizione medica non SSN", "Arial 7", 42, 792, 511, PANGO_ALIGN_CENTER);
}

}  // namespace

TestiNonSsn testi_non_ssn(const DatiNonSsn& d) {
    TestiNonSsn testi;
    // Each limit counts the terminator: a longer doctor name is cut at 159 bytes, never
    // overflowed.
    testi.medico = testo_limitato(160, "Dott. %s %s", t(d.medico_nome), t(d.medico_cognome));
    testi.indirizzo = testo_limitato(220, "%s - %s %s (%s)", t(d.medico_indirizzo), t(d.medico_cap),
                                     t(d.medico_citta), t(d.medico_prov));
    testi.registrazione = testo_limitato(180, "Cod. ENPAM %s  |  Tel. %s", t(d.medico_enpam), t(d.medico_tel));
    testi.data = testo_limitato(100, "Data: %s", t(d.data));

    const std::optional<Forma> forma = forma_da_testo(t(d.forma));
    // A quantity of 1 or less, or one that is not a number (read as 0), takes the singular unit
    // name.
    const bool una = intero(d.posologia_quantita) <= 1;
    const char* unita = "dose";
    // Without a recognised form the unit word stays "dose".
    if (forma) unita = una ? descrizione(*forma).dose_una : descrizione(*forma).dose_molte;
    // The substances get the decimal comma once, for every form's body.
    const std::string sostanze = virgola_decimale(t(d.sostanze));
    // A unit form's substances are in each unit; the count says how many and the grams in all.
    const auto unita_form = [&](Forma f, int n, const char* nome) {
        // A zero or negative count prints as 0 with 0 grams in all; 30 units of 0.1 g print N. 30
        // and 3 grams in all.
        return testo_limitato(700, "%s %s\nN. %d %s (in tutto g %s)", sostanze.c_str(), per_unita(f).c_str(),
                              n > 0 ? n : 0, nome, quantita_documento(d.grammi_unita * (n > 0 ? n : 0)).c_str());
    };
    // Comparing the optional with a value is false when it is empty, so an unknown form falls to
    // the last branch.
    if (forma == Forma::cartine) {
        testi.corpo = unita_form(*forma, intero(d.qt_crt), "Cartine / Bustine");
    } else if (forma == Forma::apribili) {
        testi.corpo = unita_form(*forma, intero(d.qt_apribili), "Capsule apribili");
    } else if (forma == Forma::capsule) {
        // The capsule count is already an int and is not parsed from text.
        testi.corpo = unita_form(*forma, d.qt_cps, "Capsule decarbossilate");
    } else if (forma == Forma::olio) {
        // Oil is not a unit form: the substances, the excipient with its volume in millilitres,
        // and the method, with no count.
        testi.corpo = testo_limitato(700, "%s\nin %s ml %s metodica %s", sostanze.c_str(), t(d.eccipiente),
                                     virgola_decimale(t(d.qt_eccipiente)).c_str(), t(d.metodo));
    } else {
        // Any other or unknown form prints only the substances, still bounded by testo_limitato.
        testi.corpo = testo_limitato(700, "%s", sostanze.c_str());
    }
    // Quantity "2" and frequency "3" give "2 <plural unit> 3 volte al giorno per via <via>"; a
    // frequency of 1 or less, or one that is not a number, says "volta".
    testi.posologia = testo_limitato(300, "%s %s %s %s al giorno per via %s", virgola_decimale(t(d.posologia_quantita)).c_str(),
                                     unita, virgola_decimale(t(d.posologia_frequenza)).c_str(),
                                     intero(d.posologia_frequenza) <= 1 ? "volta" : "volte", t(d.via));
    return testi;
}

void disegna_non_ssn(cairo_t* cr, const DatiNonSsn& d, cairo_surface_t* figura, AvvisiDocumento* avvisi) {
    // The texts are built once, so the letterhead and the stamp show the same cut doctor text.
    const TestiNonSsn testi = testi_non_ssn(d);
    // White ground first, since no template lies under this page.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    intestazione(cr, d, testi, figura, avvisi);
    riquadro_paziente(cr, d);
    non_ssn_section(cr, "PRESCRIZIONE", testi.corpo.c_str(), 257, 175, avvisi);
    non_ssn_section(cr, "POSOLOGIA E VIA DI SOMMINISTRAZIONE", testi.posologia.c_str(), 452, 90, avvisi);
    avvertenze_timbro_piede(cr, testi, avvisi);
}

EsitoDocumento crea_pdf_non_ssn(const DatiNonSsn& dati, const char* caduceo_png) {
    DocumentoPdf documento;
    // When the temporary file cannot be made, the document's own failure is returned.
    if (!documento.crea("non-ssnXXXXXX")) return documento.fallito();
    // A picture that does not load leaves its place empty; it never holds the document up.
    Superficie figura = carica_png(caduceo_png).superficie;
    AvvisiDocumento avvisi;
    disegna_non_ssn(documento.cr(), dati, figura.get(), &avvisi);
    EsitoDocumento esito = documento.concludi("Errore creazione PDF non SSN");
    // The warning is set only when the PDF was made; a failed result carries only its error.
    if (esito) esito.avviso = avvisi.messaggio();
    return esito;
}
