// The safe rewrite: temporary file beside the real target, scrambled as the
// target, permissions kept, the old file whole on any failure.
#include <gtest/gtest.h>
#include <glib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "archive/core/archivi.h"
#include "archive/core/ordina.h"
#include "protect/core/riscrittura.h"
#include "protect/core/vlr_crypto.h"
#include "support/core/archivi_prova.h"
#include "support/core/cartella_lavoro.h"

namespace {

using Riscrittura = CartellaLavoro;

bool scrivi_testo(FILE* f, const std::string& testo) {
    return vlr_crypto_fwrite(testo.data(), 1, testo.size(), f) == testo.size();
}

}  // namespace

TEST_F(Riscrittura, SostituisceEMantieneIPermessi) {
    scrivi_byte_file("coordinate.bin", Byte(100, 'v'));
    ASSERT_EQ(::chmod("coordinate.bin", 0604), 0);
    ASSERT_TRUE(riscrivi_file("coordinate.bin", [](FILE* f) { return scrivi_testo(f, "nuovo"); }));
    EXPECT_EQ(byte_del_file("coordinate.bin"), Byte({'n', 'u', 'o', 'v', 'o'}));
    struct stat st;
    ASSERT_EQ(::stat("coordinate.bin", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(file_in("."), std::vector<std::string>{"coordinate.bin"});
    // A file that does not exist yet is created.
    ASSERT_TRUE(riscrivi_file("nuovo.bin", [](FILE* f) { return scrivi_testo(f, "x"); }));
    EXPECT_EQ(dimensione_file("nuovo.bin"), 1);
}

TEST_F(Riscrittura, IlTemporaneoECifratoComeIlBersaglio) {
    vlr_crypto_set_password("segreta");
    vlr_crypto_set_enabled(1);
    const std::string dati = "Dott. GIULIA FERRI, Via dei Mille 12, Palermo";
    for (const char* bersaglio : {"default.bin", "regione.bin", "mod_pt.bin", "pazienti.bin"}) {
        bool visto = false;
        ASSERT_TRUE(riscrivi_file(bersaglio, [&](FILE* f) {
            if (!scrivi_testo(f, dati) || std::fflush(f) != 0) return false;
            // While the content is being written, no file of the folder holds it in plain form.
            for (const std::string& n : file_in(".")) {
                EXPECT_FALSE(contiene(byte_del_file(n), "GIULIA")) << bersaglio << ": " << n;
                visto = true;
            }
            return true;
        })) << bersaglio;
        EXPECT_TRUE(visto);
        const Byte su_disco = byte_del_file(bersaglio);
        EXPECT_FALSE(contiene(su_disco, "GIULIA")) << bersaglio;
        EXPECT_EQ(su_disco, con_chiave(Byte(dati.begin(), dati.end()), vlr_crypto_key, 32)) << bersaglio;
    }
}

TEST_F(Riscrittura, PreparazioneLasciataATemporaneoTolto) {
    // However an unfinished preparation ends, its temporary goes with it and
    // the target stays as it was; a finished one leaves only the target.
    struct Caso {
        const char* come;
        void (*lascia)(RiscritturaPreparata&& pronta);
        const char* atteso;
    };
    const Caso casi[] = {
        {"fuori portata", [](RiscritturaPreparata&& pronta) { RiscritturaPreparata presa(std::move(pronta)); }, "vecchio"},
        {"in un elenco", [](RiscritturaPreparata&& pronta) {
             std::vector<RiscritturaPreparata> pronte;
             pronte.push_back(std::move(pronta));
             pronte.emplace_back();  // the vector grows and moves the first
         }, "vecchio"},
        {"sovrascritta", [](RiscritturaPreparata&& pronta) { pronta = RiscritturaPreparata(); }, "vecchio"},
        {"spostata e completata", [](RiscritturaPreparata&& pronta) {
             RiscritturaPreparata presa(std::move(pronta));
             RiscritturaPreparata vuota(std::move(pronta));  // what was left behind is empty
             EXPECT_FALSE(completa_riscrittura(vuota));
             EXPECT_TRUE(completa_riscrittura(presa));
         }, "nuovo"},
    };
    for (const Caso& c : casi) {
        scrivi_byte_file("pazienti.bin", Byte({'v', 'e', 'c', 'c', 'h', 'i', 'o'}));
        {
            RiscritturaPreparata pronta;
            ASSERT_TRUE(prepara_riscrittura("pazienti.bin", [](FILE* f) { return scrivi_testo(f, "nuovo"); }, pronta));
            EXPECT_EQ(file_in(".").size(), 2u) << c.come;
            c.lascia(std::move(pronta));
        }
        EXPECT_EQ(file_in("."), std::vector<std::string>{"pazienti.bin"}) << c.come;
        const Byte atteso(c.atteso, c.atteso + std::strlen(c.atteso));
        EXPECT_EQ(byte_del_file("pazienti.bin"), atteso) << c.come;
    }
}

TEST_F(Riscrittura, UnaScritturaFallitaLasciaIlVecchioFile) {
    for (int protetto : {0, 1}) {
        vlr_crypto_set_enabled(protetto);
        std::vector<scheda> pazienti;
        for (const char* n : {"ZETA", "ALFA", "MEDIO", "BETA"}) pazienti.push_back(paziente_con(n));
        scrivi_archivio(FILE_PAZIENTI, pazienti);
        const Byte prima = byte_del_file(FILE_PAZIENTI);
        for (long riuscite : {0L, 600L, 1300L, 2399L}) {
            vlr_crypto_simula_guasto_scrittura(riuscite);
            EXPECT_FALSE(struct_order(FILE_PAZIENTI)) << riuscite;
            EXPECT_FALSE(paziente_elimina(1)) << riuscite;
            EXPECT_FALSE(paziente_modifica(0, paziente_con("NUOVO")));
            vlr_crypto_simula_guasto_scrittura(-1);
            EXPECT_EQ(byte_del_file(FILE_PAZIENTI), prima) << riuscite;
            EXPECT_EQ(file_in("."), std::vector<std::string>{FILE_PAZIENTI}) << riuscite;
        }
        // A callback that reports a failure after writing part of the content.
        EXPECT_FALSE(riscrivi_file(FILE_PAZIENTI, [](FILE* f) { return scrivi_testo(f, "mezzo") && false; }));
        EXPECT_EQ(byte_del_file(FILE_PAZIENTI), prima);
        EXPECT_EQ(file_in("."), std::vector<std::string>{FILE_PAZIENTI});
    }
}

TEST_F(Riscrittura, TemporaneoImpossibileDaCreare) {
    // A folder in place of the temporary: it cannot be created, the archive stays.
    scrivi_archivio<mt_prima>(FILE_SOSTANZE, {sostanza_con("B"), sostanza_con("A")});
    const Byte prima = byte_del_file(FILE_SOSTANZE);
    ASSERT_EQ(::mkdir(FILE_SOSTANZE_TMP, 0700), 0);
    scrivi_byte_file(std::string(FILE_SOSTANZE_TMP) + "/dentro", Byte(3, 'x'));
    EXPECT_FALSE(ordina_sostanze());
    EXPECT_FALSE(sostanza_elimina(0));
    EXPECT_EQ(byte_del_file(FILE_SOSTANZE), prima);
}

TEST_F(Riscrittura, CartellaNonScrivibile) {
    const auto prova = []() -> int {
        if (::mkdir("chiusa", 0700) != 0) return 1;
        scrivi_archivio<scheda>("chiusa/pazienti.bin", {paziente_con("B"), paziente_con("A")});
        const Byte prima = byte_del_file("chiusa/pazienti.bin");
        if (prima.size() != 1200 || ::chmod("chiusa", 0500) != 0) return 2;
        const bool ordinato = struct_order("chiusa/pazienti.bin");
        ::chmod("chiusa", 0700);
        if (ordinato) return 3;
        if (byte_del_file("chiusa/pazienti.bin") != prima) return 4;
        if (file_in("chiusa") != std::vector<std::string>{"pazienti.bin"}) return 5;
        return 0;
    };
    EXPECT_EQ(come_utente_comune(prova), 0);
}

TEST_F(Riscrittura, CollegamentiSimbolici) {
    vlr_crypto_set_password("segreta");
    vlr_crypto_set_enabled(1);
    ASSERT_EQ(::mkdir("dati", 0700), 0);
    scrivi_archivio<scheda>("dati/vero.dat", {});
    ASSERT_EQ(::symlink("dati/vero.dat", FILE_PAZIENTI), 0);
    ASSERT_TRUE(paziente_aggiungi(paziente_con("ROSSI")));
    ASSERT_TRUE(paziente_aggiungi(paziente_con("BIANCHI")));  // sorted through the link
    struct stat st;
    ASSERT_EQ(::lstat(FILE_PAZIENTI, &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));  // the link stays a link
    const Byte vero = byte_del_file("dati/vero.dat");
    EXPECT_EQ(vero.size(), 1200u);
    EXPECT_FALSE(contiene(vero, "ROSSI"));  // classified by the archive's name, not the file's
    ASSERT_EQ(leggi_pazienti(FILE_PAZIENTI).size(), 2u);
    EXPECT_STREQ(leggi_pazienti(FILE_PAZIENTI)[0].nome, "BIANCHI");

    // A link to a file not yet created: the default doctor is written where it points.
    ASSERT_EQ(::symlink("dati/medico.dat", FILE_MEDICO_DEFAULT), 0);
    const card m = medico_con("Giulia");
    ASSERT_EQ(medico_scrivi_default(&m), 1);
    EXPECT_EQ(dimensione_file("dati/medico.dat"), 720);
    EXPECT_FALSE(contiene(byte_del_file("dati/medico.dat"), "Giulia"));
    EXPECT_EQ(medico_is_default(&m), 1);
    EXPECT_EQ(percorso_reale(FILE_MEDICO_DEFAULT), "./dati/medico.dat");
}

TEST_F(Riscrittura, TemporaneoVecchioOCollegatoNonVieneSeguito) {
    scrivi_byte_file("vittima", Byte(5, 'v'));
    ASSERT_EQ(::symlink("vittima", FILE_PAZIENTI_TMP), 0);
    scrivi_archivio<scheda>(FILE_PAZIENTI, {paziente_con("B"), paziente_con("A")});
    ASSERT_TRUE(paziente_elimina(0));
    EXPECT_EQ(byte_del_file("vittima"), Byte(5, 'v'));
    EXPECT_FALSE(esiste(FILE_PAZIENTI_TMP));
    EXPECT_EQ(leggi_pazienti(FILE_PAZIENTI).size(), 1u);
}

TEST_F(Riscrittura, UnaCartellaCheNonSiSincronizzaEUnSalvataggioFallito) {
    // After the rename the new content survives a crash only once the folder
    // is synced: a failure there is told as the file's own sync failure is,
    // by every kind of rewrite.
    scrivi_byte_file("coordinate.bin", Byte(10, 'v'));
    scrivi_archivio<scheda>(FILE_PAZIENTI, {paziente_con("MARIO ROSSI"), paziente_con("ANNA VERDI", "P2")});
    simula_guasto_sincronizzazione_cartella(true);
    EXPECT_FALSE(riscrivi_file("coordinate.bin", [](FILE* f) { return scrivi_testo(f, "nuovo"); }));
    EXPECT_FALSE(paziente_elimina(0));
    RiscritturaPreparata preparata;
    ASSERT_TRUE(prepara_riscrittura("nuovo.bin", [](FILE* f) { return scrivi_testo(f, "x"); }, preparata));
    EXPECT_FALSE(completa_riscrittura(preparata));
    simula_guasto_sincronizzazione_cartella(false);
    // No temporary is left behind either way.
    EXPECT_EQ(file_in("."), (std::vector<std::string>{"coordinate.bin", "nuovo.bin", "pazienti.bin"}));
    EXPECT_TRUE(riscrivi_file("coordinate.bin", [](FILE* f) { return scrivi_testo(f, "ancora"); }));
}
