// Copies and restores under faults: a restore is all or nothing whatever
// fails or kills it, a copy cut short is never listed, the order of the
// copies survives the clock going back, only the program's own files are
// copied or touched, and no link planted among the copies leads the
// clean-up elsewhere.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "archive/core/copie_sicurezza.h"
#include "archive/core/elenco_copia.h"
#include "archive/core/file_copie.h"
#include "support/core/cartella_lavoro.h"

namespace {

using Stato = std::map<std::string, Byte>;

class CopieRipristino : public CartellaLavoro {
protected:
    void TearDown() override {
        prova_passo_copie = nullptr;
        CartellaLavoro::TearDown();
    }
};

std::time_t alle(long secondi) {
    std::tm t{};
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 15, t.tm_hour = 10, t.tm_isdst = -1;
    return std::mktime(&t) + secondi;
}

// The program's data files in the working folder.
Stato stato() {
    Stato s;
    for (const std::string& n : nomi_dei_dati())
        if (esiste(n)) s[n] = byte_del_file(n);
    return s;
}

// With the same `ora`, writing the same state again is no change; with
// another, the next copy or restore copies it again.
void scrivi_stato(const Stato& s, long ora = 0) {
    for (const std::string& n : nomi_dei_dati()) ::unlink(n.c_str());
    for (const auto& [n, b] : s) scrivi_byte_file(n, b);
    const struct timespec t[2] = {{alle(ora), 0}, {alle(ora), 0}};
    for (const auto& [n, b] : s) ::utimensat(AT_FDCWD, n.c_str(), t, 0);
}

// The state of the copy: five files. The state after it: two changed, one
// gone, one that did not exist.
const Stato& stato_a() {
    static const Stato s = {{"anagrafica.bin", byte_casuali(1440, 1)}, {"pazienti.bin", byte_casuali(1800, 2)},
                            {"registro.bin", byte_casuali(2040, 3)},   {"sostanze.bin", byte_casuali(240, 4)},
                            {"regione.bin", byte_casuali(60, 5)}};
    return s;
}
const Stato& stato_b() {
    static const Stato s = {{"anagrafica.bin", byte_casuali(2160, 11)}, {"pazienti.bin", byte_casuali(1200, 12)},
                            {"registro.bin", byte_casuali(2040, 3)},    {"sostanze.bin", byte_casuali(240, 4)},
                            {"default.bin", byte_casuali(720, 15)}};
    return s;
}

// Temporaries or a journal of a restore left in the data folder.
std::vector<std::string> resti_del_ripristino() {
    std::vector<std::string> resti;
    for (const std::string& n : file_in("."))
        if (n.rfind(".ripristino-", 0) == 0 || n.rfind(".giornale-ripristino", 0) == 0) resti.push_back(n);
    return resti;
}

// The copy of state A, with state B in the folder.
std::string prepara_a_poi_b() {
    scrivi_stato(stato_a());
    const RisultatoCopia r = copia_se_cambiati(".", alle(0));
    EXPECT_EQ(r.esito, EsitoCopia::fatta) << r.errore;
    scrivi_stato(stato_b());
    return r.nome;
}

// Every step a restore of `copia` goes through, in order.
std::vector<std::pair<std::string, std::size_t>> passi_del_ripristino(const std::string& copia) {
    static std::vector<std::pair<std::string, std::size_t>>* visti = nullptr;
    std::vector<std::pair<std::string, std::size_t>> passi;
    visti = &passi;
    prova_passo_copie = [](const char* p, std::size_t i) {
        visti->emplace_back(p, i);
        return true;
    };
    std::string errore;
    EXPECT_TRUE(ripristina_copia(".", copia, alle(60), errore)) << errore;
    prova_passo_copie = nullptr;
    return passi;
}

// The step a test fails or kills.
std::pair<std::string, std::size_t> bersaglio;
bool uccidi_al_bersaglio(const char* p, std::size_t i) {
    if (bersaglio.first == p && bersaglio.second == i) ::raise(SIGKILL);
    return true;
}
bool fallisci_al_bersaglio(const char* p, std::size_t i) { return !(bersaglio.first == p && bersaglio.second == i); }

bool prima_dei_rinomini(const std::string& passo) {
    return passo == "copia" || passo == "elenco" || passo == "nome" || passo == "prepara" || passo == "giornale";
}

}  // namespace

TEST_F(CopieRipristino, UnGuastoAQualunquePassoLasciaIDatiComErano) {
    const std::string copia = prepara_a_poi_b();
    const auto passi = passi_del_ripristino(copia);
    ASSERT_GT(passi.size(), 8u);
    int prove = 0;
    for (const auto& passo : passi) {
        // A state not yet copied: the restore copies it first, and fails there too.
        scrivi_stato(stato_b(), 1000 + prove);
        bersaglio = passo;
        prova_passo_copie = fallisci_al_bersaglio;
        std::string errore;
        const bool riuscito = ripristina_copia(".", copia, alle(120), errore);
        prova_passo_copie = nullptr;
        ++prove;
        const std::string caso = passo.first + " " + std::to_string(passo.second);
        EXPECT_FALSE(riuscito) << caso;
        EXPECT_FALSE(errore.empty()) << caso;
        if (prima_dei_rinomini(passo.first)) {
            EXPECT_EQ(stato(), stato_b()) << caso;
            EXPECT_TRUE(resti_del_ripristino().empty()) << caso;
        }
        // Whatever failed, the next start leaves one state or the other, never a mix.
        ASSERT_TRUE(completa_ripristino_interrotto(".", errore)) << caso << errore;
        EXPECT_EQ(stato(), prima_dei_rinomini(passo.first) ? stato_b() : stato_a()) << caso;
        EXPECT_TRUE(resti_del_ripristino().empty()) << caso;
        EXPECT_NE(std::find(elenco_copie(".").begin(), elenco_copie(".").end(), copia), elenco_copie(".").end());
    }
    std::printf("guasti provati: %d\n", prove);
}

TEST_F(CopieRipristino, UnaUccisioneAOgniPassoLasciaUnoStatoIntero) {
    const std::string copia = prepara_a_poi_b();
    const auto passi = passi_del_ripristino(copia);
    int prove = 0;
    for (const auto& passo : passi) {
        scrivi_stato(stato_b(), 1000 + prove);
        bersaglio = passo;
        const pid_t figlio = ::fork();
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            prova_passo_copie = uccidi_al_bersaglio;
            std::string errore;
            ripristina_copia(".", copia, alle(120), errore);
            ::_exit(0);
        }
        int esito = 0;
        ASSERT_EQ(::waitpid(figlio, &esito, 0), figlio);
        ASSERT_TRUE(WIFSIGNALED(esito)) << passo.first;
        ++prove;
        const std::string caso = passo.first + " " + std::to_string(passo.second);
        std::string errore;
        ASSERT_TRUE(completa_ripristino_interrotto(".", errore)) << caso << errore;
        EXPECT_EQ(stato(), prima_dei_rinomini(passo.first) ? stato_b() : stato_a()) << caso;
        EXPECT_TRUE(resti_del_ripristino().empty()) << caso;
        // The copy restored is still whole and listed, and restores again.
        ASSERT_TRUE(ripristina_copia(".", copia, alle(180), errore)) << caso << errore;
        EXPECT_EQ(stato(), stato_a()) << caso;
    }
    std::printf("uccisioni a ogni passo: %d\n", prove);
}

TEST_F(CopieRipristino, UccisioniAIstantiCasuali) {
    const std::string copia = prepara_a_poi_b();
    std::mt19937 caso(24);
    // How long an undisturbed restore takes here, to spread the kills over it.
    const auto inizio = std::chrono::steady_clock::now();
    std::string errore;
    ASSERT_TRUE(ripristina_copia(".", copia, alle(60), errore)) << errore;
    const auto durata = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inizio);
    std::uniform_int_distribution<long> ritardo(0, std::max<long>(200, durata.count() * 3 / 2));
    // A longer run: VELARION_UCCISIONI=2000.
    const char* quante = std::getenv("VELARION_UCCISIONI");
    const int totale = quante ? std::atoi(quante) : 60;
    int prove = 0, a = 0, b = 0;
    for (; prove < totale; ++prove) {
        scrivi_stato(stato_b());
        const pid_t figlio = ::fork();
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            std::string e;
            ripristina_copia(".", copia, alle(120), e);
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(ritardo(caso)));
        ::kill(figlio, SIGKILL);
        int esito = 0;
        ASSERT_EQ(::waitpid(figlio, &esito, 0), figlio);
        ASSERT_TRUE(completa_ripristino_interrotto(".", errore)) << errore;
        const Stato s = stato();
        ASSERT_TRUE(s == stato_a() || s == stato_b()) << "prova " << prove;
        (s == stato_a() ? a : b)++;
        ASSERT_TRUE(resti_del_ripristino().empty());
        ASSERT_FALSE(elenco_copie(".").empty());
    }
    std::printf("uccisioni casuali: %d (copia rimessa %d, stato di prima %d)\n", prove, a, b);
}

TEST_F(CopieRipristino, UnFileCheNonSiPuoScrivereNonMescolaLaCartella) {
    // Real failures, not the hook: a file of the copy the user cannot read,
    // and a limit on the size of the files a process may write (a full disk).
    const int esito = come_utente_comune([] {
        const std::string copia = prepara_a_poi_b();
        chmod((std::string(CARTELLA_COPIE) + "/" + copia + "/registro.bin").c_str(), 0);
        std::string errore;
        if (ripristina_copia(".", copia, alle(60), errore) || errore.find("registro.bin") == std::string::npos) return 1;
        if (stato() != stato_b() || !resti_del_ripristino().empty()) return 2;
        chmod((std::string(CARTELLA_COPIE) + "/" + copia + "/registro.bin").c_str(), 0600);
        signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limite = {2000, 2000};  // the register (2040 bytes) no longer fits
        if (setrlimit(RLIMIT_FSIZE, &limite) != 0) return 3;
        if (ripristina_copia(".", copia, alle(120), errore)) return 4;
        if (stato() != stato_b() || !resti_del_ripristino().empty()) return 5;
        return 0;
    });
    EXPECT_EQ(esito, 0);
}

TEST_F(CopieRipristino, UnaCopiaInterrottaNonEElencataNeSvuotaLaCartella) {
    const std::string copia = prepara_a_poi_b();
    const std::string copie = CARTELLA_COPIE;
    // A kill at each step of a new copy and of the rotation: no half copy is listed.
    std::vector<std::pair<std::string, std::size_t>> passi = {{"copia", 0}, {"copia", 3}, {"elenco", 0}, {"nome", 0}};
    for (const auto& passo : passi) {
        bersaglio = passo;
        const pid_t figlio = ::fork();
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            prova_passo_copie = uccidi_al_bersaglio;
            copia_se_cambiati(".", alle(30));
            ::_exit(0);
        }
        int esito = 0;
        ASSERT_EQ(::waitpid(figlio, &esito, 0), figlio);
        EXPECT_EQ(elenco_copie("."), std::vector<std::string>{copia}) << passo.first;
    }
    // Folders named like copies that are not whole: empty (a rotation cut
    // short by older builds), a list naming a file that is not there, a list
    // that is not one.
    ASSERT_EQ(mkdir((copie + "/2027-01-01_000000").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((copie + "/2027-01-02_000000").c_str(), 0700), 0);
    const std::string elenco = "VELARION_COPIA 1\nsequenza 9\nprotezione 0\nfile pazienti.bin 600\nfine\n";
    scrivi_byte_file(copie + "/2027-01-02_000000/elenco.txt", Byte(elenco.begin(), elenco.end()));
    ASSERT_EQ(mkdir((copie + "/2027-01-03_000000").c_str(), 0700), 0);
    scrivi_byte_file(copie + "/2027-01-03_000000/elenco.txt", Byte{'x', '\n'});
    scrivi_byte_file(copie + "/2027-01-03_000000/pazienti.bin", Byte(600, 'p'));
    EXPECT_EQ(elenco_copie("."), std::vector<std::string>{copia});
    std::string errore;
    for (const char* nome : {"2027-01-01_000000", "2027-01-02_000000", "2027-01-03_000000"}) {
        EXPECT_FALSE(ripristina_copia(".", nome, alle(60), errore)) << nome;
        EXPECT_EQ(stato(), stato_b()) << nome;
    }
}

TEST_F(CopieRipristino, UnaCopiaSenzaElencoNonTogliNulla) {
    // A copy made before copies kept a list: only the files it holds come back.
    scrivi_stato(stato_b());
    ASSERT_EQ(mkdir(CARTELLA_COPIE, 0700), 0);
    const std::string vecchia = std::string(CARTELLA_COPIE) + "/2026-01-01_080000";
    ASSERT_EQ(mkdir(vecchia.c_str(), 0700), 0);
    scrivi_byte_file(vecchia + "/pazienti.bin", byte_casuali(600, 7));
    const auto descritte = descrivi_copie(".");
    ASSERT_EQ(descritte.size(), 1u);
    EXPECT_FALSE(descritte[0].con_elenco);
    std::string errore;
    ASSERT_TRUE(ripristina_copia(".", "2026-01-01_080000", alle(60), errore)) << errore;
    Stato atteso = stato_b();
    atteso["pazienti.bin"] = byte_casuali(600, 7);
    EXPECT_EQ(stato(), atteso);
    // It stays the oldest: the copy of the state before the restore is newer.
    EXPECT_EQ(elenco_copie(".").front(), "2026-01-01_080000");
}

TEST_F(CopieRipristino, LOrdineDelleCopieNonSegueLOrologio) {
    // Ten copies dated a year ahead, then the clock back to today.
    for (int i = 0; i < 10; ++i) {
        scrivi_byte_file("registro.bin", byte_casuali(100 + i, i));
        ASSERT_EQ(copia_se_cambiati(".", alle(365L * 86400 + i * 3600)).esito, EsitoCopia::fatta);
    }
    for (int giorno = 0; giorno < 3; ++giorno) {
        scrivi_byte_file("registro.bin", byte_casuali(200 + giorno, 50 + giorno));
        const RisultatoCopia r = copia_se_cambiati(".", alle(giorno * 86400L));
        ASSERT_EQ(r.esito, EsitoCopia::fatta) << r.errore;
        const auto copie = elenco_copie(".");
        ASSERT_EQ(copie.size(), COPIE_TENUTE);
        EXPECT_EQ(copie.back(), r.nome) << "la copia appena fatta è la più recente e resta";
        EXPECT_EQ(byte_del_file(std::string(CARTELLA_COPIE) + "/" + r.nome + "/registro.bin"), byte_casuali(200 + giorno, 50 + giorno));
        // the ones removed are the first made
        EXPECT_EQ(byte_del_file(std::string(CARTELLA_COPIE) + "/" + copie.front() + "/registro.bin"),
                  byte_casuali(101 + giorno, 1 + giorno));
    }
    EXPECT_EQ(descrivi_copie(".").front().quando, "17/12/2026 10:00:00");  // newest first, by order made
}

TEST_F(CopieRipristino, LaCopiaInRipristinoNonVieneScartata) {
    // Ten copies; the oldest is being restored when a kill stops the renames,
    // and the journal cannot be carried out at the next start.
    for (int i = 0; i < 10; ++i) {
        scrivi_byte_file("pazienti.bin", byte_casuali(600, i));
        ASSERT_EQ(copia_se_cambiati(".", alle(i * 60)).esito, EsitoCopia::fatta);
    }
    const std::string piu_vecchia = elenco_copie(".").front();
    bersaglio = {"rinomina", 0};
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        prova_passo_copie = uccidi_al_bersaglio;
        std::string e;
        ripristina_copia(".", piu_vecchia, alle(3600), e);
        ::_exit(0);
    }
    int esito = 0;
    ASSERT_EQ(::waitpid(figlio, &esito, 0), figlio);
    EXPECT_EQ(copia_in_ripristino("."), piu_vecchia);
    for (int i = 0; i < 3; ++i) {
        scrivi_byte_file("anagrafica.bin", byte_casuali(720, 90 + i));
        ASSERT_EQ(copia_se_cambiati(".", alle(7200 + i)).esito, EsitoCopia::fatta);
    }
    EXPECT_EQ(elenco_copie(".").front(), piu_vecchia);
    std::string errore;
    ASSERT_TRUE(completa_ripristino_interrotto(".", errore)) << errore;
    EXPECT_EQ(byte_del_file("pazienti.bin"), byte_casuali(600, 0));
}

TEST_F(CopieRipristino, UnGiornaleEstraneoNonVieneEseguito) {
    scrivi_stato(stato_b());
    struct Caso {
        const char* cosa;
        const char* testo;
    };
    const Caso casi[] = {
        {"fuori dalla cartella", "VELARION_RIPRISTINO 1\ncopia 2026-12-15_100000\nrinomina .ripristino-abcdef ../x\nfine\n"},
        {"un nome non nostro", "VELARION_RIPRISTINO 1\ncopia 2026-12-15_100000\ntogli appunti.txt\nfine\n"},
        {"troncato", "VELARION_RIPRISTINO 1\ncopia 2026-12-15_100000\ntogli pazienti.bin\n"},
    };
    scrivi_byte_file("appunti.txt", Byte{'a'});
    for (const Caso& c : casi) {
        const std::string t = c.testo;
        scrivi_byte_file(".giornale-ripristino", Byte(t.begin(), t.end()));
        std::string errore;
        EXPECT_FALSE(completa_ripristino_interrotto(".", errore)) << c.cosa;
        EXPECT_FALSE(errore.empty()) << c.cosa;
        EXPECT_EQ(stato(), stato_b()) << c.cosa;
        EXPECT_TRUE(esiste("appunti.txt")) << c.cosa;
    }
}

TEST_F(CopieRipristino, SoloIFileDelProgramma) {
    scrivi_stato(stato_b());
    scrivi_byte_file("appunti.txt", Byte(10, 'a'));
    scrivi_byte_file("output.pdf", Byte(10, 'o'));
    // A huge sparse file in place of a calibration file.
    const int fd = ::open("coordinate.bin", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 1LL << 30), 0);
    ::close(fd);
    const RisultatoCopia r = copia_se_cambiati(".", alle(0));
    ASSERT_EQ(r.esito, EsitoCopia::fatta) << r.errore;
    const std::string c = std::string(CARTELLA_COPIE) + "/" + r.nome;
    EXPECT_EQ(file_in(c), (std::vector<std::string>{"anagrafica.bin", "default.bin", "elenco.txt", "pazienti.bin",
                                                     "registro.bin", "sostanze.bin"}));
    // Restored, the stray files and the big one stay where they are.
    scrivi_byte_file("pazienti.bin", Byte(600, 'x'));
    std::string errore;
    ASSERT_TRUE(ripristina_copia(".", r.nome, alle(60), errore)) << errore;
    EXPECT_TRUE(esiste("appunti.txt"));
    EXPECT_TRUE(esiste("output.pdf"));
    EXPECT_EQ(dimensione_file("coordinate.bin"), 1L << 30);
    EXPECT_EQ(byte_del_file("pazienti.bin"), stato_b().at("pazienti.bin"));
}

TEST_F(CopieRipristino, UnCollegamentoTraLeCopieNonPortaAltrove) {
    // Someone plants backup/.copia-zzzzzz as a link to a folder of the user's.
    const std::string altrove = cartella + "-altrove";
    ASSERT_EQ(mkdir(altrove.c_str(), 0700), 0);
    scrivi_byte_file(altrove + "/documento.odt", Byte(10, 'd'));
    ASSERT_EQ(mkdir(CARTELLA_COPIE, 0700), 0);
    ASSERT_EQ(symlink(altrove.c_str(), (std::string(CARTELLA_COPIE) + "/.copia-zzzzzz").c_str()), 0);
    // and a copy-named link too
    ASSERT_EQ(symlink(altrove.c_str(), (std::string(CARTELLA_COPIE) + "/2020-01-01_000000").c_str()), 0);
    for (int i = 0; i < 12; ++i) {
        scrivi_byte_file("pazienti.bin", byte_casuali(600, i));
        ASSERT_EQ(copia_se_cambiati(".", alle(i)).esito, EsitoCopia::fatta);
    }
    EXPECT_TRUE(esiste(altrove + "/documento.odt"));
    EXPECT_FALSE(esiste(std::string(CARTELLA_COPIE) + "/.copia-zzzzzz"));
    unlink((altrove + "/documento.odt").c_str());
    rmdir(altrove.c_str());
}
