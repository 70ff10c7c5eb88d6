// The register record: sizes, counting, reading and writing, and its sort.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "archive/core/ordina.h"
#include "protect/core/formato_registro.h"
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

namespace {

// `n` records of different patients, each with every field filled as a save fills it.
std::vector<archivia> registrazioni(int n) {
    std::vector<archivia> r;
    for (int i = 0; i < n; ++i) r.push_back(registrazione_con(("PAZIENTE " + std::to_string(i) + " Cod. " + std::to_string(i)).c_str()));
    return r;
}

// The register on disk: `estesi` 1020-byte records, or `legacy` 780-byte
// ones, then the first `coda` fields of one more extended record (what an
// append cut field by field leaves), through the layer (scrambled when on).
void scrivi_registro_di_prova(int estesi, int legacy, int coda) {
    ::unlink("registro.bin");
    if (legacy)
        scrivi_registro_legacy("registro.bin", registrazioni(legacy));
    else
        scrivi_registro_file("registro.bin", registrazioni(estesi + (coda ? 1 : 0)));
    if (!coda) return;
    static const int fine_campo[13] = {60, 120, 180, 480, 540, 600, 660, 720, 780, 840, 900, 960, 1020};
    ASSERT_EQ(::truncate("registro.bin", estesi * 1020L + fine_campo[coda - 1]), 0);
}

}  // namespace

TEST_F(Registro, DimensioniEConteggi) {
    // The layout comes from the content: the length alone misleads when it
    // fits both (17 legacy records are 13 extended ones long) or when a cut
    // extended register happens to be a whole number of legacy records.
    struct Caso {
        const char* nome;
        int estesi, legacy, coda;  // coda: whole fields of a last, partial record
        int record_size, elementi;
    } casi[] = {
        {"vuoto", 0, 0, 0, 1020, 0},
        {"un legacy", 0, 1, 0, 780, 1},
        {"un esteso", 1, 0, 0, 1020, 1},
        {"due legacy", 0, 2, 0, 780, 2},
        {"tre legacy", 0, 3, 0, 780, 3},
        {"tre estesi", 3, 0, 0, 1020, 3},
        {"13 estesi, lunghi come 17 legacy", 13, 0, 0, 1020, 13},
        {"17 legacy, lunghi come 13 estesi", 0, 17, 0, 780, 17},
        {"34 legacy", 0, 34, 0, 780, 34},
        {"26 estesi", 26, 0, 0, 1020, 26},
        {"3 estesi e un campo: 4 legacy di lunghezza", 3, 0, 1, 1020, 3},
        {"un esteso e nove campi: 2 legacy di lunghezza", 1, 0, 9, 1020, 1},
        {"nove campi soli: un legacy di lunghezza", 0, 0, 9, 1020, 0},
        {"2 estesi e quattro campi", 2, 0, 4, 1020, 2},
    };
    for (int cifrato : {0, 1}) {
        vlr_crypto_set_password(cifrato ? "password1" : nullptr);
        vlr_crypto_set_enabled(cifrato);
        for (const Caso& c : casi) {
            SCOPED_TRACE(std::string(c.nome) + (cifrato ? ", cifrato" : ", in chiaro"));
            if (c.estesi || c.legacy || c.coda)
                scrivi_registro_di_prova(c.estesi, c.legacy, c.coda);
            else
                scrivi_byte_file("registro.bin", {});
            EXPECT_EQ(registro_record_size("registro.bin"), c.record_size);
            EXPECT_EQ(registro_sostanza_size("registro.bin"), c.record_size == 1020 ? 300 : 60);
            EXPECT_EQ(elementi_file13("registro.bin"), c.elementi);
            std::vector<archivia> letti;
            ASSERT_TRUE(registro_leggi_tutti("registro.bin", letti));
            const std::vector<archivia> attesi = registrazioni(c.elementi);
            ASSERT_EQ(letti.size(), attesi.size());
            for (std::size_t i = 0; i < letti.size(); ++i) EXPECT_EQ(std::memcmp(&letti[i], &attesi[i], sizeof(archivia)), 0) << i;
        }
    }
    vlr_crypto_set_enabled(0);
    // No register is a missing one; bytes that are no register read as
    // nothing rewritable, counted as extended records.
    ::unlink("registro.bin");
    EXPECT_EQ(registro_record_size("registro.bin"), 1020);
    EXPECT_EQ(elementi_file13("registro.bin"), 0);
    scrivi_byte_file("registro.bin", byte_casuali(2340, 3));
    EXPECT_EQ(formato_registro("registro.bin"), FormatoRegistro::irriconoscibile);
    EXPECT_EQ(registro_record_size("registro.bin"), 1020);
    EXPECT_EQ(elementi_file13("registro.bin"), 2);
    std::vector<archivia> letti;
    EXPECT_FALSE(registro_leggi_tutti("registro.bin", letti));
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
