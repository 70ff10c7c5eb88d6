// Text utilities shared by every window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/testo.h"

TEST(Testo, MystrcasestrCercaSenzaBadareAlleMaiuscole) {
    struct Caso { const char* testo; const char* cercato; bool trovato; };
    const Caso casi[] = {
        {"Rossi Mario", "mario", true},
        {"ROSSI MARIO", "ros", true},
        {"BROSIO ANNA", "ros", true},
        {"Rossi", "", true},          // an empty needle is found in any text...
        {"", "", false},              // ...but never in an empty one
        {"", "x", false},
        {"Bianchi", "rossi", false},
        {nullptr, "x", false},
        // only the first 59 bytes of the text take part
        {"0123456789012345678901234567890123456789012345678901234567XYZ", "XYZ", false},
        {"01234567890123456789012345678901234567890123456789012345678X", "8", true},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(Mystrcasestr(c.testo, c.cercato) != nullptr, c.trovato) << (c.testo ? c.testo : "(null)") << " / " << c.cercato;
}

TEST(Testo, PuntoEVirgola) {
    struct Caso { const char* prima; const char* con_punto; const char* con_virgola; };
    const Caso casi[] = {
        {"1,5", "1.5", "1,5"},
        {"1.5", "1.5", "1,5"},
        {"D'Amico", "D Amico", "D Amico"},
        {"0,92 g/ml", "0.92 g/ml", "0,92 g/ml"},
        {"", "", ""},
    };
    for (const Caso& c : casi) {
        char testo[200];
        std::strcpy(testo, c.prima);
        EXPECT_STREQ(get_punto(testo), c.con_punto) << c.prima;
        std::strcpy(testo, c.prima);
        EXPECT_STREQ(get_float(testo), c.con_virgola) << c.prima;
    }
    // Only the first 199 bytes are changed.
    std::string lungo(210, ',');
    get_punto(lungo.data());
    EXPECT_EQ(lungo.find(','), 199u);
}

TEST(Testo, UpperStringInPlace) {
    char testo[] = "rossi mario 3a";
    EXPECT_EQ(upper_string(testo), testo);
    EXPECT_STREQ(testo, "ROSSI MARIO 3A");
    EXPECT_EQ(upper_string(nullptr), nullptr);
}

TEST(Testo, UpperStringSuiCaratteriNonSuiByte) {
    struct Caso { std::string prima, dopo; };
    const Caso casi[] = {
        {"Niccolò Bianchi", "NICCOLÒ BIANCHI"},
        {"àèéìòù", "ÀÈÉÌÒÙ"},
        {"ÀÈ già maiuscole", "ÀÈ GIÀ MAIUSCOLE"},
        {"d'amico çelik øre", "D'AMICO ÇELIK ØRE"},
        {"straße", "STRAßE"},                      // "SS" would not fit in place: left as it is
        {"rssmra80a01h501u", "RSSMRA80A01H501U"},  // codes too
        {"a\xC3", "A\xC3"},                        // half a character at the end: untouched
        {"\xFF" "abc", "\xFF" "ABC"},                  // a byte that is no character
        {"", ""},
    };
    for (const Caso& c : casi) {
        std::string t = c.prima;
        upper_string(t.data());
        EXPECT_EQ(t, c.dopo) << c.prima;
        EXPECT_EQ(t.size(), c.prima.size()) << c.prima;
    }
    // The search finds accented names whatever their case, and a text cut
    // at its 59th byte never leaves half a character to compare.
    EXPECT_NE(Mystrcasestr("NICCOLÒ BIANCHI Cod. NCC", "niccolò"), nullptr);
    EXPECT_NE(Mystrcasestr((std::string(58, 'a') + "ò").c_str(), std::string(58, 'A').c_str()), nullptr);
    EXPECT_EQ(Mystrcasestr((std::string(58, 'a') + "ò").c_str(), "Ò"), nullptr);
}

TEST(Testo, UnCampoSiTagliaSoloTraUnCarattereELAltro) {
    struct Caso { std::string testo; std::size_t larghezza; std::string atteso; };
    const Caso casi[] = {
        {"ROSSI", 60, "ROSSI"},
        {std::string(59, 'a'), 60, std::string(59, 'a')},
        {std::string(70, 'a'), 60, std::string(59, 'a')},
        {std::string(58, 'a') + "è", 60, std::string(58, 'a')},         // "è" would need bytes 58 and 59
        {std::string(57, 'a') + "è", 60, std::string(57, 'a') + "è"},   // fits exactly
        {std::string(56, 'a') + "€x", 60, std::string(56, 'a') + "€"},   // a three-byte character fits, the next byte does not
        {std::string(57, 'a') + "€", 60, std::string(57, 'a')},         // a three-byte character cut
        {"", 60, ""},
    };
    for (const Caso& c : casi) {
        char campo[60];
        std::memset(campo, 'z', sizeof campo);
        copia_campo(campo, c.larghezza, c.testo.c_str());
        EXPECT_EQ(std::string(campo), c.atteso) << c.testo;
        for (std::size_t i = c.atteso.size(); i < c.larghezza; ++i) EXPECT_EQ(campo[i], '\0') << i;
    }
}
