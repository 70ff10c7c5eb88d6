// The therapeutic plan page: every text and "x" at its place over each
// model's template, in the bold face, on one A4 page; the doctor line; the
// failures that leave no file.
#include "output/core/pagina_piano.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <cmath>

#include "output/core/caratteri.h"
#include "output/core/pdf.h"
#include "protect/core/vlr_crypto.h"
#include "support/cartella_documenti.h"
#include "support/dati_documenti_prova.h"
#include "support/core/cartella_lavoro.h"
#include "support/pdf_prova.h"

namespace {

// Checks the therapeutic plan PDF that crea_pdf_piano_terapeutico writes over a PNG template.
// presente finds a word by its text within 1 point of its expected baseline start. The tests use
// it for the texts and for the nine 'x' marks at x 60, whose heights Y_SEGNI lists, and then run
// pdfinfo, pdffonts and pdfimages to check the page count, page size, font face, picture count and
// file size. The failure test covers a missing template, a simulated write fault and a cairo
// context in error. Each time it expects an empty path, the message and an empty temp folder.
struct Atteso {
    const char* parola;
    double x, y;  // start of its baseline
};

// The baseline is taken as the word's bottom minus DISCESA_10. Both coordinates allow 1 point of
// tolerance.
bool presente(const std::vector<ParolaPdf>& parole, const Atteso& a) {
    for (const ParolaPdf& p : parole)
        if (p.testo == a.parola && std::fabs(p.x_min - a.x) <= 1.0 && std::fabs(p.y_max - DISCESA_10 - a.y) <= 1.0)
            return true;
    return false;
}

const double Y_SEGNI[] = {490, 505, 520, 535, 550, 579, 695, 725, 770};

class PaginaPiano : public CartellaDocumenti {
protected:
    // True when the fixture's temp folder holds no file, which is the state every failure must
    // leave.
    bool temp_vuota() { return file_in(temp).empty(); }
};

TEST_F(PaginaPiano, OgniTestoEOgniSegnoAlSuoPostoSuEntrambiIModelli) {
    struct Caso {
        const char* png;
        double y_regione;
    };
    // The two templates put the region at different heights, 128 and 155, and share every other
    // position.
    const Caso casi[] = {{"piano-terapeutico-300dpi.png", 128}, {"pt_orvenza.png", 155}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.png);
        DatiPianoTerapeutico d = piano_di_prova();
        d.y_regione = c.y_regione;
        // With Rid_Dolore_Cronico off and Rid_Dolore_Neuropatico on, the marks at 695 and 725 must
        // be missing and the one at 770 present.
        d.flag.Rid_Dolore_Cronico = 0;
        d.flag.Rid_Dolore_Neuropatico = 1;
        const std::string modello = std::string(VELARION_TREE_DIR) + "/png/" + c.png;
        const EsitoDocumento esito = crea_pdf_piano_terapeutico(d, modello.c_str());
        ASSERT_TRUE(esito) << esito.errore;
        const char* percorso = esito.percorso.c_str();
        const std::vector<ParolaPdf> parole = parole_pdf(percorso);
        const Atteso attese[] = {
            {"Sicilia", 155, c.y_regione}, {"Centro", 200, 177}, {"ASP", 160, 199}, {"Dott.", 262, 220},
            {"091555123", 164, 242}, {"anna@studio.it", 102, 263}, {"RSSMRA80A01G273X", 310, 303},
            {"45", 150, 323}, {"M", 100, 344}, {"ASP6", 150, 366},
            {"x", 60, 490}, {"x", 60, 505}, {"x", 60, 520}, {"x", 60, 535}, {"x", 60, 550}, {"x", 60, 579},
            {"x", 60, 770},
        };
        for (const Atteso& a : attese) EXPECT_TRUE(presente(parole, a)) << a.parola << " at (" << a.x << ", " << a.y << ")";
        for (double y : {695.0, 725.0}) EXPECT_FALSE(presente(parole, {"x", 60, y})) << y;

        const std::string info = uscita_comando({"pdfinfo", percorso});
        EXPECT_EQ(campo_pdfinfo(info, "Pages"), "1");
        EXPECT_EQ(campo_pdfinfo(info, "Page size"), "595 x 842 pts (A4)");
        const std::string font = uscita_comando({"pdffonts", percorso});
        EXPECT_NE(font.find("LiberationSans-Bold"), std::string::npos) << font;
        EXPECT_EQ(font.find("DejaVu"), std::string::npos) << font;
        // The template lies under vector text: one picture on the page.
        const std::string immagini = uscita_comando({"pdfimages", "-list", percorso});
        // pdfimages -list prints two header lines and one line per picture, so three newlines mean
        // a single picture.
        EXPECT_EQ(std::count(immagini.begin(), immagini.end(), '\n'), 3) << immagini;
        // The file must stay under 1 MiB (1 << 20 bytes).
        EXPECT_LT(dimensione_file(percorso), 1 << 20);
        g_remove(percorso);
    }
}

TEST_F(PaginaPiano, SegniTuttiONessuno) {
    // Writes a blank 826 by 1169 template into the working folder, which the creation call then
    // loads by its bare name.
    scrivi_modello_prova("modello.png", 826, 1169);
    for (int tutti : {0, 1}) {
        DatiPianoTerapeutico d = piano_di_prova();
        for (int* f : {&d.flag.No_Disturb, &d.flag.No_Terap, &d.flag.No_Gravid, &d.flag.Cons_Inf, &d.flag.Anm_Cardio,
                       &d.flag.Trat_Altri_Farm, &d.flag.Rid_Dolore_Cronico, &d.flag.Rid_Dolore_Spasticita,
                       &d.flag.Rid_Dolore_Neuropatico})
            *f = tutti;
        const EsitoDocumento esito = crea_pdf_piano_terapeutico(d, "modello.png");
        ASSERT_TRUE(esito) << esito.errore;
        const char* percorso = esito.percorso.c_str();
        const std::vector<ParolaPdf> parole = parole_pdf(percorso);
        // With every flag off there is no 'x' at all. With every flag on there are exactly nine,
        // one at each Y_SEGNI height.
        EXPECT_EQ(std::count_if(parole.begin(), parole.end(), [](const ParolaPdf& p) { return p.testo == "x"; }), 9 * tutti);
        for (double y : Y_SEGNI) EXPECT_EQ(presente(parole, {"x", 60, y}), tutti == 1) << y;
        g_remove(percorso);
    }
}

TEST_F(PaginaPiano, LaRigaDelMedico) {
    EXPECT_EQ(riga_medico_piano("Anna", "Verdi"), "Dott. Anna Verdi");
    EXPECT_EQ(riga_medico_piano(nullptr, nullptr), "Dott.  ");
    const std::string trenta(30, 'n');
    // Two 30-letter names stop after 39 bytes: 'Dott. ' takes 6, then come the 30-letter first
    // name, a blank and the surname's first two letters.
    EXPECT_EQ(riga_medico_piano(trenta.c_str(), trenta.c_str()), "Dott. " + trenta + " nn");
    // Cut between characters: an "è" on bytes 39-40 does not fit.
    const std::string nome = std::string(32, 'a') + "è";
    EXPECT_EQ(riga_medico_piano(nome.c_str(), "X"), "Dott. " + std::string(32, 'a'));
}

TEST_F(PaginaPiano, GliErroriLascianoIlMessaggioENessunFile) {
    // The relative path does not exist from the working folder, so loading the template fails
    // before any file is made.
    EsitoDocumento esito = crea_pdf_piano_terapeutico(piano_di_prova(), "../png/piano-terapeutico-300dpi.png");
    EXPECT_EQ(esito.percorso, "");
    EXPECT_EQ(esito.errore,
              "Errore caricamento modello piano terapeutico ../png/piano-terapeutico-300dpi.png: file not found");
    EXPECT_TRUE(temp_vuota());

    scrivi_modello_prova("modello.png", 826, 1169);
    // The write fault is set only around this one creation call and reset with -1 before any
    // check.
    vlr_crypto_simula_guasto_scrittura(1000);
    esito = crea_pdf_piano_terapeutico(piano_di_prova(), "modello.png");
    vlr_crypto_simula_guasto_scrittura(-1);
    EXPECT_EQ(esito.percorso, "");
    EXPECT_EQ(esito.errore, "Errore creazione PDF piano terapeutico: error while writing to output stream");
    EXPECT_TRUE(temp_vuota());

    // A drawing that put the context in error is a failed page, never one shown half drawn.
    DocumentoPdf doc;
    ASSERT_TRUE(doc.crea("piano-terapeuticoXXXXXX"));
    ASSERT_TRUE(doc.posa_modello("modello.png", scala_modello_826, "Errore caricamento"));
    disegna_piano_terapeutico(doc.cr(), piano_di_prova());
    // A zero scale makes the matrix non-invertible, which puts the cairo context in error.
    // concludi must report that status and leave no file.
    cairo_scale(doc.cr(), 0, 0);
    esito = doc.concludi("Errore creazione PDF piano terapeutico");
    EXPECT_EQ(esito.percorso, "");
    EXPECT_EQ(esito.errore, "Errore creazione PDF piano terapeutico: invalid matrix (not invertible)");
    EXPECT_TRUE(temp_vuota());
}

}  // namespace
