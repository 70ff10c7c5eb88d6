// The PDF pipeline: the private temporary folder and its unique files, the
// stream that reports every lost byte, the template painted under the page
// and a document that fails without leaving a file behind.
#include "output/core/pdf.h"

#include <cairo-pdf.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

#include <cstring>
#include <set>

#include "output/core/caratteri.h"
#include "protect/core/vlr_crypto.h"
#include "support/core/cartella_lavoro.h"
#include "support/pdf_prova.h"

namespace {

int permessi(const std::string& percorso) {
    struct stat st{};
    return ::stat(percorso.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

std::vector<std::string> file_in(const std::string& cartella) {
    std::vector<std::string> nomi;
    if (GDir* d = g_dir_open(cartella.c_str(), 0, nullptr)) {
        while (const char* n = g_dir_read_name(d)) nomi.emplace_back(n);
        g_dir_close(d);
    }
    return nomi;
}

class Pdf : public CartellaLavoro {
protected:
    void SetUp() override {
        CartellaLavoro::SetUp();
        prepara_strato_di_prova();
        carica_regole_caratteri();
        cache = cartella + "/cache";
        sistema = cartella + "/tmp";
        imposta_basi_temporanee(cache.c_str(), sistema.c_str());
        temp = cache + "/Velarion/Temp";
    }
    void TearDown() override {
        vlr_crypto_simula_guasto_scrittura(-1);
        imposta_basi_temporanee(nullptr, nullptr);
        CartellaLavoro::TearDown();
    }
    std::string cache, sistema, temp;
};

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
        std::strcpy(ultimo_errore_pdf, "vecchio errore");
        char* percorso = crea_file_temporaneo_estensione(c.schema, ".pdf");
        ASSERT_NE(percorso, nullptr);
        EXPECT_STREQ(ultimo_errore_pdf, "");
        gchar* cartella_file = g_path_get_dirname(percorso);
        gchar* nome = g_path_get_basename(percorso);
        EXPECT_EQ(std::string(cartella_file), temp);
        EXPECT_TRUE(g_str_has_prefix(nome, c.prefisso));
        EXPECT_TRUE(g_str_has_suffix(nome, ".pdf"));
        EXPECT_EQ(std::strlen(nome), std::strlen(c.prefisso) + 6 + 4) << nome;
        EXPECT_EQ(dimensione_file(percorso), 0);
        EXPECT_EQ(permessi(percorso), 0600);
        g_free(cartella_file);
        g_free(nome);
        std::free(percorso);
    }
    EXPECT_EQ(permessi(cache + "/Velarion"), 0700);
    EXPECT_EQ(permessi(temp), 0700);
    EXPECT_EQ(file_in(temp).size(), 3u);
}

TEST_F(Pdf, DueDocumentiDiFilaNonHannoMaiLoStessoNome) {
    std::set<std::string> nomi;
    for (int i = 0; i < 200; ++i) {
        char* percorso = crea_file_temporaneo_estensione("prescrizioneXXXXXX", ".pdf");
        ASSERT_NE(percorso, nullptr);
        EXPECT_TRUE(nomi.insert(percorso).second) << percorso;
        std::free(percorso);
    }
    EXPECT_EQ(file_in(temp).size(), 200u);
}

TEST_F(Pdf, LaCartellaTemporaneaRipiegaSullaCartellaDiSistema) {
    // A file where the cache folder should be: the cache cannot be used.
    scrivi_byte_file("cache", Byte{'x'});
    char* percorso = crea_file_temporaneo_estensione("consensoXXXXXX", ".pdf");
    ASSERT_NE(percorso, nullptr);
    EXPECT_TRUE(g_str_has_prefix(percorso, (sistema + "/Velarion/Temp/consenso").c_str())) << percorso;
    std::free(percorso);
}

TEST_F(Pdf, SenzaCartelleUsabiliNessunFileEUnErroreSpiegato) {
    scrivi_byte_file("cache", Byte{'x'});
    scrivi_byte_file("tmp", Byte{'x'});
    EXPECT_EQ(crea_file_temporaneo_estensione("prescrizioneXXXXXX", ".pdf"), nullptr);
    EXPECT_EQ(std::string(ultimo_errore_pdf),
              std::string("Impossibile creare la cartella temporanea di Velarion: ") + g_strerror(ENOTDIR));

    imposta_basi_temporanee("", "");
    EXPECT_EQ(crea_file_temporaneo_estensione("prescrizioneXXXXXX", ".pdf"), nullptr);
    EXPECT_EQ(std::string(ultimo_errore_pdf),
              std::string("Impossibile creare la cartella temporanea di Velarion: ") + g_strerror(EACCES));
}

TEST_F(Pdf, LAvvioSvuotaLeCartelleTemporaneeSenzaSeguireICollegamenti) {
    ASSERT_EQ(g_mkdir_with_parents(temp.c_str(), 0700), 0);
    ASSERT_EQ(g_mkdir_with_parents((sistema + "/Velarion/Temp").c_str(), 0700), 0);
    scrivi_byte_file(temp + "/prescrizioneAAAAAA.pdf", Byte{'%'});
    scrivi_byte_file(sistema + "/Velarion/Temp/consensoBBBBBB.pdf", Byte{'%'});
    scrivi_byte_file("da_tenere.txt", Byte{'k'});
    ASSERT_EQ(symlink((cartella + "/da_tenere.txt").c_str(), (temp + "/collegamento").c_str()), 0);

    svuota_cartella_temporanea_velarion();

    EXPECT_FALSE(esiste(temp + "/prescrizioneAAAAAA.pdf"));
    EXPECT_FALSE(esiste(sistema + "/Velarion/Temp/consensoBBBBBB.pdf"));
    EXPECT_TRUE(esiste("da_tenere.txt"));
}

TEST_F(Pdf, LErroreSiTagliaFraUnCarattereELAltro) {
    const std::string lungo = std::string(1022, 'a') + "èèè";
    imposta_errore_pdf("%s", lungo.c_str());
    EXPECT_EQ(std::strlen(ultimo_errore_pdf), 1022u);
    EXPECT_TRUE(g_utf8_validate(ultimo_errore_pdf, -1, nullptr));
    imposta_errore_pdf("Impossibile aprire il PDF %s: %s", "x.pdf", "Permesso negato");
    EXPECT_STREQ(ultimo_errore_pdf, "Impossibile aprire il PDF x.pdf: Permesso negato");
}

TEST_F(Pdf, LoStreamNonPuoAprireUnaCartellaEDiceIlPerche) {
    EXPECT_EQ(crea_superficie_pdf_portabile(cartella.c_str(), 595, 842), nullptr);
    EXPECT_EQ(std::string(ultimo_errore_pdf), "Impossibile aprire il PDF " + cartella + ": " + g_strerror(EISDIR));
}

TEST_F(Pdf, IlCallbackSenzaFileEUnErroreDiScrittura) {
    const unsigned char byte[4] = {'%', 'P', 'D', 'F'};
    VelarionPdfStream vuoto{nullptr};
    EXPECT_EQ(scrivi_pdf_stream(nullptr, byte, 4), CAIRO_STATUS_WRITE_ERROR);
    EXPECT_EQ(scrivi_pdf_stream(&vuoto, byte, 4), CAIRO_STATUS_WRITE_ERROR);
}

// A full disk often shows only when the buffered bytes are flushed: a page
// that Cairo finished "successfully" into /dev/full must still fail.
TEST_F(Pdf, LaChiusuraVerificaCheOgniByteSiaArrivato) {
    cairo_surface_t* s = crea_superficie_pdf_portabile("/dev/full", 595, 842);
    ASSERT_NE(s, nullptr);
    cairo_t* cr = cairo_create(s);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(s);
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);  // Cairo alone would call this a success
    EXPECT_FALSE(chiudi_pdf_stream_verificato(s));
    cairo_surface_destroy(s);
}

TEST_F(Pdf, IlModelloDiCuiManchiLaFigura) {
    DocumentoPdf documento;
    ASSERT_TRUE(documento.crea("prescrizioneXXXXXX"));
    EXPECT_EQ(file_in(temp).size(), 1u);
    EXPECT_FALSE(documento.posa_modello("../png/manca.png", scala_modello_826, "Errore caricamento ../png/manca.png"));
    EXPECT_STREQ(ultimo_errore_pdf, "Errore caricamento ../png/manca.png: file not found");
    EXPECT_TRUE(file_in(temp).empty());
}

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
    for (long scrivibili : {0L, 100L, 2000L}) {
        SCOPED_TRACE(scrivibili);
        DocumentoPdf documento;
        ASSERT_TRUE(documento.crea("prescrizioneXXXXXX"));
        vlr_crypto_simula_guasto_scrittura(scrivibili);
        ASSERT_TRUE(documento.posa_modello("modello.png", scala_modello_826, "Errore caricamento modello.png"));
        scrivi_riga(documento.cr(), 60, 100, "testo");
        EXPECT_EQ(documento.concludi("Errore creazione PDF prova"), nullptr);
        vlr_crypto_simula_guasto_scrittura(-1);
        EXPECT_STREQ(ultimo_errore_pdf, "Errore creazione PDF prova: error while writing to output stream");
        EXPECT_TRUE(file_in(temp).empty());
    }
}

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
    DocumentoPdf documento;
    ASSERT_TRUE(documento.crea("non-ssnXXXXXX"));
    scrivi_riga(documento.cr(), 60, 100, "prima");
    cairo_scale(documento.cr(), 0, 0);
    scrivi_riga(documento.cr(), 60, 200, "dopo");
    EXPECT_EQ(documento.concludi("Errore creazione PDF prova"), nullptr);
    EXPECT_STREQ(ultimo_errore_pdf, "Errore creazione PDF prova: invalid matrix (not invertible)");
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
    scrivi_riga(documento.cr(), 60, 100, "Rossi\xff\xfe Mario");
    scrivi_paragrafo(documento.cr(), 60, 200, 420, "Arial 10", "Via \xc3 Roma");
    scrivi_riga(documento.cr(), 60, 300, "Ultima");
    char* percorso = documento.concludi("Errore creazione PDF prova");
    ASSERT_NE(percorso, nullptr) << ultimo_errore_pdf;
    std::string tutte;
    for (const ParolaPdf& p : parole_pdf(percorso)) tutte += p.testo + " ";
    EXPECT_NE(tutte.find("Mario"), std::string::npos) << tutte;
    EXPECT_NE(tutte.find("Roma"), std::string::npos) << tutte;
    EXPECT_NE(tutte.find("Ultima"), std::string::npos) << tutte;
    std::free(percorso);
}

}  // namespace
