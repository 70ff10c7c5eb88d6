// The posology, frequency, method and capsule-count controls, the totals and
// the daily dose, from the shared state.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/testo.h"
#include "composer/core/posologia.h"
#include "composer/core/prescrizione.h"
#include "composer/core/quantita.h"
#include "composer/core/totali.h"

namespace {

// Fixture shared by the posology and dose tests: SetUp resets the session fields these tests read,
// and forma, registra and cambia wrap the steps a test repeats. Every expected preview ends with
// the reason text set here.
class Posologia : public ::testing::Test {
protected:
    // The session is shared by every test, so each field the tests read or expect is put back
    // here. The archive flag and the excipient buffer are cleared because, with the archive open,
    // a non-empty buffer replaces the recipe's excipient (see
    // PrescrizioneRiapertaTieneLEccipiente).
    void SetUp() override
    {
        SessionePrescrizione& s = sessione_prescrizione_scrivibile();
        s.ricetta = {};
        chiudi_prescrizione_stato();
        s.ARCHIVIO_IS_OPEN = 0;
        s.BUFFER_ECCIPIENTE[0] = '\0';
        imposta_forma_iniziale();
        s.Global_qt_cps = 30;
        copia_campo(s.Motivo, sizeof s.Motivo, "per dolore cronico");
    }
    // Sets the form in both places, the recipe field and the Global_ff text, so the two always
    // agree.
    void forma(const char* nome)
    {
        SessionePrescrizione& s = sessione_prescrizione_scrivibile();
        s.ricetta.forma_farmaceutica = nome;
        copia_campo(s.Global_ff, sizeof s.Global_ff, nome);
    }
    // Appends one substance at slot Ricetta_sostanze_count, then increments the count, so
    // successive calls fill slots 0, 1 and so on. aggiorna_sostanze_ricetta runs after each append
    // so the recipe reflects every substance registered so far, e.g. "FM2 g 1 + FM19 g 0,5" and
    // 1,5 g in all.
    void registra(const char* nome, const char* grammi)
    {
        SessionePrescrizione& s = sessione_prescrizione_scrivibile();
        copia_campo(s.Ricetta_sostanze_nome[s.Ricetta_sostanze_count], LARGHEZZA_NOME, nome);
        copia_campo(s.Ricetta_sostanze_quantita[s.Ricetta_sostanze_count], LARGHEZZA_NOME, grammi);
        ++s.Ricetta_sostanze_count;
        aggiorna_sostanze_ricetta();
    }
    // Argument order differs: cambia takes posology then frequency, while rinfresca_da_combo takes
    // method, frequency, posology. The result is the preview for the changed control, or nullopt
    // when none is produced.
    std::optional<std::string> cambia(Controllo c, const char* pos, const char* freq, const char* metodo = "Sifap")
    {
        rinfresca_da_combo(c, metodo, freq, pos);
        return anteprima_combo(c);
    }
};

// Number agreement is chosen from the typed value: posology 2 and frequency 2 give "cartine" and
// "volte", while 1 and 1 give "cartina" and "volta".
TEST_F(Posologia, CartineAlCambioDellaPosologia)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    forma(FORMA_CARTINE);
    s.ricetta.nome_can = "FM2";
    s.ricetta.quantita_cn = "1";
    s.ricetta.quantita_crt = "30";
    EXPECT_EQ(cambia(Controllo::posologia, "2", "2"),
              "Prepara FM2 cartine da g 1 numero 30\n somministra 2 cartine 2 volte al giorno per via orale\n "
              "Validità 30 giorni per dolore cronico");
    EXPECT_EQ(cambia(Controllo::frequenza, "1", "1"),
              "Prepara FM2 cartine da g 1 numero 30\n somministra 1 cartina 1 volta al giorno per via orale\n "
              "Validità 30 giorni per dolore cronico");
    // Compared as texts here: "1,0" is plural.
    EXPECT_EQ(cambia(Controllo::frequenza, "1,0", "1,0"),
              "Prepara FM2 cartine da g 1 numero 30\n somministra 1,0 cartine 1,0 volte al giorno per via orale\n "
              "Validità 30 giorni per dolore cronico");
}

// The inhalation route adds "tramite specifico inalatore" after the route name.
TEST_F(Posologia, CapsuleApribili)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    forma(FORMA_APRIBILI);
    s.ricetta.nome_can = "FM2";
    s.ricetta.quantita_cn = "0,2";
    s.ricetta.quantita_crt = "60";
    s.ricetta.via_somministrazione = VIA_INALATORIA;
    EXPECT_EQ(cambia(Controllo::posologia, "1", "2"),
              "Prepara FM2 capsule apribili da g 0,2 numero 60\n somministra 1 capsula 2 volte al giorno per via "
              "Inalatoria tramite specifico inalatore\n Validità 30 giorni per dolore cronico");
}

// No form is set, so the form comes from imposta_forma_iniziale; it gives the oil text, which
// starts with a space and carries "metodica". The posology and method controls produce the same
// text, and a different method shows only after "metodica".
TEST_F(Posologia, OlioEMetodo)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    registra("FM2", "1");
    registra("FM19", "0,5");
    s.ricetta.eccipiente = "Olio di oliva";
    s.ricetta.quantita_eccipiente = "10";
    const std::string atteso = " Prepara FM2 g 1 + FM19 g 0,5 in Olio di oliva ml 10\n metodica Sifap somministra 5 "
                               "gocce 2 volte al di per via orale\n Validità 30 giorni per dolore cronico";
    EXPECT_EQ(cambia(Controllo::posologia, "5", "2"), atteso);
    EXPECT_EQ(cambia(Controllo::metodo, "5", "2"), atteso);
    EXPECT_NE(cambia(Controllo::metodo, "5", "2", "Cannazza").value_or("").find("\n metodica Cannazza somministra"), std::string::npos);
}

// Decarboxylated capsules have two endings: the posology control puts a space before "per dolore
// cronico", while the frequency and capsule-count controls do not. The tests hold both spellings.
TEST_F(Posologia, CapsuleDecarbossilateDueVarianti)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    forma(FORMA_CAPSULE);
    registra("FM2", "0,1");
    s.ricetta.eccipiente = "Amido";
    s.ricetta.quantita_eccipiente = "5";
    const std::string inizio = " Prepara FM2 g 0,1 n. 30 capsule decarbossilate\n in Amido 5 somministra 1 capsula 2 "
                               "volte al di per via orale Validità 30 giorni\n";
    EXPECT_EQ(cambia(Controllo::posologia, "1", "2"), inizio + " per dolore cronico");
    EXPECT_EQ(cambia(Controllo::frequenza, "1", "2"), inizio + "per dolore cronico");
    EXPECT_EQ(cambia(Controllo::capsule, "1", "2"), inizio + "per dolore cronico");
    // The method is part of the oil text only.
    EXPECT_EQ(cambia(Controllo::metodo, "1", "2"), std::nullopt);
}

// Each case leaves out one datum the form needs, or pairs a form with a control it lacks. An empty
// name counts as missing, like nullopt. In every case the preview is nullopt.
TEST_F(Posologia, DatiMancantiLascianoLAnteprima)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    struct Caso {
        const char* forma;
        testo_opzionale nome, grammi, numero, eccipiente;
        Controllo controllo;
    } casi[] = {
        {FORMA_CARTINE, "FM2", "1", std::nullopt, "x", Controllo::posologia},
        {FORMA_CARTINE, "", "1", "30", "x", Controllo::frequenza},
        {FORMA_CARTINE, std::nullopt, "1", "30", "x", Controllo::frequenza},
        {FORMA_APRIBILI, "FM2", std::nullopt, "30", "x", Controllo::posologia},
        {FORMA_OLIO, "FM2", "1", "30", std::nullopt, Controllo::posologia},
        {FORMA_OLIO, "FM2", std::nullopt, "30", "x", Controllo::metodo},
        {FORMA_CAPSULE, "FM2", "1", "30", std::nullopt, Controllo::frequenza},
        {FORMA_CARTINE, "FM2", "1", "30", "x", Controllo::capsule},  // capsule count, not the capsule form
        {FORMA_CAPSULE, "FM2", std::nullopt, "30", "x", Controllo::capsule},
    };
    // Every field is written again on each pass, so one case's values never reach the next.
    for (const auto& c : casi) {
        forma(c.forma);
        s.ricetta.nome_can = c.nome;
        s.ricetta.quantita_cn = c.grammi;
        s.ricetta.quantita_crt = c.numero;
        s.ricetta.eccipiente = c.eccipiente;
        EXPECT_EQ(cambia(c.controllo, "1", "1"), std::nullopt) << c.forma << " " << static_cast<int>(c.controllo);
    }
}

// With the method control, a present posology quantity is kept and an absent frequency is filled
// from the combo. With the frequency control, quantity, frequency and method are all overwritten
// from the combos.
TEST_F(Posologia, RinfrescoDaiCombo)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    s.ricetta.metodo.reset();
    s.ricetta.posologia_quantita = "3";
    s.ricetta.posologia_frequenza.reset();
    rinfresca_da_combo(Controllo::metodo, "Morvello", "4", "5");
    EXPECT_EQ(s.ricetta.metodo, "Morvello");
    EXPECT_EQ(s.ricetta.posologia_quantita, "3");  // present: kept
    EXPECT_EQ(s.ricetta.posologia_frequenza, "4");
    rinfresca_da_combo(Controllo::frequenza, "Sifap", "6", "7");
    EXPECT_EQ(s.ricetta.posologia_quantita, "7");
    EXPECT_EQ(s.ricetta.posologia_frequenza, "6");
    EXPECT_EQ(s.ricetta.metodo, "Sifap");
}

// With the archive open, an empty excipient buffer leaves the recipe's excipient as it is. A
// non-empty buffer replaces it on the next refresh.
TEST_F(Posologia, PrescrizioneRiapertaTieneLEccipiente)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    s.ricetta.eccipiente = "Olio di oliva";
    s.ARCHIVIO_IS_OPEN = 1;
    rinfresca_da_combo(Controllo::posologia, "Sifap", "1", "1");
    EXPECT_EQ(s.ricetta.eccipiente, "Olio di oliva");
    copia_campo(s.BUFFER_ECCIPIENTE, sizeof s.BUFFER_ECCIPIENTE, "Olio di semi");
    rinfresca_da_combo(Controllo::metodo, "Sifap", "1", "1");
    EXPECT_EQ(s.ricetta.eccipiente, "Olio di semi");
}

// Either separator is accepted and the fraction is dropped ("60,00" gives 60). Null, empty and
// non-numeric text give 0, a leading space is skipped, and a value past the int range is clamped
// to 2147483647.
TEST(Conteggi, InteroDaTesto)
{
    struct Caso {
        const char* testo;
        int valore;
    } casi[] = {{"30", 30}, {"60.00", 60}, {"60,00", 60}, {"", 0}, {"abc", 0}, {nullptr, 0}, {" 7", 7},
                {"99999999999", 2147483647}};
    for (const auto& c : casi) EXPECT_EQ(intero_da_testo(c.testo), c.valore) << (c.testo ? c.testo : "null");
}

// A unit form's total is always its units times the grams in one unit: the
// sachets and opening capsules count the N° typed, whatever posology and
// frequency say; decarboxylated capsules count whole capsules for 30 days.
TEST(Totali, PerForma)
{
    // The totale and capsule texts use a full stop and two decimals, unlike the comma used in
    // documents. capsule is present only for the capsule form.
    struct Caso {
        const char *posologia, *frequenza, *forma;
        double grammi;
        const char* numero;
        const char* totale;
        std::optional<std::string> capsule;
    } casi[] = {
        {"5", "2", FORMA_OLIO, 1.5, "", "1.50", std::nullopt},
        {"", "", FORMA_OLIO, 1.5, "", "1.50", std::nullopt},
        {"1", "2", FORMA_CAPSULE, 0.1, "", "6.00", "60.00"},
        {"0,25", "1", FORMA_CAPSULE, 0.1, "", "0.80", "8.00"},   // 7,5 capsules: 8 whole ones, 8 × 0,1 g
        {"1", "3", FORMA_CAPSULE, 0.1, "", "9.00", "90.00"},
        {"1", "2", FORMA_CARTINE, 1, "30", "30.00", std::nullopt},
        {"1", "1", FORMA_CARTINE, 0.1, "30", "3.00", std::nullopt},
        {"1", "2", FORMA_CARTINE, 0.1, "30", "3.00", std::nullopt},  // not 6.00 beside N° 30
        {"3", "4", FORMA_CARTINE, 0.1, "30", "3.00", std::nullopt},
        {"1", "1", FORMA_CARTINE, 0.025, "30", "0.75", std::nullopt},
        {"1", "2", FORMA_APRIBILI, 0.2, "60", "12.00", std::nullopt},
        {"", "2", FORMA_CARTINE, 1, "30", "30.00", std::nullopt},
        {"1", "", FORMA_CAPSULE, 0.1, "", "0.00", "0.00"},
        {"1", "2", FORMA_CARTINE, 1, "", "0.00", std::nullopt},
        {"1", "2", FORMA_CARTINE, 1, "abc", "0.00", std::nullopt},
        {"1,5", "2", "", 2, "", "2.00", std::nullopt},
    };
    // Traces: oil ignores posology and gives the grams, 1,5 → "1.50". Capsules 1 × 2 a day × 30 =
    // 60, × 0,1 g = "6.00". Sachets 30 typed × 0,025 g = "0.75". A missing or non-numeric N° gives
    // "0.00", and an empty form gives the grams as they are.
    for (const auto& c : casi) {
        const Totali t = calcola_totali(c.posologia, c.frequenza, c.forma, c.grammi, c.numero);
        EXPECT_EQ(t.totale, c.totale) << c.forma << " " << c.posologia << " x " << c.frequenza;
        EXPECT_EQ(t.capsule, c.capsule) << c.forma;
        // dose_unitaria must agree with itself for every form: the total is the grams per unit
        // times the unit count.
        const DoseUnitaria d = dose_unitaria(c.posologia, c.frequenza, c.forma, c.grammi, c.numero);
        EXPECT_DOUBLE_EQ(d.totale, d.grammi_unita * d.unita) << c.forma;
    }
}

// The numeric locale is saved first and put back at the end, so later tests still run in the
// locale they expect. The test is skipped when the Italian locale is not installed.
TEST(Totali, DueDecimaliConIlPuntoInOgniLocale)
{
    const char* vecchio = setlocale(LC_NUMERIC, nullptr);
    const std::string salvato = vecchio ? vecchio : "C";
    if (!setlocale(LC_NUMERIC, "it_IT.UTF-8")) GTEST_SKIP() << "it_IT.UTF-8 not generated";
    // Under it_IT a plain printf would print "1,50", so this checks that totals keep the full
    // stop.
    EXPECT_EQ(calcola_totali("1", "1", FORMA_OLIO, 1.5, "").totale, "1.50");
    setlocale(LC_NUMERIC, salvato.c_str());
}

// Dose reuses the Posologia setup without adding anything.
class Dose : public Posologia {};

// Trace: 10 ml × 0,92 g/ml × 28 drops/g = 257,6 drops. Then 1500 mg / 257,6 = 5,823 mg per drop,
// and 5 drops × 2 a day gives 58,23 mg a day.
TEST_F(Dose, MilligrammiAlGiornoDellOlio)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    registra("FM2", "1");
    registra("FM19", "0,5");
    s.ricetta.quantita_eccipiente = "10";
    s.ricetta.posologia_quantita = "5";
    s.ricetta.posologia_frequenza = "2";
    // 28 drops in a gram of oil, 0,92 g in a millilitre (the calculator's
    // figures): 10 ml give 257,6 drops, 1500 mg / 257,6 = 5,823 mg per drop,
    // ten drops a day.
    const float atteso = 10.0f * (1.5f / (10.0f * static_cast<float>(0.92) * 28) * 1000);
    EXPECT_EQ(calcola_mg_goccia(), atteso);
    // A tolerance check against the hand-worked figure, so the result stays right even if the
    // exact float expression is changed.
    EXPECT_NEAR(calcola_mg_goccia(), 58.23, 0.005);
}

TEST_F(Dose, ZeroQuandoMancaQualcosa)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    struct Caso {
        testo_opzionale grammi, eccipiente, posologia, frequenza;
    } casi[] = {
        {"1,5", "0", "5", "2"},          {"1,5", "", "5", "2"},           {"1,5", "-3", "5", "2"},
        {std::nullopt, "10", "5", "2"},  {"1,5", std::nullopt, "5", "2"}, {"1,5", "10", std::nullopt, "2"},
        {"1,5", "10", "5", std::nullopt},
    };
    // A missing value, a zero or negative oil volume, or an empty text makes the daily dose 0 and
    // never a division result. registra is not called here, so the grams come from quantita_cn.
    for (const auto& c : casi) {
        s.ricetta.quantita_cn = c.grammi;
        s.ricetta.quantita_eccipiente = c.eccipiente;
        s.ricetta.posologia_quantita = c.posologia;
        s.ricetta.posologia_frequenza = c.frequenza;
        EXPECT_EQ(calcola_mg_goccia(), 0.0f);
    }
    // Without recorded substances the grams come from quantita_cn.
    s.ricetta.quantita_cn = "1,5";
    s.ricetta.quantita_eccipiente = "10";
    s.ricetta.posologia_quantita = "5";
    s.ricetta.posologia_frequenza = "2";
    EXPECT_NEAR(calcola_mg_goccia(), 58.23, 0.005);
}

}  // namespace
