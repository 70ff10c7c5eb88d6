// The prescription page: every text and mark at its place over the template,
// in the bold face, for each pharmaceutical form; the texts and the dose line
// of each form; the failures that leave no file.
#include "output/core/pagina_prescrizione.h"

#include <glib/gstdio.h>

#include <clocale>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <set>

#include "output/core/caratteri.h"
#include "output/core/pdf.h"
#include "protect/core/vlr_crypto.h"
#include "support/cartella_documenti.h"
#include "support/core/cartella_lavoro.h"
#include "support/pdf_prova.h"
#include "support/timbro_prova.h"

namespace {

// Checks the prescription PDF that crea_pdf_prescrizione writes for each pharmaceutical form, and
// the helpers that build its texts. olio, cartine, capsule and apribili each fill one form and
// pass it through medico_e_date, which adds the test stamp, the dates, a three-month validity,
// oral use and a first prescription. SetUp writes a blank template under the bare name used by the
// layout and failure tests, while the form tests load the template from VELARION_TREE_DIR.
// controlla_parole matches words by their baseline start within 1 point. The text tests call
// testo_preparazione_prescrizione, riga_dose_prescrizione and quantita_prescrizione directly,
// under the C and Italian locales.
DatiPaginaPrescrizione medico_e_date(DatiPaginaPrescrizione d) {
    timbro_di_prova(d);
    d.scadenza_mesi = "3";
    d.data_prescrizione = "14/12/2026";
    d.data_scadenza = "14/03/2027";
    d.via_orale = true;
    d.prima_prescrizione = true;
    return d;
}

// Oil: FM2 g 1,5 in 10 ml of olive oil by the Romano method, 5 drops twice a day. mg_giorno
// 53.571426 split over 2 doses gives 26.785713, printed as 26,79 mg per dose.
DatiPaginaPrescrizione olio() {
    DatiPaginaPrescrizione d;
    d.forma = "Estratto oleoso";
    d.sel_olio = true;
    d.nome_can = "FM2";
    d.quantita_cn = "1,5";
    d.eccipiente = "Olio di oliva";
    d.quantita_eccipiente = "10";
    d.metodo = "Romano";
    d.posologia_quantita = "5";
    d.posologia_frequenza = "2";
    d.mg_giorno = 53.571426f;
    return medico_e_date(d);
}

// Sachets: 30 of FM2 g 1,5 each, so 45 g in all. Two sachets a dose, once a day, give g 3 a dose
// and g 3 a day.
DatiPaginaPrescrizione cartine() {
    DatiPaginaPrescrizione d;
    d.forma = "Cartine";
    d.sel_cartine = true;
    d.tipo = "FM2";
    d.quantita_cn = "1,5";
    d.qt_crt = "30";
    d.posologia_quantita = "2";
    d.posologia_frequenza = "1";
    return medico_e_date(d);
}

// Decarboxylated capsules: 60 of FM19 g 0,1 each, so 6 g in all, taken one at a time twice a day.
DatiPaginaPrescrizione capsule() {
    DatiPaginaPrescrizione d;
    d.forma = "Capsule decarbossilate";
    d.sel_capsule = true;
    d.tipo = "FM19";
    d.quantita_cn = "0,1";
    d.eccipiente = "Lattosio";
    d.quantita_eccipiente = "q.b.";
    d.qt_cps = 60;
    d.posologia_quantita = "1";
    d.posologia_frequenza = "2";
    return medico_e_date(d);
}

// Opening capsules: 20 of Bedrocan g 0,2 each, so 4 g in all, with an empty frequency.
DatiPaginaPrescrizione apribili() {
    DatiPaginaPrescrizione d;
    d.forma = "Capsule apribili";
    d.sel_apribili = true;
    d.via_orale = false;
    d.tipo = "Bedrocan";
    d.quantita_cn = "0,2";
    d.qt_apribili = "20";
    d.posologia_quantita = "1";
    d.posologia_frequenza = "";
    // medico_e_date sets oral use and first prescription, so they are changed after it: this form
    // goes by inhalation and is not a first prescription.
    DatiPaginaPrescrizione m = medico_e_date(d);
    m.via_orale = false;
    m.via_inalatoria = true;
    m.prima_prescrizione = false;
    return m;
}

struct Atteso {
    const char* parola;  // the first word of the text
    double x, y;         // start of its baseline
};

class PaginaPrescrizione : public CartellaDocumenti {
protected:
    // Writes a 1240 by 1754 pixel template under the bare name that crea_pdf_prescrizione loads
    // from the working folder.
    void SetUp() override {
        CartellaDocumenti::SetUp();
        scrivi_modello_prova("prescrizione-300dpi.png", 1240, 1754);
    }
};

// Each expected word is searched on its own. When a word is missing, the message lists every place
// where that text was found, with the baseline computed the same way.
void controlla_parole(const std::vector<ParolaPdf>& parole, const std::vector<Atteso>& attese) {
    for (const Atteso& a : attese) {
        bool trovata = false;
        for (const ParolaPdf& p : parole)
            trovata |= p.testo == a.parola && std::fabs(p.x_min - a.x) <= 1.0 && std::fabs(p.y_max - DISCESA_10 - a.y) <= 1.0;
        std::string dove;
        for (const ParolaPdf& p : parole)
            if (p.testo == a.parola) dove += " (" + std::to_string(p.x_min) + ", " + std::to_string(p.y_max - DISCESA_10) + ")";
        EXPECT_TRUE(trovata) << "\"" << a.parola << "\" at (" << a.x << ", " << a.y << "), found at" << dove;
    }
}

// What every form shares: the doctor's block, the dates, the validity.
const std::vector<Atteso> parti_comuni = {
    {"Dott.", 345, 665}, {"Anna", 370.5, 665}, {"Via", 345, 675}, {"40100", 345, 685}, {"Bologna", 375.6, 685},
    {"(BO)", 418.3, 685}, {"COD.ENP77", 345, 695}, {"Tl.051123456", 404.4, 695},
    {"14/12/2026", 100, 664}, {"14/03/2027", 75, 765}, {"3", 60, 575},
};

TEST_F(PaginaPrescrizione, OgniFormaHaOgniTestoEOgniSegnoAlSuoPosto) {
    struct Caso {
        const char* nome;
        DatiPaginaPrescrizione dati;
        std::vector<Atteso> attese;
        std::vector<Atteso> assenti;  // marks of the other forms
    } casi[] = {
        {"olio", olio(),
         {{"FM2", 60, 150 + 9.05}, {"metodica", 207.6, 159.05}, {"x", 60, 274}, {"x", 60, 409}, {"g", 245, 409},
          {"mg", 325, 480}, {"gocce", 0, 0}, {"2", 240, 510}, {"x", 60, 612}},
         {{"x", 60, 307}, {"x", 60, 378}, {"x", 317, 378}, {"x", 425, 379}, {"x", 60, 632}}},
        {"cartine", cartine(),
         {{"FM2", 60, 159.05}, {"cartine", 0, 0}, {"x", 60, 274}, {"x", 60, 378}, {"x", 317, 378}, {"g", 245, 409},
          {"g", 330, 480}, {"1", 240, 510}},
         {{"x", 425, 379}, {"x", 60, 409}, {"mg", 325, 480}}},
        {"capsule", capsule(),
         {{"FM19", 60, 159.05}, {"x", 60, 378}, {"x", 425, 379}, {"g", 245, 409}, {"g", 330, 480},
          {"2", 240, 510}},
         {{"x", 317, 378}, {"x", 60, 409}}},
        // Opening capsules are a solid form dosed in grams, like the others.
        {"apribili", apribili(),
         {{"Bedrocan", 60, 159.05}, {"x", 60, 307}, {"x", 60, 378}, {"x", 425, 379}, {"g", 245, 409}, {"g", 330, 480},
          {"x", 60, 632}},
         {{"x", 60, 274}, {"x", 317, 378}, {"x", 60, 409}, {"mg", 325, 480}, {"gocce", 0, 0}, {"x", 60, 612}}},
    };
    // The template the build makes for the installation tree.
    const std::string modello = std::string(VELARION_TREE_DIR) + "/png/prescrizione-300dpi.png";
    for (Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const EsitoDocumento esito = crea_pdf_prescrizione(c.dati, modello.c_str());
        ASSERT_TRUE(esito) << esito.errore;
        const char* percorso = esito.percorso.c_str();
        const std::vector<ParolaPdf> parole = parole_pdf(percorso);
        std::vector<Atteso> attese = parti_comuni;
        // Entries with x 0 only name a word of the form and are left out of the position check.
        // The common doctor and date parts are checked for every form.
        for (const Atteso& a : c.attese)
            if (a.x > 0) attese.push_back(a);
        controlla_parole(parole, attese);
        // An absent entry with x 0 forbids the word anywhere on the page, such as 'gocce' for
        // opening capsules. Any other absent entry forbids it only within 1 point of its place.
        for (const Atteso& a : c.assenti) {
            for (const ParolaPdf& p : parole)
                EXPECT_FALSE(p.testo == a.parola && (a.x == 0 || (std::fabs(p.x_min - a.x) <= 1 &&
                                                                   std::fabs(p.y_max - DISCESA_10 - a.y) <= 1)))
                    << "unexpected \"" << a.parola << "\" at (" << a.x << ", " << a.y << ")";
        }

        const std::string info = uscita_comando({"pdfinfo", percorso});
        EXPECT_EQ(campo_pdfinfo(info, "Pages"), "1");
        EXPECT_EQ(campo_pdfinfo(info, "Page size"), "595 x 842 pts (A4)");
        const std::string font = uscita_comando({"pdffonts", percorso});
        EXPECT_NE(font.find("LiberationSans-Bold"), std::string::npos) << font;
        EXPECT_EQ(font.find("DejaVu"), std::string::npos) << font;
        // The template is one picture under vector text, not a page turned into a picture.
        const std::string immagini = uscita_comando({"pdfimages", "-list", percorso});
        // pdfimages -list prints two header lines plus one per picture, so three newlines mean the
        // template is the only picture.
        EXPECT_EQ(std::count(immagini.begin(), immagini.end(), '\n'), 3) << immagini;
        EXPECT_LT(dimensione_file(percorso), 1 << 20);
        g_remove(percorso);
    }
}

TEST_F(PaginaPrescrizione, IlCodiceDelPazienteNelSuoRiquadroENessunNome) {
    const std::string modello = std::string(VELARION_TREE_DIR) + "/png/prescrizione-300dpi.png";
    struct Caso {
        const char* codice;  // null or empty: no patient chosen
        bool stampato;
    } casi[] = {{"RSSMRA80A01H501U", true}, {"NB01", true}, {"", false}, {nullptr, false}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.codice ? c.codice : "(null)");
        DatiPaginaPrescrizione d = olio();
        d.codice_paziente = c.codice;
        const EsitoDocumento esito = crea_pdf_prescrizione(d, modello.c_str());
        ASSERT_TRUE(esito) << esito.errore;
        const char* percorso = esito.percorso.c_str();
        const std::vector<ParolaPdf> parole = parole_pdf(percorso);
        // Counts the caption's two words, 'Codice' and 'paziente:', anywhere on the page. There
        // must be 2 with a code and 0 when the line is left out.
        int trovate = 0;
        for (const ParolaPdf& p : parole) trovate += p.testo == "Codice" || p.testo == "paziente:";
        if (c.stampato) {
            controlla_parole(parole, {{"Codice", X_CODICE_PAZIENTE, Y_CODICE_PAZIENTE}});
            // The code follows the caption on the same line, inside the box.
            bool codice = false;
            // The code must start more than 60 points after the caption's start, end before x 557
            // and share the caption's baseline.
            for (const ParolaPdf& p : parole)
                codice |= p.testo == c.codice && p.x_min > X_CODICE_PAZIENTE + 60 && p.x_max < 557 &&
                          std::fabs(p.y_max - DISCESA_10 - Y_CODICE_PAZIENTE) <= 1.0;
            EXPECT_TRUE(codice);
            EXPECT_EQ(trovate, 2);
        } else {
            EXPECT_EQ(trovate, 0);
        }
        g_remove(percorso);
    }
}

TEST_F(PaginaPrescrizione, SenzaMedicoPredefinitoIlBloccoManca) {
    // Absent, or empty as the composer leaves it without "default.bin": no
    // "Dott." over an empty stamp.
    for (const char* nome : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(nome ? "vuoto" : "assente");
        DatiPaginaPrescrizione d = olio();
        d.medico_nome = nome;
        // With a null name, the other doctor fields keep what olio() gave them, so the block must
        // be left out on the name alone. With an empty name, every doctor field is emptied too.
        if (nome) d.medico_cognome = d.medico_indirizzo = d.medico_citta = d.medico_prov = d.medico_cap = d.medico_tel =
            d.medico_enpam = "";
        const EsitoDocumento esito = crea_pdf_prescrizione(d, "prescrizione-300dpi.png");
        ASSERT_TRUE(esito) << esito.errore;
        const char* percorso = esito.percorso.c_str();
        const std::vector<ParolaPdf> parole = parole_pdf(percorso);
        for (const ParolaPdf& p : parole)
            EXPECT_FALSE(p.x_min >= 344 && p.y_max > 655 && p.y_max < 700) << p.testo;
        controlla_parole(parole, {{"14/12/2026", 100, 664}, {"mg", 325, 480}});
    }
}

TEST_F(PaginaPrescrizione, UnaPreparazioneLungaVaACapoEntroLaSuaLarghezza) {
    DatiPaginaPrescrizione d = olio();
    // With a substance count set, the recorded description replaces the single substance, so this
    // long text is the one laid out.
    d.sostanze_count = 2;
    d.sostanze_descrizione = "Bedrocan g 0,5 + Bediol g 0,5 + FM2 g 1 + una descrizione molto lunga di una sostanza "
                             "con unaparolalunghissimachenonstainnessunariga_maicomequesta_e_altre_ancora_ancora";
    const EsitoDocumento esito = crea_pdf_prescrizione(d, "prescrizione-300dpi.png");
    ASSERT_TRUE(esito) << esito.errore;
    const char* percorso = esito.percorso.c_str();
    std::set<double> righe;
    for (const ParolaPdf& p : parole_pdf(percorso)) {
        // Only the preparation band, with tops from 140 to 250, is checked. Words must stay
        // between 60 and 480.5, and the first line's top must be 150.
        if (p.y_min < 140 || p.y_min > 250) continue;
        EXPECT_GE(p.x_min, 60 - 0.01) << p.testo;
        EXPECT_LE(p.x_max, 480 + 0.5) << p.testo;
        righe.insert(std::round(p.y_min));
    }
    ASSERT_GE(righe.size(), 3u);
    EXPECT_EQ(*righe.begin(), 150);
}

TEST_F(PaginaPrescrizione, IlTestoDellaPreparazioneDiOgniForma) {
    struct Caso {
        DatiPaginaPrescrizione dati;
        const char* testo;
    } casi[] = {
        {olio(), "FM2 g 1,5 in Olio di oliva ml 10 metodica Romano"},
        {cartine(), "FM2 g 1,5 per cartina; n° 30 cartine, in tutto g 45"},
        {capsule(), "FM19 g 0,1 per capsula in Lattosio q.b.; n° 60 capsule decarbossilate, in tutto g 6"},
        {apribili(), "Bedrocan g 0,2 per capsula; n° 20 capsule apribili, in tutto g 4"},
        {DatiPaginaPrescrizione{}, ""},
    };
    // A default DatiPaginaPrescrizione has no form and gives an empty text.
    for (const Caso& c : casi) EXPECT_EQ(testo_preparazione_prescrizione(c.dati), c.testo);

    // Recorded substances replace the single one; absent fields are empty.
    DatiPaginaPrescrizione d;
    d.forma = "Estratto oleoso";
    d.sostanze_count = 2;
    d.sostanze_descrizione = "FM2 g 1 + FM19 g 0,5";
    // The missing excipient, quantity and method leave their blanks inside the oil's frame.
    EXPECT_EQ(testo_preparazione_prescrizione(d), "FM2 g 1 + FM19 g 0,5 in  ml  metodica ");
    d.forma = "cartine";  // the comparison is exact
    EXPECT_EQ(testo_preparazione_prescrizione(d), "");
}

TEST_F(PaginaPrescrizione, IlTestoLungoSiTagliaFraUnCarattereELAltro) {
    // The single name is 358 'a' and a two-byte 'è'. The description is 890 'b' and six 'è', 12
    // bytes.
    const std::string nome = std::string(358, 'a') + "è";
    const std::string descrizione = std::string(890, 'b') + "èèèèèè";
    DatiPaginaPrescrizione d;
    d.nome_can = nome.c_str();
    d.quantita_cn = "1";
    EXPECT_EQ(sostanza_singola_prescrizione(d), std::string(358, 'a'));  // the "è" would not fit whole
    d.forma = "Estratto oleoso";
    d.sostanze_count = 1;
    d.sostanze_descrizione = descrizione.c_str();
    const std::string testo = testo_preparazione_prescrizione(d);
    // The whole text must come to 898 bytes, and g_utf8_validate confirms that no 'è' was split.
    EXPECT_EQ(testo.size(), 898u);
    EXPECT_TRUE(g_utf8_validate(testo.c_str(), -1, nullptr));
}

TEST_F(PaginaPrescrizione, LaRigaDellaDose) {
    DatiPaginaPrescrizione senza_posologia = cartine();
    senza_posologia.posologia_quantita = nullptr;
    DatiPaginaPrescrizione senza_quantita = capsule();
    senza_quantita.quantita_cn = nullptr;
    // '0,1 + 0.2' adds up to 0.3 whichever decimal separator is used. Two capsules a dose give
    // 0,6, and twice a day gives 1,2.
    DatiPaginaPrescrizione somma = capsule();
    somma.quantita_cn = "0,1 + 0.2";
    somma.posologia_quantita = "2";
    // A frequency of 0 cannot split the daily mg, so the per-dose amount prints as '?'.
    DatiPaginaPrescrizione frequenza_zero = olio();
    frequenza_zero.posologia_frequenza = "0";
    // Without a frequency only the per-dose part prints, and mg_giorno 10 does not turn the line
    // into an mg line.
    DatiPaginaPrescrizione frequenza_assente = apribili();
    frequenza_assente.posologia_frequenza = nullptr;
    frequenza_assente.mg_giorno = 10;
    // Four capsules of g 0,2 make g 0,8 a dose, and three times a day makes g 2,4.
    DatiPaginaPrescrizione apribili_tre = apribili();
    apribili_tre.posologia_frequenza = "3";
    apribili_tre.posologia_quantita = "4";
    apribili_tre.mg_giorno = 10;
    // One capsule of 0.025 g is g 0,025 a dose, and twice a day is g 0,05.
    DatiPaginaPrescrizione apribili_mezzo = apribili();
    apribili_mezzo.quantita_cn = "0.025";
    apribili_mezzo.posologia_frequenza = "2";
    struct Caso {
        const char* nome;
        DatiPaginaPrescrizione dati;
        double x;
        std::string testo;
    } casi[] = {
        {"cartine 1,5 per 2", cartine(), 330, "g 3 a dose, g 3 al giorno"},
        {"capsule", capsule(), 330, "g 0,1 a dose, g 0,2 al giorno"},
        {"quantita' in parti", somma, 330, "g 0,6 a dose, g 1,2 al giorno"},
        {"senza posologia", senza_posologia, 330, ""},
        {"senza quantita'", senza_quantita, 330, ""},
        {"olio 53,57 mg in due volte", olio(), 325, "mg 26,79 in 5 gocce (28 gocce/g)"},
        {"frequenza zero", frequenza_zero, 325, "mg ? in 5 gocce (28 gocce/g)"},
        // Opening capsules are grams per capsule and per day, never drops.
        {"apribili senza frequenza", frequenza_assente, 330, "g 0,2 a dose"},
        {"apribili quattro tre volte", apribili_tre, 330, "g 0,8 a dose, g 2,4 al giorno"},
        {"apribili da 0.025", apribili_mezzo, 330, "g 0,025 a dose, g 0,05 al giorno"},
    };
    // The decimal comma of the page, whatever the session's locale.
    for (const char* locale : {"C", "it_IT.UTF-8"}) {
        // A locale the system lacks is skipped. The setlocale after the loops puts C back for the
        // tests that follow.
        if (!std::setlocale(LC_ALL, locale)) continue;
        for (const Caso& c : casi) {
            SCOPED_TRACE(std::string(c.nome) + " " + locale);
            const RigaDose r = riga_dose_prescrizione(c.dati);
            // x is 330 for the gram lines and 325 for the oil's mg line.
            EXPECT_EQ(r.x, c.x);
            EXPECT_EQ(r.testo, c.testo);
        }
    }
    std::setlocale(LC_ALL, "C");
}

// The quantity box says what its grams count: the oil's grams in its
// millilitres, a unit form's grams in all with the units and each one's grams.
TEST_F(PaginaPrescrizione, LaQuantitaDiceCosaConta) {
    // g 5 in ml 50: the oil counts its grams in the excipient's millilitres.
    DatiPaginaPrescrizione olio_punti = olio();
    olio_punti.quantita_cn = "5";
    olio_punti.quantita_eccipiente = "50";
    DatiPaginaPrescrizione cartine_piccole = cartine();
    // 30 × 0,025 = 0,75: small amounts keep their decimals.
    cartine_piccole.quantita_cn = "0,025";
    DatiPaginaPrescrizione senza = cartine();
    // With no grams the box stays empty.
    senza.quantita_cn = nullptr;
    struct Caso {
        const char* nome;
        DatiPaginaPrescrizione dati;
        const char* testo;
    } casi[] = {
        {"olio", olio_punti, "g 5 in ml 50"},
        {"cartine", cartine(), "g 45 in tutto (n° 30 × g 1,5)"},
        {"cartine da 0,025", cartine_piccole, "g 0,75 in tutto (n° 30 × g 0,025)"},
        {"capsule", capsule(), "g 6 in tutto (n° 60 × g 0,1)"},
        {"apribili", apribili(), "g 4 in tutto (n° 20 × g 0,2)"},
        {"senza grammi", senza, ""},
    };
    for (const char* locale : {"C", "it_IT.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale)) continue;
        for (const Caso& c : casi) EXPECT_EQ(quantita_prescrizione(c.dati), c.testo) << c.nome << " " << locale;
    }
    std::setlocale(LC_ALL, "C");
}

TEST_F(PaginaPrescrizione, LeFigureMancantiELeScrittureFalliteNonLascianoFile) {
    // The relative path finds no template from the working folder. The message names both the path
    // and the reason.
    EsitoDocumento esito = crea_pdf_prescrizione(olio(), "../png/prescrizione-300dpi.png");
    EXPECT_EQ(esito.percorso, "");
    EXPECT_EQ(esito.errore, "Errore caricamento ../png/prescrizione-300dpi.png: file not found");

    // The write fault is set only for this one creation call.
    vlr_crypto_simula_guasto_scrittura(5000);
    esito = crea_pdf_prescrizione(olio(), "prescrizione-300dpi.png");
    vlr_crypto_simula_guasto_scrittura(-1);
    EXPECT_EQ(esito.percorso, "");
    EXPECT_EQ(esito.errore, "Errore creazione PDF prescrizione: error while writing to output stream");

    // The temp folder still exists, and neither failure left a file in it.
    ASSERT_TRUE(esiste(temp));
    EXPECT_TRUE(file_in(temp).empty());
}

}  // namespace
