// The prescription button of the composer: the document made from the
// composer's state and window, shown in the viewer and deleted after it.
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "app/supporto.h"
#include "platform/core/testo.h"
#include "archive/core/archivi.h"
#include "composer/core/prescrizione.h"
#include "output/core/pdf.h"
#include "output/prescrizione_pdf.h"
#include "plan/core/stato_piano.h"
#include "support/gui/documenti_gui.h"
#include "support/gui/prova_gui.h"
#include "support/medico_prova.h"
#include "support/gui/visualizzatore_finto.h"
#include "support/gui/risposta_domanda.h"
#include "support/pdf_prova.h"

namespace {

// Each test starts with a prepared composer state, a doctor record and a prescription window whose
// entries match the dose below.
class PulsantePrescrizione : public DocumentiGui {
protected:
    void SetUp() override {
        DocumentiGui::SetUp();
        // A template of our own in place of the tree's pictures.
        ASSERT_EQ(g_remove("../png"), 0);
        ASSERT_EQ(g_mkdir("../png", 0755), 0);
        scrivi_modello_prova("../png/prescrizione-300dpi.png", 826, 1169);

        ASSERT_EQ(scrivi_medico_di_prova({"Anna", "Verdi", "Via Dante 3", "Bologna", "BO", "40100",
                                               "051123456", "ENP77", "", "", "", ""}), 1);
        open_def();

        finestra = costruisci_finestra("Prescrizione.ui", "Prescrizione");
        gtk_entry_set_text(GTK_ENTRY(lookup_widget(finestra, "scadenza_pt")), "3");
        gtk_entry_set_text(GTK_ENTRY(lookup_widget(finestra, "entry_data_sys2")), "14/12/26");
        gtk_entry_set_text(GTK_ENTRY(lookup_widget(finestra, "entry_scadenza")), "14/03/27");

        // 30 cartine of 0.5 g each gives the 15.00 total set in the window's entry.
        SessionePrescrizione& sessione = sessione_prescrizione_scrivibile();
        copia_campo(sessione.Global_ff, sizeof sessione.Global_ff, "Cartine");
        copia_campo(sessione.Global_tipo, sizeof sessione.Global_tipo, "FM2");
        copia_campo(sessione.Global_qt_crt, sizeof sessione.Global_qt_crt, "30");
        sessione.forma_selezionata = Forma::cartine;
        sessione.ricetta.quantita_cn = "0.5";
        sessione.ricetta.posologia_quantita = "2";
        sessione.ricetta.posologia_frequenza = "1";
        stato_piano_scrivibile().Prima_prescrizione = 1;
        sessione.Codice_paziente = "RSSMRA";
        gtk_entry_set_text(GTK_ENTRY(lookup_widget(finestra, "totale_cannabis")), "15.00");
        // A non-zero value marks a prescription as present. With 0 the button only asks for one.
        sessione.Salva_prescrizione = 1;
    }
    void chiudi_finestre() override {
        if (finestra) gtk_widget_destroy(finestra);
    }
    void premi_stampa() {
        // Emits "clicked" on the button by name, then drains the events so the document is made
        // and the viewer is started.
        g_signal_emit_by_name(lookup_widget(finestra, "stampa_prescrizione"), "clicked");
        svuota_eventi();
    }
    GtkWidget* finestra = nullptr;
};

TEST_F(PulsantePrescrizione, IlDocumentoSiApreNelVisualizzatoreEVaViaConLui) {
    premi_stampa();
    const auto avvii = avvii_visualizzatore("../reader", 1);
    EXPECT_TRUE(messaggi_aperti().empty()) << messaggi_aperti()[0];
    // Exactly one document is left in the temporary folder, and it is the one passed to the
    // viewer.
    const auto file = file_in_temp();
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(avvii, (std::vector<std::vector<std::string>>{{"-new-window", file[0]}}));

    std::string parole;
    for (const ParolaPdf& p : parole_pdf(file[0])) parole += p.testo + " ";
    // The dose appears with a decimal comma and the total without decimals.
    EXPECT_NE(parole.find("FM2 g 0,5 per cartina; n° 30 cartine, in tutto g 15"), std::string::npos) << parole;
    EXPECT_NE(parole.find("Dott. Anna Verdi"), std::string::npos) << parole;
    EXPECT_NE(parole.find("14/12/26"), std::string::npos) << parole;
    EXPECT_NE(parole.find("14/03/27"), std::string::npos) << parole;
    // The composer's texts now carry decimal commas, as it has always shown them.
    EXPECT_EQ(sessione_prescrizione().ricetta.quantita_cn, "0,5");

    // Once the viewer ends, the document is expected to go within 2 s.
    chiudi_visualizzatori("../reader");
    for (int i = 0; i < 200 && esiste_file(file[0]); ++i) g_usleep(10000);
    EXPECT_FALSE(esiste_file(file[0]));
}

TEST_F(PulsantePrescrizione, SenzaModelloSenzaPrescrizioneONessunFile) {
    sessione_prescrizione_scrivibile().Salva_prescrizione = 0;
    premi_stampa();
    ASSERT_EQ(messaggi_aperti().size(), 1u);
    EXPECT_EQ(messaggi_aperti()[0], "Inserisci prima una prescrizione");
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);

    sessione_prescrizione_scrivibile().Salva_prescrizione = 1;
    // Without the template, the load error is shown with its path, no file is left, and no viewer
    // starts within 100 ms.
    g_remove("../png/prescrizione-300dpi.png");
    premi_stampa();
    ASSERT_EQ(messaggi_aperti().size(), 1u);
    EXPECT_EQ(messaggi_aperti()[0], "Errore caricamento ../png/prescrizione-300dpi.png: file not found");
    EXPECT_TRUE(file_in_temp().empty());
    attendi(100);
    EXPECT_TRUE(avvii_visualizzatore("../reader", 0).empty());
}


// A dose beyond the usual limits is asked about before the page is made;
// "No" makes nothing, "Sì" makes it, and the same composition is not asked twice.
TEST_F(PulsantePrescrizione, UnaDoseInsolitaVieneChiestaPrimaDiStampare) {
    // A quantity of 12 with a total of 45 is outside the usual range, so a question comes before
    // printing.
    sessione_prescrizione_scrivibile().ricetta.posologia_quantita = "12";
    gtk_entry_set_text(GTK_ENTRY(lookup_widget(finestra, "totale_cannabis")), "45.00");
    RispostaDomanda no{GTK_RESPONSE_NO, {}};
    // The timer answers the question once it is open. It is removed after the press, whether or
    // not it fired.
    const guint fonte_no = g_timeout_add(50, rispondi_alla_domanda, &no);
    premi_stampa();
    g_source_remove(fonte_no);
    EXPECT_EQ(no.volte, 1);
    EXPECT_EQ(no.domanda, "Dose insolitamente alta: confermi?");
    attendi(100);
    // After "No" no document exists and no message is shown.
    EXPECT_TRUE(file_in_temp().empty());
    EXPECT_TRUE(messaggi_aperti().empty());

    RispostaDomanda si{GTK_RESPONSE_YES, {}};
    const guint fonte_si = g_timeout_add(50, rispondi_alla_domanda, &si);
    premi_stampa();
    g_source_remove(fonte_si);
    EXPECT_EQ(si.volte, 1);
    EXPECT_EQ(avvii_visualizzatore("../reader", 1).size(), 1u);
    EXPECT_EQ(file_in_temp().size(), 1u);

    // Confirmed once: the next document of the same prescription goes straight on.
    RispostaDomanda ancora{GTK_RESPONSE_NO, {}};
    const guint fonte = g_timeout_add(50, rispondi_alla_domanda, &ancora);
    premi_stampa();
    // Waits 200 ms so the timer would have had time to answer a question if one had opened.
    attendi(200);
    g_source_remove(fonte);
    EXPECT_EQ(ancora.volte, 0);
    chiudi_visualizzatori("../reader");
}

}  // namespace
