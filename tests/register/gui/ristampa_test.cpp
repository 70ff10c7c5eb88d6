// A reprint is the same prescription: composed in the composer, every
// document printed, saved, the composer cleared, the record reopened from the
// browser and every document printed again, page for page the same words at
// the same places, for every form. A record saved by an older build (no
// composition beside it) is rebuilt and prints only once the doctor has
// confirmed its quantities.
#include <gdk/gdkkeysyms.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/core/date.h"
#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "archive/core/record.h"
#include "composer/prescrizione.h"
#include "output/core/pdf.h"
#include "output/non_ssn_pdf.h"
#include "output/prescrizione_pdf.h"
#include "output/stampa_ssn.h"
#include "plan/piano_pdf.h"
#include "plan/progetto_pilota_pdf.h"
#include "platform/core/testo.h"
#include "register/archivio.h"
#include "shell/deskbase.h"
#include "register/core/registro.h"
#include "support/gui/prova_gui.h"
#include "support/gui/risposta_domanda.h"
#include "support/medico_prova.h"
#include "support/pdf_prova.h"

namespace {

// One composition to print twice. In sostanze, an entry starting with a digit or a dot is typed as
// a quantity and anything else is searched. A single quantity is one step and a pair is two, as in
// {"FM2", "0.25", "30"}.
struct Composizione {
    const char* nome;
    const char* forma;                  // the form button, null for the oil the composer opens with
    std::vector<const char*> sostanze;  // search text, then what is typed in the quantity (one or two steps)
    const char* eccipiente;             // null: none
    const char* capsule;                // capsule_qt for decarboxylated capsules
};

// Every page of every document, as words with their boxes.
using Stampa = std::vector<std::string>;

}  // namespace

// Each test has temporary folders, a fixed today, two substances, the olive oil, one patient and
// one doctor. A timer answers yes to any question that opens.
class Ristampa : public ProvaGui {
protected:
    void SetUp() override {
        ProvaGui::SetUp();
        imposta_basi_temporanee((cartella + "/cache").c_str(), (cartella + "/tmp").c_str());
        // Fixed so the dates on the first print and the reprint cannot differ by the clock.
        fissa_oggi(Data{14, 12, 2026});
        REGISTRO_OPEN = 0;
        azzera_stato_archivio();
        for (const char* s : {"FM2", "FM19"}) ASSERT_TRUE(sostanza_aggiungi(s, 0));
        ASSERT_TRUE(sostanza_aggiungi("Olio di oliva", 1));
        scheda p{};
        imposta_campo(p.nome, "ROSSI MARIO");
        imposta_campo(p.codice, "RSSMRA80A01H501U");
        imposta_campo(p.indirizzo, "Via Etnea 2");
        imposta_campo(p.asp_res, "ASP Catania");
        imposta_campo(p.eta, "45");
        imposta_campo(p.sesso, "M");
        ASSERT_TRUE(paziente_aggiungi(p));
        ASSERT_EQ(scrivi_medico_di_prova({"Anna", "Verdi", "Via Dante 3", "Bologna", "BO", "40100", "051123456",
                                          "ENP77", "anna@esempio.it", "Centro", "ASP", "Neurologia"}),
                  1);
        azzera_sessione_prescrizione();
        // Some cases (capsules of 3 g each) are unusual doses: the doctor confirms them.
        fonte_risposta = g_timeout_add(20, rispondi_alla_domanda, &risposta);
    }
    void TearDown() override {
        // Removed before chiudi_tutto, so the timer no longer fires on windows being destroyed.
        g_source_remove(fonte_risposta);
        chiudi_tutto();
        fissa_oggi(std::nullopt);
        imposta_basi_temporanee(nullptr, nullptr);
        ProvaGui::TearDown();
    }
    RispostaDomanda risposta{GTK_RESPONSE_YES, {}};
    guint fonte_risposta = 0;
    // Closes the browser and the composer and destroys leftover questions and messages. The open
    // flag is also cleared, so the next riapri opens a fresh browser.
    void chiudi_tutto() {
        if (stato_archivio().archivio) gtk_widget_destroy(stato_archivio().archivio);
        REGISTRO_OPEN = 0;
        if (Prescrizione) chiudi_prescrizione();
        for (const char* n : {"conferma_salva_pres", "mex"})
            for (GtkWidget* f : finestre_aperte(n)) gtk_widget_destroy(f);
        svuota_eventi();
    }
    // Looks widgets up in the open composer, so it is only usable while Prescrizione is set.
    GtkWidget* c(const char* nome) { return lookup_widget(Prescrizione, nome); }
    void clic(GtkWidget* w) {
        g_signal_emit_by_name(w, "clicked");
        svuota_eventi();
    }
    // Types key by key through the entry's key handlers, then presses Return. It handles ASCII
    // only, since each byte becomes one keyval.
    void digita(const char* entry, const char* testo) {
        gtk_entry_set_text(GTK_ENTRY(c(entry)), "");
        for (const char* k = testo; *k; ++k) premi_tasto(c(entry), gdk_unicode_to_keyval(*k));
        premi_tasto(c(entry), GDK_Return);
        svuota_eventi();
    }
    void cerca(const char* sostanza) {
        gtk_entry_set_text(GTK_ENTRY(c("cerca_sostanze")), sostanza);
        premi_tasto(c("cerca_sostanze"), GDK_Return);
        svuota_eventi();
    }
    // Makes the same choices every time: neuropathic pain, start date, daily dose, first
    // prescription and posology index 1 with frequency index 2. Then come the form, the substances
    // and the optional excipient, which is found by searching "Olio".
    void componi(const Composizione& k) {
        prescrizione();
        ASSERT_NE(Prescrizione, nullptr);
        // The plan page's choices: a first prescription, the neuropathic pain.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c("checkbutton_riduzione_dolore_neuropatico")), TRUE);
        gtk_entry_set_text(GTK_ENTRY(c("pp_data_init")), "01/12/26");
        gtk_entry_set_text(GTK_ENTRY(c("pp_dose_die")), "g 0,75");
        gtk_notebook_set_current_page(GTK_NOTEBOOK(c("notebook4")), 1);
        svuota_eventi();
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c("prima_prescrizione")), TRUE);
        if (k.forma) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c(k.forma)), TRUE);
        if (k.capsule) gtk_entry_set_text(GTK_ENTRY(c("capsule_qt")), k.capsule);
        gtk_combo_box_set_active(GTK_COMBO_BOX(c("combo_posologia")), 1);
        gtk_combo_box_set_active(GTK_COMBO_BOX(c("combo_freq")), 2);
        for (const char* s : k.sostanze) {
            // For example, "FM2" first matches at index 2 and is searched, while "0.25" matches at
            // index 0 and is typed as a quantity.
            if (std::string(s).find_first_of("0123456789.") != 0) cerca(s);
            else digita("quantita_sostanze", s);
        }
        if (k.eccipiente) {
            cerca("Olio");
            digita("quantita_sostanze", k.eccipiente);
        }
        svuota_eventi();
    }
    std::string esito(const EsitoDocumento& e) {
        // A failed document is recorded with its error, but its path is still returned so the
        // comparison goes on.
        EXPECT_TRUE(e) << e.errore;
        return e.percorso;
    }
    // Every document of the composer, each page's words with their boxes.
    Stampa stampa_tutto() {
        std::vector<std::string> pdf = {esito(modello_prescrizione(Prescrizione)), esito(modello_non_ssn(Prescrizione)),
                                        esito(print_piano_terapeutico(Prescrizione)),
                                        esito(print_prg_pilota(Prescrizione)), esito(modello_prg_pilota_pg2(Prescrizione))};
        // The counter gives every SSN export its own file name in the test folder.
        const std::string ssn = cartella + "/ssn-" + std::to_string(++stampe) + ".pdf";
        auto* dati = new PrintData;
        dati->dati = dati_ricetta_ssn(Prescrizione);
        EXPECT_EQ(esegui_stampa_ssn(dati, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, ssn.c_str(), nullptr),
                  GTK_PRINT_OPERATION_RESULT_APPLY);
        pdf.push_back(ssn);
        Stampa s;
        for (const std::string& f : pdf) {
            std::string pagina;
            char riga[128];
            for (const ParolaPdf& p : parole_pdf(f)) {
                // Boxes are written to two decimals, so each word's position compares as text.
                std::snprintf(riga, sizeof riga, " %.2f,%.2f,%.2f,%.2f\n", p.x_min, p.y_min, p.x_max, p.y_max);
                pagina += p.testo + riga;
            }
            s.push_back(pagina);
            ::unlink(f.c_str());
        }
        return s;
    }
    void salva() {
        clic(c("salva_prescrizione"));
        auto domanda = finestre_aperte("conferma_salva_pres");
        // If the question did not open, the first message on screen is shown in the failure.
        ASSERT_EQ(domanda.size(), 1u) << (messaggi_aperti().empty() ? "" : messaggi_aperti()[0]);
        clic(lookup_widget(domanda[0], "conferma_salva"));
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    }
    void riapri(int riga) {
        on_archivio_prescrizioni1_activate(nullptr, nullptr);
        svuota_eventi();
        GtkTreePath* p = gtk_tree_path_new_from_indices(riga, -1);
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(stato_archivio().treeview6), p, nullptr, FALSE);
        svuota_eventi();
        // Activating the row on column 1 reopens the record in the composer. Messages shown while
        // reopening are then destroyed.
        gtk_tree_view_row_activated(GTK_TREE_VIEW(stato_archivio().treeview6), p,
                                    gtk_tree_view_get_column(GTK_TREE_VIEW(stato_archivio().treeview6), 1));
        gtk_tree_path_free(p);
        svuota_eventi();
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    }
    int stampe = 0;
};

// For every form, the documents printed from the reopened record must equal, word and box, those
// printed before saving. The confirm-quantities button must stay hidden, and the first
// prescription box must stay ticked.
TEST_F(Ristampa, OgniDocumentoRiapertoEUgualeAQuelloStampatoAlSalvataggio) {
    const Composizione casi[] = {
        {"olio, una sostanza con eccipiente", nullptr, {"FM2", "5"}, "50", nullptr},
        {"olio, due sostanze con eccipiente", nullptr, {"FM2", "3", "FM19", "2"}, "50", nullptr},
        {"olio, una sostanza senza eccipiente", nullptr, {"FM2", "5"}, nullptr, nullptr},
        {"olio, due sostanze senza eccipiente", nullptr, {"FM2", "3", "FM19", "2"}, nullptr, nullptr},
        {"capsule, una sostanza con eccipiente", "check_capsule", {"FM2", "2"}, "10", "120"},
        {"capsule, due sostanze con eccipiente", "check_capsule", {"FM2", "2", "FM19", "1"}, "10", "120"},
        {"capsule, una sostanza senza eccipiente", "check_capsule", {"FM2", "2"}, nullptr, "60"},
        {"capsule, due sostanze senza eccipiente", "check_capsule", {"FM2", "2", "FM19", "1"}, nullptr, "120"},
        {"cartine", "check_cartine", {"FM2", "0.25", "30"}, nullptr, nullptr},
        {"capsule apribili", "check_apribili", {"FM2", "0.1", "60"}, nullptr, nullptr},
    };
    for (const Composizione& k : casi) {
        SCOPED_TRACE(k.nome);
        ::unlink(FILE_REGISTRO);
        ::unlink(FILE_COMPOSIZIONI);
        componi(k);
        const Stampa prima = stampa_tutto();
        salva();
        ASSERT_EQ(elementi_file13(FILE_REGISTRO), 1);
        chiudi_tutto();
        ASSERT_EQ(Prescrizione, nullptr);
        // Another prescription in between, so nothing of the first is left in the process.
        componi({"altra", "check_cartine", {"FM19", "1", "10"}, nullptr, nullptr});
        chiudi_tutto();
        riapri(0);
        ASSERT_NE(Prescrizione, nullptr);
        EXPECT_FALSE(gtk_widget_get_visible(c("conferma_quantita")));
        const Stampa dopo = stampa_tutto();
        ASSERT_EQ(dopo.size(), prima.size());
        for (std::size_t i = 0; i < prima.size(); ++i) EXPECT_EQ(dopo[i], prima[i]) << "documento " << i;
        EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c("prima_prescrizione"))));
        chiudi_tutto();
    }
}

// With the compositions file removed, the reopened record has rebuilt quantities. Every print or
// save is refused until the doctor confirms, by the button or by Enter on an empty quantity.
TEST_F(Ristampa, UnRecordSenzaComposizioneStampaSoloDopoLaConfermaDelleQuantita) {
    // Saved by an older build: the register alone.
    componi({"olio", nullptr, {"FM2", "3", "FM19", "2"}, "50", nullptr});
    salva();
    chiudi_tutto();
    // Must succeed, which also shows that the save wrote the compositions file.
    ASSERT_EQ(::unlink(FILE_COMPOSIZIONI), 0);
    riapri(0);
    ASSERT_NE(Prescrizione, nullptr);
    EXPECT_TRUE(sessione_prescrizione().quantita_ricostruite);
    EXPECT_TRUE(gtk_widget_get_visible(c("conferma_quantita")));
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(c("label_ricostruite"))),
                 "Quantità ricostruite dal registro: controllarle prima di stampare");
    // No document, no save, until confirmed.
    for (const char* b : {"stampa_prescrizione", "btt_non_ssn", "stampa_piano_t", "salva_prescrizione"}) {
        clic(c(b));
        EXPECT_EQ(messaggi_aperti(),
                  std::vector<std::string>{"Quantità ricostruite dal registro: controllarle prima di stampare"})
            << b;
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
        EXPECT_TRUE(finestre_aperte("conferma_salva_pres").empty());
    }
    clic(c("conferma_quantita"));
    EXPECT_FALSE(sessione_prescrizione().quantita_ricostruite);
    EXPECT_FALSE(gtk_widget_get_visible(c("conferma_quantita")));
    EXPECT_TRUE(modello_prescrizione(Prescrizione));
    chiudi_tutto();
    // Enter on the empty quantity confirms as well.
    riapri(0);
    ASSERT_TRUE(sessione_prescrizione().quantita_ricostruite);
    gtk_notebook_set_current_page(GTK_NOTEBOOK(c("notebook4")), 1);
    svuota_eventi();
    gtk_entry_set_text(GTK_ENTRY(c("quantita_sostanze")), "");
    premi_tasto(c("quantita_sostanze"), GDK_Return);
    svuota_eventi();
    EXPECT_FALSE(sessione_prescrizione().quantita_ricostruite);
}

// A 58-byte name with a 16-byte code cannot fit in 59 bytes as "name Cod. code". The name is cut
// to 37 bytes so that 37 + 6 + 16 = 59 and the code stays whole.
TEST_F(Ristampa, UnNomeLungoLasciaInteroIlCodiceEDiceQualeTestoAccorciaPrimaDellaDomanda) {
    scheda p{};
    const std::string lungo = "DE LA CRUZ FERNANDEZ MARIA ASSUNTA GIOVANNA CARLOTTA ELENA";  // 58 bytes
    ASSERT_EQ(lungo.size(), 58u);
    imposta_campo(p.nome, lungo.c_str());
    imposta_campo(p.codice, "DLCMRA80A41H501U");
    ASSERT_TRUE(paziente_aggiungi(p));
    prescrizione();
    ASSERT_NE(Prescrizione, nullptr);
    // Tries the first two rows of the patient list until the new patient is selected, since its
    // place among the two patients is not fixed.
    for (int n = 0; n < 2 && sessione_prescrizione().Codice_paziente != "DLCMRA80A41H501U"; ++n) {
        GtkTreePath* riga = gtk_tree_path_new_from_indices(n, -1);
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(treeview3), riga, nullptr, FALSE);
        gtk_tree_path_free(riga);
        svuota_eventi();
    }
    ASSERT_EQ(sessione_prescrizione().Codice_paziente, "DLCMRA80A41H501U");
    gtk_notebook_set_current_page(GTK_NOTEBOOK(c("notebook4")), 1);
    svuota_eventi();
    cerca("FM2");
    digita("quantita_sostanze", "5");
    cerca("Olio");
    digita("quantita_sostanze", "50");
    clic(c("salva_prescrizione"));
    // Said with the question, before anything is written.
    EXPECT_EQ(messaggi_aperti(),
              std::vector<std::string>{"Nel registro non entrano interi, e saranno accorciati: nome del paziente"});
    EXPECT_FALSE(esiste_file(FILE_REGISTRO));
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    clic(lookup_widget(finestre_aperte("conferma_salva_pres").at(0), "conferma_salva"));
    std::vector<archivia> r;
    ASSERT_TRUE(registro_leggi_tutti(FILE_REGISTRO, r));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(std::string(r[0].nome_paziente), lungo.substr(0, 37) + " Cod. DLCMRA80A41H501U");
    // The reopening still finds the patient by the code.
    chiudi_tutto();
    riapri(0);
    // The reopening matches the patient by the whole code, though the stored name is cut.
    EXPECT_EQ(sessione_prescrizione().Codice_paziente, "DLCMRA80A41H501U");
}
