// The texts a register record cannot keep whole, counted in bytes of UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "register/core/testi_accorciati.h"

namespace {

DatiRegistrazione dati_di_base() {
    DatiRegistrazione d{};
    d.nome_paziente = "ROSSI MARIO";
    d.codice_paziente = "RSSMRA80A01H501U";
    d.sostanze = "Bedrocan";
    d.totale = "5.00";
    d.forma = "Estratto oleoso";
    d.eccipiente = "Olio di oliva";
    d.quantita_eccipiente = "50";
    d.unita = "30";
    d.forma_farmaceutica = "Estratto oleoso";
    d.posologia = "10 gocce 3 volte al giorno";
    d.data_prescrizione = "14/12/26";
    return d;
}

}  // namespace

TEST(TestiAccorciati, ContaIByteNonICaratteri) {
    // "ò" and "à" take two bytes each: a name of few characters can still
    // not fit once the code is joined to it.
    const std::string trentadue(32, 'A');                   // + " Cod. " + 16 = 54 bytes: fits
    // 36 characters either way; with the code 58 bytes in ASCII, 60 with the accents.
    const std::string senza_accenti = "NICCOLO " + std::string(16, 'A') + " DELLA CITTA";
    const std::string accentato = "NICCOLÒ " + std::string(16, 'A') + " DELLA CITTÀ";
    const std::string olio_lungo = "Olio extravergine di oliva biologico spremuto a";  // with " ml 50": 53 bytes
    struct Caso {
        std::string nome, eccipiente, forma;
        std::vector<std::string> accorciati;
    } casi[] = {
        {"ROSSI MARIO", "Olio di oliva", "Estratto oleoso", {}},
        {trentadue, "Olio di oliva", "Estratto oleoso", {}},
        {trentadue + "BBBBB", "Olio di oliva", "Estratto oleoso", {}},  // 59 bytes exactly
        {trentadue + "BBBBBB", "Olio di oliva", "Estratto oleoso", {"nome del paziente"}},
        {senza_accenti, "Olio di oliva", "Estratto oleoso", {}},
        {accentato, "Olio di oliva", "Estratto oleoso", {"nome del paziente"}},
        {"ROSSI MARIO", olio_lungo, "Estratto oleoso", {}},
        {"ROSSI MARIO", olio_lungo + "à", "Estratto oleoso", {}},      // 55 bytes
        {"ROSSI MARIO", olio_lungo + " freddo", "Estratto oleoso", {"eccipiente"}},
        // the unit forms join a longer text to the same name
        {"ROSSI MARIO", olio_lungo, "Cartine", {"eccipiente"}},
        {accentato, olio_lungo + " freddo", "Estratto oleoso", {"nome del paziente", "eccipiente"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome + " / " + c.eccipiente + " / " + c.forma);
        DatiRegistrazione d = dati_di_base();
        d.nome_paziente = c.nome.c_str();
        d.eccipiente = c.eccipiente.c_str();
        d.forma = c.forma.c_str();
        EXPECT_EQ(testi_accorciati(d), c.accorciati);
    }
    // The substances have a wider field.
    DatiRegistrazione d = dati_di_base();
    const std::string sostanze = std::string(200, 'B') + " + " + std::string(96, 'C');
    d.sostanze = sostanze.c_str();
    EXPECT_TRUE(testi_accorciati(d).empty());
    const std::string troppe = sostanze + "è";
    d.sostanze = troppe.c_str();
    EXPECT_EQ(testi_accorciati(d), std::vector<std::string>{"sostanze"});
}

TEST(TestiAccorciati, IlMessaggioLiElencaTutti) {
    EXPECT_EQ(messaggio_testi_accorciati({}), "");
    EXPECT_EQ(messaggio_testi_accorciati({"nome del paziente", "eccipiente"}),
              "Nel registro non entrano interi, e saranno accorciati: nome del paziente, eccipiente");
}
