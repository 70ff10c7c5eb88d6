// The informed-consent window: opened from the composer and from the patient
// registry, each window printing the patient it shows, and no pointer left
// to a closed window.
#include <glib/gstdio.h>

#include <cstdlib>

#include "app/core/date.h"
#include "shell/deskbase.h"
#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "composer/core/prescrizione.h"
#include "output/consenso.h"
#include "output/core/pdf.h"
#include "platform/core/testo.h"
#include "registry/pazienti.h"
#include "support/gui/documenti_gui.h"
#include "support/gui/prova_gui.h"
#include "support/gui/visualizzatore_finto.h"
#include "support/pagina_prova.h"

namespace {

// The fixture stores the doctor Anna Verdi as the default card and puts a composer patient in the
// session before each test; chiudi_finestre then destroys every open consent window and, if open,
// the patient registry, so no window outlives its test.
class Consenso : public DocumentiGui {
protected:
    void SetUp() override {
        DocumentiGui::SetUp();
        card medico{};
        copia_campo(medico.nome, 60, "Anna");
        copia_campo(medico.cognome, 60, "Verdi");
        // ASSERT stops the test at once if the card is not written, since the expected
        // "consenso_dr" text depends on it.
        ASSERT_EQ(medico_scrivi_default(&medico), 1);
        open_def();
        // The composer's patient.
        SessionePrescrizione& sessione = sessione_prescrizione_scrivibile();
        sessione.Nome_paziente = "Mario Rossi";
        sessione.Citta_paziente = "Bologna";
        sessione.Indirizzo_paziente = "Via Emilia 12";
        sessione.Telefono_paziente = "051998877";
        sessione.Salva_prescrizione = 1;
    }
    void chiudi_finestre() override {
        // Every consent window found is destroyed, not just the one win_consenso points at,
        // because a test may open several.
        for (GtkWidget* f : finestre_aperte("win_consenso")) gtk_widget_destroy(f);
        if (pazienti) gtk_widget_destroy(pazienti);
    }
    static std::string testo(GtkWidget* finestra, const char* nome) {
        return gtk_entry_get_text(GTK_ENTRY(lookup_widget(finestra, nome)));
    }
    static void scrivi(GtkWidget* finestra, const char* nome, const char* t) {
        gtk_entry_set_text(GTK_ENTRY(lookup_widget(finestra, nome)), t);
    }
    static void clic(GtkWidget* finestra, const char* nome) {
        g_signal_emit_by_name(lookup_widget(finestra, nome), "clicked");
        // Pending events are drained after the signal so that the handler's follow-up work is done
        // before the test looks at the result.
        svuota_eventi();
    }
    // The words of the one document the last print made.
    std::vector<ParolaPdf> stampato() {
        // One print must launch the viewer on "../reader" exactly once, raise no message and leave
        // exactly one file in the temporary folder.
        EXPECT_EQ(avvii_visualizzatore("../reader", 1).size(), 1u);
        // The streamed message reads messaggi_aperti()[0] only when the expectation fails, that
        // is, when the list is not empty.
        EXPECT_TRUE(messaggi_aperti().empty()) << messaggi_aperti()[0];
        const std::vector<std::string> file = file_in_temp();
        EXPECT_EQ(file.size(), 1u);
        // With no file, an empty word list is returned so the caller's checks fail instead of
        // indexing an empty vector.
        return file.empty() ? std::vector<ParolaPdf>{} : parole_pdf(file[0]);
    }
};

TEST_F(Consenso, DalCompositoreConIlSuoPaziente) {
    GtkWidget* composer = costruisci_finestra("Prescrizione.ui", "Prescrizione");
    // The composer's button opens the window filled from the session patient set in SetUp.
    clic(composer, "button_consenso");
    ASSERT_NE(win_consenso, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(win_consenso)), "Consenso Informato");
    const struct {
        const char* entry;
        std::string atteso;
    } attesi[] = {
        {"consenso_nome", "Mario Rossi"}, {"consenso_residente", "Bologna"}, {"consenso_indirizzo", "Via Emilia 12"},
        {"consenso_tel", "051998877"},    {"consenso_nato", ""},          {"consenso_emer", ""},
        {"consenso_dr", "Anna  Verdi"},   {"data_consenso", data_corta(*oggi())},
    };
    // Birthplace and emergency number are not in the session, so they start empty; the date field
    // holds today's short date.
    for (const auto& a : attesi) EXPECT_EQ(testo(win_consenso, a.entry), a.atteso) << a.entry;
    // Focus lands on the birthplace entry, the first field the doctor still has to fill.
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(win_consenso)), lookup_widget(win_consenso, "consenso_nato"));
    for (const char* evento : {"event_consenso", "event_base_consenso"}) {
        const GdkColor bianco = gtk_widget_get_style(lookup_widget(win_consenso, evento))->bg[GTK_STATE_NORMAL];
        // A white background has each channel at 65535, so the three together give 3 * 65535 =
        // 196605.
        EXPECT_EQ(bianco.red + bianco.green + bianco.blue, 3 * 65535) << evento;
    }

    scrivi(win_consenso, "consenso_nato", "Ferrara");
    scrivi(win_consenso, "consenso_emer", "3331234567");
    clic(win_consenso, "stampa_consenso");
    // Each word, preset or typed, is looked for in the printed page at the position paired with
    // it.
    controlla_presenti(stampato(), {{"Mario", 85, 142}, {"Ferrara", 265, 142}, {"Bologna", 75, 165}, {"Via", 215, 165},
                                    {"051998877", 62, 187}, {"3331234567", 290, 187}, {"Anna", 260, 244}});
    gtk_widget_destroy(composer);
}

// The registry's patient is printed, not the composer's: the form is signed
// by the patient the doctor opened it for.
TEST_F(Consenso, DallAnagraficaStampaQuelPaziente) {
    std::string record;
    // The patient record is ten fields, each padded with NUL bytes to 60, so the file holds 600
    // bytes.
    for (const char* campo : {"Luigi Bianchi", "Via Po 7", "Torino", "TO", "10100", "011554433", "PZ0099", "63", "M",
                              "ASL Torino"}) {
        std::string c = campo;
        c.resize(60, '\0');
        record += c;
    }
    scrivi_file("pazienti.bin", record);
    PAZIENTI_OPEN = 1;
    apri_pazienti(Origine::launcher);
    svuota_eventi();
    // The registry's second notebook page is shown, then row 0 is selected so that its details
    // fill pv_nome; the ASSERT confirms the selection took.
    gtk_notebook_set_current_page(GTK_NOTEBOOK(lookup_widget(pazienti, "notebook3")), 1);
    svuota_eventi();
    GtkTreePath* riga = gtk_tree_path_new_from_indices(0, -1);
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(treeview2), riga, nullptr, FALSE);
    gtk_tree_path_free(riga);
    svuota_eventi();
    ASSERT_EQ(testo(pazienti, "pv_nome"), "Luigi Bianchi");

    clic(pazienti, "consenso_informato");
    ASSERT_NE(win_consenso, nullptr);
    EXPECT_EQ(testo(win_consenso, "consenso_nome"), "Luigi Bianchi");
    EXPECT_EQ(testo(win_consenso, "consenso_residente"), "Torino");
    EXPECT_EQ(testo(win_consenso, "consenso_indirizzo"), "Via Po 7");
    EXPECT_EQ(testo(win_consenso, "consenso_tel"), "011554433");
    scrivi(win_consenso, "consenso_nato", "Asti");
    // What the doctor corrects in the window is what the form says.
    scrivi(win_consenso, "consenso_indirizzo", "Via Po 9");
    clic(win_consenso, "stampa_consenso");
    const std::vector<ParolaPdf> parole = stampato();
    controlla_presenti(parole, {{"Luigi", 85, 142}, {"Asti", 265, 142}, {"Torino", 75, 165}, {"Via", 215, 165},
                                {"011554433", 62, 187}});
    const std::string tutto = testo_pagina(parole);
    EXPECT_NE(tutto.find("Via Po 9"), std::string::npos) << tutto;
    // No word of the composer's patient may appear, proving the registry's patient replaced it.
    for (const char* del_composer : {"Mario", "Rossi", "Bologna", "Emilia", "051998877"})
        EXPECT_EQ(tutto.find(del_composer), std::string::npos) << del_composer;
}

TEST_F(Consenso, OgniFinestraStampaLaSuaEChiusaNonLasciaPuntatori) {
    apri_win_consenso("Primo Paziente", "Ancona", "Via Uno 1", "071111");
    GtkWidget* prima = win_consenso;
    apri_win_consenso("Secondo Paziente", "Bari", "Via Due 2", "080222");
    GtkWidget* seconda = win_consenso;
    // Each call opens a new window, and win_consenso follows the newest one.
    ASSERT_NE(prima, seconda);

    clic(prima, "stampa_consenso");
    // Printing from the older window uses its own fields, not those of the window win_consenso
    // holds.
    const std::string tutto = testo_pagina(stampato());
    EXPECT_NE(tutto.find("Primo Paziente"), std::string::npos) << tutto;
    EXPECT_EQ(tutto.find("Secondo"), std::string::npos) << tutto;

    // An older window closing leaves the newest one held; the newest closing
    // leaves nothing.
    clic(prima, "uscita_consenso");
    EXPECT_EQ(win_consenso, seconda);
    EXPECT_EQ(finestre_aperte("win_consenso").size(), 1u);
    clic(seconda, "uscita_consenso");
    EXPECT_EQ(win_consenso, nullptr);
    EXPECT_TRUE(finestre_aperte("win_consenso").empty());
    // Null arguments open a window whose fields are empty.
    apri_win_consenso(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(testo(win_consenso, "consenso_nome"), "");
    gtk_widget_destroy(win_consenso);
    // Destroying the window directly, not only through its exit button, also clears win_consenso.
    EXPECT_EQ(win_consenso, nullptr);
}

}  // namespace
