#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "composer/core/numeri.h"

namespace {

struct Caso {
    const char* testo;
    double atteso;
};

const Caso casi[] = {
    {"1,5", 1.5},
    {" 2.25 g", 2.25},
    {"", 0},
    {"   ", 0},
    {"abc", 0},
    {"g 5", 0},
    {"-3", -3},
    {"+4", 4},
    {"- 3", 0},
    {"1.2.3", 1.2},
    {"1,2,3", 1.2},
    {"0,92", 0.92},
    {"\t0.92\n", 0.92},
    {",5", 0.5},
    {"5,", 5},
    {".", 0},
    {"-", 0},
    {"28", 28},
    {"100 mg/g", 100},
    {"0,5 + 1", 0.5},
    // Only plain decimals: an exponent, hexadecimal, infinity or NaN is not a number here.
    {"1e3", 1},
    {"0x10", 0},
    {"inf", 0},
    {"nan", 0},
    {"1'5", 1},
};

TEST(NumeroDaTesto, LeggeIlNumeroInTesta)
{
    for (const Caso& caso : casi) {
        SCOPED_TRACE(std::string("\"") + caso.testo + "\"");
        EXPECT_DOUBLE_EQ(numero_da_testo(caso.testo), caso.atteso);
    }
}

TEST(NumeroDaTesto, TestoAssenteDaZero) { EXPECT_EQ(numero_da_testo(nullptr), 0); }

// Only the first 59 bytes count: a number beyond them is not seen, and a
// number running across the limit is cut there.
TEST(NumeroDaTesto, ConsideraSoloIPrimi59Caratteri)
{
    EXPECT_EQ(numero_da_testo((std::string(59, ' ') + "7").c_str()), 0);
    EXPECT_EQ(numero_da_testo((std::string(58, ' ') + "7").c_str()), 7);
    EXPECT_EQ(numero_da_testo((std::string(57, ' ') + "123").c_str()), 12);
    EXPECT_DOUBLE_EQ(numero_da_testo(("1," + std::string(70, '5')).c_str()), 1.5555555555555555);
}

// The comma and the full stop mean the same in every locale, and the
// locale's own separator does not stop the number.
TEST(NumeroDaTesto, NonDipendeDalLocale)
{
    const char* locali[] = {"C", "it_IT.UTF-8"};
    for (const char* locale : locali) {
        if (!std::setlocale(LC_ALL, locale)) continue;
        SCOPED_TRACE(locale);
        for (const Caso& caso : casi) EXPECT_DOUBLE_EQ(numero_da_testo(caso.testo), caso.atteso) << caso.testo;
    }
    std::setlocale(LC_ALL, "C");
}

// Every document prints its numbers with the decimal comma, whatever the
// session's locale: a C or English session must not print "mg 17.86".
TEST(NumeriDeiDocumenti, VirgolaDecimaleInOgniLocale)
{
    struct Fisso {
        double valore;
        int decimali;
        const char* atteso;
    } fissi[] = {
        {17.857, 2, "17,86"}, {5, 2, "5,00"}, {0.005, 2, "0,01"}, {1234.5, 1, "1234,5"},
        {3, 0, "3"},          {-1.5, 2, "-1,50"}, {-0.001, 2, "0,00"},
    };
    struct Quantita {
        double valore;
        const char* atteso;
    } quantita[] = {
        {3, "3"}, {0.75, "0,75"}, {0.025, "0,025"}, {0.1 * 3, "0,3"}, {2.0004, "2"}, {0, "0"}, {1500, "1500"},
    };
    struct Scritto {
        const char* testo;
        const char* atteso;
    } scritti[] = {
        {"FM2 g 0.5", "FM2 g 0,5"}, {"0.5 + 1.25", "0,5 + 1,25"}, {"1,5", "1,5"}, {"q.b.", "q.b."},
        {"fine.", "fine."},         {".5", ".5"},                 {"", ""},
    };
    for (const char* locale : {"C", "it_IT.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale)) continue;
        SCOPED_TRACE(locale);
        for (const Fisso& f : fissi) EXPECT_EQ(numero_documento(f.valore, f.decimali), f.atteso) << f.valore;
        for (const Quantita& q : quantita) EXPECT_EQ(quantita_documento(q.valore), q.atteso) << q.valore;
        for (const Scritto& t : scritti) EXPECT_EQ(virgola_decimale(t.testo), t.atteso) << t.testo;
    }
    std::setlocale(LC_ALL, "C");
}

}  // namespace
