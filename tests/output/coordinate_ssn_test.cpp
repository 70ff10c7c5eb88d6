// The four calibration files of the SSN print: what the print makes of
// missing, short and partial files, the Y/X order of the health authority's
// file, the texts the window shows, and the checked, atomic save.
#include "output/core/coordinate_ssn.h"

#include <sys/stat.h>

#include <cairo-pdf.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "output/core/ricetta_ssn.h"
#include "protect/core/vlr_crypto.h"
#include "support/pdf_prova.h"
#include "support/core/cartella_lavoro.h"

namespace {

using Coordinate = CartellaLavoro;

Byte byte_di(const std::string& s) { return Byte(s.begin(), s.end()); }

// Two 10-byte fields padded with zeros, as the window writes them.
std::string campi(const std::string& primo, const std::string& secondo) {
    std::string f(20, '\0');
    f.replace(0, primo.size(), primo);
    f.replace(10, secondo.size(), secondo);
    return f;
}

TEST_F(Coordinate, SenzaFileOgniBloccoStaAlSuoPostoPredefinito) {
    const PosizioniSsn attese = {PuntoMm{138, 75}, PuntoMm{30, 30}, PuntoMm{92, 87}, PuntoMm{45, 150}};
    EXPECT_EQ(posizioni_ssn_salvate(), attese);
}

TEST_F(Coordinate, CioCheIlFileTieneSpostaSoloLaCoordinataCheContiene) {
    struct Caso {
        const char* file;
        std::string contenuto;
        BloccoSsn blocco;
        PuntoMm atteso;
    };
    const Caso casi[] = {
        {"coordinate.bin", campi("130", "65"), BLOCCO_TIMBRO, {130, 65}},
        {"coordinate_testo.bin", campi("5", "45"), BLOCCO_TESTO, {5, 45}},
        {"coordinate_data.bin", campi("97", "81"), BLOCCO_DATA, {97, 81}},
        // The health authority's file holds the row first.
        {"coordinate_asp.bin", campi("36", "110"), BLOCCO_ASP, {110, 36}},
        // Only the first field: the other coordinate keeps its default.
        {"coordinate.bin", std::string("140\0\0\0\0\0\0\0", 10), BLOCCO_TIMBRO, {140, 75}},
        {"coordinate_asp.bin", std::string("40", 2), BLOCCO_ASP, {45, 40}},
        // An empty first field and a second one.
        {"coordinate_data.bin", campi("", "90"), BLOCCO_DATA, {92, 90}},
        // Cut inside the second field: what is there counts.
        {"coordinate_testo.bin", campi("12", "34").substr(0, 11), BLOCCO_TESTO, {12, 3}},
        // Blanks around the number, a field filling its 10 bytes.
        {"coordinate.bin", campi(" 7 ", "3"), BLOCCO_TIMBRO, {7, 3}},
        {"coordinate.bin", std::string("0000000012") + "0000000034", BLOCCO_TIMBRO, {12, 34}},
        // A position off the form (written before the window checked it: a
        // negative row over the patient code, ten digits off the sheet) is
        // not printed: the block keeps its default.
        {"coordinate.bin", campi(" 7 ", "-3"), BLOCCO_TIMBRO, {138, 75}},
        {"coordinate.bin", std::string("9999999999") + "0000000001", BLOCCO_TIMBRO, {138, 75}},
        {"coordinate_asp.bin", campi("276", "10"), BLOCCO_ASP, {45, 150}},
        {"coordinate_data.bin", campi("200", "275"), BLOCCO_DATA, {200, 275}},
        // Text that is not a number counts as 0, as it always has.
        {"coordinate.bin", campi("abc", "9x"), BLOCCO_TIMBRO, {0, 9}},
        {"coordinate.bin", std::string(), BLOCCO_TIMBRO, {138, 75}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::PrintToString(c.contenuto));
        scrivi_byte_file(c.file, byte_di(c.contenuto));
        const PosizioniSsn p = posizioni_ssn_salvate();
        EXPECT_EQ(p[c.blocco], c.atteso);
        for (int i = 0; i < NUMERO_BLOCCHI_SSN; ++i) {
            if (i != c.blocco) {
                EXPECT_EQ(p[i], blocchi_ssn[i].stampa) << i;
            }
        }
        std::remove(c.file);
    }
}

TEST_F(Coordinate, LeCoppieLetteLascianoIlValoreDelChiamanteSenzaCampo) {
    int x = -5, y = -6;
    EXPECT_FALSE(leggi_coppia_coordinate_ssn("coordinate.bin", &x, &y));
    scrivi_byte_file("coordinate.bin", byte_di(campi("", "")));
    EXPECT_TRUE(leggi_coppia_coordinate_ssn("coordinate.bin", &x, &y));
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, -6);
    // A folder in place of the file is no calibration.
    ASSERT_EQ(::mkdir("coordinate_data.bin", 0700), 0);
    EXPECT_EQ(posizioni_ssn_salvate()[BLOCCO_DATA], (PuntoMm{92, 87}));
}

TEST_F(Coordinate, ITestiPerLaFinestra) {
    EXPECT_FALSE(leggi_testi_coordinate("coordinate.bin"));
    struct Caso {
        std::string contenuto, primo, secondo;
    };
    const Caso casi[] = {
        {campi("130", "65"), "130", "65"},
        {std::string("7"), "7", ""},
        // An entry shows 4 characters of a longer stored value.
        {campi("123456", "9876543210"), "1234", "9876"},
        // Bytes that are not UTF-8 never reach a widget as they are.
        {campi("1\xff" "2", "\xc3"), "1\xef\xbf\xbd" "2", "\xef\xbf\xbd"},
    };
    for (const Caso& c : casi) {
        scrivi_byte_file("coordinate.bin", byte_di(c.contenuto));
        const auto testi = leggi_testi_coordinate("coordinate.bin");
        ASSERT_TRUE(testi);
        EXPECT_EQ(testi->prima, c.primo);
        EXPECT_EQ(testi->seconda, c.secondo);
    }
}

TEST_F(Coordinate, IlSalvataggioScriveVentiByteNellOrdineDelFile) {
    struct Caso {
        BloccoSsn blocco;
        const char *x, *y;
        std::string atteso;
    };
    const Caso casi[] = {
        {BLOCCO_TIMBRO, "130", "65", campi("130", "65")},
        {BLOCCO_TESTO, "5", "", campi("5", "")},
        {BLOCCO_DATA, "-999", "9999", campi("-999", "9999")},
        {BLOCCO_ASP, "110", "36", campi("36", "110")},
        // A text longer than its field is cut at 10 bytes and never spills into the next.
        {BLOCCO_TIMBRO, "12345678901234", "7", std::string("1234567890") + campi("7", "").substr(0, 10)},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.x);
        // What was there before, longer than the new texts, leaves nothing behind.
        scrivi_byte_file(blocchi_ssn[c.blocco].file, byte_di("XXXXXXXXXXXXXXXXXXXXXXXXX"));
        ASSERT_TRUE(salva_coordinate(c.blocco, c.x, c.y));
        EXPECT_EQ(byte_del_file(blocchi_ssn[c.blocco].file), byte_di(c.atteso));
        // The print reads back what was typed (a text cut at 10 bytes reads as
        // what is left), when it lies on the form.
        if (std::strlen(c.x) <= 10 && dentro_area_ssn(posizione_da_testi(c.blocco, c.x, c.y))) {
            EXPECT_EQ(posizioni_ssn_salvate()[c.blocco], posizione_da_testi(c.blocco, c.x, c.y));
        }
    }
    // Plain even with protection on and a password key.
    vlr_crypto_set_password("segreta");
    vlr_crypto_set_enabled(1);
    ASSERT_TRUE(salva_coordinate(BLOCCO_ASP, "1", "2"));
    EXPECT_EQ(byte_del_file("coordinate_asp.bin"), byte_di(campi("2", "1")));
}

TEST_F(Coordinate, UnSalvataggioFallitoLasciaIlFileDiPrima) {
    ASSERT_TRUE(salva_coordinate(BLOCCO_DATA, "97", "81"));
    const Byte prima = byte_del_file("coordinate_data.bin");
    for (long riuscite : {0L, 5L, 19L}) {
        vlr_crypto_simula_guasto_scrittura(riuscite);
        EXPECT_FALSE(salva_coordinate(BLOCCO_DATA, "1", "2")) << riuscite;
        vlr_crypto_simula_guasto_scrittura(-1);
        EXPECT_EQ(byte_del_file("coordinate_data.bin"), prima);
        EXPECT_EQ(file_in("."), std::vector<std::string>{"coordinate_data.bin"});
    }
}

TEST_F(Coordinate, LaPosizioneDaiTestiDellaFinestra) {
    struct Caso {
        BloccoSsn blocco;
        const char *x, *y;
        PuntoMm attesa;
    };
    const Caso casi[] = {
        {BLOCCO_TIMBRO, "", "", {138, 75}},   // empty entries print at the defaults
        {BLOCCO_TIMBRO, "131", "", {131, 75}},
        {BLOCCO_ASP, "110", "36", {110, 36}},  // the entries are X and Y whatever the file's order
        {BLOCCO_DATA, " 9 ", "-2", {9, -2}},
    };
    for (const Caso& c : casi) EXPECT_EQ(posizione_da_testi(c.blocco, c.x, c.y), c.attesa) << c.x << "," << c.y;
}

// Only whole millimetres inside the form's area are saved.
TEST_F(Coordinate, SoloMillimetriInteriDentroIlModulo) {
    struct Caso {
        const char *x, *y;
        bool accettata;
    };
    const Caso casi[] = {
        {"130", "65", true},  {"0", "0", true},     {" 12 ", "7", true}, {"200", "275", true},
        {"abc", "65", false}, {"130", "-10", false}, {"-1", "5", false}, {"201", "5", false},
        {"5", "276", false},  {"12,5", "5", false},  {"5", "7.0", false}, {"", "5", false},
        {"5", "", false},     {"1e2", "5", false},   {"+5", "5", false}, {nullptr, "5", false},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(errore_coordinate(c.x, c.y) == nullptr, c.accettata) << (c.x ? c.x : "null") << "," << c.y;
    EXPECT_EQ(millimetri_validi("0042", 200), 42);
    EXPECT_EQ(millimetri_validi("201", 200), std::nullopt);
}

// The test page shows every block: one off the sheet is drawn at its edge,
// named as such, and reported for a warning.
TEST_F(Coordinate, LaPaginaDiProvaMostraOgniCroceAncheFuoriDalFoglio) {
    const double larghezza = 150, altezza = 120;  // millimetres of a small sheet
    const std::string pdf = "prova.pdf";
    cairo_surface_t* superficie = cairo_pdf_surface_create(pdf.c_str(), larghezza * 72 / 25.4, altezza * 72 / 25.4);
    cairo_t* cr = cairo_create(superficie);
    cairo_scale(cr, 72 / 25.4, 72 / 25.4);
    const PosizioniSsn posizioni = {PuntoMm{170, 40}, PuntoMm{30, 30}, PuntoMm{92, 130}, PuntoMm{45, 60}};
    const std::vector<std::string> fuori = disegna_pagina_prova_ssn(cr, posizioni, larghezza, altezza);
    cairo_destroy(cr);
    cairo_surface_destroy(superficie);
    EXPECT_EQ(fuori, (std::vector<std::string>{"Timbro", "Data"}));
    int segnalati = 0;
    std::vector<std::string> nomi;
    for (const ParolaPdf& p : parole_pdf(pdf)) {
        segnalati += p.testo == "FUORI";
        nomi.push_back(p.testo);
        // Every name and figure on the sheet (the caption at the foot is not a mark).
        if (p.y_min > (altezza - 13) * 72 / 25.4) continue;
        EXPECT_GE(p.x_min, 0) << p.testo;
        EXPECT_LE(p.x_max, larghezza * 72 / 25.4 + 0.5) << p.testo;
        EXPECT_LE(p.y_max, altezza * 72 / 25.4 + 0.5) << p.testo;
    }
    EXPECT_EQ(segnalati, 2);
    for (const char* nome : {"Timbro", "Testo", "Data", "Asp", "Codice"})
        EXPECT_NE(std::find(nomi.begin(), nomi.end(), nome), nomi.end()) << nome;
}

}  // namespace
