// What a composed prescription must hold before the register or the
// document takes it.
#include <gtest/gtest.h>

#include <string>

#include "composer/core/controllo.h"

TEST(Controllo, DataPosologiaEUnitaPrimaDiScrivere)
{
    struct Caso {
        DatiControllo dati;
        const char* errore;  // a part of the message; null when accepted
    } casi[] = {
        {{"14/12/26", "5", "2", "Estratto oleoso", "30"}, nullptr},
        {{"5/03/25", "1", "1", "Cartine", "30"}, nullptr},
        {{"05/03/2025", "1,5", "3", "Capsule decarbossilate", "90.00"}, nullptr},
        {{"14/12/26", "5", "2", "Estratto oleoso", "0"}, nullptr},  // no unit count for oil extracts
        {{"31/02/25", "5", "2", "Estratto oleoso", "30"}, "\"31/02/25\""},
        {{"29/02/25", "5", "2", "Cartine", "30"}, "GG/MM/AA"},
        {{"150325", "5", "2", "Cartine", "30"}, "GG/MM/AA"},
        {{"", "5", "2", "Cartine", "30"}, "Manca la data"},
        {{nullptr, "5", "2", "Cartine", "30"}, "Manca la data"},
        {{"14/12/26", "0", "2", "Estratto oleoso", "30"}, "Posologia"},
        {{"14/12/26", "5", "0", "Estratto oleoso", "30"}, "Posologia"},
        {{"14/12/26", "", "2", "Estratto oleoso", "30"}, "Posologia"},
        {{"14/12/26", "tre", "2", "Estratto oleoso", "30"}, "Posologia"},
        {{"14/12/26", "5", nullptr, "Estratto oleoso", "30"}, "Posologia"},
        // the posology in words, after its number
        {{"14/12/26", "2 gocce diluite in mezzo bicchiere di acqua tiepida", "2", "Estratto oleoso", "30"}, nullptr},
        {{"14/12/26", " 1,5 capsule dopo i pasti", "1", "Capsule decarbossilate", "60"}, nullptr},
        {{"14/12/26", "gocce 2", "2", "Estratto oleoso", "30"}, "Posologia"},
        {{"14/12/26", "0 gocce", "2", "Estratto oleoso", "30"}, "Posologia"},
        {{"14/12/26", "-2 gocce", "2", "Estratto oleoso", "30"}, "Posologia"},
        {{"14/12/26", "2x al bisogno", "2", "Estratto oleoso", "30"}, "Posologia"},
        {{"14/12/26", "1,5,2 gocce", "2", "Estratto oleoso", "30"}, "Posologia"},
        // the frequency stays a number
        {{"14/12/26", "2", "2 volte", "Estratto oleoso", "30"}, "frequenza"},
        {{"14/12/26", "1", "1", "Cartine", "0"}, "capsule o cartine"},
        {{"14/12/26", "1", "1", "Capsule apribili", ""}, "capsule o cartine"},
        {{"14/12/26", "1", "1", "Capsule decarbossilate", "0.00"}, "capsule o cartine"},
        // the date is told first
        {{"32/01/26", "0", "0", "Cartine", "0"}, "\"32/01/26\""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.dati.data_prescrizione ? c.dati.data_prescrizione : "(null)") + " / " +
                     (c.dati.posologia ? c.dati.posologia : "(null)") + " / " + c.dati.forma);
        const auto errore = errore_prescrizione(c.dati);
        if (!c.errore) {
            EXPECT_FALSE(errore) << *errore;
        } else {
            ASSERT_TRUE(errore);
            EXPECT_NE(errore->find(c.errore), std::string::npos) << *errore;
        }
    }
}

// Beyond the usual limits a dose is asked about before it is saved or
// printed; at the limit it is not.
TEST(DoseInsolita, OltreILimitiDiOgniForma) {
    struct Caso {
        DatiDoseControllo dati;
        const char* motivo;  // null: a usual dose
    } casi[] = {
        {{"Estratto oleoso", "5", "2", "1.50"}, nullptr},
        {{"Estratto oleoso", "100", "3", "30.00"}, nullptr},
        {{"Estratto oleoso", "101", "1", "1.50"}, "101 gocce"},
        {{"Estratto oleoso", "5", "2", "30.50"}, "30,5 g"},
        {{"Cartine", "1", "2", "3.00"}, nullptr},
        {{"Cartine", "10", "1", "30.00"}, nullptr},
        {{"Cartine", "11", "1", "3.00"}, "11 unità"},
        {{"Capsule apribili", "12", "1", "3.00"}, "12 unità"},
        {{"Capsule decarbossilate", "2", "2", "31.00"}, "31 g"},
        {{"Cartine", "1", "11", "3.00"}, "11 somministrazioni"},
        // Drops are counted for the oil only; a unit form's limit is 10.
        {{"Estratto oleoso", "50", "1", "1.00"}, nullptr},
        {{nullptr, nullptr, nullptr, nullptr}, nullptr},
    };
    for (const Caso& c : casi) {
        const auto motivo = dose_insolita(c.dati);
        SCOPED_TRACE(std::string(c.dati.forma ? c.dati.forma : "(null)") + " " + (c.dati.posologia ? c.dati.posologia : ""));
        if (!c.motivo) {
            EXPECT_FALSE(motivo) << *motivo;
        } else {
            ASSERT_TRUE(motivo);
            EXPECT_NE(motivo->find(c.motivo), std::string::npos) << *motivo;
        }
    }
}

TEST(Controllo, NienteSiScriveAMetaFatto)
{
    struct Caso {
        DatiComposizione dati;
        const char* errore;  // a part of the message; null when accepted
    } casi[] = {
        {{"Estratto oleoso", "FM2 + FM19", 1.5, "1.50", "RSSMRA", "Luca Verdi"}, nullptr},
        {{"Cartine", "FM2", 0.1, "3,00", "RSSMRA", "Luca Verdi"}, nullptr},
        // no form
        {{"", "FM2", 1, "1.00", "RSSMRA", "Luca Verdi"}, "forma farmaceutica"},
        {{nullptr, "FM2", 1, "1.00", "RSSMRA", "Luca Verdi"}, "forma farmaceutica"},
        {{"Sciroppo", "FM2", 1, "1.00", "RSSMRA", "Luca Verdi"}, "forma farmaceutica"},
        // a substance's name kept after its grams were gone, or no substance
        {{"Capsule decarbossilate", "FM2", 0, "0.00", "RSSMRA", "Luca Verdi"}, "quantità di cannabis"},
        {{"Estratto oleoso", "", 0, "0.00", "RSSMRA", "Luca Verdi"}, "quantità di cannabis"},
        {{"Estratto oleoso", "  ", 1, "1.00", "RSSMRA", "Luca Verdi"}, "quantità di cannabis"},
        // sachets whose number was never typed dispense nothing
        {{"Cartine", "FM2", 0.1, "0.00", "RSSMRA", "Luca Verdi"}, "quantità di cannabis"},
        {{"Cartine", "FM2", 0.1, nullptr, "RSSMRA", "Luca Verdi"}, "quantità di cannabis"},
        // nobody's prescription, nobody's stamp
        {{"Estratto oleoso", "FM2", 1, "1.00", "", "Luca Verdi"}, "Scegli il paziente"},
        {{"Estratto oleoso", "FM2", 1, "1.00", nullptr, "Luca Verdi"}, "Scegli il paziente"},
        {{"Estratto oleoso", "FM2", 1, "1.00", "RSSMRA", " "}, "Imposta il medico predefinito"},
        {{"Estratto oleoso", "FM2", 1, "1.00", "RSSMRA", nullptr}, "Imposta il medico predefinito"},
        // the form is told first
        {{"", "", 0, "", "", ""}, "forma farmaceutica"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.dati.forma ? c.dati.forma : "(null)") + " / " +
                     (c.dati.sostanze ? c.dati.sostanze : "(null)") + " / " +
                     (c.dati.codice_paziente ? c.dati.codice_paziente : "(null)"));
        const auto errore = errore_composizione(c.dati);
        if (!c.errore) {
            EXPECT_FALSE(errore) << *errore;
        } else {
            ASSERT_TRUE(errore);
            EXPECT_NE(errore->find(c.errore), std::string::npos) << *errore;
        }
    }
}
