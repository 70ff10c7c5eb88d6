// Printing the prescription writes the quantities of a solid form back with
// decimal commas (the composer shows them so from then on); the other forms
// keep them as typed.
#include <gtest/gtest.h>

#include "composer/core/prescrizione.h"
#include "composer/core/quantita.h"

namespace {

TEST(VirgoleDiStampa, SoloCartineECapsuleRiscrivonoLeQuantitaConLaVirgola) {
    struct Caso {
        const char* nome;
        int cartine, capsule, apribili, olio;
        const char* quantita;
        const char* posologia;
    } casi[] = {
        {"cartine", 1, 0, 0, 0, "1,5", "0,25"},
        {"capsule", 0, 1, 0, 0, "1,5", "0,25"},
        {"capsule apribili", 0, 0, 1, 0, "1.5", "0.25"},
        {"olio", 0, 0, 0, 1, "1.5", "0.25"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        azzera_sessione_prescrizione();
        SessionePrescrizione& s = sessione_prescrizione_scrivibile();
        s.Sel_Cartine = c.cartine;
        s.Sel_Capsule = c.capsule;
        s.Sel_Apribili = c.apribili;
        s.Sel_Olio = c.olio;
        s.ricetta.quantita_cn = "1.5";
        s.ricetta.posologia_quantita = "0.25";
        virgole_decimali_forma_solida();
        EXPECT_EQ(s.ricetta.quantita_cn, c.quantita);
        EXPECT_EQ(s.ricetta.posologia_quantita, c.posologia);
    }
    // A quantity not typed yet stays absent, not an empty text.
    azzera_sessione_prescrizione();
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    s.Sel_Olio = 0;
    s.Sel_Cartine = 1;
    s.ricetta.quantita_cn = "2.5";
    virgole_decimali_forma_solida();
    EXPECT_EQ(s.ricetta.quantita_cn, "2,5");
    EXPECT_FALSE(s.ricetta.posologia_quantita.has_value());
    azzera_sessione_prescrizione();
}

}  // namespace
