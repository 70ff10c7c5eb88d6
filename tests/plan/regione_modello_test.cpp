// The region and plan-model files: what a stored text selects, what is
// stored, the safe rewrite through the archive layer and its failure.
#include "plan/core/regione_modello.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "protect/core/vlr_crypto.h"
#include "support/core/cartella_lavoro.h"

namespace {

// The region and model files are written in the working folder given by CartellaLavoro, after the
// base setup.
class ImpostazioniPiano : public CartellaLavoro {
protected:
    void SetUp() override {
        CartellaLavoro::SetUp();
        prepara_strato_di_prova();
    }
    void TearDown() override {
        // -1 switches the simulated write failure off even when a test stops before switching it
        // off itself.
        vlr_crypto_simula_guasto_scrittura(-1);
        CartellaLavoro::TearDown();
    }
    // A 60-byte record holding `testo`, as the program writes it.
    static Byte record(const std::string& testo) {
        Byte b(testo.begin(), testo.end());
        b.resize(60, 0);
        return b;
    }
};

// leggi_regione gives the index in the region list and the text it shows. A missing, empty or
// blank file falls back to index 0, case and surrounding spaces are ignored, and an unknown name
// keeps its text with index -1.
TEST_F(ImpostazioniPiano, RegioneLetta) {
    struct Caso {
        const char* nome;
        Byte contenuto;  // empty: no file
        int indice;
        const char* testo;
    };
    const Caso casi[] = {
        {"senza file", {}, 0, "Abruzzo"},
        {"vuoto", Byte{}, 0, "Abruzzo"},
        {"solo spazi", record("   "), 0, "Abruzzo"},
        {"minuscole", record("lazio"), 6, "Lazio"},
        {"spazi intorno", record("  Valle d'Aosta "), 18, "Valle d'Aosta"},
        {"fuori elenco", record("Alto Adige"), -1, "Alto Adige"},
        {"ultima", record("VENETO"), 19, "Veneto"},
        // 60 bytes with no zero: the last byte does not count.
        {"senza zero finale", Byte(60, 'x'), -1, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"corto", Byte{'P', 'u', 'g', 'l', 'i', 'a'}, 12, "Puglia"},
    };
    for (const Caso& c : casi) {
        ::unlink(FILE_REGIONE);
        // Both of the first two cases carry no bytes; only the missing file tells them apart,
        // since each pass first removes the file.
        if (std::string(c.nome) != "senza file") scrivi_byte_file(FILE_REGIONE, c.contenuto);
        const RegioneSalvata r = leggi_regione(FILE_REGIONE);
        EXPECT_EQ(r.indice, c.indice) << c.nome;
        EXPECT_EQ(r.testo, c.testo) << c.nome;
    }
}

TEST_F(ImpostazioniPiano, RegioneDaSalvare) {
    // Surrounding spaces are trimmed, and a blank or null text stores nothing.
    EXPECT_EQ(regione_da_salvare("  Sicilia  "), "Sicilia");
    EXPECT_EQ(regione_da_salvare("   "), "");
    EXPECT_EQ(regione_da_salvare(nullptr), "");
    // 59 bytes at most, never half a character: "à" is two bytes.
    const std::string lungo = std::string(58, 'a') + "àb";
    // 58 bytes plus the two of "à" make 60, over the 59-byte limit, so the cut falls before the
    // "à" and drops the "b" too.
    EXPECT_EQ(regione_da_salvare(lungo.c_str()), std::string(58, 'a'));
}

TEST_F(ImpostazioniPiano, SalvataggioRiscriveIlRecordIntero) {
    // The rewrite replaces a 200-byte file with exactly one 60-byte record.
    scrivi_byte_file(FILE_REGIONE, Byte(200, 'z'));  // a longer old file shrinks to one record
    ASSERT_TRUE(salva_impostazione(FILE_REGIONE, "Lazio"));
    EXPECT_EQ(byte_del_file(FILE_REGIONE), record("Lazio"));
    EXPECT_EQ(leggi_regione(FILE_REGIONE).indice, 6);
    // Only the settings file remains in the folder, so the rewrite leaves no temporary file
    // behind.
    EXPECT_EQ(file_in(cartella), (std::vector<std::string>{"regione.bin"}));
}

// With protection on, neither plaintext appears in the stored bytes, the record keeps its 60-byte
// size, and reading goes back through the crypto layer.
TEST_F(ImpostazioniPiano, ConProtezioneIFileSonoCifratiEdLettiDalloStrato) {
    vlr_crypto_set_password("segreta");
    vlr_crypto_set_enabled(1);
    ASSERT_TRUE(salva_impostazione(FILE_REGIONE, "Toscana"));
    ASSERT_TRUE(salva_impostazione(FILE_MODELLO_PT, "pt_orvenza.png"));
    EXPECT_FALSE(contiene(byte_del_file(FILE_REGIONE), "Toscana"));
    EXPECT_FALSE(contiene(byte_del_file(FILE_MODELLO_PT), "orvenza"));
    EXPECT_EQ(dimensione_file(FILE_REGIONE), 60);
    EXPECT_EQ(leggi_regione(FILE_REGIONE).testo, "Toscana");
    EXPECT_EQ(leggi_modello_pt(FILE_MODELLO_PT), "pt_orvenza.png");
}

TEST_F(ImpostazioniPiano, UnGuastoLasciaIlVecchioFileIntero) {
    ASSERT_TRUE(salva_impostazione(FILE_MODELLO_PT, "pt_orvenza.png"));
    // The crypto layer is made to fail the next write, so the save must report false.
    vlr_crypto_simula_guasto_scrittura(10);
    EXPECT_FALSE(salva_impostazione(FILE_MODELLO_PT, "piano-terapeutico.png"));
    vlr_crypto_simula_guasto_scrittura(-1);
    // The failed rewrite leaves the previous record byte for byte and no extra file in the folder.
    EXPECT_EQ(byte_del_file(FILE_MODELLO_PT), record("pt_orvenza.png"));
    EXPECT_EQ(file_in(cartella), (std::vector<std::string>{"mod_pt.bin"}));
}

// Case is ignored, but "orvenza" alone is not enough; every text that names neither model,
// including empty and null, gives the standard model.
TEST_F(ImpostazioniPiano, ModelloDalTesto) {
    struct Caso {
        const char* testo;
        const char* modello;
    };
    const Caso casi[] = {
        {"piano terapeutico orvenza", "pt_orvenza.png"}, {"Piano Terapeutico Standard", "piano-terapeutico.png"},
        {"PT_ORVENZA.PNG", "pt_orvenza.png"},           {"Piano-Terapeutico.png", "piano-terapeutico.png"},
        {"orvenza", "piano-terapeutico.png"},           {"", "piano-terapeutico.png"},
        {nullptr, "piano-terapeutico.png"},
    };
    for (const Caso& c : casi) EXPECT_EQ(modello_pt_da_testo(c.testo), c.modello) << (c.testo ? c.testo : "null");

    // A non-negative index decides on its own and ignores the text; -1 falls back to the text.
    EXPECT_EQ(modello_pt_scelto(1, "qualunque"), "pt_orvenza.png");
    EXPECT_EQ(modello_pt_scelto(0, "qualunque"), "piano-terapeutico.png");
    EXPECT_EQ(modello_pt_scelto(-1, "pt_orvenza.PNG"), "pt_orvenza.png");
}

TEST_F(ImpostazioniPiano, ModelloLettoDalFile) {
    EXPECT_EQ(leggi_modello_pt(FILE_MODELLO_PT), "piano-terapeutico.png");  // no file
    // Reading from the file trims spaces and ignores case, so this padded text selects the Orvenza
    // model.
    scrivi_byte_file(FILE_MODELLO_PT, record("  piano terapeutico ORVENZA "));
    EXPECT_EQ(leggi_modello_pt(FILE_MODELLO_PT), "pt_orvenza.png");
    scrivi_byte_file(FILE_MODELLO_PT, record("un altro modello"));
    EXPECT_EQ(leggi_modello_pt(FILE_MODELLO_PT), "piano-terapeutico.png");
    scrivi_byte_file(FILE_MODELLO_PT, Byte{});
    EXPECT_EQ(leggi_modello_pt(FILE_MODELLO_PT), "piano-terapeutico.png");
}

// Unlike modello_pt_da_testo, only the exact lowercase name picks the Orvenza image and its region
// height 155; every other name, including the uppercase one, gets the standard image with height
// 128.
TEST_F(ImpostazioniPiano, ModelloDelDocumento) {
    EXPECT_STREQ(modello_piano("pt_orvenza.png").png, "../png/pt_orvenza.png");
    EXPECT_EQ(modello_piano("pt_orvenza.png").y_regione, 155);
    for (const char* m : {"piano-terapeutico.png", "altro.png", "", "PT_ORVENZA.PNG"}) {
        EXPECT_STREQ(modello_piano(m).png, "../png/piano-terapeutico-300dpi.png") << m;
        EXPECT_EQ(modello_piano(m).y_regione, 128) << m;
    }
}

}  // namespace
