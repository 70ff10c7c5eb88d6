#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "composer/core/convertitore.h"
#include "composer/core/numeri.h"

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

}  // namespace

TEST(Convertitore, ValoriDiAperturaEDiPulisci)
{
    // The values the window opens with (and "Pulisci" puts back) convert as
    // the defaults always did: 100 mg/ml is 108.696 mg/g, 3.88 mg per drop.
    auto valore = [](const char* entry) {
        for (const ValoreIniziale& v : VALORI_CONVERTITORE)
            if (std::string(v.entry) == entry) return std::string(v.testo);
        return std::string("(manca)");
    };
    const float densita = static_cast<float>(numero_da_testo(valore("entry1").c_str()));
    const float gocce = static_cast<float>(numero_da_testo(valore("entry4").c_str()));
    const auto mg_per_grammo = converti_concentrazione(100.0f, densita, false);
    ASSERT_TRUE(mg_per_grammo);
    EXPECT_EQ(testo_risultato(*mg_per_grammo, "%5.3f"), "108.696");
    const auto goccia = thc_per_goccia(*mg_per_grammo, gocce);
    ASSERT_TRUE(goccia);
    EXPECT_EQ(testo_risultato(*goccia, "%3.2f"), "3.88");
    // One decimal separator for everything the window writes: the results'.
    const char separatore = testo_risultato(0.5f, "%3.2f").find('.') != std::string::npos ? '.' : ',';
    for (const ValoreIniziale& v : VALORI_CONVERTITORE)
        EXPECT_EQ(std::string(v.testo).find(separatore == '.' ? ',' : '.'), std::string::npos) << v.entry;
    for (const char* entry : {"entry1", "entry2", "entry3", "entry4", "entry5", "entry6"})
        EXPECT_NE(valore(entry), "(manca)") << entry;
}
