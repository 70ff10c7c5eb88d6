// The automatic copies of the data folder: made only when the data changed,
// byte for byte (scrambled archives stay scrambled), ten kept, and a restore
// that keeps the current state first.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "archive/core/archivi.h"
#include "archive/core/copie_sicurezza.h"
#include "protect/core/vlr_crypto.h"
#include "support/core/archivi_prova.h"
#include "support/core/cartella_lavoro.h"

namespace {

using CopieSicurezza = CartellaLavoro;

// 15 December 2026, 10:00 local time, plus `secondi`.
std::time_t alle(int secondi) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 15;
    t.tm_hour = 10;
    t.tm_isdst = -1;
    return std::mktime(&t) + secondi;
}

std::string nella_copia(const std::string& copia, const std::string& file) {
    return std::string(CARTELLA_COPIE) + "/" + copia + "/" + file;
}

// Sets a file's modification time `secondi` after the reference time.
void data_modifica(const char* file, int secondi) {
    const struct timespec t[2] = {{alle(secondi), 0}, {alle(secondi), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file, t, 0), 0);
}

}  // namespace

TEST_F(CopieSicurezza, CopiaSoloQuandoIDatiSonoCambiati) {
    // A folder with nothing but the programs and the lock gives no copy.
    scrivi_byte_file("velarion", Byte(50, 'p'));
    scrivi_byte_file("velarion.lock", {});
    EXPECT_EQ(copia_se_cambiati(".", alle(0)).esito, EsitoCopia::invariata);
    EXPECT_TRUE(elenco_copie(".").empty());

    scrivi_byte_file("pazienti.bin", byte_casuali(600, 1));
    scrivi_byte_file("anagrafica.bin", byte_casuali(720, 2));
    const RisultatoCopia prima = copia_se_cambiati(".", alle(0));
    ASSERT_EQ(prima.esito, EsitoCopia::fatta) << prima.errore;
    EXPECT_EQ(prima.nome, "2026-12-15_100000");

    struct Caso {
        const char* cosa;
        void (*cambia)();
        EsitoCopia atteso;
    };
    const Caso casi[] = {
        {"nulla cambiato", [] {}, EsitoCopia::invariata},
        {"un file temporaneo in più", [] { scrivi_byte_file("pazienti.tmp", Byte(600, 't')); }, EsitoCopia::invariata},
        {"un collegamento in più", [] { ASSERT_EQ(symlink("/etc/passwd", "altro.bin"), 0); }, EsitoCopia::invariata},
        {"stessa dimensione, nuovo tempo", [] { data_modifica("pazienti.bin", 5); }, EsitoCopia::fatta},
        {"un record aggiunto", [] { scrivi_byte_file("pazienti.bin", byte_casuali(1200, 3)); }, EsitoCopia::fatta},
        {"un archivio nuovo", [] { scrivi_byte_file("registro.bin", byte_casuali(1020, 4)); }, EsitoCopia::fatta},
        {"un archivio tolto", [] { ASSERT_EQ(unlink("anagrafica.bin"), 0); }, EsitoCopia::fatta},
    };
    int secondi = 1;
    for (const Caso& c : casi) {
        c.cambia();
        const RisultatoCopia r = copia_se_cambiati(".", alle(secondi++));
        EXPECT_EQ(r.esito, c.atteso) << c.cosa << " " << r.errore;
    }
    // Each copy holds exactly the data files of its moment, byte for byte.
    const std::string ultima = elenco_copie(".").back();
    EXPECT_EQ(file_in(std::string(CARTELLA_COPIE) + "/" + ultima),
              (std::vector<std::string>{FILE_ELENCO_COPIA, "pazienti.bin", "registro.bin"}));
    EXPECT_EQ(byte_del_file(nella_copia(ultima, "pazienti.bin")), byte_del_file("pazienti.bin"));
    EXPECT_EQ(byte_del_file(nella_copia(prima.nome, "anagrafica.bin")), byte_casuali(720, 2));
    EXPECT_EQ(copia_se_cambiati(".", alle(60)).esito, EsitoCopia::invariata);
}

TEST_F(CopieSicurezza, TieneLeDieciPiuRecenti) {
    for (int i = 0; i < 12; ++i) {
        scrivi_byte_file("registro.bin", byte_casuali(100 + i, i));
        ASSERT_EQ(copia_se_cambiati(".", alle(i * 3600)).esito, EsitoCopia::fatta);
    }
    const auto copie = elenco_copie(".");
    ASSERT_EQ(copie.size(), COPIE_TENUTE);
    EXPECT_EQ(copie.front(), "2026-12-15_120000");  // the copies of 10:00 and 11:00 are gone
    EXPECT_EQ(copie.back(), "2026-12-15_210000");
    EXPECT_EQ(file_in(CARTELLA_COPIE).size(), COPIE_TENUTE);
    EXPECT_EQ(byte_del_file(nella_copia(copie.front(), "registro.bin")), byte_casuali(102, 2));

    // Copies within one second get a number, and order by it (_10 after _9).
    for (int i = 0; i < 10; ++i) {
        scrivi_byte_file("registro.bin", byte_casuali(50 + i, i));
        ASSERT_EQ(copia_se_cambiati(".", alle(86400)).esito, EsitoCopia::fatta);
    }
    const auto stesso_secondo = elenco_copie(".");
    EXPECT_EQ(stesso_secondo.front(), "2026-12-16_100000");
    EXPECT_EQ(stesso_secondo[8], "2026-12-16_100000_9");
    EXPECT_EQ(stesso_secondo.back(), "2026-12-16_100000_10");
    EXPECT_EQ(descrivi_copie(".").front().quando, "16/12/2026 10:00:00");
}

TEST_F(CopieSicurezza, GliArchiviCifratiRestanoCifrati) {
    vlr_crypto_set_password("segreta");
    vlr_crypto_set_enabled(1);
    scrivi_archivio<scheda>(FILE_PAZIENTI, {paziente_con("GIULIA FERRI", "FRRGLI80A41G273X")});
    const Byte su_disco = byte_del_file(FILE_PAZIENTI);
    ASSERT_FALSE(contiene(su_disco, "GIULIA"));
    const RisultatoCopia r = copia_se_cambiati(".", alle(0));
    ASSERT_EQ(r.esito, EsitoCopia::fatta) << r.errore;
    EXPECT_EQ(byte_del_file(nella_copia(r.nome, FILE_PAZIENTI)), su_disco);

    // Put back, the archive still reads with the password.
    scrivi_archivio<scheda>(FILE_PAZIENTI, {paziente_con("ALTRO")});
    std::string errore;
    ASSERT_TRUE(ripristina_copia(".", r.nome, alle(10), errore)) << errore;
    EXPECT_EQ(byte_del_file(FILE_PAZIENTI), su_disco);
    scheda letto{};
    ASSERT_TRUE(leggi_paziente(FILE_PAZIENTI, 0, letto));
    EXPECT_STREQ(letto.nome, "GIULIA FERRI");
}

TEST_F(CopieSicurezza, IlRipristinoTieneLoStatoCorrente) {
    scrivi_byte_file("pazienti.bin", byte_casuali(600, 1));
    scrivi_byte_file("protezione_dati.cfg", Byte{'0'});
    const std::string vecchia = copia_se_cambiati(".", alle(0)).nome;
    // Later: patients changed, a register and the protection switch written.
    scrivi_byte_file("pazienti.bin", byte_casuali(1200, 2));
    scrivi_byte_file("registro.bin", byte_casuali(1020, 3));
    scrivi_byte_file("protezione_dati.cfg", Byte{'1'});
    scrivi_byte_file("velarion", Byte(10, 'p'));

    std::string errore;
    ASSERT_TRUE(ripristina_copia(".", vecchia, alle(60), errore)) << errore;
    EXPECT_EQ(byte_del_file("pazienti.bin"), byte_casuali(600, 1));
    EXPECT_EQ(byte_del_file("protezione_dati.cfg"), Byte{'0'});
    EXPECT_FALSE(esiste("registro.bin"));                 // not part of the state restored
    EXPECT_EQ(byte_del_file("velarion"), Byte(10, 'p'));  // the program is not data
    EXPECT_EQ(file_di_dati("."), (std::vector<std::string>{"pazienti.bin", "protezione_dati.cfg"}));

    // The state before the restore is the newest copy, whole.
    const auto copie = elenco_copie(".");
    ASSERT_EQ(copie, (std::vector<std::string>{vecchia, "2026-12-15_100100"}));
    EXPECT_EQ(byte_del_file(nella_copia(copie.back(), "pazienti.bin")), byte_casuali(1200, 2));
    EXPECT_EQ(byte_del_file(nella_copia(copie.back(), "registro.bin")), byte_casuali(1020, 3));
    EXPECT_EQ(byte_del_file(nella_copia(copie.back(), "protezione_dati.cfg")), Byte{'1'});
    // and it can be put back in turn
    ASSERT_TRUE(ripristina_copia(".", copie.back(), alle(120), errore)) << errore;
    EXPECT_EQ(byte_del_file("registro.bin"), byte_casuali(1020, 3));
    EXPECT_FALSE(ripristina_copia(".", "../..", alle(180), errore));
    EXPECT_FALSE(ripristina_copia(".", "2020-01-01_000000", alle(180), errore));
}

TEST_F(CopieSicurezza, UnFallimentoNonLasciaMezzeCopieNeCambiaIDati) {
    // As an ordinary user: root reads and writes through any permission.
    const int esito = come_utente_comune([] {
        scrivi_byte_file("pazienti.bin", byte_casuali(600, 1));
        scrivi_byte_file("registro.bin", byte_casuali(1020, 2));
        const std::string copia = copia_se_cambiati(".", alle(0)).nome;
        if (copia.empty()) return 1;

        // An unreadable archive: no copy, the reason named, nothing left behind.
        scrivi_byte_file("sostanze.bin", byte_casuali(120, 3));
        chmod("sostanze.bin", 0);
        const RisultatoCopia r = copia_se_cambiati(".", alle(10));
        if (r.esito != EsitoCopia::fallita || r.errore.find("sostanze.bin") == std::string::npos) return 2;
        if (file_in(CARTELLA_COPIE) != std::vector<std::string>{copia}) return 3;

        // A restore whose first copy cannot be written changes no data file.
        chmod("sostanze.bin", 0600);
        chmod(CARTELLA_COPIE, 0500);
        std::string errore;
        if (ripristina_copia(".", copia, alle(20), errore) || errore.empty()) return 4;
        chmod(CARTELLA_COPIE, 0700);
        if (!esiste("sostanze.bin") || byte_del_file("registro.bin") != byte_casuali(1020, 2)) return 5;
        return 0;
    });
    EXPECT_EQ(esito, 0);
}

TEST_F(CopieSicurezza, DescrizioneDelleCopiePerLaFinestra) {
    struct Caso {
        std::size_t byte;
        const char* dimensione;
    };
    const Caso casi[] = {{0, "0 byte"}, {600, "600 byte"}, {1200, "1,2 kB"}, {999949, "999,9 kB"}, {1500000, "1,5 MB"}};
    int ora = 0;
    for (const Caso& c : casi) {
        scrivi_byte_file("registro.bin", Byte(c.byte, 'r'));
        ASSERT_EQ(copia_se_cambiati(".", alle(3600 * ora++)).esito, EsitoCopia::fatta) << c.byte;
        const DescrizioneCopia d = descrivi_copie(".").front();  // newest first
        EXPECT_EQ(d.dimensione, c.dimensione) << c.byte;
        EXPECT_EQ(d.byte, static_cast<long long>(c.byte));
        EXPECT_EQ(d.file, 1u);
    }
    EXPECT_EQ(descrivi_copie(".").back().quando, "15/12/2026 10:00:00");
}
