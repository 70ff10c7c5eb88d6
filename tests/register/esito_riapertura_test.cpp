// What a reopened record puts in the composer, for each form and for the
// records the browser may show (edited, incomplete, of a patient gone).
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "register/core/esito_riapertura.h"

namespace {

// "%.2f" follows the locale; the tests run under C and Italian.
std::string con_punto(std::string s) {
    for (char& c : s)
        if (c == ',') c = '.';
    return s;
}

RegistrazioneRiaperta registrazione(const char* forma, const char* eccipiente, const char* somministra,
                                    const char* totale, const char* metodo = "Nessuno") {
    RegistrazioneRiaperta r;
    r.tipo = "Bedrocan";
    r.eccipiente = eccipiente;
    r.somministra = somministra;
    r.forma = forma;
    r.quantita = totale;
    r.via = "orale";
    r.metodo = metodo;
    r.data_prima = "02/03/25";
    r.pazienti = 3;
    r.posizione_paziente = 1;
    r.codice_paziente = "RSSMRA";
    return r;
}

std::vector<int> bottoni(const SessionePrescrizione& s) {
    return {s.Sel_Cartine(), s.Sel_Apribili(), s.Sel_Capsule(), s.Sel_Olio()};
}

}  // namespace

TEST(EsitoRiapertura, OgniFormaNelComposer) {
    struct Caso {
        const char* nome;
        RegistrazioneRiaperta r;
        const char* bottone;                   // null: no form button
        std::vector<int> flag;                 // Sel_Cartine, Sel_Apribili, Sel_Capsule, Sel_Olio
        int via_orale;                         // starts at 0
        std::optional<std::string> quantita_cn;  // after the form's part
        std::string quantita_eccipiente, nome_eccipiente, dose, frequenza;
        std::optional<std::string> metodo;     // starts absent: only the oil sets it
        bool anteprima;
    } casi[] = {
        {"cartine", registrazione("Cartine", "Nessuno - Unita posologiche 30", "1 cartina 2 volte al giorno", "15"),
         "check_cartine", {1, 0, 0, 0}, 0, "0.50", "30", "Nessuno", "1", "2", std::nullopt, true},  // 15 g in 30
        {"apribili",
         registrazione("Capsule apribili", "Nessuno - Unita posologiche 20", "2 capsule 1 volta al giorno", "10"),
         "check_apribili", {0, 1, 0, 0}, 1, "0.50", "20", "Nessuno", "2", "1", std::nullopt, true},  // 10 g in 20
        {"capsule",
         registrazione("Capsule decarbossilate", "Olio di oliva - Unita posologiche 60", "1 capsula 2 volte al giorno",
                       "6"),
         "check_capsule", {0, 0, 1, 0}, 1, "0.10", "qb", "Olio di oliva", "1", "2", std::nullopt, true},  // 6 g in 60
        {"olio",
         registrazione("Estratto oleoso", "Olio di oliva ml 10,5", "10 gocce 3 volte al giorno", "5", "Metodo A"),
         "check_olio", {0, 0, 0, 1}, 1, "5", "10,5", "Olio di oliva", "10", "3", "Metodo A", true},
        // A form text the program does not know: the buttons stay as they were.
        {"sconosciuta", registrazione("Sciroppo", "Nessuno - Unita posologiche 30", "1 cucchiaio", "15"), nullptr,
         {0, 0, 0, 1}, 0, "15", "30", "Nessuno", "1", "", std::nullopt, false},
        // Empty entries: no unit count, so no amount per unit either.
        {"vuoti", registrazione("Cartine", "", "", ""), "check_cartine", {1, 0, 0, 0}, 0, "", "", "", "", "",
         std::nullopt, true},
        // An excipient text without the save's marker (edited in the browser):
        // all name, its digits the quantity.
        {"senza segno", registrazione("Estratto oleoso", "Olio 2 di oliva", "5 gocce", "3"), "check_olio",
         {0, 0, 0, 1}, 1, "3", "2", "Olio 2 di oliva", "5", "", "Nessuno", true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const EsitoRiapertura e = esito_riapertura(c.r);
        ASSERT_TRUE(e.riapri);
        EXPECT_EQ(e.messaggio, nullptr);
        EXPECT_STREQ(e.bottone_forma, c.bottone);
        EXPECT_EQ(e.metodo_in_combo, c.metodo.has_value());

        SessionePrescrizione s;
        s.Via_Orale = 0;
        riapri_nella_sessione(e, s);
        EXPECT_EQ(s.ricetta.quantita_cn, c.r.quantita);  // the total, until the form's part
        EXPECT_EQ(s.Salva_prescrizione, 1);
        EXPECT_STREQ(s.Global_ff, c.r.forma.c_str());
        EXPECT_EQ(s.ricetta.forma_farmaceutica, c.r.forma);
        EXPECT_STREQ(s.Global_tipo, "Bedrocan");
        EXPECT_EQ(s.ricetta.nome_can, "Bedrocan");
        EXPECT_STREQ(s.Global_ecp, c.nome_eccipiente.c_str());
        EXPECT_STREQ(s.BUFFER_ECCIPIENTE, c.nome_eccipiente.c_str());
        EXPECT_EQ(s.ricetta.eccipiente, c.nome_eccipiente);
        EXPECT_EQ(s.ricetta.posologia_quantita, c.dose);
        EXPECT_EQ(s.ricetta.posologia_frequenza, c.frequenza);
        EXPECT_STREQ(s.DATA_PRIMA_PRESCRIZIONE, "02/03/25");
        EXPECT_STREQ(s.piano.codice_paziente, "RSSMRA");

        metodo_nella_sessione(e, s);
        EXPECT_EQ(s.ricetta.metodo, c.metodo);
        forma_nella_sessione(e, s);
        EXPECT_EQ(bottoni(s), c.flag);
        EXPECT_EQ(s.Via_Orale, c.via_orale);
        ASSERT_TRUE(s.ricetta.quantita_cn.has_value());
        EXPECT_EQ(con_punto(*s.ricetta.quantita_cn), c.quantita_cn);
        EXPECT_EQ(s.ricetta.quantita_eccipiente, c.quantita_eccipiente);

        // The preview's amount: per unit for the unit forms, the total for oil extracts.
        const DatiRiapertura d = dati_anteprima_riapertura(e, "Dolore", 4);
        EXPECT_EQ(con_punto(d.quantita), c.anteprima ? *c.quantita_cn : "");
        const std::string anteprima = anteprima_riapertura(d);
        EXPECT_EQ(anteprima.empty(), !c.anteprima);
        if (c.anteprima) {
            EXPECT_NE(anteprima.find("Dolore"), std::string::npos) << anteprima;
        }
    }
}

TEST(EsitoRiapertura, IlPazienteIlComposerApertoELArchivio) {
    // The record's patient no longer in the archive: no code, no label, and
    // the plan's patient code is not written.
    RegistrazioneRiaperta r = registrazione("Cartine", "Nessuno - Unita posologiche 30", "1 cartina", "15");
    r.posizione_paziente = -1;
    r.codice_paziente.clear();
    EsitoRiapertura e = esito_riapertura(r);
    EXPECT_EQ(e.posizione_paziente, -1);
    EXPECT_EQ(e.etichetta_codice, "");
    SessionePrescrizione s;
    std::strcpy(s.piano.codice_paziente, "ALTRO");
    riapri_nella_sessione(e, s);
    EXPECT_STREQ(s.piano.codice_paziente, "ALTRO");
    EXPECT_EQ(diagnostica_riapertura(dati_anteprima_riapertura(e, "", 1), e.totale, e.posizione_paziente >= 0),
              "Riapertura: forma Cartine, totale 15, unita 30, paziente non trovato\n");

    r = registrazione("Cartine", "Nessuno - Unita posologiche 30", "1 cartina", "15");
    e = esito_riapertura(r);
    EXPECT_EQ(e.posizione_paziente, 1);
    EXPECT_EQ(e.etichetta_codice, "Codice paziente: RSSMRA");
    EXPECT_EQ(e.messaggio, nullptr);

    // An open (iconified) composer is said so, and used as it is.
    r.composer_aperto = true;
    e = esito_riapertura(r);
    ASSERT_NE(e.messaggio, nullptr);
    EXPECT_STREQ(e.messaggio, "Prescrizione è iconizzato");
    EXPECT_TRUE(e.riapri);

    // No patient archive, or a count no archive can have: nothing happens.
    for (const int pazienti : {0, -1, 100001}) {
        r.pazienti = pazienti;
        EXPECT_FALSE(esito_riapertura(r).riapri) << pazienti;
        EXPECT_FALSE(pazienti_per_riapertura(pazienti)) << pazienti;
    }
    r.pazienti = 100000;
    EXPECT_TRUE(esito_riapertura(r).riapri);
}
