// Record layouts and the field rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "archive/core/record.h"

TEST(Record, PosizioniDeiCampi) {
    EXPECT_EQ(offsetof(card, cognome), 60u);
    EXPECT_EQ(offsetof(card, cap), 300u);
    EXPECT_EQ(offsetof(card, enpam), 420u);
    EXPECT_EQ(offsetof(card, special), 660u);
    EXPECT_EQ(offsetof(scheda, codice), 360u);
    EXPECT_EQ(offsetof(scheda, asp_res), 540u);
    EXPECT_EQ(offsetof(mt_prima, eccipiente), 60u);
    EXPECT_EQ(numero_campi<card>, 12);
    EXPECT_EQ(numero_campi<scheda>, 10);
    EXPECT_EQ(numero_campi<mt_prima>, 2);
    card m{};
    EXPECT_EQ(campo(m, 11), m.special);
}

TEST(Record, CampoSostanzaValido) {
    struct Caso {
        std::string testo;
        int valido;
    } casi[] = {
        {"", 0},
        {"THC", 1},
        {"Bedrocan 22%", 1},
        {"~ ", 1},
        {"Cannabis sativa \xC3\xA8", 0},  // accented letter
        {"tab\there", 0},
        {"x\x7F", 0},
        {std::string(59, 'a'), 1},
        {std::string(60, 'a'), 1},  // only the first 59 bytes count
        {std::string(59, 'a') + "\x01", 1},
        {std::string(58, 'a') + "\x01", 0},
    };
    for (const Caso& c : casi) {
        char f[61] = {};
        std::memcpy(f, c.testo.data(), std::min<std::size_t>(c.testo.size(), 60));
        EXPECT_EQ(campo_sostanza_valido(f), c.valido) << c.testo;
    }
    EXPECT_EQ(campo_sostanza_valido(nullptr), 0);
}

TEST(Record, ImpostaCampoTagliaA59Byte) {
    char f[60];
    std::memset(f, 'Z', sizeof f);
    imposta_campo(f, std::string(80, 'a').c_str());
    EXPECT_EQ(std::strlen(f), 59u);
    // Never half a UTF-8 character: "è" would straddle byte 59.
    const std::string accentato = std::string(58, 'a') + "\xC3\xA8";
    imposta_campo(f, accentato.c_str());
    EXPECT_EQ(std::string(f), std::string(58, 'a'));
    imposta_campo(f, "THC");
    EXPECT_STREQ(f, "THC");
    for (std::size_t i = 3; i < 60; ++i) EXPECT_EQ(f[i], '\0');
    imposta_campo(f, nullptr);
    EXPECT_STREQ(f, "");
}

TEST(Record, FlagEccipiente) {
    struct Caso {
        const char* flag;
        int eccipiente;
    } casi[] = {{"1", 1}, {"0", 0}, {"", 0}, {"2", 0}, {"1 ", 1}};
    for (const Caso& c : casi) {
        mt_prima s{};
        std::strcpy(s.eccipiente, c.flag);
        EXPECT_EQ(sostanza_is_eccipiente(s), c.eccipiente) << c.flag;
    }
    mt_prima pieno{};
    std::memset(pieno.eccipiente, '1', 60);  // no terminator: read as its first 59 bytes
    EXPECT_EQ(sostanza_is_eccipiente(pieno), 0);
}
