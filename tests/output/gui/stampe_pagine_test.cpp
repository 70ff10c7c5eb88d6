// The print buttons of the pilot pages, the non-SSN prescription and the
// consent window: each refuses without a prescription, prints the composer's
// state and the entries as they stand, and when the viewer or the template is
// missing says so and leaves no file.
#include <glib/gstdio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "composer/prescrizione.h"
#include "composer/core/prescrizione.h"
#include "output/consenso.h"
#include "output/core/pdf.h"
#include "platform/core/testo.h"
#include "plan/core/stato_piano.h"
#include "support/gui/documenti_gui.h"
#include "support/gui/prova_gui.h"
#include "support/medico_prova.h"
#include "support/gui/visualizzatore_finto.h"
#include "support/pagina_prova.h"

namespace {

// The three templates SetUp links into ../png, named below by index: the first two are the pilot
// pages' templates, the third is the consent form's, so their order must match the cases that use
// them.
const char* const modelli[] = {"progetto-pilota-pg1.png", "progetto-pilota-pg2-300dpi.png", "Consensoinformato.png"};

// A composer filled with a full prescription, a default doctor and an open consent window; each
// test presses buttons on them and reads back what the fake viewer was handed.
class StampePagine : public DocumentiGui {
protected:
    void SetUp() override {
        DocumentiGui::SetUp();
        // The tree's templates, one by one, so that a test can take one away.
        ASSERT_EQ(g_remove("../png"), 0);
        // Recreated empty, so every template in it is a link made by rimetti_modello, and taking
        // one away removes only the link, never the tree's own file.
        ASSERT_EQ(g_mkdir("../png", 0755), 0);
        for (const char* m : modelli) rimetti_modello(m);

        ASSERT_EQ(scrivi_medico_di_prova({"Anna", "Verdi", "Via Dante 3", "Bologna", "BO", "40100",
                                               "051123456", "ENP77", "anna@esempio.it", "", "", "Neurologia"}), 1);
        // Runs after the doctor is written, so the doctor held in memory, and printed on the
        // pages, is the one just saved.
        open_def();

        composer = costruisci_finestra("Prescrizione.ui", "Prescrizione");
        const char* entries[][2] = {
            {"pp_data_init", "01/12/2026"}, {"pp_varieta", "Bedrocan"}, {"pp_giorni_ter", "90"}, {"pp_dose_die", "g 0,75"}, {"pp_somm_num", "1,5"},
            {"entry_luogo", "Bologna"},      {"entry_data_prescrizione", "14/12/2026"}, {"entry_data_sys2", "14/12/26"},
        };
        for (const auto& e : entries) gtk_entry_set_text(GTK_ENTRY(lookup_widget(composer, e[0])), e[1]);
        // The region's entry is the child of a combo box, so its text is set through the bin; the
        // pilot page must show it as typed, with "Alto" as its first word.
        gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(lookup_widget(composer, "combo_regione")))), "Alto Adige");

        SessionePrescrizione& sessione = sessione_prescrizione_scrivibile();
        sessione.Nome_paziente = "Mario Rossi";
        sessione.Codice_paziente = "PZ0042";
        sessione.Eta_paziente = "57";
        sessione.Sesso_paziente = "F";
        copia_campo(sessione.Asp_Residenza, sizeof sessione.Asp_Residenza, "AUSL-Bologna");
        copia_campo(sessione.Global_tipo, sizeof sessione.Global_tipo, "Bedrocan");
        copia_campo(sessione.Global_ecp, sizeof sessione.Global_ecp, "Olio di oliva");
        copia_campo(sessione.Global_qt_ecp, sizeof sessione.Global_qt_ecp, "10");
        sessione.Via_Orale = 1;
        sessione.ricetta.forma_farmaceutica = "Estratto oleoso";
        sessione.ricetta.nome_can = "Bedrocan";
        sessione.ricetta.quantita_cn = "1";
        sessione.ricetta.posologia_quantita = "5";
        sessione.ricetta.posologia_frequenza = "3";
        sessione.ricetta.via_somministrazione = "orale";
        sessione.ricetta.metodo = "Romano";
        copia_campo(sessione.Global_ff, sizeof sessione.Global_ff, "Estratto oleoso");
        gtk_entry_set_text(GTK_ENTRY(lookup_widget(composer, "totale_cannabis")), "1.00");
        // Without this flag every print button only answers "Inserisci prima una prescrizione", as
        // the first step of each case checks.
        sessione.Salva_prescrizione = 1;
        // Sets win_consenso, which the consent case looks up its button in; the patient's name and
        // place given here are the words that case expects on its page.
        apri_win_consenso("Mario Rossi", "Bologna", "Via Emilia 12", "051998877");
    }
    // Consent windows are found by name and destroyed before the composer, so none outlives the
    // test.
    void chiudi_finestre() override {
        for (GtkWidget* f : finestre_aperte("win_consenso")) gtk_widget_destroy(f);
        if (composer) gtk_widget_destroy(composer);
    }
    void rimetti_modello(const char* nome) {
        const std::string origine = std::string(VELARION_TREE_DIR) + "/png/" + nome;
        // Fails if the name already exists, so it is called only after the template has been
        // removed.
        ASSERT_EQ(symlink(origine.c_str(), (std::string("../png/") + nome).c_str()), 0);
    }
    // Every viewer closed, its file gone and its traces cleared.
    void chiudi_tutto() {
        chiudi_visualizzatori("../reader");
        // Polls up to 200 times at 10 ms, about two seconds, for the temporary PDFs to go once the
        // viewers are closed.
        for (int i = 0; i < 200 && !file_in_temp().empty(); ++i) g_usleep(10000);
        EXPECT_TRUE(file_in_temp().empty());
        attendi(100);
        GDir* d = g_dir_open("../reader", 0, nullptr);
        std::vector<std::string> tracce;
        // The names are gathered first and removed after the listing ends; a folder that cannot be
        // opened gives no names. Keeping only "viewer" lets the next step count viewer starts from
        // zero.
        while (const char* n = d ? g_dir_read_name(d) : nullptr)
            if (std::string(n) != "viewer") tracce.push_back(std::string("../reader/") + n);
        if (d) g_dir_close(d);
        for (const std::string& t : tracce) g_remove(t.c_str());
        // Message windows are destroyed so that the next step's messaggi_aperti sees only its own.
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    }
    GtkWidget* composer = nullptr;
};

TEST_F(StampePagine, OgniPulsanteStampaOppureDiceIlPercheSenzaLasciareFile) {
    struct Caso {
        const char* pulsante;
        // A function rather than a pointer, so the window is read when its case runs.
        std::function<GtkWidget*()> finestra;
        const char* modello;  // null: the page has no template
        // Used only when modello is set; the non-SSN page has none.
        std::string errore_modello;
        std::vector<ParolaAttesa> parole;  // toy-text words at their baselines
        std::vector<std::string> testi;    // runs of words anywhere on the page
    } casi[] = {
        {"stampa_prg_pl", [&] { return composer; }, modelli[0],
         "Errore caricamento modello progetto pilota ../png/progetto-pilota-pg1.png: file not found",
         // The region as typed, the doctor reloaded, the entries as they hold.
         {{"Alto", 88, 159}, {"AUSL-Bologna", 373, 159}, {"Anna", 88, 212}, {"anna@esempio.it", 350, 232},
          {"Neurologia", 210, 272}, {"PZ0042", 150, 326}, {"Bedrocan", 327, 373}, {"01/12/2026", 190, 397}, {"90", 395, 397},
          {"g", 130, 434}, {"1,5", 190, 452}, {"x", 83, 487}, {"x", 83, 585}},
         {"g 0,75"}},
        {"button_pp_pg2", [&] { return composer; }, modelli[1],
         "Errore caricamento modello progetto pilota ../png/progetto-pilota-pg2-300dpi.png: file not found",
         {{"Dott.", 60, 655}, {"Via", 60, 665}, {"40100", 60, 675}, {"COD.ENP77", 60, 685}, {"Bologna", 332, 693},
          {"14/12/2026", 465, 693}},
         {}},
        {"btt_non_ssn", [&] { return composer; }, nullptr, "", {},
         {"Dott. Anna Verdi", "Data: 14/12/26", "Codice paziente: PZ0042",
          "Bedrocan g 1 in Olio di oliva ml 10 metodica Romano", "5 gocce 3 volte al giorno per via orale"}},
        {"stampa_consenso", [&] { return win_consenso; }, modelli[2],
         "Errore caricamento ../png/Consensoinformato.png: file not found", {{"Mario", 85, 142}, {"Anna", 260, 244}},
         {}},
    };
    // Each case runs in four steps: refused without a prescription, printed, refused without a
    // viewer, and refused without its template; each refusal must leave no file and start no
    // viewer.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.pulsante);
        GtkWidget* pulsante = lookup_widget(c.finestra(), c.pulsante);
        auto premi = [&] {
            g_signal_emit_by_name(pulsante, "clicked");
            // Pending events are run so the handler's message, file and viewer start exist before
            // the checks read them.
            svuota_eventi();
        };
        auto solo_messaggio = [&](const std::string& atteso) {
            premi();
            EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{atteso});
            EXPECT_TRUE(file_in_temp().empty());
            attendi(50);
            // The 50 ms wait gives a late viewer start time to show up before zero starts are
            // required.
            EXPECT_TRUE(avvii_visualizzatore("../reader", 0).empty());
            chiudi_tutto();
        };

        sessione_prescrizione_scrivibile().Salva_prescrizione = 0;
        solo_messaggio("Inserisci prima una prescrizione");
        sessione_prescrizione_scrivibile().Salva_prescrizione = 1;

        premi();
        EXPECT_TRUE(messaggi_aperti().empty()) << messaggi_aperti()[0];
        // Exactly one start: the print must open its document once.
        ASSERT_EQ(avvii_visualizzatore("../reader", 1).size(), 1u);
        const std::vector<std::string> file = file_in_temp();
        ASSERT_EQ(file.size(), 1u);
        const std::vector<ParolaPdf> parole = parole_pdf(file[0]);
        controlla_presenti(parole, c.parole);
        for (const std::string& t : c.testi)
            EXPECT_NE(testo_pagina(parole).find(t), std::string::npos) << t << "\n" << testo_pagina(parole);
        chiudi_tutto();

        // With the fake viewer gone the same button must refuse; it is installed again before the
        // template step, which needs a viewer to reach the template.
        g_remove("../reader/viewer");
        solo_messaggio("Il visualizzatore PDF non è presente nella cartella reader dell'installazione");
        installa_visualizzatore_finto("../reader");

        // The non-SSN case has no template, so it stops after the viewer step.
        if (c.modello) {
            g_remove((std::string("../png/") + c.modello).c_str());
            solo_messaggio(c.errore_modello);
            rimetti_modello(c.modello);
        }
    }
}

// A prescription of nobody, or with nobody's stamp, is not printed: the
// user hears what is missing and no document is made.
TEST_F(StampePagine, SenzaPazienteOMedicoLaRicettaNonSiStampa) {
    struct Caso {
        bool paziente, medico;
        const char* messaggio;
    } casi[] = {{false, true, "Scegli il paziente"}, {true, false, "Imposta il medico predefinito"}};
    for (const Caso& c : casi) {
        // An empty code stands for no patient chosen.
        sessione_prescrizione_scrivibile().Codice_paziente = c.paziente ? "PZ0042" : "";
        if (!c.medico) {
            // As the composer leaves the default doctor when "default.bin" holds none.
            MedicoPredefinito& m = medico_predefinito_scrivibile();
            // Both names are freed and replaced with fresh empty copies, so the strings the
            // program owns stay heap-allocated as before.
            for (char** testo : {&m.Nome_start, &m.Cognome_start}) {
                g_free(*testo);
                *testo = g_strdup("");
            }
        }
        // Both buttons must refuse with the same message for the same missing item.
        for (const char* pulsante : {"btt_non_ssn", "stampa_prescrizione"}) {
            SCOPED_TRACE(std::string(pulsante) + " / " + c.messaggio);
            g_signal_emit_by_name(lookup_widget(composer, pulsante), "clicked");
            svuota_eventi();
            EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{c.messaggio});
            for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
        }
    }
    // After every refusal, a short wait and then no file and no viewer start at all.
    attendi(50);
    EXPECT_TRUE(file_in_temp().empty());
    EXPECT_TRUE(avvii_visualizzatore("../reader", 0).empty());
}


// The road of a user: the composer opened from its opener, a patient chosen
// in its list, then the documents of that patient.
class StampeDalCompositore : public DocumentiGui {
protected:
    void SetUp() override {
        DocumentiGui::SetUp();
        card medico{};
        copia_campo(medico.nome, 60, "Anna");
        copia_campo(medico.cognome, 60, "Verdi");
        copia_campo(medico.special, 60, "Neurologia");
        ASSERT_EQ(medico_scrivi_default(&medico), 1);
        std::string archivio;
        // Two patients, ten fields each; LUCA NERI is the second record, index 1, which the test
        // below selects.
        for (const auto& p : {std::vector<std::string>{"ANNA BIANCHI", "Via Po 7", "Torino", "TO", "10100", "011554433",
                                                       "PZ0001", "44", "F", "ASL-Torino"},
                              std::vector<std::string>{"LUCA NERI", "Via Etna 5", "Catania", "CT", "95100", "095667788",
                                                       "PZ0002", "71", "M", "ASP-Catania"}})
            for (std::string campo : p) {
                // Every field is padded with NULs to 60 bytes, so a record is 600 bytes; a longer
                // value would be cut at 60.
                campo.resize(60, '\0');
                archivio += campo;
            }
        scrivi_file("pazienti.bin", archivio);
    }
    void chiudi_finestre() override {
        for (GtkWidget* f : finestre_aperte("win_consenso")) gtk_widget_destroy(f);
        if (Prescrizione) chiudi_prescrizione();
    }
    // The words of the newest document in the temporary folder.
    std::vector<ParolaPdf> ultimo_documento(std::size_t documenti) {
        // Viewer starts add up across presses because nothing clears ../reader in between, so the
        // count passed is the number of documents printed so far.
        EXPECT_EQ(avvii_visualizzatore("../reader", documenti).size(), documenti);
        std::vector<std::pair<long, std::string>> file;
        for (const std::string& p : file_in_temp()) {
            GStatBuf st;
            // The modification time in nanoseconds, so two documents made within the same second
            // still sort by age.
            if (g_stat(p.c_str(), &st) == 0) file.emplace_back(st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec, p);
        }
        EXPECT_EQ(file.size(), documenti);
        // Avoids dereferencing the end of an empty range in max_element below.
        if (file.empty()) return {};
        return parole_pdf(std::max_element(file.begin(), file.end())->second);
    }
    void premi(GtkWidget* finestra, const char* pulsante) {
        g_signal_emit_by_name(lookup_widget(finestra, pulsante), "clicked");
        svuota_eventi();
        // The message is only read on failure, when the list is not empty.
        EXPECT_TRUE(messaggi_aperti().empty()) << messaggi_aperti()[0];
    }
};

TEST_F(StampeDalCompositore, IDocumentiSonoDelPazienteScelto) {
    prescrizione();
    svuota_eventi();
    ASSERT_NE(Prescrizione, nullptr);
    GtkTreePath* riga = gtk_tree_path_new_from_indices(1, -1);
    // Moving the cursor fires the list's selection handler; running the events lets it set the
    // session's patient before the check below.
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(treeview3), riga, nullptr, FALSE);
    gtk_tree_path_free(riga);
    svuota_eventi();
    ASSERT_EQ(sessione_prescrizione().Codice_paziente, "PZ0002");
    // A composed prescription: 1 g of Bedrocan.
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    copia_campo(s.Global_tipo, sizeof s.Global_tipo, "Bedrocan");
    s.ricetta.quantita_cn = "1";
    gtk_entry_set_text(GTK_ENTRY(lookup_widget(Prescrizione, "totale_cannabis")), "1.00");
    s.Salva_prescrizione = 1;

    premi(Prescrizione, "stampa_prg_pl");
    // The start date is left as the composer set it, and the page must carry that same text.
    const std::string oggi_corto = gtk_entry_get_text(GTK_ENTRY(lookup_widget(Prescrizione, "pp_data_init")));
    // The region is not typed here, and "Abruzzo" is what the page must show; age, sex and ASL
    // come from the chosen patient's record.
    controlla_presenti(ultimo_documento(1), {{"Abruzzo", 88, 159}, {"ASP-Catania", 373, 159}, {"Anna", 88, 212},
                                              {"Neurologia", 210, 272}, {"PZ0002", 150, 326}, {"71", 447, 327},
                                              {"M", 524, 326}, {oggi_corto, 190, 397}, {"x", 83, 487}});
    premi(Prescrizione, "btt_non_ssn");
    // The second viewer start; the newest file by time is this document.
    const std::string non_ssn = testo_pagina(ultimo_documento(2));
    EXPECT_NE(non_ssn.find("Codice paziente: PZ0002"), std::string::npos) << non_ssn;
    // The non-SSN page carries the patient's code, never the name.
    EXPECT_EQ(non_ssn.find("LUCA"), std::string::npos) << non_ssn;

    premi(Prescrizione, "button_consenso");
    ASSERT_NE(win_consenso, nullptr);
    premi(win_consenso, "stampa_consenso");
    // The consent form takes the chosen patient's name, city, street and phone from the archive,
    // with the default doctor's name.
    controlla_presenti(ultimo_documento(3), {{"LUCA", 85, 142}, {"Catania", 75, 165}, {"Via", 215, 165},
                                              {"095667788", 62, 187}, {"Anna", 260, 244}});
}

}  // namespace
