// Reading a registered prescription back into the composer's values.
#include <gtest/gtest.h>

#include <string>

#include "register/core/riapertura.h"
#include "support/core/archivi_prova.h"
#include "support/core/cartella_lavoro.h"

namespace {
// "%.2f" follows the locale; the tests run under C and Italian.
std::string con_punto(std::string s) {
    for (char& c : s)
        if (c == ',') c = '.';
    return s;
}
}  // namespace

TEST(Riapertura, PosologiaDelRecord) {
    struct Caso {
        const char *testo, *quantita, *frequenza;
    } casi[] = {
        {"2 capsule 3 volte al giorno", "2", "3"}, {"5", "5", ""},  {"", "", ""},
        {"1 goccia", "1", ""},                      {nullptr, "", ""},
        {"12345678901234567890123 x 4", "1234567890123456789", "x"},  // an overlong first word runs on
    };
    for (const Caso& c : casi) {
        std::string q = "vecchia", f = "vecchia";
        dividi_posologia(c.testo, q, f);
        EXPECT_EQ(q, c.quantita) << (c.testo ? c.testo : "null");
        EXPECT_EQ(f, c.frequenza) << (c.testo ? c.testo : "null");
    }
}

TEST(Riapertura, DoseFrequenzaECifre) {
    struct Caso {
        const char *testo, *dose, *frequenza;
    } casi[] = {
        {"2 capsule 3 volte al giorno", "2", "3"},
        {"10 gocce 3 volte al giorno", "10", "3"},
        {"100 gocce 2 volte al giorno", "100", "02"},
        {"7", "7", "7"},
        {"", "", ""},
        {" 2 capsule", "", ""},  // the frequency starts at the third byte
        {"12345678901 gocce 2 volte", "123456789", "345678901"},
    };
    for (const Caso& c : casi) {
        std::string d, f;
        dividi_somministrazione(c.testo, d, f);
        EXPECT_EQ(d, c.dose) << c.testo;
        EXPECT_EQ(f, c.frequenza) << c.testo;
    }
    struct Cifre {
        const char *testo, *cifre;
    } cifre[] = {
        {"Nessuno - Unita posologiche 30", "30"}, {"Olio ml 10,5", "105"}, {"Olio ml 1.000.000.000,5", "100000000"},
        {"Nessuno", ""}, {nullptr, ""},
    };
    for (const Cifre& c : cifre) EXPECT_EQ(cifre_di(c.testo), c.cifre) << (c.testo ? c.testo : "null");
}

TEST(Riapertura, EccipienteComeLoHaUnitoIlSalvataggio) {
    // Each text as the save writes it ("%s ml %s" for oil extracts, "%s -
    // Unita posologiche %s" for the unit forms): the name comes back whole.
    struct Caso {
        const char *testo, *nome, *quantita;
    } casi[] = {
        {"Olio di oliva ml 50", "Olio di oliva", "50"},
        {"Olio ml 20", "Olio", "20"},
        {"Olio MCT 2 ml 10,5", "Olio MCT 2", "10,5"},              // digits in the name are the name's
        {"Olio di semi ml speciale ml 30", "Olio di semi ml speciale", "30"},  // the last marker
        {"Nessuno - Unita posologiche 30", "Nessuno", "30"},
        {"Nessuno - Unita posologiche 60.00", "Nessuno", "60.00"},  // capsules counted as "%.2f"
        {"Burro di cacao 3 - Unita posologiche 20", "Burro di cacao 3", "20"},
        {"Olio ml ", "Olio", ""},                                   // saved with no quantity
        {"Olio di girasole", "Olio di girasole", ""},               // edited in the browser: all name
        {"Olio 20", "Olio 20", "20"},
        {"Olio ml 1.000.000.000,5", "Olio", "100000000"},           // too long for a quantity: its digits, at most 9
        {"Nessuno", "Nessuno", ""},
        {"Olio d'oliva è ml 5", "Olio d'oliva è", "5"},
        {"", "", ""},
        {nullptr, "", ""},
    };
    for (const Caso& c : casi) {
        const EccipienteRegistrato e = leggi_eccipiente(c.testo);
        EXPECT_EQ(e.nome, c.nome) << (c.testo ? c.testo : "null");
        EXPECT_EQ(e.quantita, c.quantita) << (c.testo ? c.testo : "null");
    }
    // A name of the 300-byte field's size keeps 299 bytes, never half a character.
    EXPECT_EQ(leggi_eccipiente((std::string(400, 'o') + " ml 5").c_str()).nome, std::string(299, 'o'));
    EXPECT_EQ(leggi_eccipiente((std::string(298, 'o') + "è ml 5").c_str()).nome, std::string(298, 'o'));
}

TEST(Riapertura, QuantitaPerUnita) {
    struct Caso {
        const char *totale, *unita;
        int dose, frequenza;
        const char* atteso;
    } casi[] = {
        {"15", "30", 1, 1, "0.50"}, {"10+5", "30", 1, 1, "0.50"},
        // The total is units x grams per unit: posology and frequency do not
        // divide it (the decarboxylated capsules' "quarter" of old).
        {"15", "30", 1, 2, "0.50"}, {"6.00", "60.00", 2, 1, "0.10"}, {"360", "120", 2, 2, "3.00"},
        {"0.75", "30", 1, 2, "0.025"},  // a third decimal is kept
        {"15", nullptr, 1, 3, "15.00"},  // no unit count at all counts as 1
        {"15", "", 1, 1, ""},        // a unit count of 0 gives no amount
        {"15", "0", 2, 2, ""},
        {"", "30", 1, 1, "0.00"},
        {"7,5", "10", 1, 1, "0.75"},
        {"15", "30", 311111111, 111111111, "0.50"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(con_punto(quantita_per_unita(c.totale, c.unita, c.dose, c.frequenza)), c.atteso)
            << c.totale << "/" << (c.unita ? c.unita : "null") << "/" << c.dose << "/" << c.frequenza;
}

TEST(Riapertura, AnteprimaPerForma) {
    DatiRiapertura d;
    d.sostanze = "Bedrocan";
    d.quantita = "0.50";
    d.unita = "30";
    d.via = "orale";
    d.motivo = "dolore";
    d.eccipiente = "Olio";
    d.metodo = "Romano";
    d.capsule = 60;
    struct Caso {
        const char *forma, *dose, *frequenza, *atteso;
    } casi[] = {
        {"Cartine", "1", "1",
         "Prepara Bedrocan cartine da g 0.50 numero 30\n somministra 1 cartina 1 volta al giorno per via orale\n "
         "Validità 30 giorni dolore"},
        {"Cartine", "2", "3",
         "Prepara Bedrocan cartine da g 0.50 numero 30\n somministra 2 cartine 3 volte al giorno per via orale\n "
         "Validità 30 giorni dolore"},
        {"Capsule apribili", "1", "2",
         "Prepara Bedrocan capsule apribili da g 0.50 numero 30\n somministra 1 capsula 2 volte al giorno per via "
         "orale\n Validità 30 giorni dolore"},
        {"Capsule decarbossilate", "1", "3",
         " Prepara Bedrocan n° 60 capsule decarbossilate da g 0.50\n in Olio qb somministra 1 capsula 3 volte al di "
         "per via orale Validità 30 giorni\ndolore "},
        {"Capsule decarbossilate", "2", "1",
         " Prepara Bedrocan n° 60 capsule decarbossilate da g 0.50\n in Olio qb somministra 2 capsule 1 volta al di "
         "per via orale Validità 30 giorni\ndolore "},
        {"Estratto oleoso", "10", "3",
         " Prepara Bedrocan g 0.50 in Olio\n metodica Romano somministra 10 gocce 3 volte al di per via orale\n "
         "Validità 30 giorni dolore"},
        {"Estratto oleoso", "1", "1",
         " Prepara Bedrocan g 0.50 in Olio\n metodica Romano somministra 1 goccia 1 volta al di per via orale\n "
         "Validità 30 giorni dolore"},
        {"Sciroppo", "1", "1", ""},
    };
    for (const Caso& c : casi) {
        d.forma = c.forma;
        d.dose = c.dose;
        d.frequenza = c.frequenza;
        EXPECT_EQ(anteprima_riapertura(d), c.atteso) << c.forma << c.dose;
    }
    // A stored text is never read as a pattern.
    d.forma = "Cartine";
    d.sostanze = "100%s%d";
    EXPECT_EQ(anteprima_riapertura(d).substr(0, 16), "Prepara 100%s%d ");
}

using PazienteDelRegistro = CartellaLavoro;

TEST_F(PazienteDelRegistro, UltimoNomeContenutoSenzaMaiuscole) {
    std::string codice = "prima";
    EXPECT_FALSE(codice_paziente_registrato("pazienti.bin", "ROSSI MARIO Cod. R1", codice));  // no archive
    scrivi_archivio<scheda>("pazienti.bin", {paziente_con("Rossi Mario", "R1"), paziente_con("BIANCHI", "B1"),
                                             paziente_con("ROSSI", "R2"), paziente_con("VERDI", "V1")});
    struct Caso {
        const char *registrato, *codice;
        int posizione;  // of the patient whose code is taken
    } casi[] = {
        // The record's code names the patient, although "ROSSI" is contained too and comes later.
        {"ROSSI MARIO Cod. R1", "R1", 0},
        // Without a code that matches, the last contained name.
        {"ROSSI MARIO Cod. X9", "R2", 2},
        // A name shortened to leave the code whole is found by its code.
        {"ROSS Cod. R2", "R2", 2},
        {"bianchi Cod. B1", "B1", 1},
        {"NERI Cod. N1", nullptr, -1},
    };
    for (const Caso& c : casi) {
        codice = "prima";
        EXPECT_EQ(codice_paziente_registrato("pazienti.bin", c.registrato, codice), c.codice != nullptr) << c.registrato;
        EXPECT_EQ(codice, c.codice ? c.codice : "prima") << c.registrato;
        EXPECT_EQ(posizione_paziente_registrato("pazienti.bin", c.registrato, codice), c.posizione) << c.registrato;
    }
}
