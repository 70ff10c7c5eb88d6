// One program per data folder: the lock of another running process is seen,
// and a lock never outlives the process that took it, neither through a
// crash nor through a program it started.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
