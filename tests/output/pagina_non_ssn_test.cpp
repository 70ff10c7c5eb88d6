// The non-SSN prescription: the texts of each form, the page laid out with
// every block at its place, the patient named by code only, outside texts
// shown as typed, the caduceus optional.
#include "output/core/pagina_non_ssn.h"

#include <glib/gstdio.h>

#include <cstdlib>
#include <set>

#include "output/core/caratteri.h"
#include "output/core/pdf.h"
#include "support/cartella_documenti.h"
#include "support/dati_documenti_prova.h"
#include "support/core/cartella_lavoro.h"
#include "support/pagina_prova.h"
#include "support/timbro_prova.h"

namespace {

// Checks the non-SSN prescription that crea_pdf_non_ssn writes and the texts that testi_non_ssn
// builds. The fixture's pagina makes the PDF from a DatiNonSsn and a caduceus path, passes it to
// controlla_documento, reads its words with parole_pdf and removes the file, so each page test
// works only on the extracted words. controlla_riga then finds a laid-out line by its first and
// last word at a given top, and checks its left edge, right edge or centre. The text tests call
// testi_non_ssn directly and make no file. CADUCEO is the picture used when a test passes no other
// path.
const std::string CADUCEO = std::string(VELARION_TREE_DIR) + "/img/mt_caduceo.png";

class PaginaNonSsn : public CartellaDocumenti {
protected:
    // When creation fails, the failure is recorded and an empty list is returned, so the caller's
    // position checks fail instead of reading a file that was never made. The PDF is removed as
    // soon as its words are read. immagini is the number of pictures expected: 1 with the
    // caduceus, 0 when its file is missing.
    std::vector<ParolaPdf> pagina(const DatiNonSsn& d, const std::string& caduceo = CADUCEO, long immagini = 1) {
        const EsitoDocumento esito = crea_pdf_non_ssn(d, caduceo.c_str());
        EXPECT_TRUE(esito) << esito.errore;
        if (!esito) return {};
        const char* percorso = esito.percorso.c_str();
        controlla_documento(percorso, immagini, {"LiberationSans", "LiberationSans-Bold"});
        std::vector<ParolaPdf> parole = parole_pdf(percorso);
        g_remove(percorso);
        return parole;
    }
};

// A line laid out by Pango: its first and last word, the top of the layout,
// and where the line starts, ends or is centred.
struct Riga {
    std::string prima, ultima;
    double y;  // top of the layout
    // Sinistra compares x with the first word's left edge, Destra with the last word's right edge,
    // and Centro with the midpoint of the two.
    enum { Sinistra, Destra, Centro } allineamento;
    double x;  // left edge, right edge or centre
};

void controlla_riga(const std::vector<ParolaPdf>& parole, const Riga& r) {
    const ParolaPdf* prima = nullptr;
    const ParolaPdf* ultima = nullptr;
    for (const ParolaPdf& p : parole) {
        if (std::fabs(p.y_min - r.y) > 1.0) continue;
        if (!prima && p.testo == r.prima) prima = &p;
        if (prima && p.testo == r.ultima) ultima = &p;
    }
    ASSERT_TRUE(prima && ultima) << "line \"" << r.prima << " ... " << r.ultima << "\" missing at y " << r.y;
    switch (r.allineamento) {
    case Riga::Sinistra: EXPECT_NEAR(prima->x_min, r.x, 1.0) << r.prima; break;
    case Riga::Destra: EXPECT_NEAR(ultima->x_max, r.x, 1.0) << r.ultima; break;
    case Riga::Centro: EXPECT_NEAR((prima->x_min + ultima->x_max) / 2, r.x, 1.0) << r.prima; break;
    }
}

TEST_F(PaginaNonSsn, OgniBloccoAlSuoPosto) {
    const std::vector<ParolaPdf> parole = pagina(non_ssn_di_prova());
    // Positions are in points. The doctor's block starts at 94 and the body at 56, and the date
    // ends at 553. The stamp lines are centred on their boxes: 318 + 221/2 = 428.5 and 320 + 217/2
    // = 428.5. The footer is centred on 42 + 511/2 = 297.5.
    const Riga righe[] = {
        {"Dott.", "Verdi", 39, Riga::Sinistra, 94},
        {"Neurologia", "Neurologia", 62, Riga::Sinistra, 94},
        {"Via", "(BO)", 77, Riga::Sinistra, 94},
        {"Cod.", "Tel.", 90, Riga::Sinistra, 94},
        {"Data:", "14/12/26", 43, Riga::Destra, 553},
        {"PAZIENTE", "PAZIENTE", 148, Riga::Sinistra, 56},
        {"Codice", "PZ0042", 174, Riga::Sinistra, 56},
        {"MOTIVAZIONE", "commercio", 194, Riga::Sinistra, 56},
        {"PRESCRIZIONE", "PRESCRIZIONE", 268, Riga::Sinistra, 56},
        {"FM2", "1", 291, Riga::Sinistra, 56},
        {"POSOLOGIA", "SOMMINISTRAZIONE", 463, Riga::Sinistra, 56},
        {"5", "orale", 486, Riga::Sinistra, 56},
        {"AVVERTENZE", "AVVERTENZE", 573, Riga::Sinistra, 56},
        {"Il", "standard", 590, Riga::Sinistra, 56},
        {"RICETTA", "EMISSIONE.", 606, Riga::Sinistra, 56},
        {"TIMBRO", "MEDICO", 673, Riga::Centro, 318 + 221 / 2.0},
        {"Dott.", "Verdi", 712, Riga::Centro, 320 + 217 / 2.0},
        {"Cod.", "051123456", 729, Riga::Centro, 320 + 217 / 2.0},
        {"Prescrizione", "SSN", 792, Riga::Centro, 42 + 511 / 2.0},
    };
    for (const Riga& r : righe) controlla_riga(parole, r);
    // The joined page text checks whole phrases, which the line checks bound only by their first
    // and last words.
    const std::string testo = testo_pagina(parole);
    for (const char* atteso : {"Codice paziente: PZ0042", "FM2 g 1 e FM19 g 0,5 in Olio di oliva ml 10 metodica Romano",
                               "5 gocce 3 volte al giorno per via orale", "Cod. ENPAM ENP77 | Tel. 051123456",
                               "Via Dante 3 - 40100 Bologna (BO)"})
        EXPECT_NE(testo.find(atteso), std::string::npos) << atteso << "\n" << testo;
}

TEST_F(PaginaNonSsn, IlPazienteSoloPerCodiceEITestiComeScritti) {
    // An empty code and a null code both mean no patient was chosen. The 'Codice' line must be
    // gone, but MOTIVAZIONE must still be drawn, so the rest of the page is not lost with it.
    DatiNonSsn senza_paziente = non_ssn_di_prova();
    senza_paziente.codice_paziente = "";
    DatiNonSsn nullo = non_ssn_di_prova();
    nullo.codice_paziente = nullptr;
    DatiNonSsn segni = non_ssn_di_prova();
    segni.codice_paziente = "A<1&B";
    // A substance or a doctor that looks like markup is still plain text.
    segni.sostanze = "FM2 <b>g</b> 1 & più";
    segni.medico_cognome = "<i>Verdi</i>";
    // presenti must be found in the page text and assenti must not. The special-character case has
    // no assenti.
    struct Caso {
        const char* nome;
        DatiNonSsn dati;
        std::vector<std::string> presenti, assenti;
    } casi[] = {
        {"nessun paziente scelto", senza_paziente, {"MOTIVAZIONE"}, {"Codice"}},
        {"codice assente", nullo, {"MOTIVAZIONE"}, {"Codice"}},
        {"caratteri speciali", segni,
         {"Codice paziente: A&lt;1&amp;B", "FM2 &lt;b&gt;g&lt;/b&gt; 1 &amp; più", "Dott. Anna &lt;i&gt;Verdi&lt;/i&gt;"},
         {}},
    };
    // The expected texts carry <, > and & in their escaped forms. So the markup-like input is
    // printed as typed, not turned into bold or italic.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Because pagina runs controlla_documento, each case must also pass the document checks.
        const std::string testo = testo_pagina(pagina(c.dati));
        for (const std::string& p : c.presenti) EXPECT_NE(testo.find(p), std::string::npos) << p << "\n" << testo;
        for (const std::string& a : c.assenti) EXPECT_EQ(testo.find(a), std::string::npos) << a << "\n" << testo;
    }
}

TEST_F(PaginaNonSsn, UnNoncarattereNonImpedisceLaPagina) {
    // Noncharacters are valid UTF-8 that Pango refuses, and a refused text
    // leaves the page undrawn: typed into a code or a substance they must not
    // stop the document (they print as the replacement character).
    DatiNonSsn d = non_ssn_di_prova();
    d.codice_paziente = "PZ\xEF\xBF\xBE" "7";
    d.sostanze = "FM2 \xEF\xB7\x90 g 1";
    // The test calls crea_pdf_non_ssn directly and reads the words with parole_pdf, without the
    // fixture's document checks. The file is removed after the word checks.
    const EsitoDocumento esito = crea_pdf_non_ssn(d, CADUCEO.c_str());
    ASSERT_TRUE(esito) << esito.errore;
    const char* percorso = esito.percorso.c_str();
    std::string testo;
    // The words are joined with blanks so that single words can be searched. 'paziente:' shows
    // that the code's line was drawn despite the noncharacter, and FM2 shows the same for the
    // substance line.
    for (const ParolaPdf& p : parole_pdf(percorso)) testo += p.testo + " ";
    for (const char* parola : {"paziente:", "FM2", "MOTIVAZIONE", "Verdi"})
        EXPECT_NE(testo.find(parola), std::string::npos) << parola << "\n" << testo;
    g_remove(percorso);
}

TEST_F(PaginaNonSsn, SenzaCaduceoNeMedicoLaPaginaSiFaLoStesso) {
    DatiNonSsn d = non_ssn_di_prova();
    // With every doctor field null, the texts still draw. The name line is just 'Dott.', and the
    // address keeps its separators.
    d.medico_nome = d.medico_cognome = d.medico_indirizzo = d.medico_cap = d.medico_citta = d.medico_prov = nullptr;
    d.medico_enpam = d.medico_tel = d.medico_specialita = nullptr;
    // A missing caduceus file is not an error: the page is made and 0 pictures are expected.
    const std::vector<ParolaPdf> parole = pagina(d, "../img/manca.png", 0);
    controlla_riga(parole, {"Dott.", "Dott.", 39, Riga::Sinistra, 94});
    // The address starts with its empty street and a blank.
    controlla_riga(parole, {"-", "()", 77, Riga::Sinistra, 96.2});
    controlla_riga(parole, {"Cod.", "Tel.", 90, Riga::Sinistra, 94});
}

TEST_F(PaginaNonSsn, UnElencoLungoVaACapoNelRiquadro) {
    DatiNonSsn d = non_ssn_di_prova();
    // The text holds a 20-letter word and a word with no break point that is longer than the box.
    // Both must wrap or break inside the body box, which is 483 points wide and starts at 56.
    const std::string lungo = std::string("Bedrocan g 0,5 e ") + std::string(20, 'x') + " " +
                              "unnomedisostanzalunghissimochenonstainnessunarigaintera_e_continua_ancora_e_ancora_e_ancora_e_ancora";
    d.sostanze = lungo.c_str();
    std::set<long> righe;
    for (const ParolaPdf& p : pagina(d)) {
        // Only words in the substance band, with tops from 285 to 430, are checked. Their right
        // edge may pass 56 + 483 = 539 by half a point.
        if (p.y_min < 285 || p.y_min > 430) continue;
        EXPECT_GE(p.x_min, 56 - 0.01) << p.testo;
        EXPECT_LE(p.x_max, 56 + 483 + 0.5) << p.testo;
        // Rounded tops count the distinct lines, so three or more means the text wrapped at least
        // twice.
        righe.insert(std::lround(p.y_min));
    }
    EXPECT_GE(righe.size(), 3u);
}

TEST_F(PaginaNonSsn, ITestiDiOgniForma) {
    // con fixes the substance as 'FM2 g 1' with 1 gram per unit, 30 sachets, 20 opening capsules
    // and 60 capsules. So each form's total is its count times 1: g 30, g 20 and g 60.
    auto con = [](const char* forma, const char* quantita, const char* frequenza) {
        DatiNonSsn d = non_ssn_di_prova();
        d.forma = forma;
        d.posologia_quantita = quantita;
        d.posologia_frequenza = frequenza;
        d.sostanze = "FM2 g 1";
        d.qt_crt = "30";
        d.qt_apribili = "20";
        d.qt_cps = 60;
        d.grammi_unita = 1;
        return d;
    };
    // Typed with full stops: the page prints decimal commas.
    DatiNonSsn punti = con("Cartine", "1.5", "2");
    // 30 sachets of 0.025 g give 0.75 g in all, printed as 0,75. The typed quantity 1.5 prints as
    // 1,5.
    punti.sostanze = "FM2 g 0.025";
    punti.grammi_unita = 0.025;
    struct Caso {
        DatiNonSsn dati;
        const char* corpo;
        const char* posologia;
    } casi[] = {
        {con("Cartine", "1", "2"), "FM2 g 1 per cartina\nN. 30 Cartine / Bustine (in tutto g 30)",
         "1 cartina 2 volte al giorno per via orale"},
        {con("Cartine", "2", "1"), "FM2 g 1 per cartina\nN. 30 Cartine / Bustine (in tutto g 30)",
         "2 cartine 1 volta al giorno per via orale"},
        {punti, "FM2 g 0,025 per cartina\nN. 30 Cartine / Bustine (in tutto g 0,75)",
         "1,5 cartina 2 volte al giorno per via orale"},
        {con("Capsule apribili", "1", "1,5"), "FM2 g 1 per capsula\nN. 20 Capsule apribili (in tutto g 20)",
         "1 capsula 1,5 volta al giorno per via orale"},
        {con("Capsule decarbossilate", "2", "3"), "FM2 g 1 per capsula\nN. 60 Capsule decarbossilate (in tutto g 60)",
         "2 capsule 3 volte al giorno per via orale"},
        {con("Capsule decarbossilate", "", ""), "FM2 g 1 per capsula\nN. 60 Capsule decarbossilate (in tutto g 60)",
         " capsula  volta al giorno per via orale"},
        {con("Estratto oleoso", "5", "3"), "FM2 g 1\nin Olio di oliva ml 10 metodica Romano",
         "5 gocce 3 volte al giorno per via orale"},
        {con("Estratto oleoso", "1", "2"), "FM2 g 1\nin Olio di oliva ml 10 metodica Romano",
         "1 goccia 2 volte al giorno per via orale"},
        {con("Tisana", "2", "2"), "FM2 g 1", "2 dose 2 volte al giorno per via orale"},
        {con(nullptr, nullptr, nullptr), "FM2 g 1", " dose  volta al giorno per via orale"},
    };
    // The unit word follows the quantity: '1' and '1,5' take the singular and '2' the plural, and
    // 'volta' or 'volte' follows the frequency the same way. An empty or null value leaves a blank
    // and takes the singular. Tisana and a null form use 'dose' in every case, and their body
    // holds the substance only.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.corpo);
        const TestiNonSsn t = testi_non_ssn(c.dati);
        EXPECT_EQ(t.corpo, c.corpo);
        EXPECT_EQ(t.posologia, c.posologia);
    }
    // A default DatiNonSsn gives the fixed words, with blanks where each field would go.
    const TestiNonSsn t = testi_non_ssn(DatiNonSsn{});
    EXPECT_EQ(t.medico, "Dott.  ");
    EXPECT_EQ(t.indirizzo, " -   ()");
    EXPECT_EQ(t.registrazione, "Cod. ENPAM   |  Tel. ");
    EXPECT_EQ(t.data, "Data: ");

    // The page's fixed buffers cut long texts between characters.
    const std::string lungo = std::string(152, 'a') + "è";
    // 'Dott. ' and the 152 letters take 158 bytes. The two-byte 'è' is dropped whole rather than
    // split, so the text stays valid UTF-8.
    DatiNonSsn d;
    d.medico_nome = lungo.c_str();
    EXPECT_EQ(testi_non_ssn(d).medico, "Dott. " + std::string(152, 'a'));
}

}  // namespace
