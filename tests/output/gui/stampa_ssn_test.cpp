// The SSN form through the print operation, exported to a PDF (no printer):
// each block in millimetres from the printable area's corner, at the
// defaults and moved by exactly what the calibration files hold, for each
// form; the composer's state it prints; the system dialog from the button,
// down to "Print to File"; the calibration test page's crosses.
#include <glib/gstdio.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "composer/core/prescrizione.h"
#include "output/coordinate.h"
#include "output/stampa_ssn.h"
#include "platform/core/testo.h"
#include "support/gui/dialogo_stampa.h"
#include "support/gui/prova_gui.h"
#include "support/pdf_prova.h"

namespace {

constexpr double MM_PER_PUNTO = 25.4 / 72.0;

// The corner of the printable area on the exported A4 page: its default margins.
double origine_mm() {
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    const double margine = gtk_paper_size_get_default_left_margin(a4, GTK_UNIT_MM);
    EXPECT_DOUBLE_EQ(margine, gtk_paper_size_get_default_top_margin(a4, GTK_UNIT_MM));
    gtk_paper_size_free(a4);
    return margine;
}

// A word's top-left corner in millimetres from the printable area's corner.
// Poppler's top of a word is the baseline less the font's ascent, which is
// where Pango puts the top of the layout's first line.
struct Angolo {
    double x, y;
};

struct PaginaEsportata {
    std::vector<ParolaPdf> parole;
    std::string info, font;

    // The first word `testo`, or nothing.
    const ParolaPdf* parola(const std::string& testo) const {
        for (const ParolaPdf& p : parole)
            if (p.testo == testo) return &p;
        return nullptr;
    }
    // The words whose top is at `y` and that start between `da` and `a`
    // (millimetres from the printable area's corner), joined.
    std::string riga(double y, double da, double a) const {
        std::string testo;
        for (const ParolaPdf& p : parole) {
            const double x = p.x_min * MM_PER_PUNTO - origine_mm();
            if (std::fabs(p.y_min * MM_PER_PUNTO - origine_mm() - y) < 0.02 && x > da - 0.02 && x < a) testo += p.testo;
        }
        return testo;
    }
    Angolo angolo(const std::string& testo) const {
        const ParolaPdf* p = parola(testo);
        EXPECT_NE(p, nullptr) << testo;
        if (!p) return {-1000, -1000};
        return {p->x_min * MM_PER_PUNTO - origine_mm(), p->y_min * MM_PER_PUNTO - origine_mm()};
    }
};

class StampaSsn : public ProvaGui {
protected:
    PaginaEsportata esporta(PrintData* dati) {
        const std::string pdf = cartella + "/esportata-" + std::to_string(++esportazioni) + ".pdf";
        GError* errore = nullptr;
        EXPECT_EQ(esegui_stampa_ssn(dati, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, pdf.c_str(), &errore),
                  GTK_PRINT_OPERATION_RESULT_APPLY);
        EXPECT_EQ(errore, nullptr);
        if (errore) g_error_free(errore);
        return {parole_pdf(pdf), uscita_comando({"pdfinfo", pdf}), uscita_comando({"pdffonts", pdf})};
    }
    int esportazioni = 0;
};

DatiRicettaSsn ricetta_di(const char* forma) {
    DatiRicettaSsn d;
    d.forma = forma;
    d.posologia_quantita = "2";
    d.posologia_frequenza = "3";
    d.via = "orale";
    d.metodo = "Romano";
    d.eccipiente = "olio";
    d.quantita_eccipiente = "qb";
    d.qt_crt = "30";
    d.qt_cps = 60;
    d.qt_apribili = "20";
    d.ecp = "Olio";
    d.qt_ecp = "50";
    d.sostanze = "FM2 g 0,5";
    d.grammi_unita = 0.5;
    d.motivo = "Dolore cronico";
    d.codice_paziente = "RSSMRA80A01H501U";
    d.asp = "ASL-Roma1";
    d.medico_nome = "Anna";
    d.medico_cognome = "Verdi";
    d.data = "05/03/2025";
    return d;
}

PrintData* ricetta_da_stampare(const char* forma) {
    auto* dati = new PrintData;
    dati->dati = ricetta_di(forma);
    return dati;
}

// The word that starts each block, and the blank the stamp puts before it
// ("     Dott.": five spaces of Liberation Sans at 10 points).
struct Ancora {
    BloccoSsn blocco;
    const char* parola;
    double rientro_x;
};
const Ancora ancore[] = {
    {BLOCCO_TIMBRO, "Dott.", 5 * 0.27783 * 10 * MM_PER_PUNTO},
    {BLOCCO_TESTO, "Prepara", 0},
    {BLOCCO_DATA, "0", 0},
    {BLOCCO_ASP, "ASL-Roma1", 0},
};

const char* const forme[] = {"Cartine", "Capsule decarbossilate", "Capsule apribili", "Estratto oleoso"};

TEST_F(StampaSsn, OgniFormaStampaIBlocchiAlPostoPredefinitoSuUnaPaginaA4) {
    for (const char* forma : forme) {
        SCOPED_TRACE(forma);
        const PaginaEsportata pagina = esporta(ricetta_da_stampare(forma));
        EXPECT_EQ(campo_pdfinfo(pagina.info, "Pages"), "1");
        EXPECT_EQ(campo_pdfinfo(pagina.info, "Page size"), "595.276 x 841.89 pts (A4)");
        EXPECT_NE(pagina.font.find("LiberationSans"), std::string::npos) << pagina.font;
        const Angolo codice = pagina.angolo("RSSMRA80A01H501U");
        EXPECT_NEAR(codice.x, 5, 0.02);
        EXPECT_NEAR(codice.y, 0, 0.02);
        for (const Ancora& a : ancore) {
            const Angolo angolo = pagina.angolo(a.parola);
            EXPECT_NEAR(angolo.x, blocchi_ssn[a.blocco].stampa.x + a.rientro_x, 0.02) << a.parola;
            EXPECT_NEAR(angolo.y, blocchi_ssn[a.blocco].stampa.y, 0.02) << a.parola;
        }
        // The date's six boxes on one line; the text's last line is the note.
        EXPECT_EQ(pagina.riga(87, 92, 130), "050325");
        EXPECT_GT(pagina.angolo("cronico").y, pagina.angolo("Prepara").y + 3 * 3.5);
    }
}

TEST_F(StampaSsn, LaCalibrazioneSpostaOgniBloccoDiEsattiIMillimetriSalvati) {
    // The window's own defaults, which differ from the print's, and the
    // health authority's file with its row first.
    ASSERT_TRUE(salva_coordinate(BLOCCO_TIMBRO, "130", "65"));
    ASSERT_TRUE(salva_coordinate(BLOCCO_TESTO, "5", "45"));
    scrivi_file("coordinate_data.bin", std::string("101\0\0\0\0\0\0\0", 10));  // only X: Y stays 87
    std::string asp(20, '\0');
    asp.replace(0, 2, "36");
    asp.replace(10, 3, "110");
    scrivi_file("coordinate_asp.bin", asp);
    const PuntoMm attese[NUMERO_BLOCCHI_SSN] = {{130, 65}, {5, 45}, {101, 87}, {110, 36}};
    for (const char* forma : forme) {
        SCOPED_TRACE(forma);
        const PaginaEsportata pagina = esporta(ricetta_da_stampare(forma));
        for (const Ancora& a : ancore) {
            const Angolo angolo = pagina.angolo(a.parola);
            EXPECT_NEAR(angolo.x - a.rientro_x, attese[a.blocco].x, 0.02) << a.parola;
            EXPECT_NEAR(angolo.y, attese[a.blocco].y, 0.02) << a.parola;
        }
        EXPECT_NEAR(pagina.angolo("RSSMRA80A01H501U").x, 5, 0.02);
    }
}

TEST_F(StampaSsn, UnaFormaSconosciutaStampaTuttoMaNonIlTesto) {
    const PaginaEsportata pagina = esporta(ricetta_da_stampare("Sciroppo"));
    EXPECT_EQ(pagina.parola("Prepara"), nullptr);
    for (const char* parola : {"RSSMRA80A01H501U", "ASL-Roma1", "Dott.", "Verdi", "0", "5"})
        EXPECT_NE(pagina.parola(parola), nullptr) << parola;
}

// The composer window, with a prescription in its state.
class PulsanteSsn : public StampaSsn {
protected:
    void SetUp() override {
        StampaSsn::SetUp();
        // The dialog offers the printers of the file back-end only: no print
        // server is asked for in a test.
        g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
        card medico{};
        copia_campo(medico.nome, 60, "Anna");
        copia_campo(medico.cognome, 60, "Verdi");
        copia_campo(medico.cap, 60, "40100");
        copia_campo(medico.citta, 60, "Bologna");
        ASSERT_EQ(medico_scrivi_default(&medico), 1);
        open_def();
        finestra = costruisci_finestra("Prescrizione.ui", "Prescrizione");
        gtk_entry_set_text(GTK_ENTRY(lookup_widget(finestra, "entry_data_sys2")), "5/03/25");
        SessionePrescrizione& sessione = sessione_prescrizione_scrivibile();
        sessione.ricetta.forma_farmaceutica = "Cartine";
        sessione.ricetta.posologia_quantita = "1";
        sessione.ricetta.posologia_frequenza = "2";
        sessione.ricetta.via_somministrazione = "orale";
        sessione.ricetta.nome_can = "FM2";
        sessione.ricetta.quantita_cn = "0,5";
        sessione.Ricetta_sostanze_count = 0;
        copia_campo(sessione.Global_qt_crt, sizeof sessione.Global_qt_crt, "30");
        copia_campo(sessione.Motivo, sizeof sessione.Motivo, " Dolore cronico");
        sessione.Codice_paziente = "RSSMRA80A01H501U";
        sessione.Residenza_asp = "ASL-Roma1";
        copia_campo(sessione.Global_ff, sizeof sessione.Global_ff, "Cartine");
        copia_campo(sessione.Global_tipo, sizeof sessione.Global_tipo, "FM2");
        gtk_entry_set_text(GTK_ENTRY(lookup_widget(finestra, "totale_cannabis")), "15.00");
        sessione.Salva_prescrizione = 1;
    }
    void TearDown() override {
        if (finestra) gtk_widget_destroy(finestra);
        Impostazioni_stampa_ssn.reset();
        StampaSsn::TearDown();
    }
    GtkWidget* finestra = nullptr;
};

TEST_F(PulsanteSsn, StampaLoStatoDelComposerEIlMedicoPredefinito) {
    auto* dati = new PrintData;
    dati->dati = dati_ricetta_ssn(finestra);
    EXPECT_EQ(dati->dati.data, "5/03/25");
    EXPECT_EQ(dati->dati.sostanze, "FM2 g 0,5");
    EXPECT_EQ(dati->dati.medico_citta, "Bologna");
    const PaginaEsportata pagina = esporta(dati);
    std::string testo;
    for (const ParolaPdf& p : pagina.parole) testo += p.testo + " ";
    for (const char* atteso : {"RSSMRA80A01H501U ", "ASL-Roma1 ", "Prepara FM2 g 0,5 per cartina n° 30 cartine, in tutto g 15 somministra 1 cartina 2 volte",
                               "Dolore cronico ", "Dott. Anna Verdi ", "40100 Bologna () "})
        EXPECT_NE(testo.find(atteso), std::string::npos) << atteso << " in: " << testo;
    // A calendar's one-digit day.
    EXPECT_EQ(pagina.riga(87, 92, 130), "050325");
}

TEST_F(PulsanteSsn, IlMedicoPredefinitoEliminatoNonCompareSulModulo) {
    // The default doctor read once, then the last doctor deleted: the form
    // must carry no doctor at all, never a blank name over the old address.
    open_def();
    ASSERT_NE(Nome_start, nullptr);
    card unico{};
    copia_campo(unico.nome, 60, "Anna");
    ASSERT_NE(medico_aggiungi(unico), AGGIUNTA_FALLITA);
    ASSERT_TRUE(medico_elimina(0));
    ASSERT_FALSE(esiste_file("default.bin"));
    auto* dati = new PrintData;
    dati->dati = dati_ricetta_ssn(finestra);
    EXPECT_EQ(dati->dati.medico_citta, "");
    EXPECT_EQ(dati->dati.medico_cap, "");
    const PaginaEsportata pagina = esporta(dati);
    std::string testo;
    for (const ParolaPdf& p : pagina.parole) testo += p.testo + " ";
    for (const char* assente : {"Bologna", "40100", "Anna"})
        EXPECT_EQ(testo.find(assente), std::string::npos) << assente << " in: " << testo;
}

TEST_F(PulsanteSsn, IlPulsanteApreIlDialogoDiStampaDelSistema) {
    sessione_prescrizione_scrivibile().Salva_prescrizione = 0;
    g_signal_emit_by_name(lookup_widget(finestra, "stampa_ricetta"), "clicked");
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Inserisci prima una prescrizione"});
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);

    // A cancelled dialog says nothing.
    sessione_prescrizione_scrivibile().Salva_prescrizione = 1;
    RispostaDialogo annulla{GTK_RESPONSE_CANCEL, false};
    const guint sorgente = g_timeout_add(50, rispondi_al_dialogo_stampa, &annulla);
    g_signal_emit_by_name(lookup_widget(finestra, "stampa_ricetta"), "clicked");
    EXPECT_TRUE(annulla.visto);
    if (!annulla.visto) g_source_remove(sorgente);
    svuota_eventi();
    EXPECT_TRUE(messaggi_aperti().empty());
}

TEST_F(PulsanteSsn, DalDialogoSuFileEIlDialogoSeguenteRicordaLaScelta) {
    // The program works in its data folder; the file is chosen outside it.
    ASSERT_EQ(g_mkdir("dati", 0700), 0);
    ASSERT_EQ(g_chdir("dati"), 0);
    const std::string pdf = cartella + "/su-file.pdf";
    Impostazioni_stampa_ssn.reset(impostazioni_stampa_su_file(pdf));
    RispostaDialogo stampa{GTK_RESPONSE_OK, true};
    const guint sorgente = g_timeout_add(50, rispondi_al_dialogo_stampa, &stampa);
    g_signal_emit_by_name(lookup_widget(finestra, "stampa_ricetta"), "clicked");
    ASSERT_TRUE(stampa.visto);
    if (!stampa.visto) g_source_remove(sorgente);
    for (int i = 0; i < 200 && !esiste_file(pdf); ++i) attendi(10);
    attendi(100);
    EXPECT_TRUE(messaggi_aperti().empty());
    std::string testo;
    for (const ParolaPdf& p : parole_pdf(pdf)) testo += p.testo + " ";
    EXPECT_NE(testo.find("Prepara FM2 g 0,5 per cartina n° 30 cartine, in tutto g 15"), std::string::npos) << testo;
    ASSERT_NE(Impostazioni_stampa_ssn, nullptr);
    EXPECT_STREQ(gtk_print_settings_get_printer(Impostazioni_stampa_ssn.get()), g_dgettext("gtk20", "Print to File"));
    EXPECT_EQ(g_chdir(cartella.c_str()), 0);
}

TEST_F(PulsanteSsn, StampaSuFileNonProponeLaCartellaDeiDati) {
    // The form carries the patient's data: a file proposed in the folder the
    // program works in would sit beside the archives and in every copy.
    auto proposto = [] {
        const Oggetto<GtkPrintOperation> operazione(crea_operazione_stampa_ssn(new PrintData));
        GtkPrintSettings* s = gtk_print_operation_get_print_settings(operazione.get());
        const char* uri = s ? gtk_print_settings_get(s, GTK_PRINT_SETTINGS_OUTPUT_URI) : nullptr;
        g_autofree gchar* file = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
        return std::string(file ? file : "");
    };
    const char* documenti = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    const std::string attesa =
        documenti && g_file_test(documenti, G_FILE_TEST_IS_DIR) ? documenti : g_get_home_dir();

    Impostazioni_stampa_ssn.reset();
    std::string file = proposto();
    EXPECT_EQ(file, attesa + "/output.pdf");
    // A choice in the data folder (or a copy in it) from an earlier print of
    // the session is moved out; the name stays.
    ASSERT_EQ(g_mkdir("backup", 0700), 0);
    Impostazioni_stampa_ssn.reset(impostazioni_stampa_su_file(cartella + "/backup/ricetta.pdf"));
    EXPECT_EQ(proposto(), attesa + "/ricetta.pdf");
    // One outside it is the user's: kept.
    Impostazioni_stampa_ssn.reset(impostazioni_stampa_su_file(attesa + "/scelta.pdf"));
    EXPECT_EQ(proposto(), attesa + "/scelta.pdf");
    Impostazioni_stampa_ssn.reset();
}

}  // namespace
