// Each document that cannot be finished says why and leaves no file: a
// template that is missing, bytes that do not reach the disk.
#include <glib/gstdio.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "output/core/caratteri.h"
#include "output/core/pagina_consenso.h"
#include "output/core/pagina_non_ssn.h"
#include "output/core/pagina_pilota.h"
#include "output/core/pdf.h"
#include "protect/core/vlr_crypto.h"
#include "support/cartella_documenti.h"
#include "support/core/cartella_lavoro.h"
#include "support/pdf_prova.h"

namespace {

class DocumentiFalliti : public CartellaDocumenti {
protected:
    void SetUp() override {
        CartellaDocumenti::SetUp();
        scrivi_modello_prova("modello.png", 2480, 3508);
    }
};

TEST_F(DocumentiFalliti, OgniDocumentoDiceIlPercheENonLasciaFile) {
    DatiPilotaPg1 pg1;
    pg1.regione = "Lazio";
    DatiPilotaPg2 pg2;
    pg2.luogo = "Bologna";
    DatiConsenso consenso;
    consenso.nome = "Mario Rossi";
    DatiNonSsn non_ssn;
    non_ssn.sostanze = "FM2 g 1";
    struct Caso {
        const char* nome;
        std::function<EsitoDocumento(const char*)> crea;
        const char* modello;  // the document's own template, missing here; null for none
        std::string errore_caricamento;
        std::string errore_scrittura;
    } casi[] = {
        {"progetto pilota, pagina 1", [&](const char* m) { return crea_pdf_pilota_pg1(pg1, m); }, MODELLO_PILOTA_PG1,
         "Errore caricamento modello progetto pilota ../png/progetto-pilota-pg1.png: file not found",
         "Errore creazione PDF progetto pilota: error while writing to output stream"},
        {"progetto pilota, pagina 2", [&](const char* m) { return crea_pdf_pilota_pg2(pg2, m); }, MODELLO_PILOTA_PG2,
         "Errore caricamento modello progetto pilota ../png/progetto-pilota-pg2-300dpi.png: file not found",
         "Errore creazione PDF progetto pilota: error while writing to output stream"},
        {"consenso", [&](const char* m) { return crea_pdf_consenso(consenso, m); }, MODELLO_CONSENSO,
         "Errore caricamento ../png/Consensoinformato.png: file not found",
         "Errore creazione PDF consenso: error while writing to output stream"},
        {"non SSN", [&](const char*) { return crea_pdf_non_ssn(non_ssn, CADUCEO_NON_SSN); }, nullptr, "",
         "Errore creazione PDF non SSN: error while writing to output stream"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        if (c.modello) {
            const EsitoDocumento esito = c.crea(c.modello);
            EXPECT_EQ(esito.percorso, "");
            EXPECT_EQ(esito.errore, c.errore_caricamento);
            EXPECT_TRUE(file_in(temp).empty());
        }
        // The page is drawn whole; the file takes only its first bytes.
        for (long scrivibili : {0L, 3000L}) {
            SCOPED_TRACE(scrivibili);
            vlr_crypto_simula_guasto_scrittura(scrivibili);
            const EsitoDocumento esito = c.crea("modello.png");
            vlr_crypto_simula_guasto_scrittura(-1);
            EXPECT_EQ(esito.percorso, "");
            EXPECT_EQ(esito.errore, c.errore_scrittura);
            EXPECT_TRUE(file_in(temp).empty());
        }
    }
}

// Runs `crea` in a child process, which must answer within a bound far
// above a document's time even under the sanitizers on a loaded machine
// (a pipe waits for ever): "<percorso>\n<errore>", or "appeso".
std::string senza_attesa(const std::function<EsitoDocumento()>& crea) {
    int tubo[2];
    if (pipe(tubo) != 0) return "pipe";
    const pid_t figlio = fork();
    if (figlio == 0) {
        close(tubo[0]);
        const EsitoDocumento esito = crea();
        const std::string risposta = esito.percorso + "\n" + esito.errore;
        _exit(write(tubo[1], risposta.data(), risposta.size()) == static_cast<ssize_t>(risposta.size()) ? 0 : 1);
    }
    close(tubo[1]);
    pollfd attesa{tubo[0], POLLIN, 0};
    std::string risposta = "appeso";
    if (poll(&attesa, 1, 30000) == 1) {
        risposta.clear();
        char pezzo[512];
        for (ssize_t n; (n = read(tubo[0], pezzo, sizeof pezzo)) > 0;) risposta.append(pezzo, static_cast<std::size_t>(n));
    }
    close(tubo[0]);
    kill(figlio, SIGKILL);
    waitpid(figlio, nullptr, 0);
    return risposta;
}

TEST_F(DocumentiFalliti, UnModelloCheNonEUnFileNormaleNonFermaIlDocumento) {
    // A pipe in place of a template would keep the document button waiting
    // for a writer for ever; a device (through a link) or a folder is no template either.
    struct Caso {
        const char* nome;
        std::function<void(const char*)> prepara;
    } casi[] = {
        {"pipe", [](const char* m) { mkfifo(m, 0600); }},
        {"collegamento a /dev/zero", [](const char* m) { symlink("/dev/zero", m); }},
        {"cartella", [](const char* m) { g_mkdir(m, 0700); }},
    };
    DatiConsenso consenso;
    consenso.nome = "Mario Rossi";
    DatiNonSsn non_ssn;
    non_ssn.sostanze = "FM2 g 1";
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        c.prepara("strano.png");
        EXPECT_EQ(senza_attesa([&] { return crea_pdf_consenso(consenso, "strano.png"); }),
                  "\nErrore caricamento strano.png: non è un file normale");
        EXPECT_TRUE(file_in(temp).empty());
        // The non-SSN page's picture: the page is made without it.
        const std::string esito = senza_attesa([&] { return crea_pdf_non_ssn(non_ssn, "strano.png"); });
        EXPECT_EQ(esito.rfind(temp, 0), 0u) << esito;
        for (const std::string& f : file_in(temp)) g_unlink((temp + "/" + f).c_str());
        if (g_rmdir("strano.png") != 0) g_unlink("strano.png");
    }
}

}  // namespace
