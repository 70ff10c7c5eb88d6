// The whole road of a prescription through the register: composed in the
// composer, saved after the confirmation, found in the browser, reopened
// into the composer (open or closed) and deleted; the bytes of "registro.bin"
// checked on the way.
#include <gdk/gdkkeysyms.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/core/date.h"
#include "shell/deskbase.h"
#include "app/liste.h"
#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "archive/core/record.h"
#include "composer/prescrizione.h"
#include "platform/core/testo.h"
#include "register/archivio.h"
#include "register/conferma_salva_pres.h"
#include "register/core/registro.h"
#include "support/gui/prova_gui.h"

namespace {

std::string campo_del_file(const std::string& b, std::size_t record, std::size_t offset) {
    return std::string(b.c_str() + record * 1020 + offset);
}

std::string con_punto(std::string s) {
    for (char& c : s)
        if (c == ',') c = '.';
    return s;
}

// Which form button the session says is on: Sel_Cartine, Sel_Apribili, Sel_Capsule, Sel_Olio.
std::vector<int> bottoni_forma() {
    const SessionePrescrizione& s = sessione_prescrizione();
    return {s.Sel_Cartine(), s.Sel_Apribili(), s.Sel_Capsule(), s.Sel_Olio()};
}

}  // namespace

class Strada : public ProvaGui {
protected:
    void SetUp() override {
        ProvaGui::SetUp();
        fissa_oggi(Data{14, 12, 2026});
        REGISTRO_OPEN = 0;
        azzera_stato_archivio();
        ASSERT_TRUE(sostanza_aggiungi("Bedrocan", 0));
        for (const auto& [nome, codice] : {std::pair{"BIANCHI ANNA", "BNCNNA"}, std::pair{"ROSSI MARIO", "RSSMRA"}}) {
            scheda p{};
            imposta_campo(p.nome, nome);
            imposta_campo(p.codice, codice);
            imposta_campo(p.indirizzo, "Via Etnea 2");
            imposta_campo(p.asp_res, "ASP Catania");
            ASSERT_TRUE(paziente_aggiungi(p));
        }
        card medico{};
        imposta_campo(medico.nome, "Luca");
        imposta_campo(medico.cognome, "Verdi");
        ASSERT_EQ(medico_scrivi_default(&medico), 1);
        azzera_sessione_prescrizione();
    }
    void TearDown() override {
        if (stato_archivio().archivio) gtk_widget_destroy(stato_archivio().archivio);
        if (Prescrizione) chiudi_prescrizione();
        for (const char* n : {"conferma_salva_pres", "mex"})
            for (GtkWidget* f : finestre_aperte(n)) gtk_widget_destroy(f);
        fissa_oggi(std::nullopt);
        ProvaGui::TearDown();
    }
    GtkWidget* c(const char* nome) { return lookup_widget(Prescrizione, nome); }
    GtkWidget* a(const char* nome) { return lookup_widget(stato_archivio().archivio, nome); }
    std::string testo(GtkWidget* e) { return gtk_entry_get_text(GTK_ENTRY(e)); }
    void clic(GtkWidget* w) {
        g_signal_emit_by_name(w, "clicked");
        svuota_eventi();
    }
    void seleziona(GtkWidget* vista, int riga) {
        GtkTreePath* p = gtk_tree_path_new_from_indices(riga, -1);
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(vista), p, nullptr, FALSE);
        gtk_tree_path_free(p);
        svuota_eventi();
    }
    void doppio_clic(int riga) {
        GtkTreePath* p = gtk_tree_path_new_from_indices(riga, -1);
        gtk_tree_view_row_activated(GTK_TREE_VIEW(stato_archivio().treeview6), p, gtk_tree_view_get_column(GTK_TREE_VIEW(stato_archivio().treeview6), 1));
        gtk_tree_path_free(p);
        svuota_eventi();
    }
    std::string anteprima() { return gtk_label_get_text(GTK_LABEL(c("label_anteprima"))); }
    std::string combo(const char* nome) { return testo(gtk_bin_get_child(GTK_BIN(c(nome)))); }
    void apri_browser() {
        on_archivio_prescrizioni1_activate(nullptr, nullptr);
        svuota_eventi();
    }

    // A prescription of sachets composed as the user does, for patient row
    // `paziente`: 0.25 g of Bedrocan per sachet, 30 sachets, 1 sachet twice a
    // day, plan of 3 months, therapy started on 01/06/26.
    void componi_cartine(int paziente) {
        seleziona(treeview3, paziente);
        gtk_notebook_set_current_page(GTK_NOTEBOOK(c("notebook4")), 1);
        svuota_eventi();
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c("check_cartine")), TRUE);
        gtk_combo_box_set_active(GTK_COMBO_BOX(c("combo_freq")), 1);
        gtk_entry_set_text(GTK_ENTRY(c("cerca_sostanze")), "Bedrocan");
        premi_tasto(c("cerca_sostanze"), GDK_Return);
        for (const char* q : {"0.25", "30"}) {
            for (const char* k = q; *k; ++k) premi_tasto(c("quantita_sostanze"), gdk_unicode_to_keyval(*k));
            premi_tasto(c("quantita_sostanze"), GDK_Return);
        }
        gtk_entry_set_text(GTK_ENTRY(c("scadenza_pt")), "3");
        gtk_entry_set_text(GTK_ENTRY(c("pp_data_init")), "01/06/26");
        svuota_eventi();
    }
};

TEST_F(Strada, ComponiSalvaCercaRiapriCancella) {
    prescrizione();
    ASSERT_NE(Prescrizione, nullptr);
    componi_cartine(1);
    ASSERT_EQ(sessione_prescrizione().Salva_prescrizione, 1);
    EXPECT_EQ(testo(c("totale_cannabis")), "7.50");  // 30 sachets of 0,25 g

    // Nothing is offered while the composer holds no prescription, and the user hears why.
    sessione_prescrizione_scrivibile().Salva_prescrizione = 0;
    clic(c("salva_prescrizione"));
    EXPECT_TRUE(finestre_aperte("conferma_salva_pres").empty());
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Inserisci prima una prescrizione"});
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    EXPECT_STREQ(stato_salvataggio().Posologia_conferma, "1 cartina 2 volte al giorno");  // composed all the same
    sessione_prescrizione_scrivibile().Salva_prescrizione = 1;

    // The question, then Annulla: nothing saved.
    clic(c("salva_prescrizione"));
    auto domanda = finestre_aperte("conferma_salva_pres");
    ASSERT_EQ(domanda.size(), 1u);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(domanda[0])), "Salva prescrizione");
    EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(domanda[0])));
    gint l = 0, h = 0;
    gtk_widget_get_size_request(domanda[0], &l, &h);
    EXPECT_EQ(l, 366);
    EXPECT_EQ(h, 105);
    EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(lookup_widget(domanda[0], "label_conferma_salva"))),
                 "<b>Vuoi salvare la prescrizione ?</b>");
    // The question leaves the composition as it is, so a page printed after
    // it is the same; "Nessuno" goes into the record alone (checked below).
    EXPECT_STREQ(sessione_prescrizione().Global_ecp, "");
    EXPECT_NE(*sessione_prescrizione().ricetta.metodo, "Nessuno");
    EXPECT_EQ(con_punto(*sessione_prescrizione().ricetta.quantita_cn), "0.25");
    clic(lookup_widget(domanda[0], "annulla_salva"));
    EXPECT_TRUE(finestre_aperte("conferma_salva_pres").empty());
    EXPECT_FALSE(esiste_file(FILE_REGISTRO));

    // Saved: one 1020-byte record, every field as the composer held it.
    clic(c("salva_prescrizione"));
    domanda = finestre_aperte("conferma_salva_pres");
    ASSERT_EQ(domanda.size(), 1u);
    clic(lookup_widget(domanda[0], "conferma_salva"));
    EXPECT_TRUE(finestre_aperte("conferma_salva_pres").empty());
    const std::string b = leggi_file(FILE_REGISTRO);
    ASSERT_EQ(b.size(), 1020u);
    const std::vector<std::pair<std::size_t, std::string>> campi = {
        {0, "ROSSI MARIO Cod. RSSMRA"}, {60, "ASP Catania"}, {120, "Via Etnea 2"}, {180, "Bedrocan"},
        {480, "7.50"}, {540, "Nessuno - Unita posologiche 30"}, {600, "Cartine"}, {660, "Nessuno"},
        {720, "1 cartina 2 volte al giorno"}, {780, "orale"}, {840, "14/12/26"}, {900, "3"}, {960, "01/06/26"}};
    for (const auto& [offset, atteso] : campi) EXPECT_EQ(campo_del_file(b, 0, offset), atteso) << offset;
    // The saved prescription stays in the composer, marked as saved, for its documents.
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Prescrizione)), "Prescrizione - salvata nel registro");
    EXPECT_EQ(testo(c("capsule_qt")), "30");
    EXPECT_EQ(testo(c("totale_cannabis")), "7.50");
    EXPECT_EQ(sessione_prescrizione().Salva_prescrizione, 1);
    EXPECT_EQ(con_punto(anteprima()).rfind("Prepara Bedrocan cartina da g 0.25 numero 30", 0), 0u) << anteprima();

    // A second save, with the browser open: the browser closes, the list would be stale.
    apri_browser();
    ASSERT_NE(stato_archivio().archivio, nullptr);
    componi_cartine(0);
    clic(c("salva_prescrizione"));
    clic(lookup_widget(finestre_aperte("conferma_salva_pres").at(0), "conferma_salva"));
    EXPECT_EQ(stato_archivio().archivio, nullptr);
    EXPECT_EQ(REGISTRO_OPEN, 0);
    EXPECT_EQ(leggi_file(FILE_REGISTRO).size(), 2040u);
    EXPECT_EQ(campo_del_file(leggi_file(FILE_REGISTRO), 0, 0), "BIANCHI ANNA Cod. BNCNNA");  // sorted

    // Found in the browser, reopened into the open composer.
    apri_browser();
    gtk_entry_set_text(GTK_ENTRY(a("ricerca_arc")), "rossi");
    premi_tasto(a("ricerca_arc"), GDK_Return);
    EXPECT_EQ(righe_della_vista(stato_archivio().treeview6), std::vector<std::string>{"ROSSI MARIO Cod. RSSMRA"});
    EXPECT_EQ(testo(a("entry_nome")), "ROSSI MARIO Cod. RSSMRA");
    sessione_prescrizione_scrivibile().Motivo[0] = '\0';
    doppio_clic(0);
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Prescrizione è iconizzato"});
    EXPECT_EQ(sessione_prescrizione().ARCHIVIO_IS_OPEN, 1);
    EXPECT_EQ(sessione_prescrizione().Salva_prescrizione, 1);
    EXPECT_STREQ(sessione_prescrizione().Global_ff, "Cartine");
    EXPECT_EQ(bottoni_forma(), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c("check_cartine"))));
    EXPECT_EQ(con_punto(*sessione_prescrizione().ricetta.quantita_cn), "0.25");
    EXPECT_EQ(*sessione_prescrizione().ricetta.quantita_crt, "30");
    EXPECT_STREQ(sessione_prescrizione().Global_qt_crt, "30");
    // The composition comes back as the composer held it; "Nessuno" is the record's alone.
    EXPECT_STREQ(sessione_prescrizione().Global_ecp, "");
    EXPECT_EQ(*sessione_prescrizione().ricetta.posologia_quantita, "1");
    EXPECT_EQ(*sessione_prescrizione().ricetta.posologia_frequenza, "2");
    EXPECT_EQ(combo("combo_posologia"), "1");
    EXPECT_EQ(combo("combo_freq"), "2");
    EXPECT_EQ(testo(c("totale_cannabis")), "7.50");  // 30 sachets of 0,25 g
    EXPECT_EQ(testo(c("pp_data_init")), "01/06/26");
    EXPECT_STREQ(sessione_prescrizione().piano.codice_paziente, "RSSMRA");
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(c("label_codice_paziente"))), "Codice paziente: RSSMRA");
    // The preview the composer showed at the save, the indication included.
    EXPECT_EQ(con_punto(anteprima()).rfind("Prepara Bedrocan cartin", 0), 0u) << anteprima();
    EXPECT_NE(anteprima().find("30 giorni \n Riduzione del dolore cronico"), std::string::npos) << anteprima();
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);

    // Deleted from the browser.
    clic(a("reload_arc"));
    seleziona(stato_archivio().treeview6, 1);
    clic(a("cancella_arc"));
    clic(lookup_widget(finestre_aperte("elimina_reg").at(0), "elimina_elemento"));
    EXPECT_EQ(leggi_file(FILE_REGISTRO).size(), 1020u);
    EXPECT_EQ(righe_della_vista(stato_archivio().treeview6), std::vector<std::string>{"BIANCHI ANNA Cod. BNCNNA"});
}

TEST_F(Strada, RiapreNelComposerChiusoConLaFormaDelRecord) {
    // Opening the composer puts the oil extract and today's therapy start in
    // place; the reopened record's form and dates must win.
    struct Caso {
        const char *forma, *posologia, *eccipiente, *totale, *metodo;
        std::vector<int> flag;  // Sel_Cartine, Sel_Apribili, Sel_Capsule, Sel_Olio
        const char *spunta, *quantita, *anteprima;
    } casi[] = {
        {"Cartine", "1 cartina 1 volta al giorno", "Nessuno - Unita posologiche 30", "15", "Nessuno", {1, 0, 0, 0},
         "check_cartine", "0.50",
         "Prepara Bedrocan cartine da g 0.50 numero 30\n somministra 1 cartina 1 volta al giorno per via orale\n "
         "Validità 30 giorni "},
        {"Capsule apribili", "2 Capsule apribili 1 volta al giorno", "Nessuno - Unita posologiche 20", "10",
         "Nessuno", {0, 1, 0, 0}, "check_apribili", "0.50",  // 10 g in 20 capsules, whatever the posology
         "Prepara Bedrocan capsule apribili da g 0.50 numero 20\n somministra 2 capsule 1 volta al giorno per via "
         "orale\n Validità 30 giorni "},
        // The excipient name comes back whole, spaces and all.
        {"Estratto oleoso", "10 gocce 3 volte al giorno", "Olio di oliva ml 50", "5", "Sifap", {0, 0, 0, 1}, nullptr,
         "5",
         " Prepara Bedrocan g 5 in Olio di oliva\n metodica Sifap somministra 10 gocce 3 volte al di per via orale\n "
         "Validità 30 giorni "},
        {"Estratto oleoso", "10 gocce 3 volte al giorno", "Olio ml 20", "5", "Sifap", {0, 0, 0, 1}, nullptr, "5",
         " Prepara Bedrocan g 5 in Olio\n metodica Sifap somministra 10 gocce 3 volte al di per via orale\n "
         "Validità 30 giorni "},
        // No unit count in the excipient text: no amount per unit.
        {"Cartine", "1 cartina 1 volta al giorno", "Nessuno", "15", "Nessuno", {1, 0, 0, 0}, "check_cartine", "",
         "Prepara Bedrocan cartine da g  numero \n somministra 1 cartina 1 volta al giorno per via orale\n "
         "Validità 30 giorni "},
    };
    sessione_prescrizione_scrivibile().Motivo[0] = '\0';
    for (const Caso& k : casi) {
        SCOPED_TRACE(std::string(k.forma) + " / " + k.eccipiente);
        std::vector<archivia> r(1);
        std::memset(r.data(), 0, sizeof(archivia));
        std::strcpy(r[0].nome_paziente, "ROSSI MARIO Cod. RSSMRA");
        std::strcpy(r[0].nome_cannabis_paziente, "Bedrocan");
        std::strcpy(r[0].quantita_cannabis_paziente, k.totale);
        std::strcpy(r[0].eccipiente, k.eccipiente);
        std::strcpy(r[0].forma_farmaceutica_paziente, k.forma);
        std::strcpy(r[0].metodo_paziente, k.metodo);
        std::strcpy(r[0].posologia_paziente, k.posologia);
        std::strcpy(r[0].via_somministrazione, "orale");
        std::strcpy(r[0].data_prima_prescrizione, "02/03/25");
        ASSERT_TRUE(registro_riscrivi(FILE_REGISTRO, r));
        apri_browser();
        doppio_clic(0);
        ASSERT_NE(Prescrizione, nullptr);
        EXPECT_TRUE(messaggi_aperti().empty());
        EXPECT_STREQ(sessione_prescrizione().Global_ff, k.forma);
        EXPECT_EQ(*sessione_prescrizione().ricetta.forma_farmaceutica, k.forma);
        EXPECT_EQ(bottoni_forma(), k.flag);
        if (k.spunta) {
            EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c(k.spunta))));
        }
        EXPECT_EQ(sessione_prescrizione().Salva_prescrizione, 1);
        EXPECT_EQ(con_punto(*sessione_prescrizione().ricetta.quantita_cn), k.quantita);
        EXPECT_EQ(con_punto(anteprima()), k.anteprima);
        EXPECT_EQ(testo(c("pp_data_init")), "02/03/25");
        EXPECT_STREQ(sessione_prescrizione().DATA_PRIMA_PRESCRIZIONE, "02/03/25");
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(c("label_codice_paziente"))), "Codice paziente: RSSMRA");
        chiudi_prescrizione();
        gtk_widget_destroy(stato_archivio().archivio);
        REGISTRO_OPEN = 0;
        svuota_eventi();
    }
}

TEST_F(Strada, RiaperturaSenzaPazientiNonFaNulla) {
    ::unlink(FILE_PAZIENTI);
    std::vector<archivia> r(1);
    std::memset(r.data(), 0, sizeof(archivia));
    std::strcpy(r[0].nome_paziente, "ROSSI MARIO Cod. RSSMRA");
    std::strcpy(r[0].forma_farmaceutica_paziente, "Cartine");
    ASSERT_TRUE(registro_riscrivi(FILE_REGISTRO, r));
    sessione_prescrizione_scrivibile().ARCHIVIO_IS_OPEN = 0;
    apri_browser();
    doppio_clic(0);
    // Nothing was reopened: the next composer must not keep an old patient code.
    EXPECT_EQ(sessione_prescrizione().ARCHIVIO_IS_OPEN, 0);
    EXPECT_EQ(Prescrizione, nullptr);
    EXPECT_EQ(sessione_prescrizione().PRESCRIZIONE_OPEN, 0);
}

TEST_F(Strada, LaRiaperturaPortaNelPianoIlPazienteDelRecord) {
    std::vector<archivia> r(1);
    std::memset(r.data(), 0, sizeof(archivia));
    std::strcpy(r[0].nome_paziente, "ROSSI MARIO Cod. RSSMRA");
    std::strcpy(r[0].nome_cannabis_paziente, "Bedrocan");
    std::strcpy(r[0].quantita_cannabis_paziente, "15");
    std::strcpy(r[0].eccipiente, "Nessuno - Unita posologiche 30");
    std::strcpy(r[0].forma_farmaceutica_paziente, "Cartine");
    std::strcpy(r[0].posologia_paziente, "1 cartina 1 volta al giorno");
    ASSERT_TRUE(registro_riscrivi(FILE_REGISTRO, r));
    // The composer opens on the first listed patient, another one.
    prescrizione();
    ASSERT_NE(Prescrizione, nullptr);
    EXPECT_EQ(sessione_prescrizione().Codice_paziente, "BNCNNA");
    apri_browser();
    doppio_clic(0);
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    EXPECT_EQ(posizione_selezionata(treeview3), 1);
    EXPECT_EQ(sessione_prescrizione().Codice_paziente, "RSSMRA");
    EXPECT_EQ(sessione_prescrizione().Nome_paziente, "ROSSI MARIO");
    EXPECT_STREQ(sessione_prescrizione().piano.codice_paziente, "RSSMRA");
    EXPECT_EQ(testo(c("entry_cod")), "RSSMRA");
    gtk_notebook_set_current_page(GTK_NOTEBOOK(c("notebook4")), 2);
    svuota_eventi();
    EXPECT_EQ(testo(c("pp_asp")), "ASP Catania");
    chiudi_prescrizione();
    gtk_widget_destroy(stato_archivio().archivio);
    REGISTRO_OPEN = 0;

    // The patient left the archive: no other patient takes its place.
    ASSERT_TRUE(paziente_elimina(1));
    apri_browser();
    doppio_clic(0);
    ASSERT_NE(Prescrizione, nullptr);
    EXPECT_EQ(sessione_prescrizione().ARCHIVIO_IS_OPEN, 1);
    EXPECT_EQ(sessione_prescrizione().Codice_paziente, "");
    EXPECT_EQ(sessione_prescrizione().Nome_paziente, "");
    EXPECT_STREQ(sessione_prescrizione().piano.codice_paziente, "");
    EXPECT_EQ(testo(c("entry_cod")), "");
    const std::string sezione = gtk_label_get_text(GTK_LABEL(c("label18")));
    EXPECT_EQ(sezione, "Sezione Paziente  (paziente non più in archivio)");
    // The record has no composition beside it: its rebuilt quantities are confirmed first.
    clic(c("conferma_quantita"));
    clic(c("stampa_piano_t"));
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Il paziente della prescrizione riaperta non è più in archivio: "
                                                          "scegli il paziente nel piano terapeutico prima di stampare"});
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    // A patient chosen by hand is the plan's patient again.
    seleziona(treeview3, 0);
    EXPECT_EQ(sessione_prescrizione().Codice_paziente, "BNCNNA");
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(c("label18"))), "Sezione Paziente");
}

namespace {

// A composer road of the oil extract: FM2 5 g in olive oil 50 ml.
class StradaOlio : public Strada {
protected:
    void SetUp() override {
        Strada::SetUp();
        ASSERT_TRUE(sostanza_aggiungi("FM2", 0));
        ASSERT_TRUE(sostanza_aggiungi("Olio di oliva", 1));
    }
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
    void componi_olio() {
        seleziona(treeview3, 1);
        gtk_notebook_set_current_page(GTK_NOTEBOOK(c("notebook4")), 1);
        svuota_eventi();
        cerca("FM2");
        digita("quantita_sostanze", "5");
        cerca("Olio");
        digita("quantita_sostanze", "50");
    }
    void salva() {
        clic(c("salva_prescrizione"));
        auto domanda = finestre_aperte("conferma_salva_pres");
        ASSERT_EQ(domanda.size(), 1u) << (messaggi_aperti().empty() ? "" : messaggi_aperti()[0]);
        clic(lookup_widget(domanda[0], "conferma_salva"));
    }
    // The register record of patient ROSSI saved `n`-th (they sort by patient, then in saving order).
    std::string campo(int n, std::size_t offset) { return campo_del_file(leggi_file(FILE_REGISTRO), n, offset); }
};

}  // namespace

TEST_F(StradaOlio, DopoUnSalvataggioIlTotaleContaSoloLaNuovaPrescrizione) {
    prescrizione();
    componi_olio();
    EXPECT_EQ(testo(c("totale_cannabis")), "5.00");
    salva();
    EXPECT_EQ(campo(0, 540), "Olio di oliva ml 50");
    EXPECT_EQ(campo(0, 480), "5.00");

    // The saved prescription stays; the next change starts clean: no
    // substance, no total, no preview.
    EXPECT_EQ(testo(c("totale_cannabis")), "5.00");
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c("check_cartine")), TRUE);
    svuota_eventi();
    EXPECT_EQ(sessione_prescrizione().Ricetta_sostanze_count, 0);
    EXPECT_EQ(testo(c("totale_cannabis")), "0.00");
    EXPECT_EQ(anteprima(), "Anteprima");
    EXPECT_EQ(testo(c("quantita_sostanze")), "");

    // Sachets of Bedrocan: 0,5 g, 30 sachets: 15 g, not 5 x 30.
    cerca("Bed");
    digita("quantita_sostanze", "0,5");
    digita("quantita_sostanze", "30");
    EXPECT_EQ(testo(c("totale_cannabis")), "15.00");
    salva();
    ASSERT_EQ(leggi_file(FILE_REGISTRO).size(), 2040u);
    EXPECT_EQ(campo(1, 480), "15.00");
    EXPECT_EQ(campo(1, 180), "Bedrocan");
    EXPECT_EQ(campo(1, 540), "Nessuno - Unita posologiche 30");
    EXPECT_TRUE(messaggi_aperti().empty());
}

TEST_F(StradaOlio, SalvaEStampaRifiutanoUnaPrescrizioneVuotaOUnaDataImpossibile) {
    prescrizione();
    gtk_notebook_set_current_page(GTK_NOTEBOOK(c("notebook4")), 1);
    svuota_eventi();
    // Nothing composed: both buttons say so.
    for (const char* bottone : {"salva_prescrizione", "stampa_prescrizione", "stampa_ricetta", "btt_non_ssn"}) {
        clic(c(bottone));
        EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Inserisci prima una prescrizione"}) << bottone;
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    }
    EXPECT_TRUE(finestre_aperte("conferma_salva_pres").empty());

    // A date typed with slashes that is no day of the calendar: one message
    // naming it, no question, no record, no document.
    componi_olio();
    gtk_entry_set_text(GTK_ENTRY(c("entry_data_sys2")), "31/02/26");
    premi_tasto(c("entry_data_sys2"), GDK_Return);  // the check beeps and leaves it
    EXPECT_EQ(testo(c("entry_data_sys2")), "31/02/26");
    for (const char* bottone : {"salva_prescrizione", "stampa_prescrizione", "stampa_ricetta", "btt_non_ssn"}) {
        clic(c(bottone));
        EXPECT_EQ(messaggi_aperti(),
                  std::vector<std::string>{"La data \"31/02/26\" non è una data valida: scrivila nella forma GG/MM/AA"})
            << bottone;
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    }
    // The pilot form's own dates: a therapy start that is no calendar day stops it too.
    gtk_entry_set_text(GTK_ENTRY(c("pp_data_init")), "30/02/26");
    clic(c("stampa_prg_pl"));
    EXPECT_EQ(messaggi_aperti(),
              std::vector<std::string>{"La data \"30/02/26\" non è una data valida: scrivila nella forma GG/MM/AA"});
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    gtk_entry_set_text(GTK_ENTRY(c("pp_data_init")), "");
    EXPECT_TRUE(finestre_aperte("conferma_salva_pres").empty());
    EXPECT_FALSE(esiste_file(FILE_REGISTRO));

    // A real date typed with slashes is taken and saved as shown.
    gtk_entry_set_text(GTK_ENTRY(c("entry_data_sys2")), "28/02/26");
    premi_tasto(c("entry_data_sys2"), GDK_Return);
    EXPECT_EQ(testo(c("entry_data_sys2")), "28/02/2026");
    salva();
    EXPECT_EQ(campo(0, 840), "28/02/2026");
}

TEST_F(StradaOlio, RiaprireUnOlioNonScriveNomiNelDiario) {
    prescrizione();
    componi_olio();
    salva();
    chiudi_prescrizione();
    apri_browser();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    doppio_clic(0);
    const std::string uscita = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    ASSERT_NE(Prescrizione, nullptr);
    EXPECT_STREQ(sessione_prescrizione().Global_ecp, "Olio di oliva");
    EXPECT_EQ(*sessione_prescrizione().ricetta.quantita_eccipiente, "50");
    // The preview the composer showed at the save, millilitres included.
    EXPECT_NE(anteprima().find(" in Olio di oliva ml 50\n"), std::string::npos) << anteprima();
    EXPECT_STREQ(sessione_prescrizione().piano.codice_paziente, "RSSMRA");
    // The diagnostics say what was reopened, never whose it is.
    EXPECT_NE(uscita.find("Riapertura: forma Estratto oleoso"), std::string::npos) << uscita;
    for (const char* personale : {"ROSSI", "MARIO", "RSSMRA", "Via Etnea", "Catania"})
        EXPECT_EQ(uscita.find(personale), std::string::npos) << personale << " in: " << uscita;
}

TEST_F(StradaOlio, LaRicettaRiapertaTieneLaSuaSostanzaDopoIlCambioDiPagina) {
    // The composer opens on the plan page: the user goes to the prescription
    // page to print, and entering it must not put the first row of the
    // substance list (Bedrocan) in place of the reopened record's substance.
    prescrizione();
    componi_olio();
    salva();
    chiudi_prescrizione();
    apri_browser();
    doppio_clic(0);
    ASSERT_NE(Prescrizione, nullptr);
    ASSERT_TRUE(sessione_prescrizione().ricetta.nome_can.has_value());
    EXPECT_EQ(*sessione_prescrizione().ricetta.nome_can, "FM2");
    for (int pagina : {0, 1}) {
        gtk_notebook_set_current_page(GTK_NOTEBOOK(c("notebook4")), pagina);
        svuota_eventi();
    }
    ASSERT_TRUE(sessione_prescrizione().ricetta.nome_can.has_value());
    EXPECT_EQ(*sessione_prescrizione().ricetta.nome_can, "FM2");
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c("check_olio"))));
}

TEST_F(StradaOlio, UnOlioRiapertoNelComposerApertoAccendeIlSuoBottone) {
    // The composer is open with the sachets' button on when an oil record is
    // reopened into it: the form's buttons must show the oil, not the sachets.
    prescrizione();
    componi_olio();
    salva();
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c("check_cartine")), TRUE);
    svuota_eventi();
    apri_browser();
    doppio_clic(0);
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    EXPECT_STREQ(sessione_prescrizione().Global_ff, "Estratto oleoso");
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c("check_olio"))));
    EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c("check_cartine"))));
    // The preview the composer showed at the save, millilitres included.
    EXPECT_NE(anteprima().find(" in Olio di oliva ml 50\n"), std::string::npos) << anteprima();
    ASSERT_TRUE(sessione_prescrizione().ricetta.nome_can.has_value());
    EXPECT_EQ(*sessione_prescrizione().ricetta.nome_can, "FM2");
}
