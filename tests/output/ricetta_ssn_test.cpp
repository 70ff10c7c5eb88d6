// The texts of the SSN form: the date in the form's boxes, the prescription
// text of each pharmaceutical form with its singular and plural words, and
// the doctor's stamp.
#include "output/core/ricetta_ssn.h"

#include <glib.h>

#include <string>

#include "gtest/gtest.h"
#include "support/timbro_prova.h"

namespace {

// Day, month and the year's last two digits are printed as two digits each, with three spaces
// between the digits of a pair and five between pairs: "13/12/25" gives "1   3     1   2     2
// 5". Slash, hyphen and full stop all separate the parts; surrounding spaces are ignored; the day
// and month may have one or two digits; the year must have two or four.
TEST(DataSsn, IlGiornoIlMeseELAnnoVengonoDallaData) {
    struct Caso {
        const char* data;
        const char* atteso;
    };
    const Caso casi[] = {
        {"13/12/25", "1   3     1   2     2   5"},
        // What the date check writes back: the year's last two digits, not its first.
        {"05/03/2025", "0   5     0   3     2   5"},
        // What a calendar writes: a one-digit day, padded.
        {"5/03/25", "0   5     0   3     2   5"},
        {"5/3/2025", "0   5     0   3     2   5"},
        {" 14/12/26 ", "1   4     1   2     2   6"},
        {"14-12-26", "1   4     1   2     2   6"},
        {"1.1.2030", "0   1     0   1     3   0"},
        // Not a date: nothing is printed rather than boxes of the wrong digits.
        {"", ""},
        {"5/03/2", ""},
        {"5/03/202", ""},
        {"5/03/20255", ""},
        {"123/03/25", ""},
        {"05/003/25", ""},
        {"13/12/25x", ""},
        {"13 12 25", ""},
        {"aa/bb/cc", ""},
        {"13/12", ""},
    };
    for (const Caso& c : casi) EXPECT_EQ(testo_data_ssn(c.data), c.atteso) << '"' << c.data << '"';
}

// Fixed prescription data in which only the form changes; grammi_unita is multiplied by the count
// of each form, so 30 cartine × 1.5 give g 45, 60 capsule give g 90 and 20 apribili give g 30.
DatiRicettaSsn ricetta_di(const char* forma) {
    DatiRicettaSsn d;
    d.forma = forma;
    d.posologia_quantita = "2";
    d.posologia_frequenza = "3";
    d.via = "orale";
    d.metodo = "Romano";
    d.eccipiente = "olio di oliva";
    d.quantita_eccipiente = "qb";
    d.qt_crt = "30";
    d.qt_cps = 60;
    d.qt_apribili = "20";
    d.ecp = "Olio";
    d.qt_ecp = "50";
    d.sostanze = "FM2 g 1,5";
    d.grammi_unita = 1.5;
    d.motivo = "Terapia del dolore cronico";
    return d;
}

TEST(RicettaSsn, IlTestoDiOgniForma) {
    struct Caso {
        const char* forma;
        const char* atteso;
    };
    // Estratto oleoso takes its oil and millilitres from ecp and qt_ecp, and uses "gocce" instead
    // of a count of units.
    const Caso casi[] = {
        {"Cartine",
         "Prepara FM2 g 1,5 per cartina\nn° 30 cartine, in tutto g 45 somministra 2 cartine 3 volte al giorno\nper via "
         "orale validita 30 giorni\nTerapia del dolore cronico"},
        {"Capsule decarbossilate",
         "Prepara FM2 g 1,5 per capsula\nn° 60 capsule decarbossilate, in tutto g 90\nin olio di oliva qb somministra 2 "
         "capsule 3 volte al di per via orale Validita 30 giorni\nTerapia del dolore cronico"},
        {"Capsule apribili",
         "Prepara FM2 g 1,5 per capsula\nn° 20 capsule apribili, in tutto g 30 somministra 2 capsule 3 volte al "
         "giorno\nper via orale validita 30 giorni\nTerapia del dolore cronico"},
        {"Estratto oleoso",
         "Prepara FM2 g 1,5\nin Olio ml 50 metodica Romano\nsomministra 2 gocce 3 volte al giorno\nper via orale "
         "validita 30 giorni\nTerapia del dolore cronico"},
        // The comparison is exact: no text for anything else.
        {"cartine", ""},
        {"", ""},
    };
    // Each form has its own text; the decarbossilate text puts the excipient in the middle and
    // writes "al di" and "Validita".
    for (const Caso& c : casi) EXPECT_EQ(testo_ricetta_ssn(ricetta_di(c.forma)), c.atteso) << c.forma;

    // Typed with full stops, the numbers print with the decimal comma; an
    // excipient amount carries its millilitres.
    DatiRicettaSsn d = ricetta_di("Capsule decarbossilate");
    // Here 60 × 0.1 gives "g 6" and 1.5 prints as "1,5", which takes the singular "capsula"; a
    // bare number such as 100 gets "ml" before it, while "qb" above is printed unchanged.
    d.sostanze = "FM2 g 0.1";
    d.grammi_unita = 0.1;
    d.posologia_quantita = "1.5";
    d.quantita_eccipiente = "100";
    EXPECT_EQ(testo_ricetta_ssn(d), "Prepara FM2 g 0,1 per capsula\nn° 60 capsule decarbossilate, in tutto g 6\nin olio di "
                                    "oliva ml 100 somministra 1,5 capsula 3 volte al di per via orale Validita 30 "
                                    "giorni\nTerapia del dolore cronico");
}

// Only whole numbers from 2 up take the plural: 1,5, 1, 0 and an empty field all give the singular
// word.
TEST(RicettaSsn, SingolareEPluraleDalValoreIntero) {
    struct Caso {
        const char* forma;
        const char* quantita;
        const char* frequenza;
        const char* parola;
    };
    const Caso casi[] = {
        {"Cartine", "1,5", "1", " 1,5 cartina 1 volta "},
        {"Cartine", "2", "2", " 2 cartine 2 volte "},
        {"Capsule apribili", "1", "0", " 1 capsula 0 volta "},
        {"Capsule decarbossilate", "3", "1,5", " 3 capsule 1,5 volta "},
        {"Estratto oleoso", "", "", "somministra  goccia  volta "},
        {"Estratto oleoso", "10", "4", " 10 gocce 4 volte "},
    };
    for (const Caso& c : casi) {
        DatiRicettaSsn d = ricetta_di(c.forma);
        d.posologia_quantita = c.quantita;
        d.posologia_frequenza = c.frequenza;
        EXPECT_NE(testo_ricetta_ssn(d).find(c.parola), std::string::npos) << c.forma << " " << c.quantita;
    }
}

// Leading spaces, carriage returns and newlines are dropped from the note, while its inner newline
// is kept.
TEST(RicettaSsn, LaNotaPerdeISuoiSpaziEACapoIniziali) {
    DatiRicettaSsn d = ricetta_di("Cartine");
    d.motivo = " \r\n  Dolore neuropatico\nsecondo rigo";
    const std::string t = testo_ricetta_ssn(d);
    EXPECT_EQ(t.substr(t.rfind("giorni\n")), "giorni\nDolore neuropatico\nsecondo rigo");
}

// 800 two-byte characters make 1600 bytes of substance text; the result is cut to 1398 or 1399
// bytes, whichever falls between two characters, and must remain valid UTF-8.
TEST(RicettaSsn, UnTestoTroppoLungoSiFermaTraDueCaratteri) {
    DatiRicettaSsn d = ricetta_di("Cartine");
    d.sostanze.clear();
    for (int i = 0; i < 800; ++i) d.sostanze += "è";  // two bytes each
    const std::string t = testo_ricetta_ssn(d);
    EXPECT_LE(t.size(), 1399u);
    EXPECT_GE(t.size(), 1398u);
    EXPECT_TRUE(g_utf8_validate(t.c_str(), static_cast<gssize>(t.size()), nullptr));
}

TEST(RicettaSsn, IlTimbroDelMedico) {
    DatiRicettaSsn d;
    timbro_di_prova(d);
    // The stamp indents every line by five spaces and prints postal code, city and province as
    // "CAP   city (PR)", then the code and phone after "COD." and "Tl.".
    EXPECT_EQ(testo_timbro_ssn(d), "     Dott. Anna Verdi\n     Via Dante 3\n     40100   Bologna (BO)\n     COD.ENP77 Tl.051123456");
    // Empty data still prints the fixed words, spaces and parentheses of the stamp.
    EXPECT_EQ(testo_timbro_ssn(DatiRicettaSsn{}), "     Dott.  \n     \n         ()\n     COD. Tl.");
}

}  // namespace
