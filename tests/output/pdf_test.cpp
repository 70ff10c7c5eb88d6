// The PDF pipeline: the private temporary folder and its unique files, the
// stream that reports every lost byte, the template painted under the page
// and a document that fails without leaving a file behind.
#include "output/core/pdf.h"

#include <cairo-pdf.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>

#include "output/core/caratteri.h"
#include "output/core/testo_cairo.h"
#include "protect/core/vlr_crypto.h"
#include "support/core/cartella_lavoro.h"
#include "support/pdf_prova.h"

namespace {

// Returns the permission bits of the path, including the setuid, setgid and sticky bits kept by
// the 07777 mask, or -1 when stat fails, so a missing path never equals an expected mode.
int permessi(const std::string& percorso) {
    struct stat st{};
    return ::stat(percorso.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}


// Fixture shared by every test below: it works inside the CartellaLavoro folder and keeps in
// cache, sistema and temp the two base folders it hands out and the Temp folder expected under the
// cache base.
class Pdf : public CartellaLavoro {
protected:
    void SetUp() override {
        CartellaLavoro::SetUp();
        prepara_strato_di_prova();
        carica_regole_caratteri();
        cache = cartella + "/cache";
        sistema = cartella + "/tmp";
        // Both bases are redirected to subfolders of the working folder before any test creates or
        // empties a temporary folder.
        imposta_basi_temporanee(cache.c_str(), sistema.c_str());
        temp = cache + "/Velarion/Temp";
    }
    void TearDown() override {
        // The fault simulation is reset with the same -1 the write-error test sets after each run,
        // then the bases are cleared, so a test that stops on a failed assertion leaves neither
        // setting to the next one.
        vlr_crypto_simula_guasto_scrittura(-1);
        imposta_basi_temporanee(nullptr, nullptr);
        CartellaLavoro::TearDown();
    }
    std::string cache, sistema, temp;
};

// Each schema's trailing six X are replaced and ".pdf" is appended, and any folder part is
// dropped, as the third case checks.
TEST_F(Pdf, IlFileTemporaneoNasceVuotoPrivatoEConLEstensione) {
    struct Caso {
        const char* schema;
        const char* prefisso;
    } casi[] = {
        {"prescrizioneXXXXXX", "prescrizione"},
        {"non-ssnXXXXXX", "non-ssn"},
        // A folder in the template is ignored: every document goes in the private folder.
        {"../png/progetto-pilota-pg1XXXXXX", "progetto-pilota-pg1"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.schema);
        const EsitoDocumento esito = crea_file_temporaneo_estensione(c.schema, ".pdf");
        ASSERT_TRUE(esito) << esito.errore;
        EXPECT_EQ(esito.errore, "");
        const char* percorso = esito.percorso.c_str();
        gchar* cartella_file = g_path_get_dirname(percorso);
        gchar* nome = g_path_get_basename(percorso);
        EXPECT_EQ(std::string(cartella_file), temp);
        EXPECT_TRUE(g_str_has_prefix(nome, c.prefisso));
        EXPECT_TRUE(g_str_has_suffix(nome, ".pdf"));
        // Name length is prefix plus six replaced characters plus ".pdf": "prescrizione" has 12
        // characters, so 12 + 6 + 4 = 22.
        EXPECT_EQ(std::strlen(nome), std::strlen(c.prefisso) + 6 + 4) << nome;
        EXPECT_EQ(dimensione_file(percorso), 0);
        // The new file is empty and open only to its owner.
        EXPECT_EQ(permessi(percorso), 0600);
        g_free(cartella_file);
        g_free(nome);
    }
    // Both levels of the private folder are created with mode 0700.
    EXPECT_EQ(permessi(cache + "/Velarion"), 0700);
    EXPECT_EQ(permessi(temp), 0700);
    // The three loop iterations leave their files in place, so exactly three are found.
    EXPECT_EQ(file_in(temp).size(), 3u);
}

// A false second member from insert means a path came back twice; all 200 files must then still be
// present in temp.
TEST_F(Pdf, DueDocumentiDiFilaNonHannoMaiLoStessoNome) {
    std::set<std::string> nomi;
    for (int i = 0; i < 200; ++i) {
        const EsitoDocumento esito = crea_file_temporaneo_estensione("prescrizioneXXXXXX", ".pdf");
        ASSERT_TRUE(esito) << esito.errore;
        EXPECT_TRUE(nomi.insert(esito.percorso).second) << esito.percorso;
    }
    EXPECT_EQ(file_in(temp).size(), 200u);
}

TEST_F(Pdf, LaCartellaTemporaneaRipiegaSullaCartellaDiSistema) {
    // A file where the cache folder should be: the cache cannot be used.
    scrivi_byte_file("cache", Byte{'x'});
    // With the cache base unusable, the file must be made under the system base instead.
    const EsitoDocumento esito = crea_file_temporaneo_estensione("consensoXXXXXX", ".pdf");
    ASSERT_TRUE(esito) << esito.errore;
    EXPECT_TRUE(g_str_has_prefix(esito.percorso.c_str(), (sistema + "/Velarion/Temp/consenso").c_str()))
        << esito.percorso;
}

// With both bases occupied by plain files, no folder can be made under either: the path is empty
// and the message carries the system's ENOTDIR text.
TEST_F(Pdf, SenzaCartelleUsabiliNessunFileEUnErroreSpiegato) {
    scrivi_byte_file("cache", Byte{'x'});
    scrivi_byte_file("tmp", Byte{'x'});
    EsitoDocumento esito = crea_file_temporaneo_estensione("prescrizioneXXXXXX", ".pdf");
    EXPECT_EQ(esito.percorso, "");
    EXPECT_EQ(esito.errore,
              std::string("Impossibile creare la cartella temporanea di Velarion: ") + g_strerror(ENOTDIR));

    // Empty base paths fail too, this time with the EACCES text.
    imposta_basi_temporanee("", "");
    esito = crea_file_temporaneo_estensione("prescrizioneXXXXXX", ".pdf");
    EXPECT_EQ(esito.percorso, "");
    EXPECT_EQ(esito.errore, std::string("Impossibile creare la cartella temporanea di Velarion: ") + g_strerror(EACCES));
}

// Cleanup must empty the Temp folder under both bases, while a symbolic link placed inside one of
// them must not make it remove the file the link points to.
TEST_F(Pdf, LAvvioSvuotaLeCartelleTemporaneeSenzaSeguireICollegamenti) {
    ASSERT_EQ(g_mkdir_with_parents(temp.c_str(), 0700), 0);
    ASSERT_EQ(g_mkdir_with_parents((sistema + "/Velarion/Temp").c_str(), 0700), 0);
    scrivi_byte_file(temp + "/prescrizioneAAAAAA.pdf", Byte{'%'});
    scrivi_byte_file(sistema + "/Velarion/Temp/consensoBBBBBB.pdf", Byte{'%'});
    scrivi_byte_file("da_tenere.txt", Byte{'k'});
    // The link target lies outside the temporary folders, in the working folder.
    ASSERT_EQ(symlink((cartella + "/da_tenere.txt").c_str(), (temp + "/collegamento").c_str()), 0);

    svuota_cartella_temporanea_velarion();

    EXPECT_FALSE(esiste(temp + "/prescrizioneAAAAAA.pdf"));
    EXPECT_FALSE(esiste(sistema + "/Velarion/Temp/consensoBBBBBB.pdf"));
    EXPECT_TRUE(esiste("da_tenere.txt"));
}

namespace {

// Runs `pianta` as the user nobody (another local user) in a child process;
// true when it returned 0.
bool come_altro_utente(const std::function<int()>& pianta) {
    // The child drops to the other user and exits with the callback's return value; the parent
    // only reports success.
    const pid_t figlio = ::fork();
    if (figlio < 0) return false;
    if (figlio == 0) {
        // The group must be changed before the user, because once the user id is dropped the
        // process can no longer change its group; a failure exits with a nonzero status, which
        // makes the helper return false.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        ::_exit(pianta());
    }
    int stato = 0;
    // Success needs a normal exit with status 0; a crash, a signal or a failed waitpid all count
    // as failure.
    return ::waitpid(figlio, &stato, 0) == figlio && WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
}

}  // namespace

// Switching to a second user needs root, so the test is skipped otherwise.
TEST_F(Pdf, UnaCartellaPiantataDaAltriNonVieneNeSvuotataNeUsata) {
    if (::geteuid() != 0) GTEST_SKIP() << "serve un secondo utente";
    // The system temporary folder is shared (sticky, writable by all); the
    // user's documents are elsewhere. Another user plants "Velarion" or
    // "Temp" there before the program starts.
    const std::string documenti = cartella + "/documenti";
    struct Caso {
        const char* nome;
        std::function<int(const std::string& condivisa)> pianta;
    } casi[] = {
        {"Velarion collegamento",
         [&](const std::string& c) { return ::symlink(documenti.c_str(), (c + "/Velarion").c_str()); }},
        {"Temp collegamento in una Velarion altrui",
         [&](const std::string& c) {
             // The two return values are joined with a bitwise OR, so both calls always run and
             // the result is 0 only when both returned 0; any -1 gives a nonzero exit status.
             return ::mkdir((c + "/Velarion").c_str(), 0755) |
                    ::symlink(documenti.c_str(), (c + "/Velarion/Temp").c_str());
         }},
        {"cartelle altrui",
         [&](const std::string& c) {
             // If open fails, close receives -1 and returns -1, so a failed file creation also
             // shows up in the exit status.
             return ::mkdir((c + "/Velarion").c_str(), 0777) | ::mkdir((c + "/Velarion/Temp").c_str(), 0777) |
                    ::close(::open((c + "/Velarion/Temp/prescrizioneAAAAAA.pdf").c_str(), O_CREAT | O_WRONLY, 0666));
         }},
    };
    // The other user must be able to pass through the working folder to reach the shared folders.
    ASSERT_EQ(::chmod(cartella.c_str(), 0755), 0);
    int n = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case gets its own shared folder, condivisa0, condivisa1 and condivisa2, so what one
        // case plants cannot affect the next.
        const std::string condivisa = cartella + "/condivisa" + std::to_string(n++);
        ASSERT_EQ(::mkdir(condivisa.c_str(), 0777), 0);
        // Mode is set with chmod after mkdir because the umask can strip bits at creation; 01777
        // is writable by all with the sticky bit, like a system temporary folder.
        ASSERT_EQ(::chmod(condivisa.c_str(), 01777), 0);
        ::mkdir(documenti.c_str(), 0700);
        scrivi_byte_file(documenti + "/prescrizioneAAAAAA.pdf", Byte{'%'});
        scrivi_byte_file(documenti + "/lettera.txt", Byte{'k'});
        // The setup itself must succeed as the other user, otherwise the case would test nothing.
        ASSERT_TRUE(come_altro_utente([&] { return c.pianta(condivisa); }));
        // Cache base empty, and the shared folder where the other user planted its entries as the
        // system base.
        imposta_basi_temporanee("", condivisa.c_str());

        svuota_cartella_temporanea_velarion();
        // The planted link leads into documenti, yet neither of its two files may be removed.
        EXPECT_TRUE(esiste(documenti + "/prescrizioneAAAAAA.pdf"));
        EXPECT_TRUE(esiste(documenti + "/lettera.txt"));

        // The document is still made, in a private folder of ours.
        DocumentoPdf doc;
        ASSERT_TRUE(doc.crea("prescrizioneXXXXXX")) << doc.fallito().errore;
        scrivi_riga(doc.cr(), 50, 50, "Prova");
        const EsitoDocumento esito = doc.concludi("Errore creazione PDF prova");
        ASSERT_TRUE(esito) << esito.errore;
        const char* percorso = esito.percorso.c_str();
        gchar* sua = g_path_get_dirname(percorso);
        // The document goes into a folder whose name starts with "Velarion-" inside the shared
        // folder, not into the planted "Velarion".
        EXPECT_TRUE(g_str_has_prefix(sua, (condivisa + "/Velarion-").c_str())) << sua;
        struct stat st{};
        // lstat rather than stat, so a symbolic link in that place would be reported as a link and
        // fail the directory check; the folder must also belong to us and have mode 0700.
        ASSERT_EQ(::lstat(sua, &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_GT(dimensione_file(percorso), 0);
        // Still only its two files: nothing was written through the planted entries.
        EXPECT_EQ(file_in(documenti).size(), 2u);
        // The next start removes the private folder with its document.
        svuota_cartella_temporanea_velarion();
        EXPECT_FALSE(esiste(sua));
        g_free(sua);
        // Removed so the next case recreates documenti from scratch; the path is single-quoted for
        // the shell.
        ASSERT_EQ(::system(("rm -rf '" + documenti + "'").c_str()), 0);
    }
}

TEST_F(Pdf, LaSvuotaturaToglieSoloIDocumentiDelProgramma) {
    // Created with 0755 so the test can check that cleanup tightens it.
    ASSERT_EQ(g_mkdir_with_parents(temp.c_str(), 0755), 0);
    const char* nostri[] = {"prescrizioneAb3dE9.pdf", "non-ssnQQQQQQ.pdf", "consenso000000.pdf",
                            "piano-terapeuticozzzzzz.pdf", "progetto-pilota-pg1XyZ123.pdf",
                            "progetto-pilota-pg2abcdef.pdf"};
    // Kept because each breaks the pattern of the names above: no six characters, an extra suffix,
    // a hyphen among the six, or an unknown prefix.
    const char* altrui[] = {"appunti.txt", "prescrizione.pdf", "prescrizioneAAAAAA.pdf.bak", "prescrizioneAA-AAA.pdf",
                            "fotoAAAAAA.pdf"};
    for (const char* n : nostri) scrivi_byte_file(temp + "/" + n, Byte{'%'});
    for (const char* n : altrui) scrivi_byte_file(temp + "/" + n, Byte{'%'});
    svuota_cartella_temporanea_velarion();
    for (const char* n : nostri) EXPECT_FALSE(esiste(temp + "/" + n)) << n;
    for (const char* n : altrui) EXPECT_TRUE(esiste(temp + "/" + n)) << n;
    // A folder of ours with a looser mode is tightened.
    EXPECT_EQ(permessi(temp), 0700);
    EXPECT_EQ(permessi(cache + "/Velarion"), 0700);
}

// 1022 ASCII bytes plus three two-byte characters make 1028 bytes; the message is cut to 1022,
// before the first two-byte character, so no partial sequence is left and the result stays valid
// UTF-8.
TEST_F(Pdf, LErroreSiTagliaFraUnCarattereELAltro) {
    const std::string lungo = std::string(1022, 'a') + "èèè";
    const EsitoDocumento tagliato = documento_fallito("%s", lungo.c_str());
    EXPECT_EQ(tagliato.percorso, "");
    EXPECT_EQ(tagliato.errore.size(), 1022u);
    EXPECT_TRUE(g_utf8_validate(tagliato.errore.c_str(), -1, nullptr));
    // A short message is formatted printf-style and kept whole.
    EXPECT_EQ(documento_fallito("Impossibile aprire il PDF %s: %s", "x.pdf", "Permesso negato").errore,
              "Impossibile aprire il PDF x.pdf: Permesso negato");
}

// Opening a folder as the output yields no surface and a message with the path and the EISDIR
// text.
TEST_F(Pdf, LoStreamNonPuoAprireUnaCartellaEDiceIlPerche) {
    const SuperficiePdf pdf = crea_superficie_pdf_portabile(cartella.c_str(), 595, 842);
    EXPECT_EQ(pdf.superficie, nullptr);
    EXPECT_EQ(pdf.errore, "Impossibile aprire il PDF " + cartella + ": " + g_strerror(EISDIR));
}

// The write callback reports a write error both with no closure and with a closure whose first
// member is null.
TEST_F(Pdf, IlCallbackSenzaFileEUnErroreDiScrittura) {
    const unsigned char byte[4] = {'%', 'P', 'D', 'F'};
    VelarionPdfStream vuoto{nullptr};
    EXPECT_EQ(scrivi_pdf_stream(nullptr, byte, 4), CAIRO_STATUS_WRITE_ERROR);
    EXPECT_EQ(scrivi_pdf_stream(&vuoto, byte, 4), CAIRO_STATUS_WRITE_ERROR);
}

// A full disk often shows only when the buffered bytes are flushed: a page
// that Cairo finished "successfully" into /dev/full must still fail.
TEST_F(Pdf, LaChiusuraVerificaCheOgniByteSiaArrivato) {
    // On Linux /dev/full opens normally but every write to it fails with ENOSPC, so opening
    // succeeds here.
    SuperficiePdf pdf = crea_superficie_pdf_portabile("/dev/full", 595, 842);
    ASSERT_NE(pdf.superficie, nullptr) << pdf.errore;
    // The surface is taken out of its owner so the test can finish and destroy it by hand.
    cairo_surface_t* s = pdf.superficie.release();
    cairo_t* cr = cairo_create(s);
    cairo_show_page(cr);
    cairo_destroy(cr);
    // Finishing pushes the page to the stream without changing the surface status, as the next
    // check shows.
    cairo_surface_finish(s);
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);  // Cairo alone would call this a success
    EXPECT_FALSE(chiudi_pdf_stream_verificato(s));
    cairo_surface_destroy(s);
}

// A missing image makes posa_modello fail with the given prefix plus ": file not found", and the
// file made by crea is deleted, so temp ends up empty.
TEST_F(Pdf, IlModelloDiCuiManchiLaFigura) {
    DocumentoPdf documento;
    ASSERT_TRUE(documento.crea("prescrizioneXXXXXX"));
    EXPECT_EQ(file_in(temp).size(), 1u);
    EXPECT_FALSE(documento.posa_modello("../png/manca.png", scala_modello_826, "Errore caricamento ../png/manca.png"));
    EXPECT_EQ(documento.fallito().errore, "Errore caricamento ../png/manca.png: file not found");
    EXPECT_EQ(documento.fallito().percorso, "");
    EXPECT_TRUE(file_in(temp).empty());
}

// A document that is never concluded deletes its file when it is destroyed.
TEST_F(Pdf, UnDocumentoAbbandonatoNonLasciaFile) {
    {
        DocumentoPdf documento;
        ASSERT_TRUE(documento.crea("consensoXXXXXX"));
        EXPECT_EQ(file_in(temp).size(), 1u);
    }
    EXPECT_TRUE(file_in(temp).empty());
}

TEST_F(Pdf, UnErroreDiScritturaDiventaLErroreDelDocumentoESenzaFile) {
    scrivi_modello_prova("modello.png", 826, 1169);
    // Each of the three values goes to the write-fault simulation before the page is drawn.
    for (long scrivibili : {0L, 100L, 2000L}) {
        SCOPED_TRACE(scrivibili);
        DocumentoPdf documento;
        ASSERT_TRUE(documento.crea("prescrizioneXXXXXX"));
        vlr_crypto_simula_guasto_scrittura(scrivibili);
        ASSERT_TRUE(documento.posa_modello("modello.png", scala_modello_826, "Errore caricamento modello.png"));
        scrivi_riga(documento.cr(), 60, 100, "testo");
        // Concluding must return Cairo's write-error text after the prefix, with no path and no
        // file left in temp.
        const EsitoDocumento esito = documento.concludi("Errore creazione PDF prova");
        // Reset at once, so the next iteration's crea and posa_modello run without the fault.
        vlr_crypto_simula_guasto_scrittura(-1);
        EXPECT_EQ(esito.percorso, "");
        EXPECT_EQ(esito.errore, "Errore creazione PDF prova: error while writing to output stream");
        EXPECT_TRUE(file_in(temp).empty());
    }
}

// Each axis is scaled on its own. For the 826 template, x is w / 826 × 1.33 and y is h / 1169 ×
// 1.29; for the A4 template, 2480 × 3508 gives 4 × 1.33 and 4 × 1.29. Images smaller than the page
// still get 1.33 and 1.29, never 0.
TEST_F(Pdf, LeScaleDeiModelliNonDipendonoDallaRisoluzione) {
    struct Caso {
        ScalaModello (*scala)(int, int);
        int w, h;
        double x, y;
    } casi[] = {
        {scala_modello_826, 2480, 3508, 2480 / 826.0 * 1.33, 3508 / 1169.0 * 1.29},
        {scala_modello_826, 826, 1169, 1.33, 1.29},
        {scala_modello_a4, 2480, 3508, 5.32, 5.16},
        {scala_modello_a4, 1240, 1754, 2 * 1.33, 2 * 1.29},
        // Smaller than the page: never a scale of 0, which would paint nothing.
        {scala_modello_a4, 500, 700, 1.33, 1.29},
        {scala_modello_a4, 1240, 700, 2 * 1.33, 1.29},
    };
    for (const Caso& c : casi) {
        const ScalaModello s = c.scala(c.w, c.h);
        EXPECT_NEAR(s.x, c.x, 1e-9);
        EXPECT_NEAR(s.y, c.y, 1e-9);
    }
}

// A context in error draws nothing from that point on: the page would be
// half drawn, so it is an error with its reason, never a finished document.
TEST_F(Pdf, UnaPaginaDisegnataMaleNonEUnDocumento) {
    // cairo_scale by zero leaves a matrix that cannot be inverted, which puts the context in
    // error, so the second line is never drawn.
    DocumentoPdf documento;
    ASSERT_TRUE(documento.crea("non-ssnXXXXXX"));
    scrivi_riga(documento.cr(), 60, 100, "prima");
    cairo_scale(documento.cr(), 0, 0);
    scrivi_riga(documento.cr(), 60, 200, "dopo");
    const EsitoDocumento esito = documento.concludi("Errore creazione PDF prova");
    EXPECT_EQ(esito.percorso, "");
    // The context's own status text follows the prefix, and the temporary file is removed.
    EXPECT_EQ(esito.errore, "Errore creazione PDF prova: invalid matrix (not invertible)");
    EXPECT_TRUE(file_in(temp).empty());
}

// An invalid byte in an archive field must not blank the rest of the page.
TEST_F(Pdf, UnTestoNonValidoNonSpegneIlRestoDellaPagina) {
    scrivi_modello_prova("modello.png", 826, 1169);
    DocumentoPdf documento;
    ASSERT_TRUE(documento.crea("prescrizioneXXXXXX"));
    ASSERT_TRUE(documento.posa_modello("modello.png", scala_modello_826, "Errore caricamento modello.png"));
    cairo_select_font_face(documento.cr(), "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(documento.cr(), 10);
    // Invalid UTF-8 bytes inside a line, followed by a complete word that must still reach the
    // page.
    scrivi_riga(documento.cr(), 60, 100, "Rossi\xff\xfe Mario");
    // The paragraph path gets a byte that does not form a complete sequence, between two words.
    scrivi_paragrafo(documento.cr(), 60, 200, 420, "Arial 10", "Via \xc3 Roma");
    scrivi_riga(documento.cr(), 60, 300, "Ultima");
    const EsitoDocumento esito = documento.concludi("Errore creazione PDF prova");
    ASSERT_TRUE(esito) << esito.errore;
    const char* percorso = esito.percorso.c_str();
    std::string tutte;
    // All extracted words are joined with spaces so each expected word can be found anywhere on
    // the page.
    for (const ParolaPdf& p : parole_pdf(percorso)) tutte += p.testo + " ";
    EXPECT_NE(tutte.find("Mario"), std::string::npos) << tutte;
    EXPECT_NE(tutte.find("Roma"), std::string::npos) << tutte;
    EXPECT_NE(tutte.find("Ultima"), std::string::npos) << tutte;
}

TEST_F(Pdf, UnNoncarattereNonImpedisceIlDocumento) {
    // Noncharacters are valid UTF-8, yet Cairo refuses a text holding one and
    // draws nothing more: typed into any field, no PDF could be made.
    struct Caso {
        const char* nome;
        const char* carattere;
    } casi[] = {{"U+FFFE", "\xEF\xBF\xBE"},     {"U+FFFF", "\xEF\xBF\xBF"},     {"U+FDD0", "\xEF\xB7\x90"},
                {"U+FDEF", "\xEF\xB7\xAF"},     {"U+1FFFE", "\xF0\x9F\xBF\xBE"}, {"U+10FFFF", "\xF4\x8F\xBF\xBF"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // testo_per_cairo must replace the noncharacter with the three bytes expected here, the
        // same bytes that pass through unchanged at the end of the test.
        EXPECT_EQ(testo_per_cairo((std::string("a") + c.carattere + "b").c_str()), "a\xEF\xBF\xBD" "b");
        DocumentoPdf documento;
        ASSERT_TRUE(documento.crea("prescrizioneXXXXXX"));
        cairo_select_font_face(documento.cr(), "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(documento.cr(), 10);
        // The same noncharacter goes through both the line path and the paragraph path.
        scrivi_riga(documento.cr(), 60, 100, (std::string("Rossi ") + c.carattere + " Mario").c_str());
        scrivi_paragrafo(documento.cr(), 60, 200, 420, "Arial 10", (std::string("Via ") + c.carattere + " Roma").c_str());
        scrivi_riga(documento.cr(), 60, 300, "Ultima");
        const EsitoDocumento esito = documento.concludi("Errore creazione PDF prova");
        ASSERT_TRUE(esito) << esito.errore;
        const char* percorso = esito.percorso.c_str();
        std::string tutte;
        for (const ParolaPdf& p : parole_pdf(percorso)) tutte += p.testo + " ";
        for (const char* parola : {"Mario", "Roma", "Ultima"}) EXPECT_NE(tutte.find(parola), std::string::npos) << tutte;
    }
    // Ordinary letters, accents and symbols pass unchanged.
    EXPECT_EQ(testo_per_cairo("Niccolò € \xEF\xBF\xBD \xF0\x9F\x98\x80"), "Niccolò € \xEF\xBF\xBD \xF0\x9F\x98\x80");
    // A null text gives an empty string.
    EXPECT_EQ(testo_per_cairo(nullptr), "");
}

}  // namespace
