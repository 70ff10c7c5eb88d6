// A day of prescriptions in the real composer: saved, then printed; started
// again in every way a doctor starts again; nothing of one prescription
// reaching the next, nothing half-made saved.
#include <gdk/gdkkeysyms.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "archive/core/record.h"
#include "composer/prescrizione.h"
#include "platform/core/testo.h"
#include "register/conferma_salva_pres.h"
#include "support/gui/documenti_gui.h"
#include "support/pdf_prova.h"

namespace {

// Register records are 1020 bytes each, so field `offset` of record `record` starts at byte record
// * 1020 + offset; record 1, offset 180 reads from byte 1200 up to the first NUL. A file too short
// to hold that whole record gives an empty string instead of reading past the end.
std::string campo_del_file(const std::string& b, std::size_t record, std::size_t offset) {
    return b.size() < (record + 1) * 1020 ? std::string() : std::string(b.c_str() + record * 1020 + offset);
}

// Each test starts with three substances, two patients, a default doctor and a fresh session, and
// the composer is open on its page with index 1.
class SalvaEStampa : public DocumentiGui {
protected:
    // The session is reset before the composer opens, so nothing of an earlier test's prescription
    // is in the composer it builds.
    void SetUp() override {
        DocumentiGui::SetUp();
        // The second value is passed as the excipient flag: only the olive oil gets 1, so only it
        // can stand as the extract's vehicle.
        for (const auto& [nome, eccipiente] :
             {std::pair{"FM19", 0}, std::pair{"FM2", 0}, std::pair{"Olio extravergine di oliva", 1}})
            ASSERT_TRUE(sostanza_aggiungi(nome, eccipiente));
        for (const auto& [nome, codice] : {std::pair{"BIANCHI ANNA", "BNCNNA"}, std::pair{"ROSSI MARIO", "RSSMRA"}}) {
            scheda p{};
            imposta_campo(p.nome, nome);
            imposta_campo(p.codice, codice);
            ASSERT_TRUE(paziente_aggiungi(p));
        }
        card medico{};
        imposta_campo(medico.nome, "Luca");
        imposta_campo(medico.cognome, "Verdi");
        // Returns 1 when the doctor is written; any other value stops the test here.
        ASSERT_EQ(medico_scrivi_default(&medico), 1);
        azzera_sessione_prescrizione();
        apri();
    }
    // The confirmation and message windows are destroyed before the composer closes, so a test
    // that stops mid-question leaves no window behind for the next test's `finestre_aperte`
    // counts.
    void chiudi_finestre() override {
        for (const char* n : {"conferma_salva_pres", "mex"})
            for (GtkWidget* f : finestre_aperte(n)) gtk_widget_destroy(f);
        if (Prescrizione) chiudi_prescrizione();
    }
    void apri() {
        prescrizione();
        ASSERT_NE(Prescrizione, nullptr);
        // Page index 1 holds the search, quantity and form widgets that the helpers below drive;
        // draining events lets the page's switch handlers run first.
        gtk_notebook_set_current_page(GTK_NOTEBOOK(c("notebook4")), 1);
        svuota_eventi();
    }
    // This is valid only while `Prescrizione` is non-null; after `chiudi_prescrizione` the
    // composer must be reopened before any lookup.
    static GtkWidget* c(const char* nome) { return lookup_widget(Prescrizione, nome); }
    static std::string testo(const char* nome) { return gtk_entry_get_text(GTK_ENTRY(c(nome))); }
    // The handler runs synchronously, and draining events afterwards makes any dialog it opened
    // visible to the caller's next `finestre_aperte`.
    static void clic(GtkWidget* w) {
        g_signal_emit_by_name(w, "clicked");
        svuota_eventi();
    }
    static void spunta(const char* nome) {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c(nome)), TRUE);
        svuota_eventi();
    }
    static void cerca(const char* nome) {
        gtk_entry_set_text(GTK_ENTRY(c("cerca_sostanze")), nome);
        premi_tasto(c("cerca_sostanze"), GDK_Return);
        svuota_eventi();
    }
    // Each character goes through as a key press rather than `gtk_entry_set_text`, so the entry's
    // own key handling sees the input; "0,5" becomes presses of '0', ',' and '5', then Return.
    static void quantita(const char* q) {
        for (const char* k = q; *k; ++k) premi_tasto(c("quantita_sostanze"), gdk_unicode_to_keyval(*k));
        premi_tasto(c("quantita_sostanze"), GDK_Return);
        svuota_eventi();
    }
    // Rows are listed BIANCHI ANNA at 0 and ROSSI MARIO at 1, as the first test's label check
    // shows.
    static void paziente(int riga) {
        GtkTreePath* p = gtk_tree_path_new_from_indices(riga, -1);
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(treeview3), p, nullptr, FALSE);
        gtk_tree_path_free(p);
        svuota_eventi();
    }
    // The message windows are destroyed after reading, so the next call reports only messages
    // raised since.
    static std::vector<std::string> messaggi() {
        std::vector<std::string> m = messaggi_aperti();
        for (GtkWidget* f : finestre_aperte("mex")) gtk_widget_destroy(f);
        return m;
    }
    // "Salva", then the question's answer; false when no question came.
    static bool salva(const char* risposta = "conferma_salva") {
        clic(c("salva_prescrizione"));
        const auto domanda = finestre_aperte("conferma_salva_pres");
        if (domanda.size() != 1) return false;
        clic(lookup_widget(domanda[0], risposta));
        return true;
    }
    // An oil extract of FM2 1 g in 10 ml of olive oil.
    static void componi_olio() {
        cerca("FM2");
        quantita("1");
        cerca("Olio");
        quantita("10");
    }
    // The words of the prescription document printed now.
    std::string stampa_prescrizione() {
        const std::vector<std::string> prima = file_in_temp();
        clic(c("stampa_prescrizione"));
        for (const std::string& f : file_in_temp()) {
            if (std::find(prima.begin(), prima.end(), f) != prima.end()) continue;
            std::string parole;
            for (const ParolaPdf& p : parole_pdf(f)) parole += p.testo + " ";
            return parole;
        }
        const std::vector<std::string> m = messaggi();
        return "(nessun documento: " + (m.empty() ? std::string() : m[0]) + ")";
    }
};

TEST_F(SalvaEStampa, SalvataRestaPerIDocumentiESiRicominciaAlPrimoCambio) {
    paziente(1);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(c("label_nome_paziente"))), "Paziente: ROSSI MARIO");
    componi_olio();
    ASSERT_TRUE(salva());
    // One record of 1020 bytes means exactly one save.
    ASSERT_EQ(leggi_file(FILE_REGISTRO).size(), 1020u);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Prescrizione)), "Prescrizione - salvata nel registro");
    // Only FM2's 1 g counts toward the total; the 10 ml of olive oil, an excipient, adds nothing.
    EXPECT_EQ(testo("totale_cannabis"), "1.00");

    // Saved, then printed: the document is the saved prescription's.
    const std::string pagina = stampa_prescrizione();
    EXPECT_NE(pagina.find("FM2"), std::string::npos) << pagina;
    EXPECT_NE(pagina.find("Olio extravergine di oliva"), std::string::npos) << pagina;

    // The same composition again: asked before a second record.
    clic(c("salva_prescrizione"));
    auto domanda = finestre_aperte("conferma_salva_pres");
    ASSERT_EQ(domanda.size(), 1u);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(lookup_widget(domanda[0], "label_conferma_salva"))),
                 "Questa prescrizione è già stata salvata: salvarla di nuovo?");
    clic(lookup_widget(domanda[0], "annulla_salva"));
    EXPECT_EQ(leggi_file(FILE_REGISTRO).size(), 1020u);

    // The next substance starts a new prescription: its total is its own.
    cerca("FM19");
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Prescrizione)), "Prescrizione");
    quantita("0,5");
    EXPECT_EQ(sessione_prescrizione().Ricetta_sostanze_count, 1);
    // The total is 0.50, not 1.50: FM2's gram from the saved prescription no longer counts.
    EXPECT_EQ(testo("totale_cannabis"), "0.50");
    EXPECT_FALSE(sessione_prescrizione().ricetta.eccipiente.has_value());
    // A new prescription is saved without the question about a second record.
    cerca("Olio");
    quantita("20");
    clic(c("salva_prescrizione"));
    domanda = finestre_aperte("conferma_salva_pres");
    ASSERT_EQ(domanda.size(), 1u);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(lookup_widget(domanda[0], "label_conferma_salva"))),
                 "Vuoi salvare la prescrizione ?");
    clic(lookup_widget(domanda[0], "conferma_salva"));
    // Both records belong to ROSSI MARIO, so the new one is record 1, after the first; offset 180
    // holds the substance and 540 the excipient text.
    EXPECT_EQ(campo_del_file(leggi_file(FILE_REGISTRO), 1, 180), "FM19");
    EXPECT_EQ(campo_del_file(leggi_file(FILE_REGISTRO), 1, 540), "Olio extravergine di oliva ml 20");
}

// Four ways to start again times four forms gives 16 rounds, each beginning from an olive oil
// extract.
TEST_F(SalvaEStampa, LEccipienteNonArrivaAllaPrescrizioneSeguente) {
    // Every way of starting again, after an oil extract in olive oil.
    struct Modo {
        const char* nome;
        void (*ricomincia)();
    } modi[] = {
        {"Cancella", [] { clic(c("pulisci_ricetta")); }},
        {"salvata, poi un cambio", [] { ASSERT_TRUE(salva()); }},
        {"salvata, poi un altro paziente", [] { ASSERT_TRUE(salva()); paziente(0); }},
        {"composer chiuso e riaperto", [] {
             chiudi_prescrizione();
             prescrizione();
             gtk_notebook_set_current_page(GTK_NOTEBOOK(c("notebook4")), 1);
             svuota_eventi();
         }},
    };
    struct Forma {
        const char* bottone;
        std::vector<const char*> quantita;
    } forme[] = {
        {"check_capsule", {"0,1"}},
        {"check_cartine", {"0,1", "30"}},
        {"check_apribili", {"0,1", "30"}},
        {"check_olio", {"1"}},
    };
    for (const Modo& m : modi) {
        for (const Forma& f : forme) {
            SCOPED_TRACE(std::string(m.nome) + " / " + f.bottone);
            // The oil form is switched on before composing, so the olive oil is taken as the
            // excipient of the prescription being abandoned.
            spunta("check_olio");
            componi_olio();
            m.ricomincia();
            spunta(f.bottone);
            cerca("FM19");
            // Sachets and openable capsules take grams per unit and then a count; capsules and oil
            // take one value.
            for (const char* q : f.quantita) quantita(q);
            EXPECT_FALSE(sessione_prescrizione().ricetta.eccipiente.has_value());
            EXPECT_STREQ(sessione_prescrizione().Global_ecp, "");
            const std::string anteprima = gtk_label_get_text(GTK_LABEL(c("label_anteprima")));
            EXPECT_EQ(anteprima.find("Olio"), std::string::npos) << anteprima;
            // The page of the one form that names its excipient beside the units.
            if (std::string(f.bottone) != "check_capsule") {
                clic(c("pulisci_ricetta"));
                continue;
            }
            const std::string pagina = stampa_prescrizione();
            EXPECT_EQ(pagina.find("Olio"), std::string::npos) << pagina;
            EXPECT_EQ(pagina.find("FM2"), std::string::npos) << pagina;
            // No excipient: nothing stands between the grams and the units.
            const std::size_t sostanza = pagina.find("FM19 g ");
            ASSERT_NE(sostanza, std::string::npos) << pagina;
            const std::string dopo = " " + pagina.substr(sostanza + 7);
            EXPECT_EQ(dopo.substr(0, dopo.find("capsule")).find(" in "), std::string::npos) << pagina;
            clic(c("pulisci_ricetta"));
        }
    }
}

TEST_F(SalvaEStampa, NienteSiSalvaSenzaGrammiDiCannabis) {
    paziente(1);
    spunta("check_capsule");
    cerca("FM2");
    quantita("0,1");
    ASSERT_TRUE(salva());
    ASSERT_EQ(leggi_file(FILE_REGISTRO).size(), 1020u);
    // After the save: Enter on the empty quantity, then "Salva".
    premi_tasto(c("quantita_sostanze"), GDK_Return);
    svuota_eventi();
    EXPECT_FALSE(salva());
    EXPECT_EQ(messaggi(),
              std::vector<std::string>{"Manca la quantità di cannabis: inserisci la sostanza con i suoi grammi"});
    EXPECT_EQ(leggi_file(FILE_REGISTRO).size(), 1020u);
    // The refused save leaves no form type in the session.
    EXPECT_STREQ(sessione_prescrizione().Global_tipo, "");
    EXPECT_NE(stampa_prescrizione().find("nessun documento"), std::string::npos);
}

TEST_F(SalvaEStampa, LaDomandaSeNeVaColSuoComposer) {
    paziente(1);
    componi_olio();
    clic(c("salva_prescrizione"));
    ASSERT_EQ(finestre_aperte("conferma_salva_pres").size(), 1u);
    // A second "Salva" raises the same question.
    clic(c("salva_prescrizione"));
    // The count staying at 1 shows that the second click did not stack a new question.
    EXPECT_EQ(finestre_aperte("conferma_salva_pres").size(), 1u);
    chiudi_prescrizione();
    svuota_eventi();
    // Closing the composer takes its open question with it, and with no answer given, no register
    // file was ever created.
    EXPECT_TRUE(finestre_aperte("conferma_salva_pres").empty());
    EXPECT_FALSE(esiste_file(FILE_REGISTRO));
}

TEST_F(SalvaEStampa, LaPosologiaAParoleSiSalvaESiStampa) {
    paziente(1);
    componi_olio();
    const char* parole = "2 gocce diluite in mezzo bicchiere di acqua tiepida";
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(c("combo_posologia")))), parole);
    svuota_eventi();
    clic(c("salva_prescrizione"));
    // The register's field cannot keep it whole: said before the question.
    const std::vector<std::string> detto = messaggi();
    ASSERT_EQ(detto.size(), 1u);
    // The warning about the posology comes as a message before the question, and the save can
    // still go on.
    EXPECT_NE(detto[0].find("posologia"), std::string::npos) << detto[0];
    const auto domanda = finestre_aperte("conferma_salva_pres");
    ASSERT_EQ(domanda.size(), 1u);
    clic(lookup_widget(domanda[0], "conferma_salva"));
    // `rfind(x, 0) == 0` is a prefix test: the field at offset 720 must begin with the whole
    // posology text.
    EXPECT_EQ(campo_del_file(leggi_file(FILE_REGISTRO), 0, 720).rfind(parole, 0), 0u);
    EXPECT_NE(stampa_prescrizione().find("diluite in mezzo bicchiere"), std::string::npos);

    // Zero, a negative number or words first are refused.
    for (const char* rifiutata : {"0 gocce", "-2 gocce", "gocce 2"}) {
        gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(c("combo_posologia")))), rifiutata);
        svuota_eventi();
        componi_olio();
        EXPECT_FALSE(salva()) << rifiutata;
        const std::vector<std::string> m = messaggi();
        ASSERT_EQ(m.size(), 1u) << rifiutata;
        // Every refusal message starts with "Posologia:", whichever rule was broken.
        EXPECT_EQ(m[0].rfind("Posologia:", 0), 0u) << m[0];
        clic(c("pulisci_ricetta"));
    }
}

}  // namespace
