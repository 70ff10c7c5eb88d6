// The four form buttons as one choice: what pressing one decides, from the
// buttons' states alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "composer/core/prescrizione.h"
#include "composer/core/pulsanti_forma.h"

namespace {

constexpr PulsantiForma NESSUNO{};

PulsantiForma accesi(std::initializer_list<Forma> forme)
{
    PulsantiForma p{};
    for (Forma f : forme) p[indice(f)] = true;
    return p;
}

struct Caso {
    const char* nome;
    Forma premuto;
    PulsantiForma accesi;  // after the toggle
    std::optional<Forma> forma;
    Forma selezionata;
    PulsantiForma spegni;
    bool spegni_inalatoria, accendi_orale;
    std::optional<bool> capsule_sensibile;
    bool fuoco_ricerca;
    bool riaccendi = false;
};

TEST(PulsantiForma, PremereUnaFormaSpegneLeAltreEDecideViaCapsuleEFuoco)
{
    using enum Forma;
    const Caso casi[] = {
        // A button coming on while another was on: the other goes off, its
        // switching off gives the focus to the search.
        {"cartine dopo l'olio", cartine, accesi({cartine, olio}), cartine, cartine, accesi({olio}), false, false, true, true},
        {"olio dopo le cartine", olio, accesi({olio, cartine}), olio, olio, accesi({cartine}), true, true, false, true},
        {"capsule dopo l'olio", capsule, accesi({capsule, olio}), capsule, capsule, accesi({olio}), true, false, true, true},
        {"apribili dopo le capsule", apribili, accesi({apribili, capsule}), apribili, apribili, accesi({capsule}), false,
         false, true, true},
        // None was on: nothing goes off and the focus stays where it is.
        {"olio da solo", olio, accesi({olio}), olio, olio, NESSUNO, true, true, false, false},
        {"apribili da solo", apribili, accesi({apribili}), apribili, apribili, NESSUNO, false, false, true, false},
        // The last button on switched off by hand: a prescription needs a
        // form, so it goes on again and its flag stands.
        {"cartine spente", cartine, NESSUNO, std::nullopt, cartine, NESSUNO, false, false, std::nullopt, false, true},
        {"olio spento", olio, NESSUNO, std::nullopt, olio, NESSUNO, false, false, std::nullopt, false, true},
        {"capsule spente", capsule, NESSUNO, std::nullopt, capsule, NESSUNO, false, false, std::nullopt, false, true},
        {"apribili spente", apribili, NESSUNO, std::nullopt, apribili, NESSUNO, false, false, std::nullopt, false, true},
        // Switched off while another is on (the other's handler runs it): no refusal.
        {"olio spento con le cartine", olio, accesi({cartine}), std::nullopt, cartine, NESSUNO, false, false, std::nullopt,
         true},
    };
    for (const Caso& c : casi) {
        const EsitoForma e = premi_forma(c.premuto, c.accesi);
        EXPECT_EQ(e.forma, c.forma) << c.nome;
        EXPECT_EQ(e.selezionata, c.selezionata) << c.nome;
        EXPECT_EQ(e.spegni, c.spegni) << c.nome;
        EXPECT_EQ(e.spegni_inalatoria, c.spegni_inalatoria) << c.nome;
        EXPECT_EQ(e.accendi_orale, c.accendi_orale) << c.nome;
        EXPECT_EQ(e.capsule_sensibile, c.capsule_sensibile) << c.nome;
        EXPECT_EQ(e.fuoco_ricerca, c.fuoco_ricerca) << c.nome;
        EXPECT_EQ(e.riaccendi, c.riaccendi) << c.nome;
    }
}

TEST(PulsantiForma, LoStatoPrendeIlNomeDellaFormaESoloUnFlag)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    azzera_sessione_prescrizione();
    scrivi_forma(s, premi_forma(Forma::capsule, accesi({Forma::capsule, Forma::olio})));
    EXPECT_EQ(s.ricetta.forma_farmaceutica, std::optional<std::string>("Capsule decarbossilate"));
    EXPECT_STREQ(s.Global_ff, "Capsule decarbossilate");
    EXPECT_EQ(std::make_tuple(s.Sel_Cartine(), s.Sel_Olio(), s.Sel_Capsule(), s.Sel_Apribili()),
              std::make_tuple(false, false, true, false));

    // Switching the last one off changes nothing: the texts and the flag stay.
    scrivi_forma(s, premi_forma(Forma::capsule, NESSUNO));
    EXPECT_EQ(s.ricetta.forma_farmaceutica, std::optional<std::string>("Capsule decarbossilate"));
    EXPECT_STREQ(s.Global_ff, "Capsule decarbossilate");
    EXPECT_EQ(std::make_tuple(s.Sel_Cartine(), s.Sel_Olio(), s.Sel_Capsule(), s.Sel_Apribili()),
              std::make_tuple(false, false, true, false));
    azzera_sessione_prescrizione();
}

}  // namespace
