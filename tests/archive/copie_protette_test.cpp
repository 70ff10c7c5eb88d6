// The copies of the data when protection is switched on: the plain ones are
// converted whole (or left whole and named), and a restored converted copy
// reads back with the password; the list of a copy reads only as written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "archive/core/archivi.h"
#include "archive/core/copie_protette.h"
#include "archive/core/copie_sicurezza.h"
#include "archive/core/elenco_copia.h"
#include "archive/core/file_copie.h"
#include "protect/core/credenziali.h"
#include "protect/core/protezione_dati.h"
#include "protect/core/vlr_crypto.h"
#include "support/core/archivi_prova.h"
#include "support/core/cartella_lavoro.h"

namespace {

// Fixture for the copy tests. SetUp calls imposta_costante_accesso(1) once the work folder exists.
// TearDown clears the step hook so that no test leaves one installed for the next.
class CopieProtette : public CartellaLavoro {
protected:
    void SetUp() override {
        CartellaLavoro::SetUp();
        imposta_costante_accesso(1);
    }
    void TearDown() override {
        prova_passo_copie = nullptr;
        CartellaLavoro::TearDown();
    }
};

// A fixed local time plus an offset, so copy times are the same on every run and alle(0) <
// alle(60) < alle(120). tm_isdst = -1 lets mktime work out daylight saving itself.
std::time_t alle(long secondi) {
    std::tm t{};
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 15, t.tm_hour = 10, t.tm_isdst = -1;
    return std::mktime(&t) + secondi;
}

// With an empty file name this returns the copy's folder followed by a slash, which is how mkdir
// below gets the bare folder.
std::string in_copia(const std::string& copia, const std::string& file) {
    return std::string(CARTELLA_COPIE) + "/" + copia + "/" + file;
}

// Plain data copied with protection off: one copy with its list, one made
// before copies kept a list. Then protection switched on with a password.
std::vector<std::string> copie_in_chiaro_poi_protezione() {
    scrivi_archivio<scheda>(FILE_PAZIENTI, {paziente_con("GIULIA FERRI", "FRRGLI80A41G273X")});
    scrivi_archivio<card>(FILE_MEDICI, {medico_con("Niccolo", "ROSSI")});
    scrivi_registro_file(FILE_REGISTRO, {registrazione_con("GIULIA FERRI")});
    // Protection is recorded as off, so the copy made next holds plain archives.
    EXPECT_TRUE(scrivi_config_protezione(0));
    const RisultatoCopia r = copia_se_cambiati(".", alle(0));
    EXPECT_EQ(r.esito, EsitoCopia::fatta) << r.errore;
    // A folder in the copies' name format holding only a patients' file and no list, like a copy
    // made before lists existed.
    EXPECT_EQ(::mkdir(in_copia("2026-01-01_080000", "").c_str(), 0700), 0);
    scrivi_byte_file(in_copia("2026-01-01_080000", FILE_PAZIENTI), byte_del_file(FILE_PAZIENTI));
    vlr_crypto_set_password("password1");
    int modo = -1;
    // Only after both copies exist are the live archives rewritten ciphered with password1, so the
    // copies are the only plain data left.
    EXPECT_TRUE(riscrivi_archivi_protetti(1, modo));
    EXPECT_TRUE(scrivi_config_accesso("mario", "password1"));
    // Hand-made copy first, then the one from copia_se_cambiati: the order elenco_copie returns,
    // as the tests assert.
    return {"2026-01-01_080000", r.nome};
}

}  // namespace

TEST_F(CopieProtette, LeCopieInChiaroVengonoProtette) {
    const auto copie = copie_in_chiaro_poi_protezione();
    ASSERT_EQ(elenco_copie("."), copie);
    // Before conversion both copies describe themselves as unprotected.
    for (const DescrizioneCopia& d : descrivi_copie(".")) EXPECT_EQ(d.protezione, 0) << d.nome;

    const EsitoProtezioneCopie esito = proteggi_copie(".");
    EXPECT_EQ(esito.convertite, copie);
    EXPECT_TRUE(esito.non_convertite.empty());
    ASSERT_EQ(elenco_copie("."), copie);  // same names, same order
    for (const std::string& c : copie) {
        // The hand-made copy has only a patients' file, so absent archives are skipped.
        for (const char* a : {FILE_PAZIENTI, FILE_MEDICI, FILE_REGISTRO}) {
            if (!esiste(in_copia(c, a))) continue;
            EXPECT_FALSE(contiene(byte_del_file(in_copia(c, a)), "GIULIA")) << c << " " << a;
            EXPECT_FALSE(contiene(byte_del_file(in_copia(c, a)), "ROSSI")) << c << " " << a;
        }
        // Mode 1 means the copy now restores as protected data.
        EXPECT_EQ(modi_del_ripristino(".", c).copia, 1) << c;
    }
    EXPECT_EQ(file_in(CARTELLA_COPIE), copie);  // nothing hidden left behind
    // A second switch finds nothing to do.
    EXPECT_TRUE(proteggi_copie(".").convertite.empty());

    // Restored, the copy reads with the password and the folder stays protected.
    std::string errore;
    // The newest copy is restored on top of the ciphered live data.
    ASSERT_TRUE(ripristina_copia(".", copie.back(), alle(60), errore)) << errore;
    int attiva = 0;
    ASSERT_EQ(leggi_config_protezione(&attiva), 1);
    EXPECT_EQ(attiva, 1);
    // Reading uses password1, still set from copie_in_chiaro_poi_protezione.
    vlr_crypto_set_enabled(1);
    scheda p{};
    ASSERT_TRUE(leggi_paziente(FILE_PAZIENTI, 0, p));
    EXPECT_STREQ(p.nome, "GIULIA FERRI");
}

TEST_F(CopieProtette, UnaCopiaCheNonSiPuoConvertireRestaIntera) {
    const auto copie = copie_in_chiaro_poi_protezione();
    // The older copy's patients were scrambled with a key nobody has now.
    Byte rumore = byte_casuali(600, 9);
    scrivi_byte_file(in_copia(copie.front(), FILE_PAZIENTI), rumore);
    const EsitoProtezioneCopie esito = proteggi_copie(".");
    EXPECT_EQ(esito.non_convertite, std::vector<std::string>{copie.front()});
    EXPECT_EQ(esito.convertite, std::vector<std::string>{copie.back()});
    // The copy that cannot be converted is left byte for byte as it was, and the conversion leaves
    // no work files next to it.
    EXPECT_EQ(byte_del_file(in_copia(copie.front(), FILE_PAZIENTI)), rumore);
    EXPECT_EQ(file_in(CARTELLA_COPIE), copie);
    // Offered and accepted: it goes.
    EXPECT_TRUE(togli_copie(".", esito.non_convertite));
    EXPECT_EQ(elenco_copie("."), std::vector<std::string>{copie.back()});
}

TEST_F(CopieProtette, UnaUccisioneLasciaOgniCopiaInteraInUnaFormaOnellAltra) {
    const auto copie = copie_in_chiaro_poi_protezione();
    // Plain bytes of the newest copy's patients, taken before any conversion, to compare against
    // after each kill.
    const Byte in_chiaro = byte_del_file(in_copia(copie.back(), FILE_PAZIENTI));
    const struct {
        const char* passo;
        std::size_t indice;
    } passi[] = {{"protezione", 0}, {"protezione", 3}, {"scambio", 0}};
    int prove = 0;
    for (const auto& p : passi) {
        // static so that the capture-free lambda in the child can still reach it.
        static std::pair<std::string, std::size_t> bersaglio;
        bersaglio = {p.passo, p.indice};
        // The conversion runs in a child killed with SIGKILL at the chosen step, so the parent
        // sees what a crash leaves on disk. _exit ends a child that never reached the step without
        // running the test framework's exit handlers.
        const pid_t figlio = ::fork();
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            prova_passo_copie = [](const char* passo, std::size_t i) {
                if (bersaglio.first == passo && bersaglio.second == i) ::raise(SIGKILL);
                return true;
            };
            proteggi_copie(".");
            ::_exit(0);
        }
        int esito = 0;
        ASSERT_EQ(::waitpid(figlio, &esito, 0), figlio);
        ++prove;
        // Every copy still listed, whole, in one form or the other.
        EXPECT_EQ(elenco_copie("."), copie) << p.passo;
        for (const std::string& c : copie) {
            const Byte pazienti = byte_del_file(in_copia(c, FILE_PAZIENTI));
            // Mode 0 means still plain, so the bytes must match the original exactly; otherwise
            // the names must be ciphered. A copy half in each form fails one branch or the other.
            if (modi_del_ripristino(".", c).copia == 0)
                EXPECT_EQ(pazienti, in_chiaro) << p.passo << " " << c;
            else
                EXPECT_FALSE(contiene(pazienti, "GIULIA")) << p.passo << " " << c;
        }
    }
    // The kill before the exchange left the newest copy plain.
    EXPECT_EQ(byte_del_file(in_copia(copie.back(), FILE_PAZIENTI)), in_chiaro);
    // The next copy removes what the kills left, the next switch converts.
    scrivi_byte_file("regione.bin", Byte(60, 'r'));
    ASSERT_EQ(copia_se_cambiati(".", alle(120)).esito, EsitoCopia::fatta);
    // rfind with position 0 tests for a prefix: no ".copia-" leftover of the killed runs may
    // remain.
    for (const std::string& n : file_in(CARTELLA_COPIE)) EXPECT_NE(n.rfind(".copia-", 0), 0u) << n;
    EXPECT_TRUE(proteggi_copie(".").non_convertite.empty());
    // Once the leftovers are gone, the conversion finishes the newest copy, which is no longer
    // plain.
    EXPECT_NE(byte_del_file(in_copia(copie.back(), FILE_PAZIENTI)), in_chiaro);
    std::printf("uccisioni durante la conversione delle copie: %d\n", prove);
}

TEST(ElencoCopia, SiLeggeSoloComeScritto) {
    ElencoCopia e;
    e.sequenza = 12;
    e.protezione = 1;
    e.presenti = {{"pazienti.bin", 1200}, {"protezione_dati.cfg", 25}};
    e.assenti = {"registro.bin"};
    const std::string testo = testo_elenco(e);
    // One line per item, in a fixed order: header, sequence, protection, present files with sizes,
    // absent files, then "fine". Each line ends in "\n".
    EXPECT_EQ(testo, "VELARION_COPIA 1\nsequenza 12\nprotezione 1\nfile pazienti.bin 1200\n"
                     "file protezione_dati.cfg 25\nassente registro.bin\nfine\n");
    ASSERT_TRUE(leggi_testo_elenco(testo).has_value());
    // Parsing the written text gives back an equal list.
    EXPECT_EQ(*leggi_testo_elenco(testo), e);

    // A valid head without the closing "fine", which each rejected case below either extends or
    // breaks.
    const std::string testa = "VELARION_COPIA 1\nsequenza 3\nprotezione 0\n";
    struct Caso {
        const char* cosa;
        std::string testo;
    };
    const Caso rifiutati[] = {
        {"vuoto", ""},
        {"senza fine", testa},
        {"qualcosa dopo la fine", testa + "fine\nx"},
        {"riga senza a capo", testa + "fine"},
        {"altra magia", "VELARION_COPIA 2\nsequenza 3\nprotezione 0\nfine\n"},
        {"un nome non nostro", testa + "file appunti.txt 3\nfine\n"},
        {"un percorso", testa + "file ../pazienti.bin 3\nfine\n"},
        {"un nome due volte", testa + "file pazienti.bin 3\nassente pazienti.bin\nfine\n"},
        {"dimensione negativa", testa + "file pazienti.bin -3\nfine\n"},
        {"dimensione non numero", testa + "file pazienti.bin 3k\nfine\n"},
        {"impostazione enorme", testa + "file coordinate.bin 1073741824\nfine\n"},
        {"senza sequenza", "VELARION_COPIA 1\nprotezione 0\nfine\n"},
        {"sequenza zero", "VELARION_COPIA 1\nsequenza 0\nprotezione 0\nfine\n"},
        {"sequenza due volte", testa + "sequenza 4\nfine\n"},
        {"protezione 2", "VELARION_COPIA 1\nsequenza 3\nprotezione 2\nfine\n"},
        {"riga ignota", testa + "commento\nfine\n"},
        {"spazio in più", testa + "file pazienti.bin  3\nfine\n"},
        {"CR LF", "VELARION_COPIA 1\r\nsequenza 3\r\nprotezione 0\r\nfine\r\n"},
    };
    // Any deviation from the written form is refused: a wrong header, a repeated or missing key,
    // an unknown name or line, an extra space, CR LF, or any text after "fine".
    for (const Caso& c : rifiutati) EXPECT_FALSE(leggi_testo_elenco(c.testo).has_value()) << c.cosa;
    // The archives have no size limit.
    EXPECT_TRUE(leggi_testo_elenco(testa + "file registro.bin 123456789012\nfine\n").has_value());
}

TEST(ElencoCopia, ModoDaImpostazioni) {
    const std::string on = "VELARION_PROTEZIONE_V1\n1\n", off = "VELARION_PROTEZIONE_V1\n0\n";
    const std::string accesso = "VELARION_ACCESS_V1\nmario\n00000000000000aa\n00000000000000bb\n";
    const std::string guasto = "VELARION_ACCESS_V1\nmario\n";
    // When the protection file is present, its value decides, whatever the access file says.
    EXPECT_EQ(modo_da_impostazioni(&on, nullptr), 1);
    EXPECT_EQ(modo_da_impostazioni(&off, &accesso), 0);  // the protection file decides
    // Without a protection file, a complete access file (header, user and two more lines) means
    // on; a truncated one or no file at all means off.
    EXPECT_EQ(modo_da_impostazioni(nullptr, &accesso), 1);
    EXPECT_EQ(modo_da_impostazioni(nullptr, &guasto), 0);
    EXPECT_EQ(modo_da_impostazioni(nullptr, nullptr), 0);
}
