// One program per data folder: the lock of another running process is seen,
// and a lock never outlives the process that took it, neither through a
// crash nor through a program it started.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "platform/core/blocco.h"
#include "support/core/cartella_lavoro.h"

namespace {

using Blocco = CartellaLavoro;

struct Risposta {
    EsitoBlocco esito;
    pid_t avviato;  // the program it started, or 0
};

// A process that takes the lock on `cartella`, tells through the pipe what it
// got, then either starts a long-lived program and ends, or waits to be killed.
pid_t altro_processo(const std::string& cartella, bool avvia_e_termina, Risposta& risposta) {
    int tubo[2];
    if (pipe(tubo) != 0) return -1;
    const pid_t figlio = fork();
    if (figlio == 0) {
        close(tubo[0]);
        Risposta r{blocca_cartella_dati(cartella), 0};
        if (avvia_e_termina && (r.avviato = fork()) == 0) {
            close(tubo[1]);
            execl("/bin/sh", "sh", "-c", "exec sleep 30 >/dev/null 2>&1", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (write(tubo[1], &r, sizeof r) != sizeof r) _exit(1);
        if (avvia_e_termina) _exit(0);
        for (;;) pause();
    }
    close(tubo[1]);
    if (read(tubo[0], &risposta, sizeof risposta) != sizeof risposta) risposta = {EsitoBlocco::impossibile, 0};
    close(tubo[0]);
    return figlio;
}

}  // namespace

TEST_F(Blocco, UnSoloProgrammaPerCartella) {
    Risposta suo{};
    const pid_t primo = altro_processo(cartella, false, suo);
    ASSERT_GT(primo, 0);
    ASSERT_EQ(suo.esito, EsitoBlocco::preso);
    struct stat prima;
    ASSERT_EQ(stat(NOME_FILE_BLOCCO, &prima), 0);

    EXPECT_EQ(blocca_cartella_dati(cartella), EsitoBlocco::gia_aperto);
    struct stat dopo;
    ASSERT_EQ(stat(NOME_FILE_BLOCCO, &dopo), 0);
    EXPECT_EQ(dopo.st_mtim.tv_nsec, prima.st_mtim.tv_nsec);
    EXPECT_EQ(dopo.st_size, 0);

    // A crash: the lock dies with its process.
    kill(primo, SIGKILL);
    waitpid(primo, nullptr, 0);
    EXPECT_EQ(blocca_cartella_dati(cartella), EsitoBlocco::preso);
    EXPECT_EQ(blocca_cartella_dati(cartella), EsitoBlocco::preso);  // a second call in the same process
}

TEST_F(Blocco, UnAltroUtenteVedeIlBlocco) {
    // A shared folder: the lock file belongs to the first user and only they
    // may write it; another user's start still sees that it is taken.
    Risposta suo{};
    const pid_t primo = altro_processo(cartella, false, suo);
    ASSERT_EQ(suo.esito, EsitoBlocco::preso);
    const std::string c = cartella;
    EXPECT_EQ(come_utente_comune([c] { return static_cast<int>(blocca_cartella_dati(c)); }),
              static_cast<int>(EsitoBlocco::gia_aperto));
    kill(primo, SIGKILL);
    waitpid(primo, nullptr, 0);
}

TEST_F(Blocco, UnProgrammaAvviatoNonEreditaIlBlocco) {
    // The holder starts a long-lived program (as the viewer of a document)
    // and ends: the folder is free, though that program still runs.
    Risposta suo{};
    const pid_t primo = altro_processo(cartella, true, suo);
    ASSERT_EQ(suo.esito, EsitoBlocco::preso);
    waitpid(primo, nullptr, 0);
    ASSERT_GT(suo.avviato, 0);
    EXPECT_EQ(kill(suo.avviato, 0), 0);  // still running
    EXPECT_EQ(blocca_cartella_dati(cartella), EsitoBlocco::preso);
    kill(suo.avviato, SIGKILL);
}

TEST_F(Blocco, CartelleDoveNonSiPuoBloccare) {
    // A link in place of the lock file is not followed; a missing folder.
    ASSERT_EQ(symlink("/tmp/altrove.lock", NOME_FILE_BLOCCO), 0);
    EXPECT_EQ(blocca_cartella_dati(cartella), EsitoBlocco::impossibile);
    EXPECT_NE(access("/tmp/altrove.lock", F_OK), 0);
    EXPECT_EQ(blocca_cartella_dati(cartella + "/non-esiste"), EsitoBlocco::impossibile);
}

namespace {
// Every lock file that no lock can be taken on: each is refused, says why,
// and leaves what it points at untouched. A second program would otherwise
// start unseen beside the first.
struct FileBloccoGuasto {
    const char* caso;
    std::function<void()> prepara;
    const char* parola_del_motivo;
};
}  // namespace

TEST_F(Blocco, UnFileDiBloccoInservibileFermaLAvvio) {
    const FileBloccoGuasto casi[] = {
        {"collegamento senza meta", [] { symlink("manca.lock", NOME_FILE_BLOCCO); }, "collegamento"},
        {"collegamento a un archivio", [] { scrivi_byte_file("pazienti.bin", Byte(60, 'a')); chmod("pazienti.bin", 0600);
                                             symlink("pazienti.bin", NOME_FILE_BLOCCO); }, "collegamento"},
        {"collegamento a /dev/zero", [] { symlink("/dev/zero", NOME_FILE_BLOCCO); }, "collegamento"},
        {"cartella", [] { mkdir(NOME_FILE_BLOCCO, 0700); }, "cartella"},
        {"pipe", [] { mkfifo(NOME_FILE_BLOCCO, 0600); }, "non è un file normale"},
        {"secondo nome di un archivio", [] { scrivi_byte_file("pazienti.bin", Byte(60, 'a')); chmod("pazienti.bin", 0600);
                                             link("pazienti.bin", NOME_FILE_BLOCCO); }, "altri nomi"},
        {"file system senza blocchi", [] { simula_errore_blocco(ENOLCK); }, "non permette i blocchi"},
    };
    for (const FileBloccoGuasto& c : casi) {
        SCOPED_TRACE(c.caso);
        const pid_t figlio = fork();  // each case in a process of its own: a lock taken lives as long as it
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            c.prepara();
            std::string motivo;
            const EsitoBlocco esito = blocca_cartella_dati(cartella, motivo);
            struct stat archivio {};
            const bool archivio_intatto = stat("pazienti.bin", &archivio) != 0 || (archivio.st_mode & 07777) == 0600;
            _exit(esito == EsitoBlocco::impossibile && motivo.find(c.parola_del_motivo) != std::string::npos &&
                          archivio_intatto && access("manca.lock", F_OK) != 0
                      ? 0
                      : 1);
        }
        int stato = 0;
        ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
        if (rmdir(NOME_FILE_BLOCCO) != 0) unlink(NOME_FILE_BLOCCO);
        unlink("pazienti.bin");
    }
}

TEST_F(Blocco, InUnaCartellaDiSolaLetturaSiLavoraComunque) {
    // Nothing can be written there, so nothing needs guarding: even a link in
    // place of the lock file does not stop the start.
    ASSERT_EQ(symlink("manca.lock", NOME_FILE_BLOCCO), 0);
    const std::string c = cartella;
    EXPECT_EQ(come_utente_comune([c] {
                  if (chmod(c.c_str(), 0500) != 0) return 50;
                  const EsitoBlocco esito = blocca_cartella_dati(c);
                  chmod(c.c_str(), 0700);
                  return static_cast<int>(esito);
              }),
              static_cast<int>(EsitoBlocco::sola_lettura));
}

TEST_F(Blocco, DueProgrammiDiChiNonPossiedeIlFileDiBlocco) {
    // A shared folder whose lock file is another user's: this user's programs
    // can only take read locks, which do not exclude each other; the second
    // one must still see the first.
    if (geteuid() != 0) GTEST_SKIP() << "serve un secondo utente (root)";
    const int fd = open(NOME_FILE_BLOCCO, O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(chmod(NOME_FILE_BLOCCO, 0644), 0);
    const std::string c = cartella;
    EXPECT_EQ(come_utente_comune([c] {
                  Risposta primo{};
                  const pid_t p = altro_processo(c, false, primo);
                  const EsitoBlocco secondo = blocca_cartella_dati(c);
                  kill(p, SIGKILL);
                  waitpid(p, nullptr, 0);
                  return primo.esito == EsitoBlocco::preso && secondo == EsitoBlocco::gia_aperto ? 0 : 1;
              }),
              0);
}
