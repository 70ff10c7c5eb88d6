// Date rules: typed dates, default expiry, calendar texts, plan duration.
#include <gtest/gtest.h>

#include <string>

#include "app/core/date.h"

TEST(Date, ScadenzaPredefinitaEIlMeseSeguente) {
    struct Caso { Data oggi; const char* scadenza; };
    const Caso casi[] = {
        {{15, 3, 2025}, "15/4/25"},
        {{5, 3, 2025}, "5/4/25"},
        {{15, 11, 2025}, "15/12/25"},
        {{15, 12, 2025}, "15/1/26"},   // December rolls into the next year
        {{31, 12, 2099}, "31/1/0"},    // two-digit year of 2100, as "%d" writes it
        {{1, 1, 2026}, "1/2/26"},
        // a day the following month does not have: its last day
        {{31, 1, 2025}, "28/2/25"},
        {{30, 1, 2025}, "28/2/25"},
        {{29, 1, 2025}, "28/2/25"},
        {{31, 1, 2024}, "29/2/24"},    // leap year
        {{30, 1, 2100}, "28/2/0"},     // 2100 is not a leap year
        {{31, 1, 2000}, "29/2/0"},     // 2000 is
        {{31, 3, 2025}, "30/4/25"},
        {{31, 5, 2025}, "30/6/25"},
        {{31, 8, 2025}, "30/9/25"},
        {{31, 10, 2025}, "30/11/25"},
        {{31, 7, 2025}, "31/8/25"},    // July and August both have 31 days
    };
    for (const Caso& c : casi)
        EXPECT_EQ(scadenza_predefinita(c.oggi), c.scadenza) << c.oggi.giorno << "/" << c.oggi.mese << "/" << c.oggi.anno;
}

TEST(Date, OggiInDueCifreEFissabile) {
    EXPECT_EQ(data_corta({5, 3, 2025}), "05/03/25");
    EXPECT_EQ(data_corta({31, 12, 2009}), "31/12/09");
    fissa_oggi(Data{15, 12, 2025});
    ASSERT_TRUE(oggi());
    EXPECT_EQ(*oggi(), (Data{15, 12, 2025}));
    fissa_oggi(std::nullopt);
    const auto vero = oggi();
    ASSERT_TRUE(vero);
    EXPECT_GE(vero->anno, 2024);  // the clock again, not the fixed date
    EXPECT_GE(vero->mese, 1);
    EXPECT_LE(vero->mese, 12);
}

TEST(Date, DataDigitataSeiCifreDellAnnoInCorso) {
    struct Caso { const char* testo; int anno; const char* atteso; };  // atteso null: refused
    const Caso casi[] = {
        {"050325", 2025, "05/03/2025"},
        {"311225", 2025, "31/12/2025"},
        {"010125", 2025, "01/01/2025"},
        {"290224", 2024, "29/02/2024"},   // leap day in a leap year...
        {"290225", 2025, nullptr},        // ...and not in a common one
        {"290200", 2000, "29/02/2000"},
        {"050324", 2025, nullptr},        // another year
        {"050326", 2025, nullptr},
        // written with slashes: read as a date, the same rules
        {"31/12/25", 2025, "31/12/2025"},
        {"5/03/25", 2025, "05/03/2025"},
        {"05/03/2025", 2025, "05/03/2025"},
        {"31/02/25", 2025, nullptr},
        {"29/02/24", 2024, "29/02/2024"},
        {"05/03/24", 2025, nullptr},
        {"05/03/25x", 2025, nullptr},
        {"05032", 2025, nullptr},         // fewer than six characters
        {"", 2025, nullptr},
        {"000325", 2025, nullptr},        // day 0
        {"320125", 2025, nullptr},
        {"310425", 2025, nullptr},        // April has 30 days
        {"300425", 2025, "30/04/2025"},
        {"311125", 2025, nullptr},
        {"051325", 2025, nullptr},        // month 13
        {"050025", 2025, nullptr},
        {"0503251", 2025, "05/03/2025"},  // only the first six count
        {"ab0325", 2025, nullptr},
    };
    for (const Caso& c : casi) {
        const auto data = normalizza_data(c.testo, c.anno);
        if (c.atteso) {
            ASSERT_TRUE(data) << c.testo;
            EXPECT_EQ(*data, c.atteso) << c.testo;
        } else {
            EXPECT_FALSE(data) << c.testo << " -> " << data.value_or("");
        }
    }
    EXPECT_FALSE(normalizza_data(nullptr, 2025));
}

TEST(Date, DataDaScrivereDeveEssereUnGiornoDelCalendario) {
    struct Caso { const char* testo; std::optional<Data> data; };
    const Caso casi[] = {
        {"14/12/26", Data{14, 12, 2026}},
        {"5/03/25", Data{5, 3, 2025}},        // as the calendar writes it
        {"15/4/25", Data{15, 4, 2025}},       // as the default plan expiry is written
        {"05/03/2025", Data{5, 3, 2025}},     // as the typed-date check writes it
        {"29/02/24", Data{29, 2, 2024}},
        {"29/02/2000", Data{29, 2, 2000}},
        {"31/12/99", Data{31, 12, 2099}},
        {"31/02/25", std::nullopt},           // no such day
        {"29/02/25", std::nullopt},
        {"29/02/2100", std::nullopt},
        {"31/04/25", std::nullopt},
        {"00/03/25", std::nullopt},
        {"15/13/25", std::nullopt},
        {"15/00/25", std::nullopt},
        {"150325", std::nullopt},             // digits never confirmed: not a written date
        {"15-03-25", std::nullopt},
        {"15/03/5", std::nullopt},            // a year of one digit
        {"15/03/205", std::nullopt},          // ...or three
        {"15/03/25 ", std::nullopt},
        {"115/03/25", std::nullopt},
        {"15//25", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo ? c.testo : "(null)");
        EXPECT_EQ(data_con_barre(c.testo), c.data);
        const auto errore = errore_data(c.testo);
        EXPECT_EQ(errore.has_value(), !c.data.has_value());
        // The message names the date and the form to write it in.
        if (errore && c.testo && *c.testo) {
            EXPECT_NE(errore->find(std::string("\"") + c.testo + "\""), std::string::npos) << *errore;
        }
        if (errore) {
            EXPECT_NE(errore->find("GG/MM/AA"), std::string::npos) << *errore;
        }
    }
}

TEST(Date, TestoDelCalendario) {
    struct Caso { Data data; const char* testo; };
    const Caso casi[] = {
        {{5, 3, 2025}, "5/03/25"},
        {{12, 11, 2025}, "12/11/25"},
        {{1, 10, 2025}, "1/10/25"},
        {{30, 9, 2025}, "30/09/25"},
        {{1, 1, 2009}, "1/01/09"},
    };
    for (const Caso& c : casi) EXPECT_EQ(data_calendario(c.data), c.testo);
}

TEST(Date, DurataDelPianoInMesi) {
    struct Caso { const char* inizio; Data scelta; std::optional<int> durata; };
    const Caso casi[] = {
        {"15/03/25", {20, 5, 2025}, 2},
        {"15/03/25", {20, 2, 2026}, 11},   // into the next year
        {"15/03/25", {10, 1, 2025}, 1},    // before the start: at least one month
        {"15/03/25", {20, 3, 2025}, 1},    // same month
        {"15/12/25", {15, 1, 2026}, 1},    // December to January
        {"15/11/25", {15, 12, 2025}, 1},
        {"05/03/25", {5, 9, 2025}, 6},
        // the four-digit year the typed-date check writes counts by its last two digits
        {"15/03/2025", {20, 5, 2025}, 2},
        {"15/03/2025", {20, 2, 2026}, 11},
        {"15/12/2025", {15, 1, 2026}, 1},
        // too short to read: no duration
        {"5/03/25", {20, 5, 2025}, std::nullopt},
        {"", {20, 5, 2025}, std::nullopt},
        {nullptr, {20, 5, 2025}, std::nullopt},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(durata_piano(c.inizio, c.scelta), c.durata)
            << (c.inizio ? c.inizio : "(null)") << " -> " << c.scelta.giorno << "/" << c.scelta.mese << "/" << c.scelta.anno;
}

TEST(Date, GiorniDelMese) {
    struct Caso { int mese, anno, giorni; };
    const Caso casi[] = {{1, 2025, 31}, {2, 2025, 28}, {2, 2024, 29}, {2, 1900, 28}, {2, 2000, 29},
                         {4, 2025, 30}, {6, 2025, 30}, {9, 2025, 30}, {11, 2025, 30}, {12, 2025, 31}};
    for (const Caso& c : casi) EXPECT_EQ(giorni_del_mese(c.mese, c.anno), c.giorni) << c.mese << "/" << c.anno;
}
