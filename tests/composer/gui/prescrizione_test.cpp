// The composer window: opening state and dates, the default doctor's section,
// the patient list with its selection, search and reload, and the close reset
// from every exit, driven on the real window.
#include <gdk/gdkkeysyms.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "app/core/date.h"
#include "shell/deskbase.h"
#include "app/liste.h"
#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "composer/prescrizione.h"
#include "registry/pazienti.h"
#include "support/gui/prova_gui.h"

namespace {

// Fixed-width records as the program writes them with protection off.
std::string record(const std::vector<std::string>& campi) {
    std::string byte;
    for (const std::string& c : campi) {
        // Cutting to 59 bytes before padding to 60 leaves every field exactly 60 bytes with at
        // least one trailing NUL; a 70-byte name keeps only its first 59 bytes.
        std::string campo = c.substr(0, 59);
        campo.resize(60, '\0');
        byte += campo;
    }
    return byte;
}

// Ten fields, so one patient is 600 bytes; the seventh is the code, then age, sex and district,
// which is the order the selection test reads back into the session.
std::string record_paziente(const std::string& nome, const std::string& codice, const std::string& eta = "40",
                     const std::string& sesso = "M", const std::string& asp = "ASP Palermo") {
    return record({nome, "Via Roma 1", "Palermo", "PA", "90100", "091123456", codice, eta, sesso, asp});
}

// Twelve fields make one doctor 720 bytes; the mail, centre and district are built from the names
// so the first and second records differ, and the last field is the specialty that Special_start
// receives.
std::string medico(const std::string& nome, const std::string& cognome) {
    return record({nome, cognome, "Via Libertà 2", "Palermo", "PA", "90100", "091555", "ENP1", nome + "@studio.it",
                   "Centro " + cognome, "ASP 6 " + cognome, "Anestesia"});
}

}  // namespace

// The fixture drives the real composer window: widgets are found by name inside Prescrizione, and
// each action drains pending events so the handlers' effects are visible to the next assertion.
class Composer : public ProvaGui {
protected:
    // Closing a window still open and then forcing the open flags to 0 and clearing the fixed day
    // stops one test's session state from reaching the next test.
    void TearDown() override {
        SessionePrescrizione& s = sessione_prescrizione_scrivibile();
        if (Prescrizione) chiudi_prescrizione();
        s.PRESCRIZIONE_OPEN = 0;
        s.ARCHIVIO_IS_OPEN = 0;
        fissa_oggi(std::nullopt);
        ProvaGui::TearDown();
    }
    void apri() {
        prescrizione();
        // Events are drained before the null check, so the assertions see the window after its
        // start-up handlers have run.
        svuota_eventi();
        ASSERT_NE(Prescrizione, nullptr);
    }
    GtkWidget* w(const char* nome) { return lookup_widget(Prescrizione, nome); }
    std::string testo(const char* nome) { return gtk_entry_get_text(GTK_ENTRY(w(nome))); }
    // Reads the text of the combo's child entry, so it only fits combos that have an entry child.
    std::string combo(const char* nome) { return gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(w(nome))))); }
    void clic(const char* nome) {
        g_signal_emit_by_name(w(nome), "clicked");
        svuota_eventi();
    }
    // Moving the cursor to row riga selects it as a click would; the drain lets the selection
    // handler fill the patient entries and the session.
    void seleziona(int riga) {
        GtkTreePath* percorso = gtk_tree_path_new_from_indices(riga, -1);
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(treeview3), percorso, nullptr, FALSE);
        gtk_tree_path_free(percorso);
        svuota_eventi();
    }
    // The text is set first and the key pressed afterwards; the search test shows that Return,
    // keypad Enter and Tab run the search and Escape does not.
    void cerca(const std::string& cercato, guint tasto = GDK_Return) {
        gtk_entry_set_text(GTK_ENTRY(w("entry_pres_search")), cercato.c_str());
        premi_tasto(w("entry_pres_search"), tasto);
    }
    std::array<std::string, 4> dati_paziente() {
        return {testo("entry_cod"), testo("entry_eta"), testo("entry_sex"), testo("entry_asp")};
    }
};

TEST_F(Composer, FinestraPagineEStatoDiApertura) {
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // What a previous prescription left behind is replaced by the opening state.
    s.ricetta.forma_farmaceutica = "Cartine";
    s.ricetta.via_somministrazione = "Inalatoria tramite specifico inalatore";
    s.forma_selezionata = Forma::cartine;
    s.Via_Orale = 0;
    s.Via_Inalatoria = 1;
    s.Salva_prescrizione = 1;
    s.Indice_elemento = 7;
    apri();
    EXPECT_EQ(s.PRESCRIZIONE_OPEN, 1);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Prescrizione)), "Prescrizione");
    EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(Prescrizione)));
    gint larghezza = 0, altezza = 0;
    gtk_widget_get_size_request(Prescrizione, &larghezza, &altezza);
    // The window asks for exactly 1101 by 721 and cannot be resized.
    EXPECT_EQ(larghezza, 1101);
    EXPECT_EQ(altezza, 721);

    GtkNotebook* pagine = GTK_NOTEBOOK(w("notebook4"));
    const char* const schede[] = {"Piano Terapeutico", "Prescrizione", "Progetto Pilota Pg1", "Progetto Pilota Pg2"};
    ASSERT_EQ(gtk_notebook_get_n_pages(pagine), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(gtk_notebook_get_tab_label_text(pagine, gtk_notebook_get_nth_page(pagine, i)), schede[i]);
    EXPECT_EQ(gtk_notebook_get_current_page(pagine), 0);

    EXPECT_EQ(s.ricetta.forma_farmaceutica, std::optional<std::string>("Estratto oleoso"));
    EXPECT_EQ(s.ricetta.via_somministrazione, std::optional<std::string>("orale"));
    EXPECT_STREQ(s.Global_ff, "Estratto oleoso");
    // The order is cartine, olio, capsule, apribili, orale, inalatoria: after opening only the oil
    // flag and the oral route are set.
    EXPECT_EQ((std::array<int, 6>{s.Sel_Cartine(), s.Sel_Olio(), s.Sel_Capsule(), s.Sel_Apribili(), s.Via_Orale, s.Via_Inalatoria}),
              (std::array<int, 6>{0, 1, 0, 0, 1, 0}));
    for (const char* acceso : {"check_olio", "check_orale", "prosecuzione"})
        EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w(acceso)))) << acceso;
    for (const char* spento : {"check_cartine", "check_capsule", "check_apribili", "check_inalatoria", "prima_prescrizione"})
        EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w(spento)))) << spento;
    // With the oil form the count entry is insensitive, yet it already holds the default 30.
    EXPECT_FALSE(gtk_widget_get_sensitive(w("capsule_qt")));
    EXPECT_EQ(testo("capsule_qt"), "30");
    EXPECT_EQ(s.Salva_prescrizione, 0);
    EXPECT_EQ(s.Indice_elemento, 0);
    EXPECT_EQ(combo("combo_posologia"), "1");
    EXPECT_EQ(combo("combo_freq"), "1");
    EXPECT_EQ(combo("combo_metodi"), "Sifap");
    EXPECT_EQ(combo("combo_regione"), "Abruzzo");
    // No typing limit: a quantity too long is refused with its reason, never cut.
    EXPECT_EQ(gtk_entry_get_max_length(GTK_ENTRY(w("quantita_sostanze"))), 0);
    // The substance search stops at 60 characters, while the quantity entry has no limit.
    EXPECT_EQ(gtk_entry_get_max_length(GTK_ENTRY(w("cerca_sostanze"))), 60);
    EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(w("Entry_centro"))));
    EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(w("scadenza_pt"))));
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(w("label_anteprima"))), "Anteprima");
    EXPECT_STREQ(gtk_tree_view_column_get_title(gtk_tree_view_get_column(GTK_TREE_VIEW(treeview3), 1)), "Pazienti");
    EXPECT_STREQ(gtk_tree_view_column_get_title(gtk_tree_view_get_column(GTK_TREE_VIEW(w("treeview4")), 1)), "Sostanze");
    // the handles every page uses
    EXPECT_EQ(combo_posologia, w("combo_posologia"));
    EXPECT_EQ(combo_freq, w("combo_freq"));
    EXPECT_EQ(combo_metodi, w("combo_metodi"));
    EXPECT_EQ(entry_data_sys2, w("entry_data_sys2"));
    EXPECT_EQ(entry_data_prescrizione, w("entry_data_prescrizione"));
    // Opening leaves the focus in the patient search, so typing starts a search at once.
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(Prescrizione)), w("entry_pres_search"));
}

TEST_F(Composer, DateDiAperturaEScadenzaPredefinita) {
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // The entry dates have a zero-padded day and month and a two-digit year; the expiry is one
    // month later without padding, and it moves to the month's last day when that month is too
    // short, e.g. 31/01/2025 gives 28/2/25.
    struct Caso { Data oggi; const char* data; const char* scadenza; };
    const Caso casi[] = {
        {{15, 12, 2025}, "15/12/25", "15/1/26"},
        {{15, 11, 2025}, "15/11/25", "15/12/25"},
        {{5, 3, 2025}, "05/03/25", "5/4/25"},
        {{31, 1, 2025}, "31/01/25", "28/2/25"},  // a day February does not have: its last day
        {{31, 3, 2024}, "31/03/24", "30/4/24"},
    };
    for (const Caso& c : casi) {
        fissa_oggi(c.oggi);
        // Setting 5 before each opening shows that opening always puts the plan length back to 1.
        s.Durata_Piano_T = 5;
        apri();
        for (const char* entry : {"entry_data_sys", "entry_data_sys2", "entry_data_prescrizione", "pp_data_init"})
            EXPECT_EQ(testo(entry), c.data) << entry;
        EXPECT_EQ(testo("entry_scadenza"), c.scadenza) << c.data;
        EXPECT_STREQ(s.DATA_PRIMA_PRESCRIZIONE, c.data);
        EXPECT_EQ(s.Durata_Piano_T, 1) << c.data;
        // Closing from the plan page lets the next case open a fresh window with the next fixed
        // day.
        clic("exit_piano_t");
    }
}

TEST_F(Composer, LauncherEMenuApronoUnComposerSolo) {
    apri_deskbase_principale();
    GtkTreePath* percorso = gtk_tree_path_new_from_indices(0, -1);
    // Activating the first icon of the launcher opens the composer; the menu item is then tried
    // while it is still open.
    gtk_icon_view_item_activated(GTK_ICON_VIEW(lookup_widget(deskbase, "iconview1")), percorso);
    gtk_tree_path_free(percorso);
    svuota_eventi();
    ASSERT_NE(Prescrizione, nullptr);
    GtkWidget* primo = Prescrizione;
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "nuova_prescrizione_menu")));
    svuota_eventi();
    // The second request only shows a message, and the window pointer stays the one from the first
    // opening.
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Prescrizione è iconizzato"});
    EXPECT_EQ(finestre_aperte("Prescrizione").size(), 1u);
    EXPECT_EQ(Prescrizione, primo);
    prescrizione();  // called directly it says the same
    svuota_eventi();
    // Each refused request adds its own message: two are open now.
    EXPECT_EQ(messaggi_aperti().size(), 2u);
    EXPECT_EQ(finestre_aperte("Prescrizione").size(), 1u);
}

TEST_F(Composer, SezioneMedicoDalPrimoRecordDelPredefinito) {
    MedicoPredefinito& predefinito = medico_predefinito_scrivibile();
    struct Caso {
        const char* nome;
        std::string file;  // empty: no "default.bin"
        std::array<std::string, 5> entry;  // Med_Pres, centro, azienda, tel, mail
        std::string nome_start;
    };
    // Two 720-byte records; only the first one fills the doctor section.
    const std::string due = medico("Anna", "Verdi") + medico("Luca", "Neri");
    const Caso casi[] = {
        {"due record", due, {"Anna Verdi", "Centro Verdi", "ASP 6 Verdi", "091555", "Anna@studio.it"}, "Anna"},
        {"senza file", "", {"", "", "", "", ""}, ""},
        {"record corto", medico("Anna", "Verdi").substr(0, 500), {"", "", "", "", ""}, ""},
    };
    for (const Caso& c : casi) {
        // The file left by the previous case is removed, so the case without a file really has
        // none.
        unlink("default.bin");
        if (!c.file.empty()) scrivi_file("default.bin", c.file);
        g_free(predefinito.Nome_start);
        // A known old name proves that opening replaces Nome_start in every case, even when no
        // doctor is read.
        predefinito.Nome_start = g_strdup("Vecchio");
        apri();
        const std::array<std::string, 5> visti = {testo("entry_Med_Pres"), testo("Entry_centro"),
                                                  testo("entry_Azienda_San"), testo("entry_tel"), testo("entry_mail")};
        EXPECT_EQ(visti, c.entry) << c.nome;
        ASSERT_NE(predefinito.Nome_start, nullptr);
        EXPECT_EQ(std::string(predefinito.Nome_start), c.nome_start) << c.nome;
        // The specialty comes only from a whole record: an empty or shorter-than-720-byte file
        // leaves Special_start empty.
        EXPECT_STREQ(predefinito.Special_start, c.file.empty() || c.file.size() < 720 ? "" : "Anestesia") << c.nome;
        clic("exit_prescrizione");
    }
}

TEST_F(Composer, ListaPazientiSceltaERigaAttivata) {
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // Five records: the one with an empty name and the one with a tab in the name are not listed,
    // so the three rows map to records 1, 3 and 4.
    scrivi_file("pazienti.bin", record_paziente("", "VUOTO") + record_paziente("NICCOLÒ BIANCHI", "NB01", "52", "M", "ASP Catania") +
                                    record_paziente("ROSSI\tMARIO", "CTRL") + record_paziente("ROSSI MARIO", "RM02", "61", "M", "ASP Enna") +
                                    record_paziente("VERDI ANNA", "VA03", "35", "F", "ASP Trapani"));
    apri();
    EXPECT_EQ(righe_della_vista(treeview3), (std::vector<std::string>{"NICCOLÒ BIANCHI", "ROSSI MARIO", "VERDI ANNA"}));
    // The first row is selected at once: the record behind it is the second of the file.
    EXPECT_EQ(dati_paziente(), (std::array<std::string, 4>{"NB01", "52", "M", "ASP Catania"}));
    // Item_lista is the zero-based position of the record in the file, not the row: row 0 is
    // record 1 because record 0 is skipped.
    EXPECT_EQ(Item_lista, 1);
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(Prescrizione)), w("entry_pres_search"));
    EXPECT_EQ(s.Nome_paziente, "NICCOLÒ BIANCHI");
    EXPECT_EQ(s.Codice_paziente, "NB01");
    EXPECT_STREQ(s.piano.codice_paziente, "NB01");

    seleziona(2);
    // Row 2 is record 4, since the two skipped records shift the indices.
    EXPECT_EQ(Item_lista, 4);
    EXPECT_EQ(dati_paziente(), (std::array<std::string, 4>{"VA03", "35", "F", "ASP Trapani"}));
    EXPECT_EQ((std::array<std::string, 8>{s.Nome_paziente, s.Indirizzo_paziente, s.Citta_paziente, s.Telefono_paziente,
                                          s.Codice_paziente, s.Eta_paziente, s.Sesso_paziente, s.Residenza_asp}),
              (std::array<std::string, 8>{"VERDI ANNA", "Via Roma 1", "Palermo", "091123456", "VA03", "35", "F",
                                          "ASP Trapani"}));
    EXPECT_STREQ(s.piano.codice_paziente, "VA03");
    EXPECT_STREQ(s.piano.eta_paziente, "35");
    EXPECT_STREQ(s.piano.sesso_paziente, "F");
    EXPECT_STREQ(s.piano.asp_paziente, "ASP Trapani");
    EXPECT_STREQ(s.Asp_Residenza, "ASP Trapani");

    // A reopened prescription keeps its plan code; age, sex and district follow the patient.
    s.ARCHIVIO_IS_OPEN = 1;
    // Row 1 is record 3, ROSSI MARIO: with the archive open the plan keeps VA03 while age and
    // district take 61 and ASP Enna.
    seleziona(1);
    EXPECT_STREQ(s.piano.codice_paziente, "VA03");
    EXPECT_STREQ(s.piano.eta_paziente, "61");
    EXPECT_STREQ(s.piano.asp_paziente, "ASP Enna");
    EXPECT_EQ(s.Codice_paziente, "RM02");

    // The file shrank under the list: a row past its end changes nothing.
    scrivi_file("pazienti.bin", record_paziente("", "VUOTO") + record_paziente("NICCOLÒ BIANCHI", "NB01"));
    // Row 2 still points at record 4, past the two records now in the file, so the entries and the
    // session keep RM02's data.
    seleziona(2);
    EXPECT_EQ(dati_paziente(), (std::array<std::string, 4>{"RM02", "61", "M", "ASP Enna"}));
    EXPECT_EQ(s.Codice_paziente, "RM02");

    GtkTreePath* percorso = gtk_tree_path_new_from_indices(0, -1);
    // Activating a row moves the notebook to page 1, the prescription page.
    gtk_tree_view_row_activated(GTK_TREE_VIEW(treeview3), percorso, gtk_tree_view_get_column(GTK_TREE_VIEW(treeview3), 1));
    gtk_tree_path_free(percorso);
    svuota_eventi();
    EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(w("notebook4"))), 1);
}

TEST_F(Composer, SenzaPazientiLaListaRestaVuota) {
    apri();
    // Without pazienti.bin the list is empty and the patient entries stay blank; the reload on
    // button8 does not change that.
    EXPECT_TRUE(righe_della_vista(treeview3).empty());
    EXPECT_EQ(dati_paziente(), (std::array<std::string, 4>{"", "", "", ""}));
    clic("button8");
    EXPECT_TRUE(righe_della_vista(treeview3).empty());
}

TEST_F(Composer, RicercaERicaricaDeiPazienti) {
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    scrivi_file("pazienti.bin", record_paziente("BIANCHI LUCA", "BL01") + record_paziente("ROSSI MARIO", "RM02") +
                                    record_paziente("ROSSINI ADA", "RA03") + record_paziente("VERDI ANNA", "VA04"));
    apri();
    // Each case gives the text, the key, the rows expected, the text left in the entry and
    // Ricerca_Paziente; the match ignores case, so "ross" finds both ROSSI MARIO and ROSSINI ADA,
    // and a hit empties the entry.
    struct Caso { const char* cercato; guint tasto; std::vector<std::string> righe; const char* resta; int ricerca; };
    const Caso casi[] = {
        {"ross", GDK_Return, {"ROSSI MARIO", "ROSSINI ADA"}, "", 1},
        {"verdi", GDK_KP_Enter, {"VERDI ANNA"}, "", 1},
        {"BIAN", GDK_Tab, {"BIANCHI LUCA"}, "", 1},
        {"zzz", GDK_Return, {}, "zzz", 0},             // nothing matches: the text stays
        {"ross", GDK_Escape, {"BIANCHI LUCA", "ROSSI MARIO", "ROSSINI ADA", "VERDI ANNA"}, "ross", 0},  // other keys do not search
    };
    for (const Caso& c : casi) {
        // button8 reloads the whole list before each case, so every search starts from all four
        // rows.
        clic("button8");
        // Setting 3 shows that a search with no match puts Indice_elemento back to 0.
        s.Indice_elemento = 3;
        cerca(c.cercato, c.tasto);
        EXPECT_EQ(righe_della_vista(treeview3), c.righe) << c.cercato;
        EXPECT_EQ(testo("entry_pres_search"), c.resta) << c.cercato;
        EXPECT_EQ(Ricerca_Paziente, c.ricerca) << c.cercato;
        if (c.righe.empty()) {
            EXPECT_EQ(s.Indice_elemento, 0);
        }
    }
    // A row of a search result shows its own record.
    clic("button8");
    // The only match is the third record, so Item_lista is 2 even though it is row 0 of the
    // result.
    cerca("rossini");
    EXPECT_EQ(testo("entry_cod"), "RA03");
    EXPECT_EQ(Item_lista, 2);

    // Reloading with the archive flag set and text left in the search entry clears both, resets
    // the search flag and the index, and selects the first record, BL01.
    s.ARCHIVIO_IS_OPEN = 1;
    gtk_entry_set_text(GTK_ENTRY(w("entry_pres_search")), "resto");
    clic("button8");
    EXPECT_EQ(righe_della_vista(treeview3).size(), 4u);
    EXPECT_EQ(testo("entry_pres_search"), "");
    EXPECT_EQ(Ricerca_Paziente, 0);
    EXPECT_EQ(s.ARCHIVIO_IS_OPEN, 0);
    EXPECT_EQ(s.Indice_elemento, 0);
    EXPECT_EQ(testo("entry_cod"), "BL01");
}

TEST_F(Composer, OgniUscitaAzzeraLaPrescrizioneELaComposizione) {
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // A GDK_DELETE event on the window's GdkWindow stands for closing from the window frame; the
    // event holds its own reference, which gdk_event_free releases.
    auto chiudi_da_cornice = [] {
        GdkEvent* evento = gdk_event_new(GDK_DELETE);
        evento->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(Prescrizione)));
        gtk_main_do_event(evento);
        gdk_event_free(evento);
    };
    struct Uscita { const char* nome; int pagina; };
    // Each exit button is clicked while its own page is shown; a null name means the frame close,
    // made from page 1.
    const Uscita uscite[] = {{"exit_piano_t", 0}, {"exit_prescrizione", 1}, {"pp1_exit", 2}, {"pp2_exit", 3}, {nullptr, 1}};
    for (const Uscita& u : uscite) {
        const char* nome = u.nome ? u.nome : "cornice";
        apri();
        gtk_notebook_set_current_page(GTK_NOTEBOOK(w("notebook4")), u.pagina);
        svuota_eventi();
        // Every field gets a stale value so the checks below can tell which ones a close clears
        // and which it keeps.
        s.ricetta.nome_can = "FM2";
        s.ricetta.quantita_cn = "1";
        s.ricetta.quantita_crt = "10";
        s.ricetta.eccipiente = "Olio di oliva";
        s.ricetta.quantita_eccipiente = "15";
        s.ricetta.metodo = "Sifap";
        s.ricetta.scadenza_mesi = "Uno";
        s.ricetta.data_prescrizione = "05/03/25";
        s.ricetta.forma_farmaceutica = "Capsule decarbossilate";
        s.Ricetta_sostanze_count = 1;
        std::strcpy(s.Ricetta_sostanze_nome[0], "FM2");
        std::strcpy(s.Ricetta_sostanze_nomi, "FM2");
        std::strcpy(s.Sostanza_selezionata_ricetta, "FM2");
        std::strcpy(s.Global_tipo, "FM2");
        std::strcpy(s.Global_ecp, "Olio di oliva");
        s.Global_qt_cps = 60;
        s.Cerca_in_ricetta = 1;
        s.ARCHIVIO_IS_OPEN = 1;
        s.Codice_paziente = "NB01";
        if (u.nome)
            clic(u.nome);
        else
            chiudi_da_cornice();
        svuota_eventi();
        EXPECT_EQ(Prescrizione, nullptr) << nome;
        EXPECT_TRUE(finestre_aperte("Prescrizione").empty()) << nome;
        EXPECT_EQ((std::array<int, 3>{s.PRESCRIZIONE_OPEN, s.Cerca_in_ricetta, s.ARCHIVIO_IS_OPEN}), (std::array<int, 3>{0, 0, 0})) << nome;
        for (const auto* campo : {&s.ricetta.nome_can, &s.ricetta.quantita_cn, &s.ricetta.quantita_crt, &s.ricetta.quantita_eccipiente,
                                  &s.ricetta.posologia_quantita, &s.ricetta.posologia_frequenza, &s.ricetta.metodo,
                                  &s.ricetta.scadenza_mesi, &s.ricetta.data_prescrizione})
            EXPECT_FALSE(campo->has_value()) << nome;
        // The excipient went with its prescription.
        EXPECT_FALSE(s.ricetta.eccipiente.has_value()) << nome;
        // The close keeps the form, the capsule count of 60 and the patient code, and clears
        // everything else set above; only the next opening sets the form back to the oil.
        EXPECT_EQ(s.ricetta.forma_farmaceutica, std::optional<std::string>("Capsule decarbossilate")) << nome;
        EXPECT_EQ(s.Ricetta_sostanze_count, 0);
        EXPECT_STREQ(s.Ricetta_sostanze_nome[0], "");
        EXPECT_STREQ(s.Ricetta_sostanze_nomi, "");
        EXPECT_STREQ(s.Sostanza_selezionata_ricetta, "");
        // nothing of the composition is left for a later document
        EXPECT_STREQ(s.Global_tipo, "") << nome;
        EXPECT_STREQ(s.Global_ecp, "");
        EXPECT_EQ(s.Global_qt_cps, 60);
        EXPECT_EQ(s.Codice_paziente, "NB01");
    }
    // The next composer starts on the oil again, with no excipient.
    apri();
    // Opening after a close resets the form and the route again, whichever exit was used.
    EXPECT_EQ(s.ricetta.forma_farmaceutica, std::optional<std::string>("Estratto oleoso"));
    EXPECT_EQ(s.ricetta.via_somministrazione, std::optional<std::string>("orale"));
    EXPECT_FALSE(s.ricetta.eccipiente.has_value());
    EXPECT_EQ(s.Ricetta_sostanze_count, 0);
}
