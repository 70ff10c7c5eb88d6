// The page switch's computations: the reason of the ticked statement, the
// validity word and days, and the dose texts of the pilot form.
#include "plan/core/pagine_piano.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Each case sets exactly the three reason flags and expects motivo_da_impiego to return one fixed
// text; with all three ticked the neuropathic text is expected, so it wins over the other two, and
// with none ticked the result is the empty string.
TEST(MotivoDelPiano, IlPuntoTiccatoOppureNiente) {
    struct Caso {
        int cronico, spasticita, neuropatico;
        const char* atteso;
    };
    const Caso casi[] = {
        {1, 0, 0, "\n Riduzione del dolore cronico refrattario\nalle terapie farmacologiche convenzionali"},
        {0, 1, 0, "\n Riduzione del dolore associato a spasticità refrattaria\n ad altri trattameti NRS ≥ 5"},
        {0, 0, 1, "\n Riduzione del dolore neuropatico NRS ≥ 5"},
        // Nothing ticked: no reason at all, never the one of the previous patient.
        {0, 0, 0, ""},
        {1, 1, 1, "\n Riduzione del dolore neuropatico NRS ≥ 5"},
    };
    for (const Caso& c : casi) {
        FlagPiano f;
        f.Rid_Dolore_Cronico = c.cronico;
        f.Rid_Dolore_Spasticita = c.spasticita;
        f.Rid_Dolore_Neuropatico = c.neuropatico;
        // The three flags are streamed on failure, so a broken case reads as its combination, for
        // example 011.
        EXPECT_STREQ(motivo_da_impiego(f), c.atteso) << c.cronico << c.spasticita << c.neuropatico;
    }
}

// Only 1, 3, 4 and 6 months yield a word; 0, 7, 8 and -1 yield no value. Each word is then fed
// back to giorni_da_parola, which gives 30 days a month, so Quattro gives 120.
TEST(DurataDelPiano, ParolaEGiorni) {
    struct Caso {
        int mesi;
        const char* parola;  // null: no word, the old one stays
        const char* giorni;
    };
    const Caso casi[] = {{1, "Uno", "30"}, {3, "Tre", "90"}, {4, "Quattro", "120"}, {6, "Sei", "180"},
                         {0, nullptr, nullptr}, {7, nullptr, nullptr}, {8, nullptr, nullptr}, {-1, nullptr, nullptr}};
    for (const Caso& c : casi) {
        const auto parola = parola_validita(c.mesi);
        // ASSERT stops the test on a presence mismatch, so the dereference below never meets an
        // empty optional.
        ASSERT_EQ(parola.has_value(), c.parola != nullptr) << c.mesi;
        if (!parola) continue;
        EXPECT_EQ(*parola, c.parola);
        EXPECT_EQ(giorni_da_parola(parola->c_str()), std::optional<std::string>(c.giorni)) << c.mesi;
    }
    // The word list of giorni_da_parola is wider than parola_validita's: five has no month case
    // above but still gives 150.
    EXPECT_EQ(giorni_da_parola("cinque"), std::optional<std::string>("150"));
    // Case is ignored, but no spaces are trimmed ("Tre " fails), and digits, an empty string and
    // null give no value.
    EXPECT_EQ(giorni_da_parola("QUATTRO"), std::optional<std::string>("120"));
    for (const char* altro : std::initializer_list<const char*>{"", "3", "Sette", "Tre ", nullptr}) EXPECT_FALSE(giorni_da_parola(altro)) << (altro ? altro : "null");
}

// For units, the daily dose is units × grams per unit × frequency, so 2 × 0,1 × 3 = 0,60, and each
// intake is units × grams, 0,20. A "0,2+0,1" quantity is summed to 0,30. For oil the drops are
// multiplied (5 × 3 = 15), while the mg figure is printed as given, and one drop reads "goccia".
TEST(DosiDelProgettoPilota, OlioCartineCapsule) {
    struct Caso {
        const char* nome;
        DatiDose d;
        const char* dose_die;
        const char* modalita;
    };
    const Caso casi[] = {
        {"olio 5 gocce 3 volte", {"5", "3", "1", "Estratto oleoso", 53.57f}, "15,00 gocce = 53,57 mg",
         "Somministra 5 gocce 3 volte al giorno"},
        {"olio 1 goccia 1 volta", {"1", "1", "1", "Estratto oleoso", 3.5f}, "1,00 goccia = 3,50 mg",
         "Somministra 1 goccia 1 volta al giorno"},
        {"cartine 0,5 g due volte", {"1", "2", "0,5", "Cartine", 0}, "g 1,00", "Somministra g 0,50 2 volte al giorno"},
        // The daily dose counts the whole frequency, as the way of taking it says.
        {"cartine 0,5 g 1,5 volte", {"1", "1,5", "0,5", "Cartine", 0}, "g 0,75",
         "Somministra g 0,50 1,5 volte al giorno"},
        {"capsule due da 0,1 g tre volte", {"2", "3", "0,1", "Capsule decarbossilate", 0}, "g 0,60",
         "Somministra g 0,20 3 volte al giorno"},
        {"apribili, due parti di grammi", {"1", "2", "0,2+0,1", "Capsule apribili", 0}, "g 0,60",
         "Somministra g 0,30 2 volte al giorno"},
        // No grams per unit yet: 0, visible and editable.
        {"cartine senza quantità", {"1", "2", nullptr, "Cartine", 0}, "g 0,00", "Somministra g 0,00 2 volte al giorno"},
    };
    // The decimal comma of the page, whatever the session's locale.
    for (const char* locale : {"C", "it_IT.UTF-8"}) {
        // A locale that is not installed is skipped; in both locales the texts must keep the
        // decimal comma.
        if (!std::setlocale(LC_ALL, locale)) continue;
        for (const Caso& c : casi) {
            const TestiDose t = testi_dose(c.d);
            EXPECT_EQ(t.dose_die, c.dose_die) << c.nome << " " << locale;
            EXPECT_EQ(t.modalita, c.modalita) << c.nome << " " << locale;
        }
    }
    // The C locale is restored so the following tests do not run under the Italian one.
    std::setlocale(LC_ALL, "C");
}

// The match is exact: lowercase "cartine", the oil form, an empty string and null are all not
// unit-dose forms.
TEST(DosiDelProgettoPilota, FormeAUnita) {
    for (const char* f : {"Cartine", "Capsule decarbossilate", "Capsule apribili"}) EXPECT_TRUE(forma_a_dose_unitaria(f)) << f;
    for (const char* f : std::initializer_list<const char*>{"Estratto oleoso", "", "cartine", nullptr}) EXPECT_FALSE(forma_a_dose_unitaria(f)) << (f ? f : "null");
}

}  // namespace
