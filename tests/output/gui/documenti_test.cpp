// Showing documents: the viewer started for each temporary PDF and the file
// deleted when that viewer ends, the failures told to the user with no file
// left behind, the document buttons, and the blank forms chooser.
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "shell/deskbase.h"
#include "app/supporto.h"
#include "output/core/pdf.h"
#include "output/documenti.h"
#include "output/print_model.h"
#include "support/gui/prova_gui.h"
#include "support/gui/visualizzatore_finto.h"

namespace {

// Each test gets its own temporary and reader folders, with no viewer installed until the test
// installs one.
class Documenti : public ProvaGui {
protected:
    void SetUp() override {
        ProvaGui::SetUp();
        // Moves the temporary bases under the test folder; documents are expected under
        // cache/Velarion/Temp.
        imposta_basi_temporanee((cartella + "/cache").c_str(), (cartella + "/tmp").c_str());
        temp = cartella + "/cache/Velarion/Temp";
        // A reader folder of our own in place of the tree's, no viewer yet.
        reader = cartella + "/reader";
        installa_visualizzatore_finto(reader);
        // The fake viewer's executable is removed right after installation, so each test decides
        // whether a viewer exists and with what mode.
        g_remove((reader + "/viewer").c_str());
    }
    void TearDown() override {
        // Ends any fake viewers still running and waits briefly, so deletions triggered by their
        // exit happen before the temporary bases are reset.
        chiudi_visualizzatori(reader);
        attendi(100);
        imposta_basi_temporanee(nullptr, nullptr);
        ProvaGui::TearDown();
    }
    void installa_visualizzatore(mode_t modo = 0755) { installa_visualizzatore_finto(reader, modo); }
    // Waits for `quanti` launches in total and returns each launch's arguments.
    std::vector<std::vector<std::string>> avvii(std::size_t quanti) { return avvii_visualizzatore(reader, quanti); }
    std::string nuovo_pdf() {
        // The six X characters are replaced to make a unique name, and ".pdf" is appended.
        const EsitoDocumento esito = crea_file_temporaneo_estensione("prescrizioneXXXXXX", ".pdf");
        EXPECT_TRUE(esito) << esito.errore;
        scrivi_file(esito.percorso, "%PDF-1.5\n");
        return esito.percorso;
    }
    // Polls up to 200 × 10 ms = 2 s for the file to go away.
    static bool sparisce(const std::string& file) {
        for (int i = 0; i < 200 && esiste_file(file); ++i) g_usleep(10000);
        return !esiste_file(file);
    }
    std::string temp, reader;
};

// Two documents start two viewers, each with -new-window, and each file is deleted only after its
// viewer ends.
TEST_F(Documenti, OgniDocumentoHaIlSuoVisualizzatoreEIlFileVaViaQuandoSiChiude) {
    installa_visualizzatore();
    const std::string primo = nuovo_pdf();
    const std::string secondo = nuovo_pdf();
    ASSERT_NE(primo, secondo);
    stampa_e_apri_pdf(primo.c_str());
    stampa_e_apri_pdf(secondo.c_str());
    const auto argomenti = avvii(2);
    ASSERT_EQ(argomenti.size(), 2u);
    std::vector<std::vector<std::string>> attesi = {{"-new-window", primo}, {"-new-window", secondo}};
    // The expected lists are put in sorted order to match the order of the recorded launches.
    std::sort(attesi.begin(), attesi.end());
    EXPECT_EQ(argomenti, attesi);
    EXPECT_TRUE(messaggi_aperti().empty());

    // While the viewers are open the documents stay; when they end, they go.
    attendi(100);
    EXPECT_TRUE(esiste_file(primo));
    EXPECT_TRUE(esiste_file(secondo));
    chiudi_visualizzatori(reader);
    EXPECT_TRUE(sparisce(primo));
    EXPECT_TRUE(sparisce(secondo));
}

TEST_F(Documenti, IDocumentiCheNonSiPossonoMostrareSonoDettiECancellati) {
    struct Caso {
        const char* nome;
        bool visualizzatore;
        mode_t modo;
        bool file;
        std::string atteso;
    } casi[] = {
        {"senza visualizzatore", false, 0, true,
         "Il visualizzatore PDF non è presente nella cartella reader dell'installazione"},
        {"visualizzatore non eseguibile", true, 0644, true, "Impossibile aprire il PDF: "},
        {"documento mancante", true, 0755, false, "Il documento PDF non è stato creato nella cartella temporanea"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Removed at the start of each case so the previous case's viewer does not carry over.
        g_remove((reader + "/viewer").c_str());
        if (c.visualizzatore) installa_visualizzatore(c.modo);
        std::string pdf = nuovo_pdf();
        // The file is made and then removed, so the document is missing when the call checks for
        // it.
        if (!c.file) g_remove(pdf.c_str());
        stampa_e_apri_pdf(pdf.c_str());
        const auto messaggi = messaggi_aperti();
        ASSERT_EQ(messaggi.size(), 1u);
        // Only the prefix is checked: the non-executable case appends a reason after the colon.
        // The size check needs at least the prefix's length.
        EXPECT_TRUE(g_str_has_prefix(messaggi[0].c_str(), c.atteso.c_str())) << messaggi[0];
        EXPECT_GT(messaggi[0].size(), c.atteso.size() - 1);
        // In every failing case the file is gone afterwards, whether or not it existed.
        EXPECT_FALSE(esiste_file(pdf));
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    }
    // None of the three failures launched a viewer.
    EXPECT_TRUE(avvii(0).empty());

    // A null path and an empty path both give the short message, with no folder named.
    for (const char* vuoto : {static_cast<const char*>(nullptr), ""}) {
        stampa_e_apri_pdf(vuoto);
        ASSERT_EQ(messaggi_aperti().size(), 1u);
        EXPECT_EQ(messaggi_aperti()[0], "Il documento PDF non è stato creato");
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    }
}

EsitoDocumento generatore_fallito(GtkWidget*) { return {}; }
EsitoDocumento generatore_con_errore(GtkWidget*) {
    return documento_fallito("Errore caricamento ../png/prova.png: file not found");
}
// Counts calls, so the test can show the generator never runs without a prescription.
int chiamate_generatore = 0;
EsitoDocumento generatore_contato(GtkWidget*) {
    ++chiamate_generatore;
    return {};
}

TEST_F(Documenti, IlPulsanteDiUnDocumento) {
    struct Caso {
        const char* nome;
        int presente;
        GeneratorePdf generatore;
        const char* atteso;
    } casi[] = {
        {"senza prescrizione", 0, generatore_contato, "Inserisci prima una prescrizione"},
        {"errore con testo", 1, generatore_con_errore, "Errore caricamento ../png/prova.png: file not found"},
        // Each failure says its own reason: the one before is never shown again.
        {"errore senza testo", 1, generatore_fallito, "Errore creazione prescrizione"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The second argument is null and the last one is the message used when the generator
        // gives no reason.
        esegui_pulsante_documento(c.presente, nullptr, c.generatore, "Errore creazione prescrizione");
        ASSERT_EQ(messaggi_aperti().size(), 1u);
        EXPECT_EQ(messaggi_aperti()[0], c.atteso);
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    }
    EXPECT_EQ(chiamate_generatore, 0);  // without a prescription nothing is generated
}

// Adds a runnable viewer and the open main window, so the chooser can be opened from the launcher
// and the menu.
class ModelliVuoti : public Documenti {
protected:
    void SetUp() override {
        Documenti::SetUp();
        installa_visualizzatore();
        apri_deskbase_principale();
        svuota_eventi();
    }
};

TEST_F(ModelliVuoti, LaFinestraSiApreDalLauncherEDalMenuConLaPrimaVoceScelta) {
    // The launcher icon at index 6 opens the blank forms chooser.
    GtkTreePath* percorso = gtk_tree_path_new_from_indices(6, -1);
    gtk_icon_view_item_activated(GTK_ICON_VIEW(lookup_widget(deskbase, "iconview1")), percorso);
    gtk_tree_path_free(percorso);
    svuota_eventi();
    ASSERT_NE(print_model, nullptr);
    GtkWidget* prima = print_model;
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(print_model)), "Stampa modelli di prescrizione");
    GtkWidget* combo = lookup_widget(print_model, "combo_print");
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(combo)), 0);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo)))), "Piano terapeutico");

    // Each activation builds another chooser; the pointer holds the newest.
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "modelli_proscrizione1")));
    svuota_eventi();
    EXPECT_NE(print_model, prima);
    EXPECT_EQ(finestre_aperte("print_model").size(), 2u);
    GtkWidget* seconda = print_model;
    // Closing the older chooser leaves the pointer on the newer one; only closing the newer one
    // resets it.
    gtk_button_clicked(GTK_BUTTON(lookup_widget(prima, "annulla_stampa")));
    svuota_eventi();
    EXPECT_EQ(print_model, seconda);
    EXPECT_EQ(finestre_aperte("print_model").size(), 1u);
    gtk_button_clicked(GTK_BUTTON(lookup_widget(seconda, "annulla_stampa")));
    svuota_eventi();
    EXPECT_EQ(print_model, nullptr);
    EXPECT_TRUE(avvii(0).empty());
}

TEST_F(ModelliVuoti, ConfermaApreIlModelloScrittoEsattamente) {
    struct Caso {
        int voce;           // -1: text typed into the entry
        const char* testo;  // typed text
        const char* file;   // null: only a beep
    } casi[] = {
        {0, nullptr, "../png/pdf/PianoTerapeutico.pdf"},
        {1, nullptr, "../png/pdf/Prescrizione.pdf"},
        {2, nullptr, "../png/pdf/ProgettoPilota.pdf"},
        {-1, "Progetto Pilota", "../png/pdf/ProgettoPilota.pdf"},
        {-1, "prescrizione", nullptr},
        {-1, "", nullptr},
    };
    std::size_t avviati = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo ? c.testo : std::to_string(c.voce));
        apri_print_model();
        GtkWidget* finestra = print_model;
        GtkWidget* combo = lookup_widget(finestra, "combo_print");
        // Picks a list entry by index, or types into the combo's entry when the index is -1.
        if (c.voce >= 0)
            gtk_combo_box_set_active(GTK_COMBO_BOX(combo), c.voce);
        else
            gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo))), c.testo);
        gtk_button_clicked(GTK_BUTTON(lookup_widget(finestra, "Conferma_stampa")));
        svuota_eventi();
        EXPECT_EQ(print_model, nullptr);  // closed in both cases
        if (c.file) {
            ++avviati;
            // Launches are counted across cases, so this waits for the running total.
            const auto argomenti = avvii(avviati);
            ASSERT_EQ(argomenti.size(), avviati);
            // The template's path alone is passed, with no -new-window.
            EXPECT_NE(std::find(argomenti.begin(), argomenti.end(), std::vector<std::string>{c.file}), argomenti.end());
        } else {
            // Waits 200 ms, then checks that the launch count did not grow. A lowercase partial
            // name and an empty text both launch nothing.
            attendi(200);
            EXPECT_EQ(avvii(avviati).size(), avviati);
        }
    }
    EXPECT_TRUE(messaggi_aperti().empty());
}

}  // namespace
