// The plan page and the pilot pages on the real composer: ticking and the
// cascades across pages, what each page switch fills in, the kept texts, the
// start of therapy, the region and the plan model remembered across a
// restart, and the plan button.
#include <gdk/gdkkeysyms.h>
#include <glib/gstdio.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "app/core/date.h"
#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "archive/core/record.h"
#include "composer/prescrizione.h"
#include "output/core/pdf.h"
#include "output/prescrizione_pdf.h"
#include "plan/core/pulsanti_piano.h"
#include "plan/core/stato_piano.h"
#include "plan/modello_pt.h"
#include "platform/core/testo.h"
#include "support/gui/prova_gui.h"
#include "support/medico_prova.h"
#include "support/gui/visualizzatore_finto.h"
#include "support/pdf_prova.h"

namespace {

// Pads the text with NUL bytes to exactly 60 bytes, the form the region and model files are
// compared in; longer text would be truncated. For example, a 5-byte region name becomes those 5
// bytes followed by 55 NULs.
std::string record60(const std::string& testo) {
    std::string r = testo;
    r.resize(60, '\0');
    return r;
}

// Each test starts with a fixed today, one patient, one doctor, an empty prescription session and
// plan state, and the composer window open on them.
class PaginePiano : public ProvaGui {
protected:
    void SetUp() override {
        ProvaGui::SetUp();
        // A fixed today keeps every date the pages derive the same from run to run.
        fissa_oggi(Data{14, 12, 2026});
        scheda p{};
        imposta_campo(p.nome, "ROSSI MARIO");
        imposta_campo(p.codice, "RSSMRA");
        imposta_campo(p.eta, "45");
        imposta_campo(p.sesso, "M");
        imposta_campo(p.asp_res, "ASP Catania");
        // A fatal failure here stops SetUp, so the test body never runs against an empty archive.
        ASSERT_TRUE(paziente_aggiungi(p));
        // The doctor's name, phone, e-mail, centre, health agency and specialty are what the pilot
        // page and the plan document are later expected to show.
        ASSERT_EQ(scrivi_medico_di_prova({"Anna", "Verdi", "Via Dante 3", "Bologna", "BO", "40100",
                                               "051123456", "ENP77", "anna@studio.it", "Centro Dolore", "AUSL Bologna", "Anestesia"}), 1);
        // Both resets come before apri, so the window's first fill cannot see values left by an
        // earlier test.
        azzera_sessione_prescrizione();
        stato_piano_scrivibile() = StatoPiano{};
        apri();
    }
    void TearDown() override {
        // Windows that hang off the composer are destroyed before it is closed. Durata_Piano_T
        // goes back to 1 because some tests set it to other values.
        SessionePrescrizione& s = sessione_prescrizione_scrivibile();
        if (Selezione_modello) gtk_widget_destroy(Selezione_modello);
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
        if (Prescrizione) chiudi_prescrizione();
        fissa_oggi(std::nullopt);
        s.Durata_Piano_T = 1;
        ProvaGui::TearDown();
    }
    void apri() {
        // Draining events lets the handlers fired while the window is built run before any
        // assertion reads it.
        prescrizione();
        svuota_eventi();
        ASSERT_NE(Prescrizione, nullptr);
    }
    // Closing and then opening again shows what a new opening restores from files and what it
    // resets.
    void riapri() {
        chiudi_prescrizione();
        svuota_eventi();
        apri();
    }
    // These helpers look widgets up by name in the open composer, so they need apri to have
    // succeeded.
    GtkWidget* w(const char* nome) { return lookup_widget(Prescrizione, nome); }
    std::string testo(const char* nome) { return gtk_entry_get_text(GTK_ENTRY(w(nome))); }
    // A combo box with an entry holds its text in the child entry, not in the combo itself.
    std::string combo(GtkWidget* c) { return gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(c)))); }
    bool attivo(const char* nome) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w(nome))); }
    // Events are drained after each toggle, so the handlers' cascades onto other buttons and onto
    // the plan state are finished when the caller checks.
    void spunta(const char* nome, bool si = true) {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w(nome)), si);
        svuota_eventi();
    }
    // Pages fill themselves when they are switched to, so tests switch away and back to make a
    // page refill.
    void pagina(int n) {
        gtk_notebook_set_current_page(GTK_NOTEBOOK(w("notebook4")), n);
        svuota_eventi();
    }
    // Only the active names are kept, in the order given, so comparing with a list checks which
    // boxes are ticked and also that the others are not.
    std::vector<std::string> spuntati(std::initializer_list<const char*> nomi) {
        std::vector<std::string> v;
        for (const char* n : nomi)
            if (attivo(n)) v.push_back(n);
        return v;
    }
};

TEST_F(PaginePiano, IPulsantiPartonoComeLeLoroBandiere) {
    // The rules' starting states are the window's: a flag and its button agree from the start.
    for (const StatoIniziale& s : pulsanti_iniziali()) {
        // A missing widget stops the loop, before attivo is called on a null.
        ASSERT_NE(w(s.pulsante), nullptr) << s.pulsante;
        EXPECT_EQ(attivo(s.pulsante), s.attivo) << s.pulsante;
    }
}

// The plan's doctor is the default doctor of the registry: its fields show
// it and take no typing the documents would then ignore.
TEST_F(PaginePiano, LaSezioneMedicoSoloDaLeggere) {
    for (const char* nome : {"Entry_centro", "entry_Azienda_San", "entry_Med_Pres", "entry_tel", "entry_mail"})
        EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(w(nome)))) << nome;
}

TEST_F(PaginePiano, SpunteEDipendenzeFraLePagine) {
    SessionePrescrizione& sessione = sessione_prescrizione_scrivibile();
    const StatoPiano& s = stato_piano();
    spunta("checkbutton_riduzione_dolore_spasticita");
    EXPECT_EQ(spuntati({"checkbutton_riduzione_dolore_cronico", "checkbutton_riduzione_dolore_spasticita",
                        "checkbutton_riduzione_dolore_neuropatico"}),
              std::vector<std::string>{"checkbutton_riduzione_dolore_spasticita"});
    // With 0/1 flags, 10 means chronic pain is off and spasticity is on.
    EXPECT_EQ(s.piano.Rid_Dolore_Cronico + 10 * s.piano.Rid_Dolore_Spasticita, 10);
    spunta("checkbutton_disturbi", false);
    EXPECT_EQ(s.piano.No_Disturb, 0);

    spunta("pp_stabile");
    // Ticking stable also ticks continuation, and every other pilot outcome box stays off.
    EXPECT_EQ(spuntati({"pp_prima", "pp_prosecuzione", "pp_sospensione", "pp_migliorata", "pp_stabile", "pp_peggiorata",
                        "pp_indesiderati_effetti", "pp_sosp_stabile"}),
              (std::vector<std::string>{"pp_prosecuzione", "pp_stabile"}));
    EXPECT_EQ(s.pilota.PP_PROSEC_SINT_PIU, 0);

    // The pilot page's first prescription reaches the prescription page and its document.
    spunta("pp_prima");
    EXPECT_TRUE(attivo("prima_prescrizione"));
    EXPECT_FALSE(attivo("prosecuzione") || attivo("pp_prosecuzione") || attivo("pp_stabile"));
    EXPECT_EQ(stato_piano().Prima_prescrizione, 1);
    spunta("prosecuzione");
    EXPECT_FALSE(attivo("prima_prescrizione") || attivo("pp_prima"));
    EXPECT_TRUE(attivo("pp_prosecuzione") && attivo("pp_migliorata"));
    EXPECT_EQ(stato_piano().Prima_prescrizione, 0);

    // The variety name must be in the session before the ticks, because unticking the last variety
    // box copies it into pp_varieta.
    sessione.ricetta.nome_can = "Bedrocan";
    spunta("pp_fm2");
    spunta("pp_fm19");
    // The registered-variety boxes exclude each other. While one is ticked, the free variety text
    // is empty.
    EXPECT_FALSE(attivo("pp_fm2"));
    EXPECT_EQ(testo("pp_varieta"), "");
    EXPECT_EQ((std::array<int, 3>{s.pilota.FM2, s.pilota.FM19, s.pilota.IMPORTAZIONE}), (std::array<int, 3>{0, 1, 0}));
    spunta("pp_fm19", false);
    EXPECT_EQ(testo("pp_varieta"), "Bedrocan");
    EXPECT_EQ(s.pilota.IMPORTAZIONE, 0);  // no box ticked, no import marked
    spunta("pp_importazione");
    EXPECT_EQ((std::array<int, 3>{s.pilota.FM2, s.pilota.FM19, s.pilota.IMPORTAZIONE}), (std::array<int, 3>{0, 0, 1}));

    // The GP box and the specialist box exclude each other. The specialty text is filled in from
    // the doctor only when the specialist box is ticked.
    spunta("pp_mmg");
    EXPECT_FALSE(attivo("pp_special"));
    EXPECT_EQ(testo("pp_specialista"), "");
    spunta("pp_special");
    EXPECT_EQ(testo("pp_specialista"), "Anestesia");
    EXPECT_EQ(s.pilota.MMG + 10 * s.pilota.SPECIAL, 10);
}

TEST_F(PaginePiano, OgniAperturaRiparteDaiValoriIniziali) {
    const SessionePrescrizione& sessione = sessione_prescrizione();
    spunta("checkbutton_riduzione_dolore_neuropatico");
    spunta("check_timbro_ssn", false);
    spunta("pp_prima");
    gtk_entry_set_text(GTK_ENTRY(w("entry_osservazioni")), "dolore notturno");
    gtk_entry_set_text(GTK_ENTRY(w("entry_prodotto")), "Bedrocan");
    EXPECT_EQ(stato_piano().testi.TEXT_OSSERVAZIONI, "dolore notturno");
    EXPECT_EQ(stato_piano().testi.TEXT_PRODOTTO, "Bedrocan");
    // Switching to page 1 writes the ticked reason into Motivo, starting with a newline.
    pagina(1);
    EXPECT_STREQ(sessione.Motivo, "\n Riduzione del dolore neuropatico NRS ≥ 5");

    riapri();
    const StatoPiano nuovo;
    // The plan and pilot flags are compared byte by byte with a freshly built StatoPiano.
    EXPECT_EQ(std::memcmp(&stato_piano().piano, &nuovo.piano, sizeof nuovo.piano), 0);
    EXPECT_EQ(std::memcmp(&stato_piano().pilota, &nuovo.pilota, sizeof nuovo.pilota), 0);
    EXPECT_EQ(stato_piano().testi.TEXT_OSSERVAZIONI, "");
    EXPECT_EQ(stato_piano().testi.TEXT_PRODOTTO, "");
    EXPECT_EQ(stato_piano().Prima_prescrizione, 0);
    // These are the boxes a fresh opening ticks by default.
    EXPECT_TRUE(attivo("check_timbro_ssn") && attivo("checkbutton_riduzione_dolore_cronico") && attivo("prosecuzione"));
    // No reason ticked: the preview carries none, not the last patient's.
    spunta("checkbutton_riduzione_dolore_cronico", false);
    pagina(1);
    EXPECT_STREQ(sessione.Motivo, "");
}

TEST_F(PaginePiano, IlCambioDiPaginaRiempieLePagine) {
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // A duration of 3 is shown on page 1 as its word, "Tre".
    s.Durata_Piano_T = 3;
    s.ricetta.forma_farmaceutica = "Cartine";
    // A substance added while the composer is open is listed on entering the page.
    ASSERT_TRUE(sostanza_aggiungi("Bedrocan", 0));
    pagina(1);
    EXPECT_EQ(righe_della_vista(w("treeview4")), std::vector<std::string>{"Bedrocan"});
    EXPECT_EQ(testo("scadenza_pt"), "Tre");
    // The capsule-count entry is enabled for a solid form like sachets and disabled once the form
    // is the oil extract.
    EXPECT_TRUE(gtk_widget_get_sensitive(w("capsule_qt")));
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(w("label_codice_paziente"))), "Codice Paziente: RSSMRA");
    EXPECT_STREQ(s.Motivo, "\n Riduzione del dolore cronico refrattario\nalle terapie farmacologiche convenzionali");
    s.Durata_Piano_T = 8;  // outside the table: the word stays
    // Page 1 is refilled here, yet the word from the last duration in the table is kept.
    pagina(0);
    pagina(1);
    EXPECT_EQ(testo("scadenza_pt"), "Tre");

    // An oil extract of 5 drops three times a day.
    s.ricetta.forma_farmaceutica = "Estratto oleoso";
    // The form is set both in the ricetta and in Global_ff, so whichever one the pages read sees
    // the oil extract.
    copia_campo(s.Global_ff, sizeof s.Global_ff, "Estratto oleoso");
    copia_campo(s.Global_tipo, sizeof s.Global_tipo, "Bedrocan");
    s.ricetta.quantita_cn = "1";
    s.ricetta.quantita_eccipiente = "10";
    // Typing into the combos' entries is how the posology and the frequency reach the pilot page.
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(w("combo_posologia")))), "5");
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(w("combo_freq")))), "3");
    spunta("checkbutton_riduzione_dolore_spasticita");
    pagina(0);
    pagina(1);
    EXPECT_FALSE(gtk_widget_get_sensitive(w("capsule_qt")));
    pagina(2);
    EXPECT_EQ(testo("pp_giorni_ter"), "90");
    // The region combo starts on its first entry, and that entry's name is what the pilot page
    // shows.
    EXPECT_EQ(testo("pp_regione"), "Abruzzo");
    EXPECT_EQ(testo("pp_asp"), "ASP Catania");
    EXPECT_EQ(testo("pp_nome"), "Anna");
    EXPECT_EQ(testo("pp_cognome"), "Verdi");
    EXPECT_EQ(testo("pp_tel"), "051123456");
    EXPECT_EQ(testo("pp_mail"), "anna@studio.it");
    EXPECT_EQ(testo("pp_cod"), "RSSMRA");
    EXPECT_EQ(testo("pp_eta"), "45");
    EXPECT_EQ(testo("pp_sesso"), "M");
    EXPECT_EQ(testo("pp_varieta"), "Bedrocan");
    // 1 g in 10 ml, 28 drops a gram of oil at 0,92 g/ml: 3,882 mg a drop, 15 drops a day.
    EXPECT_EQ(testo("pp_dose_die"), "15,00 gocce = 58,23 mg");
    EXPECT_EQ(testo("pp_somm_num"), "3");
    EXPECT_EQ(testo("pp_modalita"), "Somministra 5 gocce 3 volte al giorno");
    EXPECT_TRUE(attivo("pp_special"));
    EXPECT_EQ(testo("pp_specialista"), "Anestesia");
    // The pilot page's pain box follows the reason ticked on the plan page.
    EXPECT_TRUE(attivo("pp_spasticita"));
    EXPECT_FALSE(attivo("pp_cronico"));
    EXPECT_EQ(stato_piano().Regione, "Abruzzo");

    // Sachets of 0,5 g, one at a time, one and a half times a day.
    copia_campo(s.Global_ff, sizeof s.Global_ff, "Cartine");
    s.ricetta.quantita_cn = "0.5";
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(w("combo_posologia")))), "1");
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(w("combo_freq")))), "1,5");
    // Page 3 takes the place from the doctor's city. Going back to page 2 refills it with the
    // sachet values.
    pagina(3);
    EXPECT_EQ(testo("entry_luogo"), "Bologna");
    pagina(2);
    // The page switch writes the sachet quantity back with a decimal comma.
    EXPECT_EQ(*s.ricetta.quantita_cn, "0,5");
    // 0,5 g × 1 × 1,5 times a day gives 0,75 g a day.
    EXPECT_EQ(testo("pp_dose_die"), "g 0,75");
    EXPECT_EQ(testo("pp_modalita"), "Somministra g 0,50 1,5 volte al giorno");
    // No grams yet: 0, to be seen and corrected.
    s.ricetta.quantita_cn.reset();
    pagina(3);
    pagina(2);
    EXPECT_EQ(testo("pp_dose_die"), "g 0,00");
}

TEST_F(PaginePiano, InizioTerapia) {
    const SessionePrescrizione& s = sessione_prescrizione();
    // The old date is copied into a string, because s refers to live session memory that a wrong
    // update would change.
    const std::string prima = s.DATA_PRIMA_PRESCRIZIONE;
    pagina(2);
    // Six digits read as day, month and year. An impossible day is refused, and the stored date
    // stays as it was.
    gtk_entry_set_text(GTK_ENTRY(w("pp_data_init")), "310226");  // no 31 February
    premi_tasto(w("pp_data_init"), GDK_Return);
    EXPECT_EQ(s.DATA_PRIMA_PRESCRIZIONE, prima);
    gtk_entry_set_text(GTK_ENTRY(w("pp_data_init")), "150326");
    premi_tasto(w("pp_data_init"), GDK_Tab);
    // A valid entry is rewritten as a full date, both in the entry and in the session.
    EXPECT_EQ(testo("pp_data_init"), "15/03/2026");
    EXPECT_STREQ(s.DATA_PRIMA_PRESCRIZIONE, "15/03/2026");
}

TEST_F(PaginePiano, RegioneRicordataDopoIlRiavvio) {
    GtkWidget* c = w("combo_regione");
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(c)), 0);
    // The file appears only when the user changes the region, not when the default is shown.
    EXPECT_FALSE(esiste_file("regione.bin"));  // opening writes nothing
    gtk_combo_box_set_active(GTK_COMBO_BOX(c), 6);
    EXPECT_EQ(leggi_file("regione.bin"), record60("Lazio"));
    riapri();
    // Reopening restores the saved list index, and the file stays unchanged.
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(w("combo_regione"))), 6);
    EXPECT_EQ(leggi_file("regione.bin"), record60("Lazio"));

    // A name typed by hand is saved with its outer spaces trimmed. On reopening, no list entry is
    // active and the trimmed text is shown.
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(w("combo_regione")))), "  Alto Adige ");
    EXPECT_EQ(leggi_file("regione.bin"), record60("Alto Adige"));
    riapri();
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(w("combo_regione"))), -1);
    EXPECT_EQ(combo(w("combo_regione")), "Alto Adige");
    // A file that cannot be rewritten: the choice holds for the run, the old file stays.
    ASSERT_EQ(g_mkdir("regione.tmp", 0700), 0);
    gtk_combo_box_set_active(GTK_COMBO_BOX(w("combo_regione")), 14);
    EXPECT_EQ(leggi_file("regione.bin"), record60("Alto Adige"));
    pagina(2);
    EXPECT_EQ(testo("pp_regione"), "Sicilia");
}

TEST_F(PaginePiano, UnaSceltaCheNonSiSalvaLoDiceUnaVolta) {
    // The region's and the model's file cannot be rewritten (a folder holds
    // the temporary's name): the user hears it once, not at every change,
    // and again after a save that went well.
    struct Caso {
        const char* temporaneo;
        const char* atteso;
    } casi[] = {
        {"regione.tmp", "Impossibile salvare la regione scelta: al prossimo avvio non sarà ricordata."},
        {"mod_pt.tmp", "Impossibile salvare il modello scelto: al prossimo avvio non sarà ricordato."},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.temporaneo);
        const bool regione = std::string(c.temporaneo) == "regione.tmp";
        // The model's combo lives in the selection window, so that window is opened first.
        if (!regione) apri_selezione_modello();
        GtkWidget* scelta = regione ? w("combo_regione") : lookup_widget(Selezione_modello, "comboboxentry1");
        ASSERT_EQ(g_mkdir(c.temporaneo, 0700), 0);
        // Two changes while the save keeps failing must still yield a single message.
        gtk_combo_box_set_active(GTK_COMBO_BOX(scelta), 1);
        gtk_combo_box_set_active(GTK_COMBO_BOX(scelta), 0);
        svuota_eventi();
        EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{c.atteso});
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
        // The folder is removed so the next change saves successfully. That success allows the
        // message to be shown once again after the next failure.
        ASSERT_EQ(g_rmdir(c.temporaneo), 0);
        gtk_combo_box_set_active(GTK_COMBO_BOX(scelta), 1);
        ASSERT_EQ(g_mkdir(c.temporaneo, 0700), 0);
        gtk_combo_box_set_active(GTK_COMBO_BOX(scelta), 0);
        svuota_eventi();
        EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{c.atteso});
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
        ASSERT_EQ(g_rmdir(c.temporaneo), 0);
    }
}

TEST_F(PaginePiano, ModelloScelto) {
    // Showing the selection window sets MODELLO_PT_OPEN and writes no file. A second call raises
    // the existing window instead of building another.
    apri_selezione_modello();
    ASSERT_NE(Selezione_modello, nullptr);
    GtkWidget* scelta = lookup_widget(Selezione_modello, "comboboxentry1");
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Selezione_modello)), "Selezione");
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(scelta)), 0);
    EXPECT_FALSE(esiste_file("mod_pt.bin"));  // showing the current model writes nothing
    EXPECT_EQ(stato_piano().MODELLO_PT_OPEN, 1);
    GtkWidget* prima = Selezione_modello;
    apri_selezione_modello();  // a second opening raises the same window
    EXPECT_EQ(Selezione_modello, prima);

    gtk_combo_box_set_active(GTK_COMBO_BOX(scelta), 1);
    EXPECT_STREQ(stato_piano().modello, "pt_orvenza.png");
    EXPECT_EQ(leggi_file("mod_pt.bin"), record60("pt_orvenza.png"));
    // The exit button destroys the window and clears both the pointer and the open flag.
    g_signal_emit_by_name(lookup_widget(Selezione_modello, "uscita_modello"), "clicked");
    svuota_eventi();
    EXPECT_EQ(Selezione_modello, nullptr);
    EXPECT_EQ(stato_piano().MODELLO_PT_OPEN, 0);

    // A new run reads the file.
    stato_piano_scrivibile() = StatoPiano{};
    apri_selezione_modello();
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(lookup_widget(Selezione_modello, "comboboxentry1"))), 1);
    EXPECT_TRUE(stato_piano().Modello_pt_letto);
    gtk_widget_destroy(Selezione_modello);
    svuota_eventi();

    // A label typed in any case chooses its model.
    stato_piano_scrivibile() = StatoPiano{};
    // The file holds a label in capitals, and carica_modello_pt still maps it to the model's image
    // name.
    scrivi_file("mod_pt.bin", record60("PIANO TERAPEUTICO ORVENZA"));
    carica_modello_pt();
    EXPECT_STREQ(stato_piano().modello, "pt_orvenza.png");
}

class PulsantePiano : public PaginePiano {
protected:
    // Temporary documents are redirected under the test folder, and a fake viewer in ../reader
    // records each launch with its arguments.
    void SetUp() override {
        PaginePiano::SetUp();
        imposta_basi_temporanee((cartella + "/cache").c_str(), (cartella + "/tmp").c_str());
        temp = cartella + "/cache/Velarion/Temp";
        installa_visualizzatore_finto("../reader");
    }
    void TearDown() override {
        // Viewers are closed and given time to end before the temporary bases are restored and the
        // composer is torn down.
        chiudi_visualizzatori("../reader");
        attendi(100);
        imposta_basi_temporanee(nullptr, nullptr);
        PaginePiano::TearDown();
    }
    // A missing temporary folder yields an empty list, the same as an empty folder.
    std::vector<std::string> file_temporanei() {
        std::vector<std::string> nomi;
        if (GDir* d = g_dir_open(temp.c_str(), 0, nullptr)) {
            while (const char* n = g_dir_read_name(d)) nomi.push_back(n);
            g_dir_close(d);
        }
        return nomi;
    }
    std::string temp;
};

TEST_F(PulsantePiano, IlPianoDelPazienteScelto) {
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    g_signal_emit_by_name(w("stampa_piano_t"), "clicked");
    svuota_eventi();
    // The plan button refuses to build anything until a prescription has been saved.
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Inserisci prima una prescrizione"});
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);

    s.Salva_prescrizione = 1;
    // Sachets of FM2, 0,5 g each, 30 of them: the plan's therapy gives the
    // grams per sachet and in all, as the prescription does.
    s.ricetta.forma_farmaceutica = "Cartine";
    s.ricetta.posologia_quantita = "1";
    s.ricetta.posologia_frequenza = "2";
    s.ricetta.nome_can = "FM2";
    s.ricetta.quantita_cn = "0,5";
    s.Ricetta_sostanze_count = 0;
    copia_campo(s.Global_qt_crt, sizeof s.Global_qt_crt, "30");
    copia_campo(s.Global_ff, sizeof s.Global_ff, "Cartine");
    copia_campo(s.Global_tipo, sizeof s.Global_tipo, "FM2");
    gtk_combo_box_set_active(GTK_COMBO_BOX(w("combo_regione")), 14);
    spunta("checkbutton_gravidanza", false);
    g_signal_emit_by_name(w("stampa_piano_t"), "clicked");
    svuota_eventi();
    EXPECT_TRUE(messaggi_aperti().empty());
    // Exactly one viewer launch is expected, and its second argument is the PDF's path.
    const auto avvii = avvii_visualizzatore("../reader", 1);
    ASSERT_EQ(avvii.size(), 1u);
    const std::string pdf = avvii[0].at(1);
    std::string parole;
    // Words are joined with spaces, so expected texts of several words can be found across word
    // boundaries.
    for (const ParolaPdf& p : parole_pdf(pdf)) parole += p.testo + " ";
    // The total comes from 30 sachets × 0,5 g = 15 g.
    for (const char* atteso : {"Sicilia", "Centro Dolore", "AUSL Bologna", "Dott. Anna Verdi", "RSSMRA", "45", "ASP Catania",
                               "g 0,5 per cartina", "in tutto g 15"})
        EXPECT_NE(parole.find(atteso), std::string::npos) << atteso << " in " << parole;
    EXPECT_EQ(std::count(parole.begin(), parole.end(), 'x'), 6);  // five statements and the chronic pain

    // The viewer closed, its document goes.
    chiudi_visualizzatori("../reader");
    // The viewer's document is removed asynchronously, so the folder is polled up to 300 times
    // with a short wait each time.
    for (int i = 0; i < 300 && !file_temporanei().empty(); ++i) attendi(10);
    EXPECT_EQ(file_temporanei(), std::vector<std::string>{});
    // Without its template the document says so and leaves nothing.
    stato_piano_scrivibile().Modello_pt_letto = true;
    copia_campo(stato_piano_scrivibile().modello, 60, "pt_orvenza.png");
    // A regional model and another region: refused, naming both.
    g_signal_emit_by_name(w("stampa_piano_t"), "clicked");
    svuota_eventi();
    const std::vector<std::string> messaggi = messaggi_aperti();
    ASSERT_EQ(messaggi.size(), 1u);
    // The refusal names the model's region and the region chosen, and no temporary file is left
    // behind.
    EXPECT_NE(messaggi[0].find("regione Orvenza, ma la regione indicata è \"Sicilia\""), std::string::npos) << messaggi[0];
    EXPECT_EQ(file_temporanei(), std::vector<std::string>{});
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    svuota_eventi();
    // Lowercase with a trailing space still matches the model's region, so this time the check
    // passes and the template is looked for.
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(w("combo_regione")))), "orvenza ");
    // An empty ../png takes the place of the template folder, so loading the model's image fails.
    ASSERT_EQ(g_remove("../png"), 0);
    ASSERT_EQ(g_mkdir("../png", 0755), 0);
    g_signal_emit_by_name(w("stampa_piano_t"), "clicked");
    svuota_eventi();
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{
                                     "Errore caricamento modello piano terapeutico ../png/pt_orvenza.png: file not found"});
    EXPECT_EQ(file_temporanei(), std::vector<std::string>{});
}

TEST_F(PulsantePiano, SenzaVisualizzatoreNessunFile) {
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    s.Salva_prescrizione = 1;
    // Without the viewer executable the button stops with a message and leaves no document in the
    // temporary folder.
    ASSERT_EQ(g_remove("../reader/viewer"), 0);
    g_signal_emit_by_name(w("stampa_piano_t"), "clicked");
    svuota_eventi();
    EXPECT_EQ(messaggi_aperti(),
              std::vector<std::string>{"Il visualizzatore PDF non è presente nella cartella reader dell'installazione"});
    EXPECT_EQ(file_temporanei(), std::vector<std::string>{});
}

}  // namespace
