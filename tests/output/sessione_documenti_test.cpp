// What the documents take from the composer's session: the substance lines of
// the SSN and non-SSN prescriptions, and the decimal commas that printing the
// prescription of a solid form writes back (the composer shows them so from
// then on; the other forms keep the quantities as typed).
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "composer/core/prescrizione.h"
#include "composer/core/quantita.h"

namespace {

TEST(VirgoleDiStampa, SoloCartineECapsuleRiscrivonoLeQuantitaConLaVirgola) {
    struct Caso {
        const char* nome;
        Forma forma;
        const char* quantita;
        const char* posologia;
    } casi[] = {
        {"cartine", Forma::cartine, "1,5", "0,25"},
        {"capsule", Forma::capsule, "1,5", "0,25"},
        {"capsule apribili", Forma::apribili, "1.5", "0.25"},
        {"olio", Forma::olio, "1.5", "0.25"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        azzera_sessione_prescrizione();
        SessionePrescrizione& s = sessione_prescrizione_scrivibile();
        s.forma_selezionata = c.forma;
        s.ricetta.quantita_cn = "1.5";
        s.ricetta.posologia_quantita = "0.25";
        virgole_decimali_forma_solida();
        EXPECT_EQ(s.ricetta.quantita_cn, c.quantita);
        EXPECT_EQ(s.ricetta.posologia_quantita, c.posologia);
    }
    // A quantity not typed yet stays absent, not an empty text.
    azzera_sessione_prescrizione();
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    s.forma_selezionata = Forma::cartine;
    s.ricetta.quantita_cn = "2.5";
    virgole_decimali_forma_solida();
    EXPECT_EQ(s.ricetta.quantita_cn, "2,5");
    EXPECT_FALSE(s.ricetta.posologia_quantita.has_value());
    azzera_sessione_prescrizione();
}

TEST(SostanzeDeiDocumenti, LeRigheDelleSostanzeDallaSessione) {
    const std::string lungo(200, 'a');
    struct Caso {
        const char* nome;
        int registrate;
        const char* nome_can;
        const char* quantita_cn;
        std::string attese;
    } casi[] = {
        {"due sostanze registrate", 2, "ignorato", "0", "FM2 g 0,5\ne FM19 g 1"},
        {"una sostanza registrata", 1, "ignorato", "0", "FM2 g 0,5"},
        {"nessuna registrata: il nome e i grammi scritti", 0, "Bedrocan", "1,5", "Bedrocan g 1,5"},
        {"nessuna registrata e nulla scritto", 0, nullptr, nullptr, " g "},
        // 200 + " g " + 200 bytes: cut to the 359 bytes the forms always held.
        {"testo troppo lungo", 0, lungo.c_str(), lungo.c_str(), (lungo + " g " + lungo).substr(0, 359)},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        azzera_sessione_prescrizione();
        SessionePrescrizione& s = sessione_prescrizione_scrivibile();
        s.Ricetta_sostanze_count = c.registrate;
        std::snprintf(s.Ricetta_sostanze_nome[0], LARGHEZZA_NOME, "FM2");
        std::snprintf(s.Ricetta_sostanze_quantita[0], LARGHEZZA_NOME, "0,5");
        std::snprintf(s.Ricetta_sostanze_nome[1], LARGHEZZA_NOME, "FM19");
        std::snprintf(s.Ricetta_sostanze_quantita[1], LARGHEZZA_NOME, "1");
        if (c.nome_can) s.ricetta.nome_can = c.nome_can;
        if (c.quantita_cn) s.ricetta.quantita_cn = c.quantita_cn;
        EXPECT_EQ(sostanze_con_quantita_ssn(sessione_prescrizione()), c.attese);
        // Reading them leaves the session as it was.
        EXPECT_STREQ(s.Ricetta_sostanze_stampa_ssn, "");
    }
    // A cut never splits a character.
    azzera_sessione_prescrizione();
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    std::string accentate;
    for (int i = 0; i < 200; ++i) accentate += "è";
    s.ricetta.nome_can = accentate;
    const std::string tagliato = sostanze_con_quantita_ssn(sessione_prescrizione());
    EXPECT_LE(tagliato.size(), 359u);
    EXPECT_GE(tagliato.size(), 358u);
    EXPECT_TRUE(g_utf8_validate(tagliato.c_str(), -1, nullptr));
    azzera_sessione_prescrizione();
}

}  // namespace
