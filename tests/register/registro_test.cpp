// The register record: sizes, counting, reading and writing, and its sort.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "archive/core/ordina.h"
#include "protect/core/vlr_crypto.h"
#include "register/core/registro.h"
#include "support/core/archivi_prova.h"
#include "support/core/cartella_lavoro.h"

namespace {

using Registro = CartellaLavoro;

std::vector<std::string> pazienti_del_registro(const char* nome = "registro.bin") {
    std::vector<archivia> r;
    EXPECT_TRUE(registro_leggi_tutti(nome, r));
    std::vector<std::string> n;
    for (const archivia& a : r) n.push_back(a.nome_paziente);
    return n;
}

}  // namespace

TEST_F(Registro, DimensioniEConteggi) {
    struct Caso {
        long lunghezza;  // -1: no file
        int record_size, sostanza_size, elementi;
    } casi[] = {
        {-1, 1020, 300, 0},    {0, 1020, 300, 0},       {780, 780, 60, 1},     {1020, 1020, 300, 1},
        {1560, 780, 60, 2},    {13260, 1020, 300, 13},  {1000, 1020, 300, 0},  {1500, 1020, 300, 1},
        {26520, 1020, 300, 26}, {2340, 780, 60, 3},
    };
    for (const Caso& c : casi) {
        ::unlink("registro.bin");
        if (c.lunghezza >= 0) scrivi_byte_file("registro.bin", Byte(c.lunghezza, 'r'));
        EXPECT_EQ(registro_record_size("registro.bin"), c.record_size) << c.lunghezza;
        EXPECT_EQ(registro_sostanza_size("registro.bin"), c.sostanza_size) << c.lunghezza;
        EXPECT_EQ(elementi_file13("registro.bin"), c.elementi) << c.lunghezza;
    }
}

TEST_F(Registro, LetturaEScrittura) {
    archivia r = registrazione_con("ROSSI MARIO Cod. 12", std::string(299, 's').c_str());
    std::strcpy(r.data_prima_prescrizione, "01/01/2024");
    FILE* f = vlr_crypto_fopen("registro.bin", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(scrivi_registro(nullptr, &r));
    EXPECT_FALSE(scrivi_registro(f, nullptr));
    EXPECT_TRUE(scrivi_registro(f, &r));
    vlr_crypto_fclose(f);
    EXPECT_EQ(dimensione_file("registro.bin"), 1020);

    archivia letto;
    f = vlr_crypto_fopen("registro.bin", "rb");
    EXPECT_EQ(leggi_registro(nullptr, &letto, 300), 0);
    EXPECT_EQ(leggi_registro(f, nullptr, 300), 0);
    ASSERT_EQ(leggi_registro(f, &letto, 300), 1);
    EXPECT_EQ(std::memcmp(&letto, &r, sizeof r), 0);
    EXPECT_EQ(std::string(letto.nome_cannabis_paziente), std::string(299, 's'));
    EXPECT_EQ(leggi_registro(f, &letto, 300), 0);  // end of file
    vlr_crypto_fclose(f);

    // A field without a terminator is closed at its last byte.
    Byte pieno(1020, 'k');
    scrivi_byte_file("registro.bin", pieno);
    f = vlr_crypto_fopen("registro.bin", "rb");
    ASSERT_EQ(leggi_registro(f, &letto, 300), 1);
    vlr_crypto_fclose(f);
    EXPECT_EQ(std::strlen(letto.nome_paziente), 59u);
    EXPECT_EQ(std::strlen(letto.nome_cannabis_paziente), 299u);
    EXPECT_EQ(std::strlen(letto.data_prima_prescrizione), 59u);

    // A short record fails.
    pieno.resize(1000);
    scrivi_byte_file("registro.bin", pieno);
    f = vlr_crypto_fopen("registro.bin", "rb");
    EXPECT_EQ(leggi_registro(f, &letto, 300), 0);
    vlr_crypto_fclose(f);
}

TEST_F(Registro, RecordLegacy) {
    const archivia a = registrazione_con("BIANCHI Cod. 1", "Bedrocan 1g"), b = registrazione_con("ALFIERI Cod. 2");
    scrivi_registro_legacy("registro.bin", {a, b});
    ASSERT_EQ(dimensione_file("registro.bin"), 1560);
    FILE* f = vlr_crypto_fopen("registro.bin", "rb");
    archivia letto;
    ASSERT_EQ(leggi_registro(f, &letto, 60), 1);
    vlr_crypto_fclose(f);
    EXPECT_EQ(std::memcmp(&letto, &a, sizeof a), 0);  // the substance in the first 60 bytes, the rest zero

    // The first sort converts the register to 1020-byte records.
    ASSERT_TRUE(ordina_struct_13("registro.bin"));
    EXPECT_EQ(dimensione_file("registro.bin"), 2040);
    EXPECT_EQ(registro_record_size("registro.bin"), 1020);
    std::vector<archivia> tutti;
    ASSERT_TRUE(registro_leggi_tutti("registro.bin", tutti));
    ASSERT_EQ(tutti.size(), 2u);
    EXPECT_EQ(std::memcmp(&tutti[0], &b, sizeof b), 0);
    EXPECT_EQ(std::memcmp(&tutti[1], &a, sizeof a), 0);
}

TEST_F(Registro, OrdineStabilePerPaziente) {
    scrivi_registro_file("registro.bin", {registrazione_con("rossi", "1"), registrazione_con("Rossi", "2"),
                                          registrazione_con("rossi", "3"), registrazione_con("Bianchi", "4")});
    ASSERT_TRUE(ordina_struct_13("registro.bin"));
    std::vector<archivia> r;
    ASSERT_TRUE(registro_leggi_tutti("registro.bin", r));
    std::vector<std::string> ordine;
    for (const archivia& a : r) ordine.push_back(std::string(a.nome_paziente) + "/" + a.nome_cannabis_paziente);
    EXPECT_EQ(ordine, (std::vector<std::string>{"Bianchi/4", "Rossi/2", "rossi/1", "rossi/3"}));
}

TEST_F(Registro, LetturaCompletaORifiuto) {
    std::vector<archivia> r;
    EXPECT_TRUE(registro_leggi_tutti("registro.bin", r));  // missing: empty
    EXPECT_TRUE(r.empty());
    scrivi_registro_file("registro.bin", {registrazione_con("C"), registrazione_con("B"), registrazione_con("A")});
    Byte b = byte_del_file("registro.bin");
    b.resize(b.size() + 500, 'x');  // a trailing partial record is not a record
    scrivi_byte_file("registro.bin", b);
    ASSERT_TRUE(registro_leggi_tutti("registro.bin", r));
    EXPECT_EQ(r.size(), 3u);
    vlr_crypto_simula_guasto_lettura(1500);
    EXPECT_FALSE(registro_leggi_tutti("registro.bin", r));
    vlr_crypto_simula_guasto_lettura(-1);
    EXPECT_EQ(r.size(), 1u);
    // The sort drops the partial tail and writes whole records.
    ASSERT_TRUE(ordina_struct_13("registro.bin"));
    EXPECT_EQ(dimensione_file("registro.bin"), 3060);
    EXPECT_EQ(pazienti_del_registro(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(Registro, RegistroCifrato) {
    vlr_crypto_set_password("segreta");
    vlr_crypto_set_enabled(1);
    scrivi_registro_file("registro.bin", {registrazione_con("VERDI Cod. 9"), registrazione_con("ALFA Cod. 1")});
    ASSERT_TRUE(ordina_struct_13("registro.bin"));
    const Byte su_disco = byte_del_file("registro.bin");
    const std::string nome = "VERDI";
    EXPECT_EQ(std::search(su_disco.begin(), su_disco.end(), nome.begin(), nome.end()), su_disco.end());
    vlr_crypto_set_enabled(0);
    EXPECT_EQ(pazienti_del_registro(), (std::vector<std::string>{"ALFA Cod. 1", "VERDI Cod. 9"}));
    // Appending keeps the scrambling aligned with the file position.
    vlr_crypto_set_enabled(1);
    FILE* f = vlr_crypto_fopen("registro.bin", "ab");
    const archivia nuova = registrazione_con("BETA Cod. 2");
    ASSERT_TRUE(scrivi_registro(f, &nuova));
    vlr_crypto_fclose(f);
    ASSERT_TRUE(ordina_struct_13("registro.bin"));
    EXPECT_EQ(pazienti_del_registro(), (std::vector<std::string>{"ALFA Cod. 1", "BETA Cod. 2", "VERDI Cod. 9"}));
}
