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

// The name rule of every list and of the substance sort.
TEST(Record, NomeValido) {
    const std::string e = "\xC3\xA8";  // "è", two bytes
    struct Caso {
        std::string testo;
        int valido;
        std::size_t mostrato;  // bytes shown in a list
    } casi[] = {
        {"", 0, 0},
        {"THC", 1, 3},
        {"Bedrocan 22%", 1, 12},
        {"~ ", 1, 2},
        {"Caff" + e, 1, 6},
        {"NICCOL\xC3\x92 BIANCHI", 1, 16},
        {"Zo\xC3\xAB Verdi", 1, 10},
        {"\xE2\x82\xAC 5", 1, 5},                           // three-byte character
        {"\xF0\x9F\x8C\xBF cannabis", 1, 13},              // four-byte character
        {std::string(59, 'a'), 1, 59},
        {std::string(60, 'a'), 1, 59},  // only the first 59 bytes count
        {std::string(59, 'a') + "\x01", 1, 59},
        {std::string(58, 'a') + "\xC3", 1, 58},               // "è" cut at byte 59
        {std::string(57, 'a') + "\xE2\x82", 1, 57},          // "€" cut at byte 59
        {std::string(56, 'a') + "\xF0\x9F\x8C", 1, 56},     // a four-byte character cut at byte 59
        {std::string(57, 'a') + "\xC3\xA8", 1, 59},          // a whole character ending at byte 59
        {std::string(57, 'a') + "\xC3" + "a", 0, 59},         // lead byte not followed: broken, not cut
        {std::string(58, 'a') + "\xA8", 0, 59},              // stray continuation byte at the end
        {std::string(58, 'a') + "\xFF", 0, 59},              // never a UTF-8 byte
        {"Caff\xC3", 0, 5},                                  // cut before the field's end: broken
        {"Caff\xE8", 0, 5},                                  // Latin-1, not UTF-8
        {"\xC0\xAF", 0, 2},                                  // overlong form
        {"\xED\xA0\x80", 0, 3},                              // surrogate
        {"\xF4\x90\x80\x80", 0, 4},                          // beyond U+10FFFF
        {"tab\there", 0, 8},
        {"riga\nnuova", 0, 10},
        {"x\x7F", 0, 2},
        {"Caff" + e + "\x1B", 0, 7},                          // control byte after an accent
        {"a\xC2\x85" "b", 0, 4},                                 // U+0085, a C1 control character
        {std::string(58, 'a') + "\x01", 0, 59},
    };
    for (const Caso& c : casi) {
        char f[61] = {};
        std::memcpy(f, c.testo.data(), std::min<std::size_t>(c.testo.size(), 60));
        EXPECT_EQ(nome_valido(f), c.valido) << c.testo;
        EXPECT_EQ(campo_sostanza_valido(f), c.valido) << c.testo;
        if (c.valido) {
            EXPECT_EQ(lunghezza_nome(f), c.mostrato) << c.testo;
        }
    }
    EXPECT_EQ(nome_valido(nullptr), 0);
    EXPECT_EQ(lunghezza_nome(nullptr), 0u);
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
