// The register browser and the format upgrade window, driven as the user
// does, checked on the widgets, the shared state and the bytes of "registro.bin".
#include <gdk/gdkkeysyms.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "shell/deskbase.h"
#include "app/liste.h"
#include "app/supporto.h"
#include "composer/core/prescrizione.h"
#include "protect/core/vlr_crypto.h"
#include "register/archivio.h"
#include "register/core/registro.h"
#include "archive/core/archivi.h"
#include "composer/prescrizione.h"
#include "register/conferma_salva_pres.h"
#include "support/gui/prova_gui.h"

namespace {

// The thirteen detail entries, in the order of the Campi indices and of the record fields filled
// by record_di, so that index i names the same field everywhere. For example, 3 is the substances,
// 10 the start date and 12 the first prescription date.
const char* const voci_dettaglio[13] = {
    "entry_nome",       "entry_asp",         "entry_indi",     "entry_tipo",       "entry_quantita",
    "entry_eccipiente", "entry_forma_farm",  "entry_method",   "entry_somministra", "entry_via",
    "entry_dat_inizio", "entry_dat_fine",    "entry_prima_prescrizione"};

using Campi = std::array<std::string, 13>;

// Builds thirteen distinct fields from the patient name. The last field varies with the name
// length: "BIANCHI ANNA Cod. B1" has 20 bytes, 20 % 9 + 1 = 3, so it gives "01/03/26". substr(0,
// 3) on a shorter name takes the whole name.
Campi prescrizione_di(const std::string& paziente, const std::string& posologia = "2 capsule 3 volte al giorno") {
    // The default posology starts with the dose and has the frequency as its third word. The
    // selection test expects these to come out as "2" and "3" in the session.
    return {paziente, "ASP " + paziente.substr(0, 3), "Via " + paziente, "Bedrocan g 10 + Bediol g 5", "15",
            "Nessuno - Unita posologiche 30", "Capsule decarbossilate", "Nessuno", posologia, "orale",
            "14/12/26", "3", "01/0" + std::to_string(paziente.size() % 9 + 1) + "/26"};
}

// Turns Campi into a register record. The limits fit records of 1020 bytes, that is twelve fields
// of 60 bytes plus one of 300. This assumes the record fields are at least that large.
archivia record_di(const Campi& c) {
    archivia r;
    // strncpy adds no terminator when the source reaches the limit, so zeroing first keeps every
    // field NUL-terminated and its unused tail zero.
    std::memset(&r, 0, sizeof r);
    char* campi[13] = {r.nome_paziente, r.asp_residenza_paziente, r.indirizzo_paziente, r.nome_cannabis_paziente,
                       r.quantita_cannabis_paziente, r.eccipiente, r.forma_farmaceutica_paziente, r.metodo_paziente,
                       r.posologia_paziente, r.via_somministrazione, r.data_pres_paziente, r.fine_pres_paziente,
                       r.data_prima_prescrizione};
    // Field 3, the substances, may take up to 299 bytes. Every other field is cut to 59, so a byte
    // is left for the NUL.
    for (int i = 0; i < 13; ++i) std::strncpy(campi[i], c[i].c_str(), i == 3 ? 299 : 59);
    return r;
}

// Writes the whole register at once through registro_riscrivi. If that fails, ASSERT_TRUE ends
// only this helper, not the calling test.
void scrivi_registro(const std::vector<Campi>& prescrizioni) {
    std::vector<archivia> r;
    for (const Campi& c : prescrizioni) r.push_back(record_di(c));
    ASSERT_TRUE(registro_riscrivi(FILE_REGISTRO, r));
}

// A legacy register (780-byte records, every field 60 bytes) of these prescriptions.
std::string legacy_di(const std::vector<Campi>& prescrizioni) {
    // Each record is 13 × 60 = 780 bytes. Three prescriptions give 2340 bytes, which the upgrade
    // later turns into 3 × 1020 = 3060.
    std::string b;
    for (const Campi& c : prescrizioni) {
        std::string r(780, '\0');
        // Each field starts at i * 60 and takes at most 59 bytes, so the zero fill leaves its last
        // byte as a terminator. This applies to the substances too.
        for (int i = 0; i < 13; ++i) std::memcpy(&r[i * 60], c[i].data(), std::min<std::size_t>(c[i].size(), 59));
        b += r;
    }
    return b;
}

// Patient names in file order, read straight from the bytes of 1020-byte records.
std::vector<std::string> pazienti_nel_file() {
    // Steps over whole 1020-byte records only, so a trailing partial record is ignored. For
    // example, 2040 bytes give two names. The patient name is the field at offset 0, read up to
    // its NUL or 59 bytes.
    const std::string b = leggi_file(FILE_REGISTRO);
    std::vector<std::string> n;
    for (std::size_t p = 0; p + 1020 <= b.size(); p += 1020) n.emplace_back(b.c_str() + p, strnlen(b.c_str() + p, 59));
    return n;
}

}  // namespace

// Every test starts with the open flag cleared and the browser state reset. TearDown destroys the
// browser and any leftover upgrade or message windows, so no window outlives its test.
class Archivio : public ProvaGui {
protected:
    void SetUp() override {
        ProvaGui::SetUp();
        // The browser refuses a second opening while this flag is set, only showing a message. A
        // value left over from another test would stop apri from creating the window.
        REGISTRO_OPEN = 0;
        azzera_stato_archivio();
    }
    void TearDown() override {
        if (stato_archivio().archivio) gtk_widget_destroy(stato_archivio().archivio);
        // Windows are found by name, so upgrade windows a test leaves open are all destroyed here.
        for (GtkWidget* f : finestre_aperte("Converti")) gtk_widget_destroy(f);
        for (GtkWidget* f : finestre_aperte("mex")) gtk_widget_destroy(f);
        ProvaGui::TearDown();
    }
    void apri() {
        // Calls the menu handler directly and then drains events, so the list is filled and the
        // first record is shown before any check.
        on_archivio_prescrizioni1_activate(nullptr, nullptr);
        svuota_eventi();
    }
    // Looks widgets up inside the browser window, so it is only usable while the browser is open.
    GtkWidget* w(const char* nome) { return lookup_widget(stato_archivio().archivio, nome); }
    std::string testo(const char* nome) { return gtk_entry_get_text(GTK_ENTRY(w(nome))); }
    // Reads the entries in voci_dettaglio order, so the result compares directly with a Campi
    // built by prescrizione_di.
    Campi dettaglio() {
        Campi c;
        for (int i = 0; i < 13; ++i) c[i] = testo(voci_dettaglio[i]);
        return c;
    }
    void clic(GtkWidget* bottone) {
        // After the signal, pending events are drained, so the dialogs, list refreshes and file
        // writes the click causes have happened before the caller checks.
        g_signal_emit_by_name(bottone, "clicked");
        svuota_eventi();
    }
    void clic(const char* nome) { clic(w(nome)); }
    // The button of the one open confirmation window `finestra`.
    void conferma(const char* finestra, const char* bottone) {
        // Requires exactly one window of that name, so the click cannot land on a stale question.
        // A failed ASSERT ends only this helper.
        const auto aperte = finestre_aperte(finestra);
        ASSERT_EQ(aperte.size(), 1u) << finestra;
        clic(lookup_widget(aperte[0], bottone));
    }
    // Return is the default key. The search test shows that Tab and keypad Enter also search,
    // while a letter key does not.
    void cerca(const std::string& t, guint tasto = GDK_Return) {
        gtk_entry_set_text(GTK_ENTRY(w("ricerca_arc")), t.c_str());
        premi_tasto(w("ricerca_arc"), tasto);
    }
    void seleziona(int riga) {
        // Moving the cursor emits the selection change, which fills the details and the shared
        // state. The path is freed once the cursor is set.
        GtkTreePath* p = gtk_tree_path_new_from_indices(riga, -1);
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(stato_archivio().treeview6), p, nullptr, FALSE);
        gtk_tree_path_free(p);
        svuota_eventi();
    }
    std::vector<std::string> righe() { return righe_della_vista(stato_archivio().treeview6); }
};

// Opens the browser through the launcher icon at index 1. It then checks the window size, the
// search field and which detail entries are editable, then that a second opening and a window
// manager close both behave.
TEST_F(Archivio, FinestraDalLauncherEDalMenu) {
    apri_deskbase_principale();
    GtkTreePath* uno = gtk_tree_path_new_from_indices(1, -1);
    gtk_icon_view_item_activated(GTK_ICON_VIEW(iconview), uno);
    gtk_tree_path_free(uno);
    svuota_eventi();
    ASSERT_NE(stato_archivio().archivio, nullptr);
    EXPECT_EQ(REGISTRO_OPEN, 1);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(stato_archivio().archivio)), "Registro prescrizioni");
    gint l = 0, a = 0;
    gtk_widget_get_size_request(stato_archivio().archivio, &l, &a);
    EXPECT_EQ(l, 835);
    EXPECT_EQ(a, 633);
    EXPECT_EQ(gtk_entry_get_max_length(GTK_ENTRY(w("ricerca_arc"))), 30);
    EXPECT_TRUE(gtk_widget_is_focus(w("ricerca_arc")));
    // Only the excipient, the route and the first prescription date are editable. The other ten
    // entries are expected to be read-only.
    for (const char* e : voci_dettaglio) {
        const bool modificabile = !std::strcmp(e, "entry_eccipiente") || !std::strcmp(e, "entry_via") ||
                                  !std::strcmp(e, "entry_prima_prescrizione");
        EXPECT_EQ(gtk_editable_get_editable(GTK_EDITABLE(w(e))), modificabile) << e;
    }
    // A second opening from the menu only says so.
    GtkWidget* prima = stato_archivio().archivio;
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "archivio_prescrizioni1")));
    svuota_eventi();
    EXPECT_EQ(stato_archivio().archivio, prima);
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Registro prescrizioni è già aperto"});
    // Closing through the window manager clears the flag, and it opens again.
    GdkEvent* chiudi = gdk_event_new(GDK_DELETE);
    // gdk_event_free unrefs the event's window, so the window gets an extra reference here. The
    // browser's own reference stays valid.
    chiudi->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(stato_archivio().archivio)));
    gtk_main_do_event(chiudi);
    gdk_event_free(chiudi);
    svuota_eventi();
    EXPECT_EQ(stato_archivio().archivio, nullptr);
    EXPECT_EQ(REGISTRO_OPEN, 0);
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "archivio_prescrizioni1")));
    svuota_eventi();
    EXPECT_NE(stato_archivio().archivio, nullptr);
    // Cleared after destroying, so the global no longer points at a destroyed widget.
    gtk_widget_destroy(deskbase);
    deskbase = nullptr;
}

TEST_F(Archivio, RegistroAssenteOVuoto) {
    // Runs once with no register and once with 1000 bytes of filler. Those bytes are neither a
    // whole 1020-byte record nor a whole 780-byte one. Both times the list and details are empty,
    // and neither delete button opens a question.
    for (bool presente : {false, true}) {
        if (presente) scrivi_file(FILE_REGISTRO, std::string(1000, 'x'));  // not one whole record
        apri();
        EXPECT_TRUE(righe().empty());
        EXPECT_EQ(dettaglio(), Campi{});
        clic("cancella_arc");
        clic("elimina_arc");
        EXPECT_TRUE(finestre_aperte("elimina_reg").empty());
        EXPECT_TRUE(finestre_aperte("elimina_registro").empty());
        clic("uscita_arc");
        EXPECT_EQ(stato_archivio().archivio, nullptr);
        EXPECT_EQ(REGISTRO_OPEN, 0);
    }
    // The filler must be left byte for byte, so opening and closing the browser never rewrote it.
    EXPECT_EQ(leggi_file(FILE_REGISTRO), std::string(1000, 'x'));
}

TEST_F(Archivio, LaSelezioneMostraIlRecordEPreparaLaRiapertura) {
    const std::vector<Campi> tre = {prescrizione_di("BIANCHI ANNA Cod. B1"),
                                    prescrizione_di("ROSSI MARIO Cod. R1", "5"),
                                    prescrizione_di("VERDI LUCA Cod. V1", "10 gocce 3 volte al giorno")};
    scrivi_registro(tre);
    // Emptied first, so the values checked below can only have come from the browser's selection.
    sessione_prescrizione_scrivibile().ricetta = {};
    apri();
    EXPECT_EQ(righe(), (std::vector<std::string>{tre[0][0], tre[1][0], tre[2][0]}));
    // The file holds 20, 5 and 26 byte names. Their first prescription dates end in months 3, 2
    // and 9, so each record's details differ from the others.
    EXPECT_EQ(dettaglio(), tre[0]);  // the first record is shown at once
    EXPECT_EQ(*sessione_prescrizione().ricetta.posologia_quantita, "2");
    EXPECT_EQ(*sessione_prescrizione().ricetta.posologia_frequenza, "3");
    EXPECT_EQ(*sessione_prescrizione().ricetta.forma_farmaceutica, "Capsule decarbossilate");
    EXPECT_EQ(*sessione_prescrizione().ricetta.via_somministrazione, "orale");

    // Selecting row 2 sets the record index, the patient searched for and the first prescription
    // date. These are the values that reopening the record relies on.
    seleziona(2);
    EXPECT_EQ(dettaglio(), tre[2]);
    EXPECT_EQ(Item_lista, 2);
    EXPECT_STREQ(stato_archivio().FIND_PAZIENTE, "VERDI LUCA Cod. V1");
    EXPECT_STREQ(sessione_prescrizione().DATA_PRIMA_PRESCRIZIONE, tre[2][12].c_str());
    EXPECT_EQ(*sessione_prescrizione().ricetta.posologia_quantita, "10");
    EXPECT_EQ(*sessione_prescrizione().ricetta.posologia_frequenza, "3");

    // A one-word posology sets only the dose.
    seleziona(1);
    EXPECT_EQ(*sessione_prescrizione().ricetta.posologia_quantita, "5");
    EXPECT_EQ(*sessione_prescrizione().ricetta.posologia_frequenza, "3");
}

// Searches with each accepted key, cancels and confirms a deletion on the results, then shows that
// a search with no match empties everything and Reload restores the full list.
TEST_F(Archivio, RicercaCancellaEAnnulla) {
    const std::vector<Campi> tre = {prescrizione_di("BIANCHI Cod. 1"), prescrizione_di("ROSSI Cod. 2"),
                                    prescrizione_di("ROSSO Cod. 3")};
    scrivi_registro(tre);
    apri();
    // A letter key does not search.
    gtk_entry_set_text(GTK_ENTRY(w("ricerca_arc")), "ros");
    premi_tasto(w("ricerca_arc"), GDK_a);
    EXPECT_EQ(righe().size(), 3u);
    EXPECT_EQ(stato_archivio().Ricerca_arc, 0);

    for (guint tasto : {GDK_Tab, GDK_KP_Enter, GDK_Return}) {
        // The lowercase "ros" matches both "ROSSI" and "ROSSO". After each search the box is empty
        // and the first result's details are shown.
        cerca("ros", tasto);
        EXPECT_EQ(stato_archivio().Ricerca_arc, 1);
        EXPECT_EQ(righe(), (std::vector<std::string>{"ROSSI Cod. 2", "ROSSO Cod. 3"}));
        EXPECT_EQ(dettaglio(), tre[1]);
        EXPECT_EQ(testo("ricerca_arc"), "");
    }
    // Cancella, Annulla, then the second result shows record 2.
    clic("cancella_arc");
    // Annulla closes the question, leaves the file alone and keeps the search results, so search
    // mode stays 1.
    conferma("elimina_reg", "annulla_elemento");
    EXPECT_TRUE(finestre_aperte("elimina_reg").empty());
    EXPECT_EQ(stato_archivio().Ricerca_arc, 1);
    seleziona(1);
    EXPECT_EQ(dettaglio(), tre[2]);
    // Back to the first result: Cancella, Conferma removes record 1.
    seleziona(0);
    clic("cancella_arc");
    conferma("elimina_reg", "elimina_elemento");
    EXPECT_TRUE(finestre_aperte("elimina_reg").empty());
    EXPECT_EQ(pazienti_nel_file(), (std::vector<std::string>{"BIANCHI Cod. 1", "ROSSO Cod. 3"}));
    EXPECT_EQ(stato_archivio().Ricerca_arc, 0);
    EXPECT_EQ(righe(), (std::vector<std::string>{"BIANCHI Cod. 1", "ROSSO Cod. 3"}));
    EXPECT_EQ(dettaglio(), tre[0]);

    // No result: empty list and details; Reload brings everything back.
    cerca("nessuno");
    EXPECT_TRUE(righe().empty());
    EXPECT_EQ(dettaglio(), Campi{});
    EXPECT_EQ(testo("ricerca_arc"), "");
    clic("reload_arc");
    EXPECT_EQ(righe().size(), 2u);
    EXPECT_EQ(dettaglio(), tre[0]);
    EXPECT_EQ(stato_archivio().Ricerca_arc, 0);
}

// Selects row 2 (C), then overwrites the shared index with 0 before confirming. The file must lose
// C and not A, so the deletion uses the row this window remembers.
TEST_F(Archivio, LaCancellazioneColpisceLaRigaDiQuestaFinestra) {
    scrivi_registro({prescrizione_di("A Cod. 1"), prescrizione_di("B Cod. 2"), prescrizione_di("C Cod. 3")});
    apri();
    seleziona(2);
    clic("cancella_arc");
    Item_lista = 0;  // another list selected its own row meanwhile
    conferma("elimina_reg", "elimina_elemento");
    EXPECT_EQ(pazienti_nel_file(), (std::vector<std::string>{"A Cod. 1", "B Cod. 2"}));
}

// Deleting from a legacy register rewrites it in the 1020-byte layout. Three 780-byte records
// (2340 bytes) minus one give 2 × 1020 = 2040 bytes.
TEST_F(Archivio, CancellazioniSuRegistriParticolari) {
    // A legacy register of three: two 1020-byte records remain.
    scrivi_file(FILE_REGISTRO,
                legacy_di({prescrizione_di("A Cod. 1"), prescrizione_di("B Cod. 2"), prescrizione_di("C Cod. 3")}));
    apri();
    // The legacy substances field is read whole, since this 26-byte text fits in its 59 bytes.
    EXPECT_EQ(testo("entry_tipo"), "Bedrocan g 10 + Bediol g 5");
    seleziona(1);
    clic("cancella_arc");
    conferma("elimina_reg", "elimina_elemento");
    EXPECT_EQ(leggi_file(FILE_REGISTRO).size(), 2040u);
    EXPECT_EQ(pazienti_nel_file(), (std::vector<std::string>{"A Cod. 1", "C Cod. 3"}));

    // A register that cannot be read whole: nothing changes, the question stays.
    const std::string prima = leggi_file(FILE_REGISTRO);
    clic("cancella_arc");
    // The simulated read failure is armed only for this confirmation and reset right after, so the
    // following deletions read normally.
    vlr_crypto_simula_guasto_lettura(1500);
    conferma("elimina_reg", "elimina_elemento");
    vlr_crypto_simula_guasto_lettura(-1);
    // On a failed read the question stays open and the file is unchanged, so the user can cancel
    // or retry.
    EXPECT_EQ(finestre_aperte("elimina_reg").size(), 1u);
    EXPECT_EQ(leggi_file(FILE_REGISTRO), prima);
    conferma("elimina_reg", "annulla_elemento");

    // Deleting down to nothing leaves the file, empty.
    for (int i = 0; i < 2; ++i) {
        clic("cancella_arc");
        conferma("elimina_reg", "elimina_elemento");
    }
    EXPECT_TRUE(esiste_file(FILE_REGISTRO));
    EXPECT_EQ(leggi_file(FILE_REGISTRO).size(), 0u);
    EXPECT_TRUE(righe().empty());
    EXPECT_EQ(dettaglio(), Campi{});
}

// Opens the emptying question from search mode. Annulla keeps both records and the search.
// Conferma leaves an empty file, an empty view, search mode off and focus back on the search box.
TEST_F(Archivio, SvuotaIlRegistro) {
    scrivi_registro({prescrizione_di("A Cod. 1"), prescrizione_di("B Cod. 2")});
    apri();
    cerca("B");
    clic("elimina_arc");
    auto aperte = finestre_aperte("elimina_registro");
    ASSERT_EQ(aperte.size(), 1u);
    // The question shares its title with a single deletion. Only the label tells it apart.
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(aperte[0])), "Cancella un elemento");
    EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(lookup_widget(aperte[0], "label_elimina_registro"))),
                 "<b>Vuoi eliminare il contenuto di tutto il registro  ?</b>");
    conferma("elimina_registro", "elimina_annulla");
    EXPECT_EQ(pazienti_nel_file().size(), 2u);
    EXPECT_EQ(stato_archivio().Ricerca_arc, 1);
    clic("elimina_arc");
    conferma("elimina_registro", "elimina_conferma");
    EXPECT_TRUE(finestre_aperte("elimina_registro").empty());
    EXPECT_TRUE(esiste_file(FILE_REGISTRO));
    EXPECT_EQ(leggi_file(FILE_REGISTRO).size(), 0u);
    EXPECT_TRUE(righe().empty());
    EXPECT_EQ(dettaglio(), Campi{});
    EXPECT_EQ(stato_archivio().Ricerca_arc, 0);
    EXPECT_TRUE(gtk_widget_is_focus(w("ricerca_arc")));
}

// Two menu activations must give two upgrade windows. One is destroyed and the other runs every
// case of the table.
TEST_F(Archivio, AggiornamentoDalMenu) {
    apri_deskbase_principale();
    GtkWidget* voce = lookup_widget(deskbase, "aggiorna_formato_registro1");
    gtk_menu_item_activate(GTK_MENU_ITEM(voce));
    gtk_menu_item_activate(GTK_MENU_ITEM(voce));
    svuota_eventi();
    auto aperte = finestre_aperte("Converti");
    ASSERT_EQ(aperte.size(), 2u);  // every request makes a new window
    GtkWidget* f = aperte[0];
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(f)), "Aggiorna");
    gint l = 0, a = 0;
    gtk_widget_get_size_request(f, &l, &a);
    EXPECT_EQ(l, 428);
    EXPECT_EQ(a, 421);
    gtk_widget_destroy(aperte[1]);

    const std::string legacy = legacy_di({prescrizione_di("A"), prescrizione_di("B"), prescrizione_di("C")});
    // Each case gives what is written before the click, the message expected and the file size
    // after. A null content writes nothing, so the first case runs with no register yet and the
    // fourth reuses the file the third upgraded.
    struct Caso {
        const char* contenuto;  // null: no file
        std::size_t lunghezza;
        const char* messaggio;
        std::size_t dopo;
    } casi[] = {
        {nullptr, 0, "Registro prescrizioni non trovato", 0},
        {"", 0, "Registro prescrizioni vuoto", 0},
        {legacy.data(), legacy.size(), "Registro aggiornato", 3060},
        {nullptr, 3060, "Registro gia' aggiornato", 3060},  // the same file, asked again
    };
    for (const Caso& c : casi) {
        if (c.contenuto) scrivi_file(FILE_REGISTRO, std::string(c.contenuto, c.lunghezza));
        clic(lookup_widget(f, "conferma_conversione"));
        EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{c.messaggio});
        EXPECT_EQ(leggi_file(FILE_REGISTRO).size(), c.dopo) << c.messaggio;
        // After each result the window stays open and its conv_in entry is empty.
        EXPECT_EQ(finestre_aperte("Converti").size(), 1u);  // the window stays
        EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(lookup_widget(f, "conv_in"))), std::string());
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
        svuota_eventi();
    }
    // The upgrade keeps the records in their order with their names intact.
    EXPECT_EQ(pazienti_nel_file(), (std::vector<std::string>{"A", "B", "C"}));

    // An upgrade that cannot read the register says so, and changes nothing.
    scrivi_file(FILE_REGISTRO, legacy);
    vlr_crypto_simula_guasto_lettura(1000);
    clic(lookup_widget(f, "conferma_conversione"));
    vlr_crypto_simula_guasto_lettura(-1);
    ASSERT_EQ(messaggi_aperti().size(), 1u);
    EXPECT_NE(messaggi_aperti()[0], "Registro aggiornato");
    EXPECT_EQ(leggi_file(FILE_REGISTRO), legacy);

    // Annulla closes the last upgrade window.
    clic(lookup_widget(f, "annulla_conversione"));
    EXPECT_TRUE(finestre_aperte("Converti").empty());
    gtk_widget_destroy(deskbase);
    deskbase = nullptr;
}

namespace {

// What the browser shows in one row: the three text columns, as drawn.
std::array<std::string, 3> riga_mostrata(GtkTreeView* vista, int riga) {
    std::array<std::string, 3> testi;
    GtkTreeModel* modello = gtk_tree_view_get_model(vista);
    GtkTreeIter it;
    if (!gtk_tree_model_iter_nth_child(modello, &it, nullptr, riga)) return testi;
    for (int c = 0; c < 3; ++c) {
        // Column 0 has an empty title and is skipped, so text column c is view column c + 1.
        GtkTreeViewColumn* colonna = gtk_tree_view_get_column(vista, c + 1);
        // Loads this row's values into the column's renderers, the same step drawing takes.
        gtk_tree_view_column_cell_set_cell_data(colonna, modello, &it, FALSE, FALSE);
        GList* celle = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(colonna));
        gchar* testo = nullptr;
        g_object_get(celle->data, "text", &testo, nullptr);
        testi[c] = testo ? testo : "";
        g_free(testo);
        // Only the list is freed. The renderers belong to the column.
        g_list_free(celle);
    }
    return testi;
}

}  // namespace

// Checks the column titles, the fixed sizing and each row's three columns. It then searches,
// selects and deletes, and checks that every column still shows its own record.
TEST_F(Archivio, OgniRigaHaDataESostanzeNelleSueColonne) {
    // Four prescriptions of one patient and one of another, sorted by patient.
    auto di = [](const char* paziente, const char* data, const char* sostanze) {
        Campi c = prescrizione_di(paziente);
        c[10] = data;
        c[3] = sostanze;
        return c;
    };
    scrivi_registro({di("BIANCHI ANNA Cod. BA1", "02/01/26", "FM2"),
                     di("ROSSI MARIO Cod. RM2", "14/12/26", "Bedrocan"),
                     di("ROSSI MARIO Cod. RM2", "14/12/26", "FM2 + FM19"),
                     di("ROSSI MARIO Cod. RM2", "15/12/26", "Bedrocan"),
                     di("ROSSI MARIO Cod. RM2", "16/12/26", "Bediol")});
    apri();
    GtkTreeView* vista = GTK_TREE_VIEW(stato_archivio().treeview6);
    // Titles and fixed sizes: a fixed-height view measures one row of 50,000.
    const char* titoli[] = {"", "Pazienti", "Data", "Sostanze"};
    ASSERT_EQ(g_list_length(gtk_tree_view_get_columns(vista)), 4u);
    for (int c = 0; c < 4; ++c) {
        GtkTreeViewColumn* colonna = gtk_tree_view_get_column(vista, c);
        EXPECT_STREQ(gtk_tree_view_column_get_title(colonna), titoli[c]);
        EXPECT_EQ(gtk_tree_view_column_get_sizing(colonna), GTK_TREE_VIEW_COLUMN_FIXED);
    }
    EXPECT_TRUE(gtk_tree_view_get_fixed_height_mode(vista));
    const std::vector<std::array<std::string, 3>> attese = {
        {"BIANCHI ANNA Cod. BA1", "02/01/26", "FM2"},
        {"ROSSI MARIO Cod. RM2", "14/12/26", "Bedrocan"},
        {"ROSSI MARIO Cod. RM2", "14/12/26", "FM2 + FM19"},
        {"ROSSI MARIO Cod. RM2", "15/12/26", "Bedrocan"},
        {"ROSSI MARIO Cod. RM2", "16/12/26", "Bediol"},
    };
    for (int r = 0; r < 5; ++r) EXPECT_EQ(riga_mostrata(vista, r), attese[r]) << r;

    // A search keeps each row on its own record: the columns, the selection
    // and the deletion all follow the record position.
    gtk_entry_set_text(GTK_ENTRY(w("ricerca_arc")), "rossi");
    premi_tasto(w("ricerca_arc"), GDK_Return);
    ASSERT_EQ(righe_della_vista(stato_archivio().treeview6).size(), 4u);
    EXPECT_EQ(riga_mostrata(vista, 2), attese[3]);
    GtkTreePath* p = gtk_tree_path_new_from_indices(2, -1);
    gtk_tree_view_set_cursor(vista, p, nullptr, FALSE);
    gtk_tree_path_free(p);
    svuota_eventi();
    EXPECT_EQ(testo("entry_dat_inizio"), "15/12/26");
    EXPECT_EQ(Item_lista, 3);
    // Deleting after the search removes file record 3. The full list then lacks 15/12/26, so row r
    // shows expectation r for r < 3 and expectation 4 after that.
    clic("cancella_arc");
    clic(lookup_widget(finestre_aperte("elimina_reg").at(0), "elimina_elemento"));
    // The whole list again, without the record of 15/12/26, every column in step.
    ASSERT_EQ(righe_della_vista(stato_archivio().treeview6).size(), 4u);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(riga_mostrata(vista, r), attese[r < 3 ? r : 4]) << r;
}

TEST_F(Archivio, QuandoIlRegistroNonSiPuoRiscrivereLoDice) {
    // A folder named like the rewrite's temporary: the register cannot be
    // rewritten, though it can still be appended to. A save keeps the
    // prescription at the end and says the register is not sorted; a
    // deletion and an emptying change nothing and say so. A register in
    // neither layout refuses the save and says why.
    const std::string tre = (scrivi_registro({prescrizione_di("C Cod. 3"), prescrizione_di("A Cod. 1"),
                                              prescrizione_di("B Cod. 2")}),
                             leggi_file(FILE_REGISTRO));
    // A directory with this name stands where the rewrite needs its temporary file. The test then
    // expects rewrites to fail, while appending still works.
    ASSERT_EQ(::mkdir("registro.tmp", 0700), 0);
    // Opens a composer for patient Z with code 9 marked for saving, then answers yes to the save
    // question. The question is destroyed only if still open, then the composer is closed.
    const auto salva = [] {
        // The question belongs to an open composer, whose prescription it saves.
        prescrizione();
        sessione_prescrizione_scrivibile().Nome_paziente = "Z";
        sessione_prescrizione_scrivibile().Codice_paziente = "9";
        sessione_prescrizione_scrivibile().Salva_prescrizione = 1;
        GtkWidget* domanda = create_conferma_salva_pres();
        g_signal_emit_by_name(lookup_widget(domanda, "conferma_salva"), "clicked");
        svuota_eventi();
        if (!finestre_aperte("conferma_salva_pres").empty()) gtk_widget_destroy(domanda);
        chiudi_prescrizione();
        svuota_eventi();
    };
    salva();
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{TESTO_ARCHIVIO_NON_ORDINATO});
    // The saved prescription appears as "Z Cod. 9" at the end of the file rather than at its
    // sorted place, next to the not-sorted message.
    EXPECT_EQ(pazienti_nel_file(), (std::vector<std::string>{"C Cod. 3", "A Cod. 1", "B Cod. 2", "Z Cod. 9"}));
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);

    const std::string prima = leggi_file(FILE_REGISTRO);
    apri();
    seleziona(0);
    clic("cancella_arc");
    conferma("elimina_reg", "elimina_elemento");
    // The failed deletion leaves the question open, so it is cancelled below.
    EXPECT_EQ(messaggi_aperti(),
              std::vector<std::string>{"Impossibile eliminare la prescrizione: il registro non è stato modificato."});
    conferma("elimina_reg", "annulla_elemento");
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    clic("elimina_arc");
    conferma("elimina_registro", "elimina_conferma");
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Impossibile svuotare il registro: il registro non è stato modificato."});
    EXPECT_EQ(leggi_file(FILE_REGISTRO), prima);
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    for (GtkWidget* f : finestre_aperte("elimina_registro")) gtk_widget_destroy(f);
    // The browser is closed before the register is replaced, so it does not go on showing the old
    // records.
    gtk_widget_destroy(stato_archivio().archivio);
    svuota_eventi();

    ::rmdir("registro.tmp");
    // Overwrites bytes 1560 to 1679, which are offsets 540 to 659 of the second record: fields 9
    // and 10. The save must then report record 2 as damaged and leave the file as it was.
    std::string rumore = tre;
    for (std::size_t i = 1020 + 540; i < 1020 + 660; ++i) rumore[i] = static_cast<char>(0x80 + i % 37);
    scrivi_file(FILE_REGISTRO, rumore);
    salva();
    // The damaged record is named by its position.
    EXPECT_EQ(messaggi_aperti(),
              std::vector<std::string>{"registro.bin: il record 2 è danneggiato. L'archivio non è stato modificato."});
    EXPECT_EQ(leggi_file(FILE_REGISTRO), rumore);
}
