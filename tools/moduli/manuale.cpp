// The user manual, typeset from data/manuale/manuale.txt.in (its version filled in by the build). The markup is small:
//   %titolo T / %sottotitolo T   title page
//   # Capitolo / ## Sezione       numbered headings, listed in the index
//   - voce                        bullet item (following lines indented continue it)
//   > nota                        a note in a tinted box
//   **grassetto**                 bold inside any text
// Lines that follow each other make one paragraph; a blank line ends it.
// Two passes: the first finds the page of every heading, the second writes the
// index with those pages and the text.
#include "manuale.h"

#include "disegno.h"
#include "modelli.h"

#include <cairo-pdf.h>

#include <cstdio>
#include <fstream>

namespace moduli {

namespace {

// Only Capitolo and Sezione are headings: they get a number, an index line and the keep-with-next
// rule in corpo(); the other three are body text.
enum class Genere { Capitolo, Sezione, Paragrafo, Voce, Nota };

// One unit that corpo() lays out and moves to a new page whole; pagina stays 0 until corpo()
// records the page it landed on.
struct Blocco {
    Genere genere;
    std::string testo;   // Pango markup
    std::string numero;  // "3." or "3.2" for headings
    int pagina = 0;
};

struct Documento {
    std::string titolo, sottotitolo;
    std::vector<Blocco> blocchi;
};

// Escaping comes first and leaves asterisks alone, so the "**" pairs are still found afterwards:
// "a **b** c" becomes "a <b>b</b> c". The ++i skips the second asterisk of each pair.
std::string markup(const std::string& sorgente) {
    // Escape, then turn **...** into bold.
    gchar* e = g_markup_escape_text(sorgente.c_str(), -1);
    std::string s = e, r;
    g_free(e);
    bool aperto = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "**") == 0) {
            r += aperto ? "</b>" : "<b>";
            aperto = !aperto;
            ++i;
        } else {
            r += s[i];
        }
    }
    // An odd number of "**" would leave <b> open and make the string invalid markup for
    // pango_layout_set_markup, so it is closed here.
    if (aperto) r += "</b>";
    return r;
}

// Returns false only when the file cannot be opened. corrente collects the open paragraph, item or
// note, and genere is its kind; chiudi() pushes it as one block and falls back to Paragrafo.
// Headings are numbered while reading: "# " counts chapters and resets the section count, so "#
// A", "## B", "## C", "# D" number as "1.", "1.1", "1.2", "2.". A "## " before any chapter gets
// "0.1".
bool leggi(const std::string& percorso, Documento& d) {
    std::ifstream in(percorso);
    if (!in) {
        std::fprintf(stderr, "moduli: impossibile leggere %s\n", percorso.c_str());
        return false;
    }
    std::string riga, corrente;
    Genere genere = Genere::Paragrafo;
    int capitolo = 0, sezione = 0;
    const auto chiudi = [&] {
        if (!corrente.empty()) d.blocchi.push_back({genere, markup(corrente), ""});
        corrente.clear();
        genere = Genere::Paragrafo;
    };
    while (std::getline(in, riga)) {
        while (!riga.empty() && (riga.back() == ' ' || riga.back() == '\r')) riga.pop_back();
        // The substr offsets are the lengths of "%titolo " and "%sottotitolo ". These lines leave
        // the open block as it is.
        if (riga.rfind("%titolo ", 0) == 0) { d.titolo = riga.substr(8); continue; }
        if (riga.rfind("%sottotitolo ", 0) == 0) { d.sottotitolo = riga.substr(13); continue; }
        // Trailing spaces and carriage returns were stripped above, so a line holding only them
        // also counts as blank here.
        if (riga.empty()) { chiudi(); continue; }
        if (riga.rfind("## ", 0) == 0) {
            chiudi();
            d.blocchi.push_back({Genere::Sezione, markup(riga.substr(3)),
                                 std::to_string(capitolo) + "." + std::to_string(++sezione)});
        } else if (riga.rfind("# ", 0) == 0) {
            chiudi();
            sezione = 0;
            d.blocchi.push_back({Genere::Capitolo, markup(riga.substr(2)), std::to_string(++capitolo) + "."});
        } else if (riga.rfind("- ", 0) == 0) {
            chiudi();
            genere = Genere::Voce;
            corrente = riga.substr(2);
        } else if (riga.rfind("> ", 0) == 0 && genere != Genere::Nota) {
            chiudi();
            genere = Genere::Nota;
            corrente = riga.substr(2);
        } else {
            // Leading spaces and '>' are dropped, so indented item lines and quoted note lines
            // join the open block with a single space. A plain line keeps extending an item or
            // note until a blank line closes it.
            const std::size_t inizio = riga.find_first_not_of(" >");
            if (!corrente.empty()) corrente += ' ';
            corrente += riga.substr(inizio == std::string::npos ? riga.size() : inizio);
        }
    }
    // Closes the last block when the file does not end with a blank line.
    chiudi();
    return true;
}

// Page frame in points: 64 on the left, right and top, 72 at the bottom, where the footer goes.
// LARGHEZZA is 595 - 128 = 467.
constexpr double SX = 64, DX = LARGHEZZA_A4 - 64, ALTO = 64, BASSO = ALTEZZA_A4 - 72;
constexpr double LARGHEZZA = DX - SX;
// Shared by pagine_indice() and indice(), so the index pages reserved in the first pass match the
// ones drawn in the second.
constexpr double VOCI_PER_PAGINA_INDICE = 44;

// corpo is the font size, rientro the left indent, prima the space before (dropped at the top of a
// page), dopo the space after.
struct Stile {
    double corpo;
    bool grassetto;
    double rientro, prima, dopo;
};

Stile stile(Genere g) {
    switch (g) {
        case Genere::Capitolo: return {15, true, 0, 18, 8};
        case Genere::Sezione: return {11.5, true, 0, 10, 4};
        case Genere::Voce: return {10, false, 16, 0, 4};
        case Genere::Nota: return {9.5, false, 10, 4, 10};
        default: return {10, false, 0, 0, 7};
    }
}

// Keeps the page number (1 is the title page) and y_, the top of the next block, since Pango draws
// a layout from its top-left corner. Calls go frontespizio(), then the index or its blank pages,
// then corpo().
class Impaginatore {
public:
    Impaginatore(cairo_t* cr, const Documento& d) : cr_(cr), d_(d) { prepara_testo(cr_); }

    Layout layout(const std::string& m, double corpo, bool grassetto, double larghezza) {
        Layout l = crea_layout(cr_, corpo, grassetto);
        pango_layout_set_width(l.get(), int(larghezza * PANGO_SCALE));
        pango_layout_set_wrap(l.get(), PANGO_WRAP_WORD);
        // Extra line spacing is 30% of the size: 3 pt at 10 pt.
        pango_layout_set_spacing(l.get(), int(corpo * 0.3 * PANGO_SCALE));
        pango_layout_set_markup(l.get(), m.c_str(), -1);
        return l;
    }

    // Logical height in points, including the added line spacing.
    double altezza(PangoLayout* l) {
        PangoRectangle r;
        pango_layout_get_extents(l, nullptr, &r);
        return r.height / double(PANGO_SCALE);
    }

    void mostra(PangoLayout* l, double x, double y, double grigio = 0.12) {
        cairo_set_source_rgb(cr_, grigio, grigio, grigio);
        cairo_move_to(cr_, x, y);
        pango_cairo_show_layout(cr_, l);
    }

    // Pages 1 and 2 get no footer. From page 3 on, the title goes on the left and the page number
    // on the right, both across the same width, with a thin rule above them. The page is then
    // shown and y_ goes back to the top.
    void fine_pagina() {
        if (pagina_ > 2) {
            Layout l = layout(markup(d_.titolo + " - manuale utente"), 7.5, false, LARGHEZZA);
            mostra(l.get(), SX, ALTEZZA_A4 - 48, 0.45);
            Layout n = layout("pagina " + std::to_string(pagina_), 7.5, false, LARGHEZZA);
            pango_layout_set_alignment(n.get(), PANGO_ALIGN_RIGHT);
            mostra(n.get(), SX, ALTEZZA_A4 - 48, 0.45);
            cairo_set_source_rgb(cr_, 0.75, 0.8, 0.8);
            cairo_set_line_width(cr_, 0.5);
            cairo_move_to(cr_, SX, ALTEZZA_A4 - 54);
            cairo_line_to(cr_, DX, ALTEZZA_A4 - 54);
            cairo_stroke(cr_);
        }
        cairo_show_page(cr_);
        ++pagina_;
        y_ = ALTO;
    }

    void frontespizio() {
        cairo_save(cr_);
        cairo_translate(cr_, LARGHEZZA_A4 / 2 - 64, 170);
        disegna_caduceo(cr_);
        cairo_restore(cr_);
        Layout t = layout("<span foreground=\"#144f52\">" + markup(d_.titolo) + "</span>", 28, true, LARGHEZZA);
        pango_layout_set_alignment(t.get(), PANGO_ALIGN_CENTER);
        mostra(t.get(), SX, 340);
        Layout s = layout(markup(d_.sottotitolo), 13, false, LARGHEZZA);
        pango_layout_set_alignment(s.get(), PANGO_ALIGN_CENTER);
        mostra(s.get(), SX, 390, 0.3);
        fine_pagina();
    }

    // Rounds up: 45 headings need (45 + 43) / 44 = 2 pages. With no headings it returns 0.
    int pagine_indice() const {
        int n = 0;
        for (const Blocco& b : d_.blocchi) n += b.genere == Genere::Capitolo || b.genere == Genere::Sezione;
        return int((n + VOCI_PER_PAGINA_INDICE - 1) / VOCI_PER_PAGINA_INDICE);
    }

    // Prints the page numbers that the first pass stored in the blocks. A new page starts after
    // every 44 entries, and the index always ends its last page.
    void indice() {
        Layout t = layout("Indice", 18, true, LARGHEZZA);
        mostra(t.get(), SX, y_);
        y_ += 40;
        int su_pagina = 0;
        for (const Blocco& b : d_.blocchi) {
            if (b.genere != Genere::Capitolo && b.genere != Genere::Sezione) continue;
            if (su_pagina == VOCI_PER_PAGINA_INDICE) {
                fine_pagina();
                su_pagina = 0;
            }
            const bool cap = b.genere == Genere::Capitolo;
            const double rientro = cap ? 0 : 22;
            // The entry wraps 40 pt short of the right edge, leaving room for the page number,
            // which is right-aligned across the full width on the same line.
            Layout v = layout(b.numero + "  " + b.testo, cap ? 10.5 : 9.5, cap, LARGHEZZA - rientro - 40);
            mostra(v.get(), SX + rientro, y_ + (cap ? 4 : 0));
            Layout p = layout(std::to_string(b.pagina), cap ? 10.5 : 9.5, cap, LARGHEZZA);
            pango_layout_set_alignment(p.get(), PANGO_ALIGN_RIGHT);
            mostra(p.get(), SX, y_ + (cap ? 4 : 0));
            y_ += cap ? 18 : 14;
            ++su_pagina;
        }
        fine_pagina();
    }

    // Measures a block exactly as corpo() lays it out, plus its spacing. Used only to keep a
    // heading with what follows it.
    double altezza_blocco(const Blocco& b) {
        const Stile s = stile(b.genere);
        const bool titolo = b.genere == Genere::Capitolo || b.genere == Genere::Sezione;
        Layout l = layout(titolo ? b.numero + "  " + b.testo : b.testo, s.corpo, s.grassetto,
                          LARGHEZZA - s.rientro - (b.genere == Genere::Nota ? 10 : 0));
        return altezza(l.get()) + s.prima + s.dopo;
    }

    // Lays out the text; returns the page of each heading through the blocks.
    void corpo(std::vector<Blocco>& blocchi) {
        for (std::size_t i = 0; i < blocchi.size(); ++i) {
            Blocco& b = blocchi[i];
            const Stile s = stile(b.genere);
            const bool titolo = b.genere == Genere::Capitolo || b.genere == Genere::Sezione;
            const std::string testo = titolo ? b.numero + "  " + b.testo : b.testo;
            const double larghezza = LARGHEZZA - s.rientro - (b.genere == Genere::Nota ? 10 : 0);
            Layout l = layout(testo, s.corpo, s.grassetto, larghezza);
            double h = altezza(l.get());
            // A heading goes with what follows it: blocks move to the next page
            // whole, so the heading needs room for the whole first block after it.
            double serve = h + s.prima;
            // A chain of headings collects every block up to and including the first non-heading:
            // a chapter followed by a section and a paragraph needs room for all three.
            for (std::size_t j = i + 1; titolo && j < blocchi.size(); ++j) {
                serve += altezza_blocco(blocchi[j]);
                const Genere g = blocchi[j].genere;
                if (g != Genere::Capitolo && g != Genere::Sezione) break;
            }
            // Breaks only when the page already holds something, so a block taller than the page
            // is placed at the top instead of turning pages forever.
            if (y_ > ALTO && y_ + serve > BASSO) fine_pagina();
            if (y_ > ALTO) y_ += s.prima;
            // Recorded after any page break, so the index shows the page where the heading is
            // actually printed.
            b.pagina = pagina_;
            // A rule 3 pt under the chapter title; h grows by 4 so the space after it clears the
            // rule.
            if (b.genere == Genere::Capitolo) {
                cairo_set_source_rgb(cr_, 0.08, 0.30, 0.32);
                cairo_rectangle(cr_, SX, y_ + h + 3, LARGHEZZA, 1.2);
                cairo_fill(cr_);
                h += 4;
            }
            // A tinted box 5 pt beyond the text above and below, with a 2.5 pt bar on its left.
            // The note text is 10 pt narrower, which keeps it clear of the box edge.
            if (b.genere == Genere::Nota) {
                cairo_set_source_rgb(cr_, 0.92, 0.96, 0.96);
                cairo_rectangle(cr_, SX, y_ - 5, LARGHEZZA, h + 10);
                cairo_fill(cr_);
                cairo_set_source_rgb(cr_, 0.11, 0.42, 0.43);
                cairo_rectangle(cr_, SX, y_ - 5, 2.5, h + 10);
                cairo_fill(cr_);
            }
            if (b.genere == Genere::Voce) {
                Layout p = layout("\u2022", s.corpo, false, 10);
                mostra(p.get(), SX + 5, y_);
            }
            if (titolo) {
                cairo_set_source_rgb(cr_, 0.08, 0.30, 0.32);
                cairo_move_to(cr_, SX + s.rientro, y_);
                pango_cairo_show_layout(cr_, l.get());
            } else {
                mostra(l.get(), SX + s.rientro, y_);
            }
            // Bookmarks are added only for chapters and only in the second pass; the first pass
            // writes into a discarded stream. pango_parse_markup strips the <b> tags so the
            // outline shows plain text.
            if (b.genere == Genere::Capitolo && uscita_pdf_) {
                gchar* semplice = nullptr;
                pango_parse_markup(testo.c_str(), -1, 0, nullptr, &semplice, nullptr, nullptr);
                cairo_pdf_surface_add_outline(cairo_get_target(cr_), CAIRO_PDF_OUTLINE_ROOT, semplice,
                                              ("page=" + std::to_string(pagina_)).c_str(),
                                              CAIRO_PDF_OUTLINE_FLAG_OPEN);
                g_free(semplice);
            }
            y_ += h + s.dopo;
        }
        fine_pagina();
    }

    void imposta_uscita(bool pdf) { uscita_pdf_ = pdf; }
    int pagina() const { return pagina_; }

private:
    cairo_t* cr_;
    const Documento& d_;
    int pagina_ = 1;
    double y_ = ALTO;
    bool uscita_pdf_ = false;
};

// A stream callback that drops every byte and reports success, so the measuring pass never fails
// on output.
cairo_status_t scarta(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

}  // namespace

// Fails when the source cannot be read, when a heading lands on a different page in the two
// passes, or when writing the PDF fails.
bool scrivi_manuale(const std::string& sorgente, const std::string& pdf) {
    Documento d;
    if (!leggi(sorgente, d)) return false;

    {
        // First pass into nowhere: the pages of the headings.
        Superficie s(cairo_pdf_surface_create_for_stream(scarta, nullptr, LARGHEZZA_A4, ALTEZZA_A4));
        Contesto cr(cairo_create(s.get()));
        Impaginatore prova(cr.get(), d);
        prova.frontespizio();
        const int indice = prova.pagine_indice();
        // Blank pages stand in for the index, so body headings get the page numbers they will have
        // once indice() fills those pages.
        for (int i = 0; i < indice; ++i) prova.fine_pagina();
        prova.corpo(d.blocchi);
    }

    Superficie s(cairo_pdf_surface_create(pdf.c_str(), LARGHEZZA_A4, ALTEZZA_A4));
    cairo_pdf_surface_set_metadata(s.get(), CAIRO_PDF_METADATA_TITLE, d.titolo.c_str());
    cairo_pdf_surface_set_metadata(s.get(), CAIRO_PDF_METADATA_CREATOR, "Velarion");
    Contesto cr(cairo_create(s.get()));
    Impaginatore imp(cr.get(), d);
    imp.imposta_uscita(true);
    imp.frontespizio();
    imp.indice();
    // indice() has already printed the pages held in d.blocchi. The second layout writes into a
    // copy so each heading can be compared with the page it was given.
    std::vector<Blocco> copia = d.blocchi;
    imp.corpo(copia);
    for (std::size_t i = 0; i < copia.size(); ++i)
        if (copia[i].pagina != d.blocchi[i].pagina) {
            std::fprintf(stderr, "moduli: il manuale cambia impaginazione tra le due passate\n");
            return false;
        }
    // The context is released first. cairo_surface_finish then writes out the file, so the status
    // read after it also reports write errors.
    cr.reset();
    cairo_surface_finish(s.get());
    return riuscito(cairo_surface_status(s.get()), pdf);
}

}  // namespace moduli
