#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "composer/core/convertitore.h"
#include "composer/core/numeri.h"
#include "composer/core/totali.h"

namespace {

// What the calculator shows for a typed concentration and density.
std::string concentrazione(const char* x, const char* densita, bool da_grammo_a_ml)
{
    auto y = converti_concentrazione(numero_da_testo(x), numero_da_testo(densita), da_grammo_a_ml);
    return y ? testo_risultato(*y, "%5.3f") : "(nessuno)";
}

std::string goccia(const char* mg, const char* gocce)
{
    auto v = thc_per_goccia(numero_da_testo(mg), numero_da_testo(gocce));
    return v ? testo_risultato(*v, "%3.2f") : "(nessuno)";
}

TEST(Convertitore, ConversioniNeiDueVersi)
{
    struct {
        const char* x;
        const char* densita;
        bool da_grammo_a_ml;
        const char* atteso;
    } casi[] = {
        {"100", "0,92", false, "108.696"},
        {"100", "0,92", true, "92.000"},
        {"100", "0.92", false, "108.696"},
        {" ", "0,92", false, "0.000"},
        {" ", "0,92", true, "0.000"},
        {"100", "0", false, "(nessuno)"},
        {"100", "", false, "(nessuno)"},
        {"100", "0", true, "0.000"},
        {"25,5", "1", false, "25.500"},
        {"9999999999", "0,0001", true, "1000000.000"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.x) + " / " + c.densita + (c.da_grammo_a_ml ? " g→ml" : " ml→g"));
        EXPECT_EQ(concentrazione(c.x, c.densita, c.da_grammo_a_ml), c.atteso);
    }
}

TEST(Convertitore, ThcPerGoccia)
{
    EXPECT_EQ(goccia("108.696", "28"), "3.88");
    EXPECT_EQ(goccia("92.000", "28"), "3.29");
    EXPECT_EQ(goccia("108.696", "30"), "3.62");
    EXPECT_EQ(goccia("0.000", "28"), "0.00");
    EXPECT_EQ(goccia("108.696", "0"), "(nessuno)");
    EXPECT_EQ(goccia("108.696", "abc"), "(nessuno)");
}

// The results carry a full stop in every locale, and the calculator reads
// its own results back (entry5 feeds the drop).
TEST(Convertitore, RisultatiConIlPuntoInOgniLocale)
{
    const char* locali[] = {"C", "it_IT.UTF-8"};
    for (const char* locale : locali) {
        if (!std::setlocale(LC_ALL, locale)) continue;
        SCOPED_TRACE(locale);
        EXPECT_EQ(testo_risultato(108.69565f, "%5.3f"), "108.696");
        EXPECT_EQ(testo_risultato(3.8820f, "%3.2f"), "3.88");
        EXPECT_EQ(testo_risultato(0.0f, "%5.3f"), "0.000");
        EXPECT_EQ(testo_risultato(-1.5f, "%3.2f"), "-1.50");
        EXPECT_FLOAT_EQ(numero_da_testo(testo_risultato(108.69565f, "%5.3f").c_str()), 108.696f);
    }
    std::setlocale(LC_ALL, "C");
}

TEST(Convertitore, IlPiuGrandeRisultatoNonVieneTagliato)
{
    const std::string testo = testo_risultato(3.4e38f, "%5.3f");
    EXPECT_EQ(testo.size(), 43u);
    EXPECT_EQ(testo.substr(testo.size() - 4), ".000");
}

// "Mg di THC in 1g" is the milligrams in one gram of oil in both
// directions, and the drop is that over the drops per gram: from mg/g to
// mg/ml the typed 100, not the converted 92, and 100 / 28 = 3,57.
TEST(Convertitore, LaGocciaVieneDaiMgPerGrammo)
{
    struct Caso {
        const char *densita, *concentrazione, *gocce;
        bool da_grammo_a_ml;
        const char *convertito, *mg_per_grammo, *per_goccia;
    } casi[] = {
        {"0,92", "100", "28", true, "92.000", "100.000", "3.57"},
        {"0,92", "100", "28", false, "108.696", "108.696", "3.88"},
        {"0.92", "100", "30", true, "92.000", "100.000", "3.33"},
        {"1", "25,5", "28", false, "25.500", "25.500", "0.91"},
        {"0,92", " ", "28", true, "0.000", "0.000", "0.00"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.concentrazione) + (c.da_grammo_a_ml ? " g→ml" : " ml→g"));
        const EsitoConvertitore e = converti_e_goccia(c.densita, c.concentrazione, c.gocce, c.da_grammo_a_ml);
        ASSERT_EQ(e.errore, nullptr) << e.errore;
        EXPECT_EQ(e.convertito, c.convertito);
        EXPECT_EQ(e.mg_per_grammo, c.mg_per_grammo);
        EXPECT_EQ(e.per_goccia, c.per_goccia);
    }
    // The calculator starts from the composer's own drops figure and density.
    EXPECT_EQ(numero_da_testo(VALORI_CONVERTITORE[3].testo), GOCCE_PER_GRAMMO);
    EXPECT_FLOAT_EQ(numero_da_testo(VALORI_CONVERTITORE[0].testo), DENSITA_OLIO);
}

// A density of letters or zero, drops per gram of letters or zero: a message
// and no result at all.
TEST(Convertitore, ValoriImpossibiliDannoUnMessaggioENessunRisultato)
{
    struct Caso {
        const char *densita, *concentrazione, *gocce;
    } casi[] = {
        {"abc", "100", "28"}, {"0", "100", "28"}, {"", "100", "28"},   {"0,92", "100", "0"},
        {"0,92", "100", "x"}, {"0,92", "1a", "28"}, {"-1", "100", "28"}, {"0,92", "100", "1.000,5"},
    };
    for (const auto& c : casi) {
        for (bool verso : {true, false}) {
            const EsitoConvertitore e = converti_e_goccia(c.densita, c.concentrazione, c.gocce, verso);
            EXPECT_NE(e.errore, nullptr) << c.densita << " " << c.concentrazione << " " << c.gocce;
            EXPECT_TRUE(e.convertito.empty() && e.mg_per_grammo.empty() && e.per_goccia.empty());
        }
    }
    EXPECT_NE(solo_goccia("100", "0").errore, nullptr);
    EXPECT_NE(solo_goccia("abc", "28").errore, nullptr);
    EXPECT_EQ(solo_goccia("100", "28").per_goccia, "3.57");
}

}  // namespace
