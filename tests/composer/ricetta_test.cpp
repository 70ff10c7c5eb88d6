// The prescription state and the quantity entry, driven as the composer's
// handlers drive them, without the window.
#include <gtest/gtest.h>

#include <glib.h>

#include <cstring>
#include <tuple>
#include <string>

#include "platform/core/testo.h"
#include "composer/core/prescrizione.h"
#include "composer/core/quantita.h"
#include "composer/core/totali.h"

namespace {

// The first row of the archive, which the reload after a recording picks.
constexpr const char* PRIMA_RIGA = "ACQUA";

// Fixture that starts each test from a closed prescription on the initial form, with no substance
// picked, no excipient, 30 capsules and a fixed reason; the `eccipiente` member records whether
// the next Enter belongs to the excipient.
class Ricetta : public ::testing::Test {
protected:
    void SetUp() override
    {
        SessionePrescrizione& s = sessione_prescrizione_scrivibile();
        // The record is emptied before the state calls, so the closing and cleaning start from an
        // empty prescription.
        s.ricetta = {};
        chiudi_prescrizione_stato();
        pulisci_sostanze_stato();
        // Puts back the oil extract and the oral route, as FormaIniziale checks.
        imposta_forma_iniziale();
        // pulisci_sostanze_stato leaves the name and quantity as empty strings, not unset (see
        // CancellaSvuota...), so they are reset here to no value at all.
        s.ricetta.nome_can.reset();
        s.ricetta.quantita_cn.reset();
        s.ricetta.eccipiente.reset();
        // The capsule previews print this number, e.g. "n. 30 Capsule decarbossilate".
        s.Global_qt_cps = 30;
        // Chained assignment: each of the four C strings is emptied through its first byte.
        s.Global_ecp[0] = s.Global_qt_crt[0] = s.Global_qt_apribili[0] = s.Global_tipo[0] = '\0';
        // The reason text closes every complete preview ("... per dolore cronico").
        copia_campo(s.Motivo, sizeof s.Motivo, "per dolore cronico");
    }

    // Sets the form text and the selected button; any nonzero `apribili` selects the openable
    // capsules, every other form, sachets and decarboxylated capsules included, selects oil's
    // button.
    void forma(const char* nome, int apribili = 0)
    {
        SessionePrescrizione& s = sessione_prescrizione_scrivibile();
        s.ricetta.forma_farmaceutica = nome;
        s.forma_selezionata = apribili ? Forma::apribili : Forma::olio;
    }
    // Stands for a pick in the archive: only the record's name changes, nothing is recorded yet.
    void scegli(const char* nome) { SessionePrescrizione& s = sessione_prescrizione_scrivibile(); s.ricetta.nome_can = nome; }
    void scegli_eccipiente(const char* nome)
    {
        SessionePrescrizione& s = sessione_prescrizione_scrivibile();
        s.ricetta.eccipiente = nome;
        // Makes the next invio pass true to invio_quantita, so its Enter is read as the
        // excipient's quantity.
        eccipiente = true;
    }

    // Enter in the quantity entry with the combos on posology `pos` and
    // frequency `freq`, then what the window does around the outcome.
    EsitoQuantita invio(const char* testo, const char* pos = "5", const char* freq = "2")
    {
        SessionePrescrizione& s = sessione_prescrizione_scrivibile();
        // Note the argument order: method "Sifap", then frequency, then posology.
        rinfresca_da_quantita(testo, "Sifap", freq, pos);
        EsitoQuantita e = invio_quantita(testo, eccipiente);
        // When the outcome asks for a reload, the first archive row becomes the selected substance
        // and the record's name; dopo_ricarica then runs on the outcome, and the tests check that
        // the prescription's own names are back afterwards.
        if (e.ricarica) {
            copia_campo(s.Sostanza_selezionata_ricetta, sizeof s.Sostanza_selezionata_ricetta, PRIMA_RIGA);
            s.ricetta.nome_can = std::string(PRIMA_RIGA);
            dopo_ricarica(e);
        }
        // The flag drops only after an accepted excipient Enter; a refused one leaves the entry
        // waiting for the excipient's quantity.
        if (e.ramo == Ramo::eccipiente && !e.rifiutata) eccipiente = false;
        return e;
    }

    bool eccipiente = false;
};

// Accepted: ASCII digits with at most one separator, comma or dot, on either side of it, with
// surrounding spaces; refused: zero, signs, exponents, inner spaces, no digit.
TEST(Quantita, NumeriAccettatiERifiutati)
{
    struct Caso {
        const char* testo;
        bool valida;
    } casi[] = {
        {"2", true},     {"1,5", true},  {".5", true},    {"10.", true},  {" 2 ", true},  {"1,25", true},
        {"0", false},    {"1,5,0", false}, {"1.5.2", false}, {"1,5.", false}, {"a1", false}, {",", false},
        {".", false},    {"", false},    {"   ", false},  {"1 5", false}, {"-1", false},  {"1e3", false},
        {"١", false},  // a digit of another script is not a digit here
    };
    // The brackets in the message make leading and trailing spaces visible.
    for (const auto& c : casi) EXPECT_EQ(quantita_valida(c.testo), c.valida) << "[" << c.testo << "]";
}

// What a doctor types is taken whole or refused with its own message, never
// cut or guessed: three decimals are kept, a thousands separator is never
// read as a decimal one.
TEST(Quantita, DecimaliMigliaiaELimiti)
{
    // In this table three decimals after a nonzero integer part of one to three digits are
    // ambiguous ("1,000", "250.000"), while "0,025" and "1000,000" are valid; four or more
    // decimals and values above 9999 are refused.
    struct Caso {
        const char* testo;
        ValoreNumero valore;
    } casi[] = {
        {"0,025", ValoreNumero::valido},        {"0.025", ValoreNumero::valido},
        {",025", ValoreNumero::valido},         {"12,5", ValoreNumero::valido},
        {"1000", ValoreNumero::valido},         {"9999", ValoreNumero::valido},
        {"9999,999", ValoreNumero::valido},     {"1000,000", ValoreNumero::valido},
        {"1,25", ValoreNumero::valido},         {"0,000", ValoreNumero::zero},
        {"1.000", ValoreNumero::ambiguo},       {"1,000", ValoreNumero::ambiguo},
        {"2,500", ValoreNumero::ambiguo},       {"250.000", ValoreNumero::ambiguo},
        {"1.000,5", ValoreNumero::separatori_misti}, {"1,000.5", ValoreNumero::separatori_misti},
        {"0,0255", ValoreNumero::troppi_decimali},   {"1,12345", ValoreNumero::troppi_decimali},
        {"10000", ValoreNumero::troppo_grande},      {"12345678901234567890", ValoreNumero::troppo_grande},
        {"00012", ValoreNumero::valido},
        {"1.000.000", ValoreNumero::non_numerico},
    };
    for (const auto& c : casi) {
        // Each value is checked with its message too: valid gives nullptr, every other class a
        // text.
        EXPECT_EQ(valuta_quantita(c.testo), c.valore) << "[" << c.testo << "]";
        // Every refusal says why.
        EXPECT_EQ(messaggio_quantita(c.valore) == nullptr, c.valore == ValoreNumero::valido) << c.testo;
    }
    // A text longer than the old 59-byte copy is judged whole, not cut to a valid prefix.
    EXPECT_EQ(valuta_quantita((std::string(60, '0') + "1").c_str()), ValoreNumero::valido);
    // Sixty zeros then "1" is 1, valid like "00012"; "1" then sixty zeros is far above 9999.
    EXPECT_EQ(valuta_quantita(("1" + std::string(60, '0')).c_str()), ValoreNumero::troppo_grande);
}

// The text is split on '+' and the parts are summed: null and empty give 0, an empty or unreadable
// part counts 0 ("a + 1,25" gives 1.25), a comma is the decimal separator.
TEST(Quantita, SommaDelleParti)
{
    struct Caso {
        const char* testo;
        double somma;
    } casi[] = {
        {nullptr, 0}, {"", 0}, {"0,5 + 1", 1.5}, {"1", 1}, {"2+", 2}, {"+", 0}, {"a + 1,25", 1.25}, {"1 + 2 + 3", 6},
    };
    // A null pointer is printed as "null", since streaming a null char* is undefined.
    for (const auto& c : casi) EXPECT_DOUBLE_EQ(somma_quantita_testo(c.testo), c.somma) << (c.testo ? c.testo : "null");
}

// Two substances recorded in turn: the joined texts use " + ", each description is "name g
// quantity".
TEST_F(Ricetta, TestiUnitiDelleSostanze)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    scegli("FM2");
    invio("0,5");
    scegli("FM19");
    invio("1");
    EXPECT_STREQ(s.Ricetta_sostanze_descrizione, "FM2 g 0,5 + FM19 g 1");
    EXPECT_STREQ(s.Ricetta_sostanze_nomi, "FM2 + FM19");
    EXPECT_STREQ(s.Ricetta_sostanze_quantita_txt, "0,5 + 1");
    EXPECT_STREQ(s.Global_tipo, "FM2 + FM19");
    // After the reload picked the first row, the joined names are back in the record.
    EXPECT_EQ(s.ricetta.nome_can, "FM2 + FM19");
    EXPECT_EQ(s.ricetta.quantita_cn, "0,5 + 1");
    EXPECT_DOUBLE_EQ(totale_quantita_sostanze_ricetta(), 1.5);
    // The SSN text joins the same parts with "\ne " instead of " + ".
    EXPECT_STREQ(sostanze_con_quantita_ricetta_ssn(), "FM2 g 0,5\ne FM19 g 1");
}

// Each name is filled by hand and the count set directly, so aggregate runs without any Enter.
TEST_F(Ricetta, NomiLunghiTagliatiSuUnCarattereIntero)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // Two names of 59 bytes of two-byte letters would overflow nothing but
    // must not leave half a letter at the end of a cut text.
    std::string lungo;
    while (lungo.size() + 2 <= 58) lungo += "È";
    // The loop stops at 58 bytes (29 two-byte letters: at size 58, 58 + 2 > 58), and "A" brings
    // the name to 59 bytes.
    lungo += "A";
    copia_campo(s.Ricetta_sostanze_nome[0], LARGHEZZA_NOME, lungo.c_str());
    copia_campo(s.Ricetta_sostanze_nome[1], LARGHEZZA_NOME, lungo.c_str());
    copia_campo(s.Ricetta_sostanze_quantita[0], LARGHEZZA_NOME, "1");
    copia_campo(s.Ricetta_sostanze_quantita[1], LARGHEZZA_NOME, "1");
    s.Ricetta_sostanze_count = 2;
    aggiorna_sostanze_ricetta();
    // The joined names fit whole: 59 + 3 + 59 bytes.
    EXPECT_EQ(std::string(s.Ricetta_sostanze_nomi), lungo + " + " + lungo);
    // The description may be cut to its 299 bytes, but only where a whole UTF-8 character ends, as
    // the next check requires.
    EXPECT_LE(std::strlen(s.Ricetta_sostanze_descrizione), 299u);
    EXPECT_TRUE(g_utf8_validate(s.Ricetta_sostanze_descrizione, -1, nullptr));
}

// With no substance recorded, the total is read from quantita_cn as a '+' sum; unset and empty
// both give 0.
TEST_F(Ricetta, SenzaSostanzeRegistrateContaQuantitaCn)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    struct Caso {
        testo_opzionale quantita;
        double totale;
    } casi[] = {{std::nullopt, 0}, {"", 0}, {"1", 1}, {"0,5 + 1", 1.5}};
    for (const auto& c : casi) {
        s.ricetta.quantita_cn = c.quantita;
        EXPECT_DOUBLE_EQ(totale_quantita_sostanze_ricetta(), c.totale);
    }
    s.ricetta.nome_can.reset();
    s.ricetta.quantita_cn.reset();
    // With name and quantity both unset, only " g " between them is left.
    EXPECT_STREQ(sostanze_con_quantita_ricetta_ssn(), " g ");
}

// Oil extract: each accepted Enter records the substance, shows the preview, reloads, ends the
// entry, empties it and sends the focus to the search; forme_sensibili is false once a substance
// is in.
TEST_F(Ricetta, OlioDueSostanzeEPoiIlLimite)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    scegli("FM2");
    EsitoQuantita e = invio("1");
    EXPECT_EQ(e.anteprima, "Prepara FM2 g 1");
    EXPECT_EQ(e.forme_sensibili, false);
    EXPECT_TRUE(e.ricarica && e.concludi && e.svuota);
    EXPECT_EQ(e.fuoco, Fuoco::cerca);
    // NUM_SOSTANZE counts the recorded substances.
    EXPECT_EQ(s.NUM_SOSTANZE, 1);

    scegli("FM19");
    EXPECT_EQ(invio("0,5").anteprima, "Prepara FM2 g 1 + FM19 g 0,5");
    EXPECT_EQ(s.Ricetta_sostanze_count, 2);

    // Without a new pick the joined names would be the third substance: refused.
    e = invio("1");
    EXPECT_EQ(e.anteprima, "Massimo 2 sostanze non eccipienti per ricetta");
    EXPECT_FALSE(e.concludi || e.ricarica);
    EXPECT_EQ(s.Ricetta_sostanze_count, 2);
    EXPECT_STREQ(s.Ricetta_sostanze_descrizione, "FM2 g 1 + FM19 g 0,5");
}

TEST_F(Ricetta, CapsuleDecarbossilateMostranoIlNumero)
{
    forma(FORMA_CAPSULE);
    scegli("FM2");
    // The capsule form adds "n." with Global_qt_cps and the form's name to the preview.
    EXPECT_EQ(invio("0,1").anteprima, "Prepara FM2 g 0,1 n. 30 Capsule decarbossilate");
}

TEST_F(Ricetta, InvioSenzaSostanzaNonRegistraNulla)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // An unset name and an empty one both mean no substance.
    for (const testo_opzionale& nome : {testo_opzionale{}, testo_opzionale{""}}) {
        s.ricetta.nome_can = nome;
        EsitoQuantita e = invio("1");
        EXPECT_EQ(e.anteprima, anteprima_manca_sostanza());
        EXPECT_FALSE(e.concludi || e.ricarica);
        // forme_sensibili is left unset, so the form buttons are not touched.
        EXPECT_FALSE(e.forme_sensibili.has_value());
        EXPECT_TRUE(e.svuota);
        EXPECT_EQ(e.fuoco, Fuoco::cerca);
        EXPECT_EQ(s.Ricetta_sostanze_count, 0);
    }
}

TEST_F(Ricetta, QuantitaRifiutataNonCambiaNulla)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // Letters and zeros alike, each with the message that says why.
    struct Caso {
        const char* testo;
        const char* messaggio;
    } casi[] = {
        {"1,5,0", "Devi inserire solo un valore numerico"},
        {"abc", "Devi inserire solo un valore numerico"},
        {"0", "Devi inserire un valore maggiore di zero"},
        {"0,00", "Devi inserire un valore maggiore di zero"},
        {".0", "Devi inserire un valore maggiore di zero"},
        {" 00 ", "Devi inserire un valore maggiore di zero"},
    };
    // Each refusal empties the entry and keeps the focus on it, with no preview or form change, no
    // substance recorded and the picked name kept.
    for (const Caso& c : casi) {
        scegli("FM2");
        EsitoQuantita e = invio(c.testo);
        EXPECT_TRUE(e.rifiutata && e.svuota) << c.testo;
        ASSERT_NE(e.messaggio, nullptr) << c.testo;
        EXPECT_STREQ(e.messaggio, c.messaggio);
        EXPECT_EQ(e.fuoco, Fuoco::quantita);
        // Each optional is tested for having a value, not for its contents.
        EXPECT_FALSE(e.anteprima || e.forme_sensibili || e.concludi);
        EXPECT_EQ(s.Ricetta_sostanze_count, 0);
        EXPECT_EQ(s.ricetta.nome_can, "FM2");
    }
    // The number of sachets goes through the same entry: 0 sachets is refused
    // and the entry still waits for the number.
    s.ricetta.forma_farmaceutica = FORMA_CARTINE;
    scegli("FM2");
    ASSERT_FALSE(invio("1").rifiutata);
    ASSERT_EQ(s.N_CARTINE, 1);
    EsitoQuantita e = invio("0");
    EXPECT_TRUE(e.rifiutata);
    EXPECT_EQ(s.N_CARTINE, 1);
    EXPECT_FALSE(s.ricetta.quantita_crt.has_value());
}

// After two oil substances the excipient Enter gives the full text: method from invio, posology
// "5" as "gocce", frequency "2" as "volte", and the reason.
TEST_F(Ricetta, EccipienteDopoLeSostanzeCompletaLOlio)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    scegli("FM2");
    invio("1");
    scegli("FM19");
    invio("0,5");
    scegli_eccipiente("Olio di oliva");
    EsitoQuantita e = invio("10");
    EXPECT_EQ(e.anteprima, " Prepara FM2 g 1 + FM19 g 0,5 in Olio di oliva ml 10\nmetodica Sifap somministra 5  gocce 2 "
                           "volte al di per via orale\n Validita 30 giorni per dolore cronico");
    EXPECT_EQ(e.forme_sensibili, true);
    EXPECT_EQ(s.ricetta.quantita_eccipiente, "10");
    EXPECT_STREQ(s.Global_ecp, "Olio di oliva");
    EXPECT_STREQ(s.Global_qt_ecp, "10");
    // The record keeps the joined names of both substances.
    EXPECT_EQ(s.ricetta.nome_can, "FM2 + FM19");
}

// Picked but not recorded: name and quantity are empty around " g ", and posology and frequency
// "1" give the singular "goccia" and "volta".
TEST_F(Ricetta, EccipientePrimaDiOgniSostanza)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    scegli("FM2");  // picked, then the excipient: nothing recorded yet
    scegli_eccipiente("Olio di oliva");
    EsitoQuantita e = invio("10", "1", "1");
    EXPECT_EQ(e.anteprima, " Prepara  g  in Olio di oliva ml 10\nmetodica Sifap somministra 1  goccia 1 volta al di per "
                           "via orale\n Validita 30 giorni per dolore cronico");
    EXPECT_STREQ(s.Ricetta_sostanze_stampa, " g ");
}

// Capsule excipient; each case sets the excipient and the flag again, since an accepted excipient
// Enter clears the flag.
TEST_F(Ricetta, EccipienteDelleCapsuleDecarbossilate)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    forma(FORMA_CAPSULE);
    scegli("FM2");
    invio("0,1", "1", "2");
    scegli_eccipiente("Amido");
    struct Caso {
        const char* posologia;
        const char* parola;
    } casi[] = {{"1", "capsula"}, {"1,0", "capsule"}, {"2", "capsule"}};
    for (const auto& c : casi) {
        s.ricetta.eccipiente = "Amido";
        eccipiente = true;
        EsitoQuantita e = invio("5", c.posologia, "2");
        EXPECT_EQ(e.anteprima, std::string(" Prepara FM2 g 0,1 n. 30 capsule decarbossilate\n in Amido 5 somministra ") +
                                   c.posologia + " " + c.parola +
                                   " 2 volte al di per via orale  Validità 30 giorni\n per dolore cronico");
    }
}

// Sachets take two Enters: the grams, then the count.
TEST_F(Ricetta, CartineInDuePassi)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    forma(FORMA_CARTINE);
    scegli("FM2");
    EsitoQuantita e = invio("1", "1", "2");
    EXPECT_EQ(e.anteprima, "Prepara FM2 cartina da g 1");
    // After the grams the entry asks for the count with its own title and colour, keeps the focus
    // and does not reload.
    EXPECT_EQ(e.titolo_quantita, "Inserisci il numero di cartine");
    EXPECT_EQ(e.colore, COLORE_CARTINE);
    EXPECT_EQ(e.fuoco, Fuoco::quantita);
    EXPECT_EQ(e.forme_sensibili, false);
    EXPECT_FALSE(e.ricarica);
    EXPECT_EQ(s.N_CARTINE, 1);
    EXPECT_EQ(s.N_APRIBILI, 1);

    // The count completes the prescription: title and colour go back, the form buttons return, the
    // focus goes to the search and N_CARTINE drops to 0.
    e = invio("30", "1", "2");
    EXPECT_EQ(e.anteprima, "Prepara FM2 cartina da g 1 numero 30\n somministra 1 cartina 2 volte al giorno per via "
                           "orale\n validità 30 giorni per dolore cronico");
    EXPECT_EQ(e.capsule_qt, "30");
    EXPECT_EQ(e.titolo_quantita, "<b>Quantit\u00e0\u00a0 in g o ml</b>");
    EXPECT_EQ(e.colore, COLORE_NEUTRO);
    EXPECT_EQ(e.forme_sensibili, true);
    EXPECT_EQ(e.fuoco, Fuoco::cerca);
    EXPECT_EQ(s.N_CARTINE, 0);
    // The reload picked the first archive row; the prescription keeps FM2.
    EXPECT_EQ(s.ricetta.nome_can, "FM2");
    EXPECT_STREQ(s.Sostanza_selezionata_ricetta, "FM2");
    EXPECT_STREQ(s.Global_tipo, "FM2");
    EXPECT_EQ(s.ricetta.quantita_cn, "1");
    EXPECT_EQ(s.ricetta.quantita_crt, "30");
    EXPECT_STREQ(s.Global_qt_crt, "30");
    EXPECT_STREQ(s.Global_qt_apribili, "30");
}

// Openable capsules follow the same two steps as sachets.
TEST_F(Ricetta, CapsuleApribiliInDuePassi)
{
    forma(FORMA_APRIBILI, 1);
    scegli("FM2");
    // The capsule word follows the posology's number here: "1,0" is one capsule.
    EsitoQuantita e = invio("0,2", "1,0", "1");
    // Posology "1,0" gives the singular "capsula" in this preview; "2" in the second gives
    // "capsule".
    EXPECT_EQ(e.anteprima, "Prepara FM2 capsula apribili da g 0,2");
    EXPECT_EQ(e.titolo_quantita, "Inserisci il numero di capsule");
    EXPECT_EQ(e.colore, COLORE_APRIBILI);
    e = invio("60", "2", "1");
    EXPECT_EQ(e.anteprima, "Prepara FM2 capsule apribili da g 0,2 numero 60\n somministra 2 capsule 1 volta al giorno "
                           "per via orale\n validità 30 giorni per dolore cronico");
}

// Sachets and openable capsules hold a single substance.
TEST_F(Ricetta, CartineEApribiliTengonoLaLoroUnicaSostanza)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    struct Caso {
        const char* nome;
        const char* forma;
        int apribili;
    } casi[] = {{"cartine", FORMA_CARTINE, 0}, {"capsule apribili", FORMA_APRIBILI, 1}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case starts a fresh composition; SCOPED_TRACE labels its failures.
        nuova_composizione_stato();
        forma(c.forma, c.apribili);
        scegli("FM2");
        ASSERT_FALSE(invio("0,1").rifiutata);
        // A row picked before the number is typed does not take FM2's place.
        scegli("FM19");
        ASSERT_FALSE(invio("30").rifiutata);
        EXPECT_STREQ(s.Global_tipo, "FM2");
        // A second substance is refused, with a message, and the first stays.
        scegli("FM19");
        const EsitoQuantita e = invio("0,2");
        EXPECT_TRUE(e.rifiutata);
        ASSERT_NE(e.messaggio, nullptr);
        // The refusal's message is matched on a fragment only.
        EXPECT_NE(std::string(e.messaggio).find("una sola sostanza"), std::string::npos);
        EXPECT_STREQ(s.Global_tipo, "FM2");
        EXPECT_EQ(s.ricetta.quantita_cn, "0,1");
        EXPECT_EQ(s.ricetta.quantita_crt, "30");
        EXPECT_EQ(s.N_CARTINE, 0);
        // A new prescription takes a new substance.
        nuova_composizione_stato();
        scegli("FM19");
        EXPECT_FALSE(invio("0,2").rifiutata);
    }
    // Substances recorded for the oil extract are no sachet's substance.
    nuova_composizione_stato();
    forma(FORMA_OLIO);
    scegli("FM2");
    invio("1");
    forma(FORMA_CARTINE);
    scegli("FM19");
    EXPECT_TRUE(invio("1").rifiutata);
    EXPECT_EQ(s.N_CARTINE, 0);
}

// parole_per_numero reads the numbers: 1 and "1,0" are singular, as are unset, empty and
// unreadable texts; 1,5 is plural; a frequency of "0" gives "volta"; capsula2 is singular only for
// "1" among these.
TEST(Parole, PerNumeroEPerTesto)
{
    struct Caso {
        testo_opzionale posologia, frequenza;
        const char *goccia, *capsula, *cartina, *volta, *capsula2;
    } per_numero[] = {
        {"1", "1", "goccia", "capsula", "cartina", "volta", "capsula"},
        {"2", "10", "gocce", "capsule", "cartine", "volte", "capsule"},
        {"1,0", "1,0", "goccia", "capsula", "cartina", "volta", "capsule"},
        {std::nullopt, std::nullopt, "goccia", "capsula", "cartina", "volta", "capsule"},
        {"", "abc", "goccia", "capsula", "cartina", "volta", "capsule"},
        {"1,5", "0", "gocce", "capsule", "cartine", "volta", "capsule"},
    };
    for (const auto& c : per_numero) {
        const Parole p = parole_per_numero(c.posologia, c.frequenza);
        EXPECT_STREQ(p.goccia, c.goccia);
        EXPECT_STREQ(p.capsula, c.capsula);
        EXPECT_STREQ(p.cartina, c.cartina);
        EXPECT_STREQ(p.volta, c.volta);
        EXPECT_STREQ(p.capsula2, c.capsula2);
    }
    // parole_per_testo compares the text: only exactly "1" is singular, so "1,0", "" and " 1" are
    // plural.
    struct CasoTesto {
        const char *posologia, *frequenza, *goccia, *volta;
    } per_testo[] = {
        {"1", "1", "goccia", "volta"}, {"10", "10", "gocce", "volte"}, {"1,0", "1,0", "gocce", "volte"},
        {"", "", "gocce", "volte"},    {" 1", "1 ", "gocce", "volte"},
    };
    for (const auto& c : per_testo) {
        const Parole p = parole_per_testo(c.posologia, c.frequenza);
        EXPECT_STREQ(p.goccia, c.goccia);
        EXPECT_STREQ(p.volta, c.volta);
    }
}

TEST_F(Ricetta, ChiusuraAzzeraLaRicettaELaComposizione)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    scegli("FM2");
    invio("1");
    scegli_eccipiente("Olio di oliva");
    invio("10");
    s.ricetta.scadenza_mesi = "Uno";
    s.ricetta.data_prescrizione = "05/03/25";
    s.ricetta.quantita_crt = "3";
    // Chained assignment sets all three flags to 1.
    s.PRESCRIZIONE_OPEN = s.ARCHIVIO_IS_OPEN = s.Cerca_in_ricetta = 1;
    copia_campo(s.Eccipiente_selezionato_ricetta, LARGHEZZA_NOME, "Olio di oliva");
    forma(FORMA_CAPSULE);
    // Set again by hand, because forma() selects oil's button for the capsule form.
    s.forma_selezionata = Forma::capsule;
    s.Global_qt_cps = 7;

    // Closing empties the record's texts, the excipient, the flags and the composition copies,
    // keeps the form text, Global_qt_cps and the selected button, and sets the oral route.
    chiudi_prescrizione_stato();

    EXPECT_EQ(s.PRESCRIZIONE_OPEN + s.ARCHIVIO_IS_OPEN + s.Cerca_in_ricetta, 0);
    for (const testo_opzionale* campo :
         {&s.ricetta.nome_can, &s.ricetta.quantita_cn, &s.ricetta.quantita_crt, &s.ricetta.quantita_eccipiente,
          &s.ricetta.posologia_quantita, &s.ricetta.posologia_frequenza, &s.ricetta.metodo, &s.ricetta.scadenza_mesi,
          &s.ricetta.data_prescrizione})
        EXPECT_FALSE(campo->has_value());
    // The excipient is the closed prescription's: the next one starts without.
    EXPECT_FALSE(s.ricetta.eccipiente.has_value());
    EXPECT_EQ(s.ricetta.forma_farmaceutica, FORMA_CAPSULE);
    EXPECT_EQ(s.ricetta.via_somministrazione, VIA_ORALE);
    EXPECT_EQ(s.Ricetta_sostanze_count, 0);
    for (const char* t : {s.Ricetta_sostanze_descrizione, s.Ricetta_sostanze_nomi, s.Ricetta_sostanze_quantita_txt,
                          s.Sostanza_selezionata_ricetta, s.Eccipiente_selezionato_ricetta, s.Ricetta_sostanze_nome[0],
                          s.Ricetta_sostanze_nome[1], s.Ricetta_sostanze_quantita[0], s.Ricetta_sostanze_quantita[1]})
        EXPECT_STREQ(t, "");
    // Nothing of the composition is left for the next composer's documents.
    EXPECT_STREQ(s.Global_tipo, "");
    EXPECT_STREQ(s.Global_ecp, "");
    EXPECT_EQ(s.Global_qt_cps, 7);
    EXPECT_TRUE(s.Sel_Capsule());
    EXPECT_FALSE(s.Sel_Olio());
}

// Cancella clears counters, flags and the substance, keeping the excipient and the form.
TEST_F(Ricetta, CancellaSvuotaLeSostanzeETieneFormaEdEccipiente)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    forma(FORMA_CARTINE);
    scegli("FM2");
    invio("1");  // waiting for the number of sachets
    s.ricetta.eccipiente = "Olio di oliva";
    s.Salva_prescrizione = s.Cerca_in_ricetta = 1;
    // Called while the entry waits for the sachet count; N_CARTINE goes back to 0.
    pulisci_sostanze_stato();
    EXPECT_EQ(s.N_CARTINE + s.N_APRIBILI + s.NUM_SOSTANZE + s.Salva_prescrizione + s.Cerca_in_ricetta, 0);
    // Emptied to "" rather than unset.
    EXPECT_EQ(s.ricetta.quantita_cn, "");
    EXPECT_EQ(s.ricetta.nome_can, "");
    EXPECT_EQ(s.ricetta.eccipiente, "Olio di oliva");
    EXPECT_EQ(s.ricetta.forma_farmaceutica, FORMA_CARTINE);
    // A new Enter without a pick records nothing.
    forma(FORMA_OLIO);
    EXPECT_EQ(invio("1").anteprima, anteprima_manca_sostanza());
}

// imposta_forma_iniziale returns to the oil extract and the oral route, whatever form, route and
// button were set.
TEST_F(Ricetta, FormaIniziale)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    forma(FORMA_CAPSULE);
    s.ricetta.via_somministrazione = VIA_INALATORIA;
    s.forma_selezionata = Forma::capsule;
    s.Via_Orale = 0;
    s.Via_Inalatoria = 1;
    imposta_forma_iniziale();
    EXPECT_EQ(s.ricetta.forma_farmaceutica, FORMA_OLIO);
    EXPECT_EQ(s.ricetta.via_somministrazione, VIA_ORALE);
    EXPECT_STREQ(s.Global_ff, "Estratto oleoso");
    // int{} turns the button bools into ints, so one tuple compares them with the route ints.
    EXPECT_EQ(std::make_tuple(int{s.Sel_Cartine()}, int{s.Sel_Olio()}, int{s.Sel_Capsule()}, int{s.Sel_Apribili()}, s.Via_Orale, s.Via_Inalatoria),
              std::make_tuple(0, 1, 0, 0, 1, 0));
}

}  // namespace

// A saved oil prescription must not reach the next composition.
TEST_F(Ricetta, DopoUnSalvataggioLaComposizioneSuccessivaPartedaZero)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    // Oil extract: FM2 5 g in olive oil 50 ml, saved.
    scegli("FM2");
    ASSERT_FALSE(invio("5").rifiutata);
    scegli_eccipiente("Olio di oliva");
    ASSERT_FALSE(invio("50").rifiutata);
    ASSERT_EQ(s.Ricetta_sostanze_count, 1);
    // Stands for what follows the saving: a new composition.
    nuova_composizione_stato();

    // Then sachets of Bedrocan, 3 g each, 30 of them: the total counts only these.
    forma(FORMA_CARTINE);
    scegli("Bedrocan");
    ASSERT_FALSE(invio("3", "1", "1").rifiutata);
    ASSERT_FALSE(invio("30", "1", "1").rifiutata);
    // 3 g per sachet times 30 sachets gives "90.00"; the 5 g of FM2 and the 50 ml of oil are not
    // counted.
    EXPECT_EQ(calcola_totali("1", "1", s.Global_ff, totale_quantita_sostanze_ricetta(), s.Global_qt_crt).totale, "90.00");

    // Nothing of the saved prescription is left to reach the next one.
    nuova_composizione_stato();
    EXPECT_EQ(s.Ricetta_sostanze_count, 0);
    EXPECT_EQ(totale_quantita_sostanze_ricetta(), 0);
    EXPECT_FALSE(s.ricetta.quantita_crt || s.ricetta.quantita_eccipiente || s.ricetta.eccipiente);
    for (const char* copia : {s.Global_qt_crt, s.Global_qt_apribili, s.Global_qt_ecp, s.Global_ecp, s.Ricetta_sostanze_nomi})
        EXPECT_STREQ(copia, "");
    EXPECT_EQ(s.Salva_prescrizione, 0);
    // Dereferenced directly: the form text must still be set here.
    EXPECT_EQ(*s.ricetta.forma_farmaceutica, FORMA_CARTINE);  // the form stays, as with "Cancella"
}
