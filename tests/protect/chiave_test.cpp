// The default key as a setting of the installation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "protect/core/vlr_crypto.h"
#include "support/core/cartella_lavoro.h"

namespace {

using ChiavePredefinita = CartellaLavoro;

// Reads a file's bytes as text so the setting can be edited with string operations.
std::string leggi_testo(const std::string& nome) {
    const Byte b = byte_del_file(nome);
    return std::string(b.begin(), b.end());
}

void scrivi_testo(const std::string& nome, const std::string& testo) {
    scrivi_byte_file(nome, Byte(testo.begin(), testo.end()));
}

// The key setting the build places in its tree, located through VELARION_TREE_DIR, which the build
// defines.
const std::string impostazione_della_build = std::string(VELARION_TREE_DIR) + "/share/velarion/chiave.cfg";

}  // namespace

TEST_F(ChiavePredefinita, CaricataDallImpostazioneDellaBuild) {
    ASSERT_TRUE(esiste(impostazione_della_build));
    ASSERT_TRUE(vlr_crypto_carica_chiave_predefinita(impostazione_della_build.c_str()));
    EXPECT_STREQ(vlr_crypto_errore_chiave(), "");
    EXPECT_TRUE(vlr_crypto_chiave_predefinita_presente());
    // A null password installs the default key, so vlr_crypto_key now holds the loaded value: 29
    // bytes, each printable ASCII from 0x20 to 0x7E.
    vlr_crypto_set_password(nullptr);
    ASSERT_EQ(vlr_crypto_key_len, 29u);
    for (std::size_t i = 0; i < 29; ++i) {
        EXPECT_GE(vlr_crypto_key[i], 0x20);
        EXPECT_LE(vlr_crypto_key[i], 0x7E);
    }
    // The value lives in the build configuration, not in the program.
    EXPECT_NE(std::memcmp(vlr_crypto_key, CHIAVE_DI_PROVA, 29), 0);
}

TEST_F(ChiavePredefinita, ImpostazioneMancanteODanneggiata) {
    const std::string buono = leggi_testo(impostazione_della_build);
    ASSERT_FALSE(buono.empty());
    const auto sostituisci = [&](const std::string& da, const std::string& a) {
        std::string t = buono;
        const auto p = t.find(da);
        EXPECT_NE(p, std::string::npos) << da;
        if (p != std::string::npos) t.replace(p, da.size(), a);
        return t;
    };
    // Offset of the first character after "predefinita=", which is 12 characters long.
    const std::size_t inizio = buono.find("predefinita=") + 12;
    std::string cifra_cambiata = buono;
    // Swapping a '5' for '6' and anything else for '5' makes sure the byte really changes, so the
    // file differs in that one character only.
    cifra_cambiata[inizio] = cifra_cambiata[inizio] == '5' ? '6' : '5';
    struct Caso {
        const char* descrizione;
        std::string contenuto;
    } casi[] = {
        {"vuoto", ""},
        {"non e' un file di impostazioni", "chiave\n"},
        {"una cifra cambiata", cifra_cambiata},
        {"chiave accorciata", sostituisci("predefinita=56", "predefinita=")},
        {"non esadecimale", sostituisci("predefinita=5", "predefinita=g")},
        {"impronta mancante", sostituisci("sha256=", "sha255=")},
        {"chiave mancante", sostituisci("predefinita=", "chiave=")},
    };
    // Every damaged content is refused with the same message naming the file, and the key in force
    // stays CHIAVE_DI_PROVA.
    for (const Caso& c : casi) {
        scrivi_testo("chiave.cfg", c.contenuto);
        EXPECT_FALSE(vlr_crypto_carica_chiave_predefinita("chiave.cfg")) << c.descrizione;
        EXPECT_STREQ(vlr_crypto_errore_chiave(), "Impostazione della chiave mancante o danneggiata: chiave.cfg")
            << c.descrizione;
        // The key in use is not touched by a failed load.
        EXPECT_EQ(std::memcmp(vlr_crypto_key, CHIAVE_DI_PROVA, 29), 0) << c.descrizione;
    }
    // A file that does not exist gets the same refusal as a damaged one.
    EXPECT_FALSE(vlr_crypto_carica_chiave_predefinita("manca/chiave.cfg"));
    EXPECT_STREQ(vlr_crypto_errore_chiave(), "Impostazione della chiave mancante o danneggiata: manca/chiave.cfg");
    // The good content written back under the same name loads again and clears the message, so the
    // refusals above came from the content, not the name.
    scrivi_testo("chiave.cfg", buono);
    EXPECT_TRUE(vlr_crypto_carica_chiave_predefinita("chiave.cfg"));
    EXPECT_STREQ(vlr_crypto_errore_chiave(), "");
}

TEST_F(ChiavePredefinita, ImpostazioneDiretta) {
    // A null value, a 12-byte value and a 29-byte value ending in a newline are all refused,
    // leaving CHIAVE_DI_PROVA in force.
    EXPECT_FALSE(vlr_crypto_imposta_chiave_predefinita(nullptr, 29));
    EXPECT_FALSE(vlr_crypto_imposta_chiave_predefinita("troppo corta", 12));
    EXPECT_FALSE(vlr_crypto_imposta_chiave_predefinita("Prova-chiave.di.test/29bytes\n", 29));
    EXPECT_EQ(std::memcmp(vlr_crypto_key, CHIAVE_DI_PROVA, 29), 0);
    // With a password installed the new default key waits for set_password(nullptr).
    vlr_crypto_set_password("segreta");
    // While the password is installed, the key in use stays its 32-byte key; an empty password
    // then installs the new default key.
    ASSERT_TRUE(vlr_crypto_imposta_chiave_predefinita("Un'altra chiave di 29 byte!!!", 29));
    EXPECT_EQ(vlr_crypto_key_len, 32u);
    vlr_crypto_set_password("");
    EXPECT_EQ(std::memcmp(vlr_crypto_key, "Un'altra chiave di 29 byte!!!", 29), 0);
}
