// The doctor registry and the default-doctor chooser on the real windows:
// entry page, list, detail entries, edits with the "X" rule, the default
// doctor, deletions, checked on the widgets, the messages and the bytes of
// "anagrafica.bin" and "default.bin".
#include <gdk/gdkkeysyms.h>
#include <glib/gstdio.h>

#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "shell/deskbase.h"
#include "app/liste.h"
#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "protect/core/vlr_crypto.h"
#include "registry/anagrafica.h"
#include "registry/seleziona_medico.h"
#include "support/gui/prova_gui.h"

namespace {

using Campi = std::array<std::string, 12>;

// The twelve entry widgets of the insertion page, in record field order: entry i fills field i of
// a Campi and the i-th 60-byte slot of a record, and the Enter chain walks them in this order.
const char* const voci_inserimento[12] = {"nome",    "Cognome",   "indirizzo", "citta",    "frm_prov",    "frm_cap",
                                          "frm_tel", "c_farma",   "email_med", "centro_p", "azienda_san", "Specializzazione"};
// The detail entries of the management page in the same field order, so dettaglio() yields a Campi
// that compares directly with what medico_di built.
const char* const voci_dettaglio[12] = {"v_nome",  "v_cognome",   "v_indirizzo", "v_citta",  "v_prov",        "v_cap",
                                        "v_tel",   "v_enpam",     "v_email_med", "v_centro", "v_azienda_san", "v_specializzazione"};

Campi medico_di(const std::string& nome, const std::string& cognome, const std::string& tel = "0911234") {
    return {nome, cognome, "Via Roma 1", "Palermo", "PA", "90100", tel, "ENP-" + nome, nome + "@studio.it",
            "Centro Terapia Dolore", "ASP Palermo", "Anestesia"};
}

// A record as the program writes it with protection off.
std::string record(const Campi& m) {
    // Each field is cut to 59 bytes and padded with NULs to 60, so byte 59 of every slot is a
    // terminator and twelve slots make 720 bytes. The cut counts bytes only; the texts given to it
    // here stay under 59 bytes or are ASCII.
    std::string byte;
    for (const std::string& c : m) {
        std::string campo = c.substr(0, 59);
        campo.resize(60, '\0');
        byte += campo;
    }
    return byte;
}

// Records are joined in the order given, with no header, so the file holds 720 bytes per doctor;
// for example, three doctors make 2160 bytes.
std::string archivio(const std::vector<Campi>& medici) {
    std::string byte;
    for (const Campi& m : medici) byte += record(m);
    return byte;
}

// Only whole 720-byte records are read; a shorter tail, like the 100-byte "default.bin" written
// later, yields no record, and an empty or missing file yields an empty vector. The same reader
// serves "default.bin", which holds one record.
std::vector<Campi> leggi_medici(const char* file = "anagrafica.bin") {
    const std::string byte = leggi_file(file);
    std::vector<Campi> medici;
    for (std::size_t r = 0; r + 720 <= byte.size(); r += 720) {
        Campi m;
        // Field i of record r starts at r + i*60 and ends at its first NUL, read for at most 59
        // bytes; for example, field 2 of the second record starts at 720 + 120 = 840.
        for (int i = 0; i < 12; ++i) m[i] = std::string(byte.c_str() + r + i * 60, strnlen(byte.c_str() + r + i * 60, 59));
        medici.push_back(m);
    }
    return medici;
}

// The first names in file order, which the insertion tests use to see how the program sorted the
// archive.
std::vector<std::string> nomi_archivio() {
    std::vector<std::string> nomi;
    for (const Campi& m : leggi_medici()) nomi.push_back(m[0]);
    return nomi;
}

// Each test drives the real registry window; TearDown destroys the chooser, the registry and every
// window registered as "Prescrizione" before the base teardown, so a test that stops early leaves
// no window for the next one.
class Anagrafica : public ProvaGui {
protected:
    // MEDICI_OPEN is set before opening, as the launcher path leaves it (the launcher test sees 1
    // while open and 0 once closed); draining events lets the window finish showing before any
    // check.
    void apri() {
        MEDICI_OPEN = 1;
        apri_anagrafica(Origine::launcher);
        svuota_eventi();
    }
    void TearDown() override {
        if (seleziona_medico) gtk_widget_destroy(seleziona_medico);
        if (anagrafica) gtk_widget_destroy(anagrafica);
        for (GtkWidget* f : finestre_aperte("Prescrizione")) gtk_widget_destroy(f);
        ProvaGui::TearDown();
    }
    // Looks up a widget by name inside the registry window, so the window must be open.
    GtkWidget* w(const char* nome) { return lookup_widget(anagrafica, nome); }
    void scrivi(const char* nome, const std::string& testo) { gtk_entry_set_text(GTK_ENTRY(w(nome)), testo.c_str()); }
    std::string testo(const char* nome) { return gtk_entry_get_text(GTK_ENTRY(w(nome))); }
    std::string etichetta_predefinito() { return gtk_label_get_text(GTK_LABEL(w("label_predf"))); }
    // The signal is emitted directly rather than through a pointer event; draining the events
    // afterwards lets deferred handlers and message windows appear before the checks run.
    void clic(const char* nome) {
        g_signal_emit_by_name(w(nome), "clicked");
        svuota_eventi();
    }
    // Page 0 is insertion and page 1 management; switching pages is what refreshes the
    // default-doctor label and reloads the list, as the checks after each switch show.
    void pagina(int n) {
        gtk_notebook_set_current_page(GTK_NOTEBOOK(w("notebook1")), n);
        svuota_eventi();
    }
    // Moving the cursor in treeview1 is what the selection handlers react to: after row 1 the
    // detail entries show the second doctor and Item_lista becomes 1.
    void seleziona(int riga) {
        GtkTreePath* percorso = gtk_tree_path_new_from_indices(riga, -1);
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(treeview1), percorso, nullptr, FALSE);
        gtk_tree_path_free(percorso);
        svuota_eventi();
    }
    std::vector<std::string> righe() { return righe_della_vista(treeview1); }
    Campi dettaglio() {
        Campi c;
        for (int i = 0; i < 12; ++i) c[i] = testo(voci_dettaglio[i]);
        return c;
    }
    void riempi_inserimento(const Campi& campi) {
        for (int i = 0; i < 12; ++i) scrivi(voci_inserimento[i], campi[i]);
    }
    // The archive given, the registry open on its management page.
    void apri_gestione(const std::vector<Campi>& medici) {
        // The archive is written before opening, so the window loads exactly these records.
        scrivi_file("anagrafica.bin", archivio(medici));
        apri();
        pagina(1);
    }
};

TEST_F(Anagrafica, FinestraEApertura) {
    apri();
    ASSERT_NE(anagrafica, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(anagrafica)), "Anagrafica Medici");
    EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(anagrafica)));
    gint larghezza = 0, altezza = 0;
    // The size request is the fixed 788 by 690 the window asks for, read back from GTK rather than
    // from the screen.
    gtk_widget_get_size_request(anagrafica, &larghezza, &altezza);
    EXPECT_EQ(larghezza, 788);
    EXPECT_EQ(altezza, 690);
    // A pause of 100 ms lets the window be placed before its position is read.
    attendi(100);
    gint x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(anagrafica), &x, &y);
    EXPECT_EQ(x, 165);
    EXPECT_EQ(y, 155);
    EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(w("notebook1"))), 0);
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(anagrafica)), w("nome"));
    EXPECT_STREQ(gtk_tree_view_column_get_title(gtk_tree_view_get_column(GTK_TREE_VIEW(treeview1), 1)), "Medico");
    EXPECT_EQ(etichetta_predefinito(), "Medico .....");

    struct Colore {
        const char* nome;
        int r, g, b;
    };
    // The colours are given as 0-255 components; GdkColor keeps 16 bits, so each is multiplied by
    // 257 (54 becomes 13878, 255 becomes 65535).
    for (const Colore& c : {Colore{"event_salva_medico", 54, 181, 164}, Colore{"predefinita", 54, 181, 164},
                            Colore{"event_medico_predefinito", 35, 248, 195}, Colore{"event_label_medico", 253, 255, 4}}) {
        SCOPED_TRACE(c.nome);
        GtkRcStyle* stile = gtk_widget_get_modifier_style(w(c.nome));
        EXPECT_TRUE(stile->color_flags[GTK_STATE_NORMAL] & GTK_RC_BG);
        EXPECT_EQ(stile->bg[GTK_STATE_NORMAL].red, c.r * 257);
        EXPECT_EQ(stile->bg[GTK_STATE_NORMAL].green, c.g * 257);
        EXPECT_EQ(stile->bg[GTK_STATE_NORMAL].blue, c.b * 257);
    }
    // Every entry takes a whole field; the detail entries say how to confirm.
    for (int i = 0; i < 12; ++i) {
        // GTK entry limits count characters, not bytes; the byte cut to 59 is checked separately
        // on save.
        EXPECT_EQ(gtk_entry_get_max_length(GTK_ENTRY(w(voci_inserimento[i]))), 60) << voci_inserimento[i];
        EXPECT_GE(gtk_entry_get_max_length(GTK_ENTRY(w(voci_dettaglio[i]))), 59) << voci_dettaglio[i];
        gchar* suggerimento = gtk_widget_get_tooltip_text(w(voci_dettaglio[i]));
        EXPECT_STREQ(suggerimento, "Conferma con Enter");
        g_free(suggerimento);
    }
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(w("predefinita"))), "Salva come predefinito");
}

TEST_F(Anagrafica, LauncherEMenuApronoUnaFinestraSolaEUscitaLaChiude) {
    apri_deskbase_principale();
    // Icon 4 of the launcher's icon view opens the registry; activating it again and then using
    // the menu item must each show a message and leave one window.
    GtkTreePath* percorso = gtk_tree_path_new_from_indices(4, -1);
    gtk_icon_view_item_activated(GTK_ICON_VIEW(lookup_widget(deskbase, "iconview1")), percorso);
    svuota_eventi();
    EXPECT_EQ(MEDICI_OPEN, 1);
    ASSERT_EQ(finestre_aperte("anagrafica").size(), 1u);
    gtk_icon_view_item_activated(GTK_ICON_VIEW(lookup_widget(deskbase, "iconview1")), percorso);
    gtk_tree_path_free(percorso);
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "anagrafica_medici1")));
    svuota_eventi();
    // One message per attempt, in order: the icon's text first, then the menu's, which differ in
    // wording.
    EXPECT_EQ(messaggi_aperti(),
              (std::vector<std::string>{"Anagrafica medici già aperta", "Anagrafica medici è già aperto"}));
    EXPECT_EQ(finestre_aperte("anagrafica").size(), 1u);

    // Both exit buttons are tried; the menu reopens the window when the previous round closed it,
    // and each close must reset MEDICI_OPEN, anagrafica and treeview1.
    for (const char* uscita : {"chiudi1", "chiudi2"}) {
        SCOPED_TRACE(uscita);
        if (!anagrafica) {
            gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "anagrafica_medici1")));
            svuota_eventi();
        }
        ASSERT_NE(anagrafica, nullptr);
        clic(uscita);
        EXPECT_EQ(MEDICI_OPEN, 0);
        EXPECT_EQ(anagrafica, nullptr);
        EXPECT_EQ(treeview1, nullptr);
        EXPECT_TRUE(finestre_aperte("anagrafica").empty());
    }
    // Closed by the window manager.
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "anagrafica_medici1")));
    svuota_eventi();
    ASSERT_NE(anagrafica, nullptr);
    // A GDK_DELETE event on the window's GdkWindow, dispatched through gtk_main_do_event, reaches
    // the same delete-event path a window manager close would.
    GdkEventAny chiusura{};
    chiusura.type = GDK_DELETE;
    chiusura.window = gtk_widget_get_window(anagrafica);
    gtk_main_do_event(reinterpret_cast<GdkEvent*>(&chiusura));
    svuota_eventi();
    EXPECT_EQ(MEDICI_OPEN, 0);
    EXPECT_EQ(anagrafica, nullptr);
}

TEST_F(Anagrafica, InvioPercorreLaCatenaDellInserimento) {
    apri();
    // Enter in entry i must move focus to entry i+1; odd indexes press the keypad Enter and even
    // ones Return, so both keys are exercised along the chain of eleven steps.
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(voci_inserimento[i]);
        gtk_widget_grab_focus(w(voci_inserimento[i]));
        premi_tasto(w(voci_inserimento[i]), i % 2 ? GDK_KP_Enter : GDK_Return);
        EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(anagrafica)), w(voci_inserimento[i + 1]));
    }
    // Other keys do not move; the last entry ends the chain.
    premi_tasto(w("Specializzazione"), GDK_Tab);
    premi_tasto(w("Specializzazione"), GDK_Return);
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(anagrafica)), w("Specializzazione"));
}

TEST_F(Anagrafica, UnCampoVuotoNonScriveNulla) {
    apri();
    // Each round empties one of the twelve fields; the message windows are destroyed after each
    // round so the next round sees only its own message.
    for (int vuoto = 0; vuoto < 12; ++vuoto) {
        SCOPED_TRACE(voci_inserimento[vuoto]);
        Campi m = medico_di("Mario", "Rossi");
        m[vuoto] = "";
        riempi_inserimento(m);
        clic("salva1");
        EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Devi riempire tutti i campi"});
        for (GtkWidget* f : finestre_aperte("mex")) gtk_widget_destroy(f);
        EXPECT_FALSE(esiste_file("anagrafica.bin"));
        // The field after the empty one, wrapping from 11 to 0, still holds its text: a refused
        // save clears nothing.
        EXPECT_EQ(testo(voci_inserimento[(vuoto + 1) % 12]), m[(vuoto + 1) % 12]);  // the entries keep their text
    }
}

TEST_F(Anagrafica, InserimentoAggiungeOrdinaESvuota) {
    apri();
    riempi_inserimento(medico_di("Zeno", "Bianchi"));
    clic("salva1");
    EXPECT_TRUE(messaggi_aperti().empty());
    // One save writes exactly one 720-byte record, byte for byte as record() builds it, then the
    // entries are cleared and focus returns to the first one.
    EXPECT_EQ(leggi_file("anagrafica.bin"), record(medico_di("Zeno", "Bianchi")));
    for (const char* voce : voci_inserimento) EXPECT_EQ(testo(voce), "") << voce;
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(anagrafica)), w("nome"));
    // Emptied entries empty the record: saving again asks for every field.
    clic("salva1");
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Devi riempire tutti i campi"});

    riempi_inserimento(medico_di("Anna", "Verdi"));
    clic("salva1");
    // Anna is placed before Zeno although she was saved later: insertion sorts by the first-name
    // field.
    EXPECT_EQ(nomi_archivio(), (std::vector<std::string>{"Anna", "Zeno"}));
    // A text longer than a field is stored cut to 59 bytes, on a character boundary.
    Campi lungo = medico_di("Carla", "Neri");
    // 58 bytes plus the two bytes of "è" make 60; a cut at 59 would split the "è", so only the 58
    // 'v' are stored. Index 1 is Carla, between Anna and Zeno.
    lungo[2] = std::string(58, 'v') + "è";
    riempi_inserimento(lungo);
    clic("salva1");
    EXPECT_EQ(leggi_medici()[1][2], std::string(58, 'v'));

    pagina(1);
    EXPECT_EQ(righe(), (std::vector<std::string>{"Anna Verdi", "Carla Neri", "Zeno Bianchi"}));
}

TEST_F(Anagrafica, LaGestioneMostraIlPrimoMedicoEIlPredefinito) {
    // Mario has telephone "333", so the two records differ in more than names when the detail is
    // compared.
    const std::vector<Campi> medici = {medico_di("Anna", "Verdi"), medico_di("Mario", "Rossi", "333")};
    apri_gestione(medici);
    EXPECT_EQ(righe(), (std::vector<std::string>{"Anna Verdi", "Mario Rossi"}));
    EXPECT_EQ(dettaglio(), medici[0]);
    EXPECT_EQ(etichetta_predefinito(), ".... Medico");
    seleziona(1);
    EXPECT_EQ(dettaglio(), medici[1]);
    EXPECT_EQ(Item_lista, 1);

    // "default.bin" holds one whole record; switching back to page 0 makes the label read that
    // record's name.
    scrivi_file("default.bin", record(medici[1]));
    pagina(0);
    EXPECT_EQ(etichetta_predefinito(), "Mario Rossi");
    // A short "default.bin" names nobody.
    scrivi_file("default.bin", std::string(100, 'A'));
    pagina(1);
    EXPECT_EQ(etichetta_predefinito(), ".... Medico");
    EXPECT_EQ(dettaglio(), medici[0]);  // the list was reloaded
}

TEST_F(Anagrafica, ModificheConLaRegolaDellaX) {
    const std::vector<Campi> medici = {medico_di("Anna", "Verdi", "111"), medico_di("Mario", "Rossi", "222")};
    apri_gestione(medici);
    // Mario is the default doctor, so the first edit, on Anna, must leave "default.bin" byte for
    // byte as it was.
    scrivi_file("default.bin", record(medici[1]));
    const std::string predefinito = leggi_file("default.bin");

    // Exactly X leaves the field as it was; another doctor's edit leaves "default.bin" alone.
    scrivi("v_tel", "X");
    scrivi("v_cognome", "Verdini");
    clic("salva2");
    Campi attesa = medici[0];
    attesa[1] = "Verdini";
    EXPECT_EQ(leggi_medici()[0], attesa);
    EXPECT_EQ(leggi_medici()[1], medici[1]);
    EXPECT_EQ(leggi_file("default.bin"), predefinito);
    EXPECT_EQ(righe(), (std::vector<std::string>{"Anna Verdini", "Mario Rossi"}));

    // The default doctor's telephone: "default.bin" follows, and so do the strings.
    seleziona(1);
    scrivi("v_tel", "999");
    clic("salva2");
    Campi nuovo = medici[1];
    nuovo[6] = "999";
    EXPECT_EQ(leggi_medici()[1], nuovo);
    EXPECT_EQ(leggi_medici("default.bin"), std::vector<Campi>{nuovo});
    ASSERT_NE(Tel_start, nullptr);
    EXPECT_STREQ(Tel_start, "999");
    // After a save every buffer is "not changed" again.
    seleziona(1);
    clic("salva2");
    EXPECT_EQ(leggi_medici()[1], nuovo);
}

TEST_F(Anagrafica, RinominareNonRiordinaFinoAlProssimoInserimento) {
    apri();
    riempi_inserimento(medico_di("Zeno", "Bianchi"));
    clic("salva1");
    riempi_inserimento(medico_di("Anna", "Verdi"));
    clic("salva1");
    pagina(1);
    EXPECT_EQ(righe(), (std::vector<std::string>{"Anna Verdi", "Zeno Bianchi"}));
    // The renamed row keeps its place in the list and in the file; only the next insertion
    // re-sorts, giving Bruno, Zeno, Zoe.
    scrivi("v_nome", "Zoe");
    clic("salva2");
    EXPECT_EQ(righe(), (std::vector<std::string>{"Zoe Verdi", "Zeno Bianchi"}));
    pagina(0);
    riempi_inserimento(medico_di("Bruno", "Gialli"));
    clic("salva1");
    EXPECT_EQ(nomi_archivio(), (std::vector<std::string>{"Bruno", "Zeno", "Zoe"}));
}

TEST_F(Anagrafica, MostrareUnMedicoNonAccorciaIlSuoRecord) {
    // Stored texts longer than the typing limits the window once had (30 characters).
    Campi lungo = medico_di("Anna", "Verdi");
    // 54 bytes, above the old limit of 30 characters but within a 59-byte field.
    lungo[3] = "San Giovanni la Punta sul versante orientale dell Etna";  // 54 bytes
    lungo[5] = std::string(59, '9');
    // Showing and saving this record must keep all 35 bytes, so the limits apply to bytes and to
    // whole fields, not to 30 characters.
    lungo[7] = "ENPAM-0000-1111-2222-3333-4444-àè";  // 35 bytes, 33 characters
    apri_gestione({lungo});
    EXPECT_EQ(dettaglio(), lungo);
    scrivi("v_tel", "0957654321");
    clic("salva2");
    Campi atteso = lungo;
    atteso[6] = "0957654321";
    EXPECT_EQ(leggi_medici(), std::vector<Campi>{atteso});

    // A field that is not valid UTF-8 is shown repaired but stored as it was.
    std::string byte = record(lungo);
    // Offset 180 is field 3, the city; its byte 3, a space, becomes a UTF-8 lead byte with no
    // continuation byte after it, so the field is no longer valid UTF-8.
    byte[180 + 3] = static_cast<char>(0xC3);
    scrivi_file("anagrafica.bin", byte);
    // "reload" rereads the file, so the damaged field reaches the detail entry, which must still
    // hold valid UTF-8.
    clic("reload");
    EXPECT_TRUE(g_utf8_validate(testo("v_citta").c_str(), -1, nullptr));
    scrivi("v_tel", "1");
    clic("salva2");
    const std::string dopo = leggi_file("anagrafica.bin");
    // Saving a change to the telephone leaves the city's 60 bytes exactly as they were on disk, so
    // a repaired display text is not written back.
    EXPECT_EQ(dopo.substr(180, 60), byte.substr(180, 60));
}

TEST_F(Anagrafica, UnTestoDiDettaglioTroppoLungoSiSalvaTagliato) {
    apri_gestione({medico_di("Anna", "Verdi")});
    scrivi("v_nome", std::string(60, 'n'));
    // 58 bytes plus two "à" of two bytes each make 62; the first "à" occupies bytes 58 and 59, so
    // a 59-byte cut would split it and both are dropped.
    scrivi("v_indirizzo", std::string(58, 'i') + "àà");
    clic("salva2");
    EXPECT_EQ(leggi_medici()[0][0], std::string(59, 'n'));
    EXPECT_EQ(leggi_medici()[0][2], std::string(58, 'i'));  // no half "à" at byte 59
    // The archive stays one record long: the save rewrites the record in place.
    EXPECT_EQ(leggi_file("anagrafica.bin").size(), 720u);
}

TEST_F(Anagrafica, SalvaComePredefinitoPrendeIlRecordSalvato) {
    const std::vector<Campi> medici = {medico_di("Anna", "Verdi"), medico_di("Mario", "Rossi")};
    apri_gestione(medici);
    seleziona(1);
    // The telephone is typed but not saved, so "default.bin" must receive the stored record, not
    // the text in the entries.
    scrivi("v_tel", "non salvato");
    clic("predefinita");
    EXPECT_EQ(leggi_file("default.bin"), record(medici[1]));
    EXPECT_EQ(etichetta_predefinito(), "Mario Rossi");
    // Nome_start and Special_start are filled from the record that became the default.
    ASSERT_NE(Nome_start, nullptr);
    EXPECT_STREQ(Nome_start, "Mario");
    EXPECT_STREQ(Special_start, "Anestesia");
    EXPECT_TRUE(messaggi_aperti().empty());
}

TEST_F(Anagrafica, LeAzioniValgonoPerLaRigaSelezionataAncheSeUnAltraFinestraHaCambiatoItemLista) {
    const std::vector<Campi> medici = {medico_di("Anna", "Verdi"), medico_di("Mario", "Rossi")};
    apri_gestione(medici);
    seleziona(1);
    // Item_lista is set back to 0 before each action; the record acted on still has to be the
    // selected row, Mario.
    Item_lista = 0;  // another list chose its first record meanwhile
    clic("predefinita");
    EXPECT_EQ(leggi_file("default.bin"), record(medici[1]));
    Item_lista = 0;
    clic("elimina");
    ASSERT_EQ(finestre_aperte("cancella").size(), 1u);
    seleziona(1);
    Item_lista = 0;
    // The row is selected again before confirming, and the confirmation deletes Mario, leaving
    // only Anna.
    g_signal_emit_by_name(lookup_widget(cancella, "conferma"), "clicked");
    svuota_eventi();
    EXPECT_EQ(nomi_archivio(), std::vector<std::string>{"Anna"});
}

TEST_F(Anagrafica, CancellazioneConConferma) {
    const std::vector<Campi> medici = {medico_di("Anna", "Verdi"), medico_di("Bruno", "Gialli"),
                                       medico_di("Carla", "Neri")};
    // No doctor: no confirmation.
    apri();
    // With an empty archive the delete button opens no confirmation window.
    pagina(1);
    clic("elimina");
    EXPECT_TRUE(finestre_aperte("cancella").empty());
    gtk_widget_destroy(anagrafica);

    apri_gestione(medici);
    scrivi_file("default.bin", record(medici[0]));
    seleziona(1);
    clic("elimina");
    ASSERT_NE(cancella, nullptr);
    // A second click while a confirmation is open must not open another one.
    clic("elimina");  // one confirmation at a time
    EXPECT_EQ(finestre_aperte("cancella").size(), 1u);
    // Cancelling closes the question, resets cancella and leaves the archive unchanged.
    g_signal_emit_by_name(lookup_widget(cancella, "annulla"), "clicked");
    svuota_eventi();
    EXPECT_EQ(cancella, nullptr);
    EXPECT_EQ(leggi_file("anagrafica.bin"), archivio(medici));

    clic("elimina");
    g_signal_emit_by_name(lookup_widget(cancella, "conferma"), "clicked");
    svuota_eventi();
    EXPECT_EQ(cancella, nullptr);
    // Confirming deletes the selected Bruno; the others keep their order.
    EXPECT_EQ(leggi_file("anagrafica.bin"), archivio({medici[0], medici[2]}));
    EXPECT_EQ(righe(), (std::vector<std::string>{"Anna Verdi", "Carla Neri"}));
    // Deleting the default doctor while others remain leaves "default.bin" as it is.
    seleziona(0);
    clic("elimina");
    g_signal_emit_by_name(lookup_widget(cancella, "conferma"), "clicked");
    svuota_eventi();
    EXPECT_EQ(leggi_file("default.bin"), record(medici[0]));
    // The last doctor takes "default.bin" with it.
    clic("elimina");
    g_signal_emit_by_name(lookup_widget(cancella, "conferma"), "clicked");
    svuota_eventi();
    EXPECT_EQ(leggi_file("anagrafica.bin"), "");
    EXPECT_FALSE(esiste_file("default.bin"));
    EXPECT_EQ(etichetta_predefinito(), " ... Medico");
    EXPECT_TRUE(righe().empty());

    // Closing the registry closes a confirmation left open.
    scrivi_file("anagrafica.bin", archivio(medici));
    // Reloading brings back three doctors so a confirmation can be opened and then closed with the
    // registry by "chiudi2".
    clic("reload");
    clic("elimina");
    ASSERT_NE(cancella, nullptr);
    clic("chiudi2");
    EXPECT_EQ(cancella, nullptr);
    EXPECT_TRUE(finestre_aperte("cancella").empty());
}

TEST_F(Anagrafica, ModificheECancellazioniNonRiusciteLoDicono) {
    const std::vector<Campi> medici = {medico_di("Anna", "Verdi"), medico_di("Bruno", "Gialli")};
    const struct Caso {
        const char* azione;
        const char* atteso;
    } casi[] = {
        {"salva2", "Impossibile salvare le modifiche: l'archivio non è stato modificato."},
        {"elimina", "Impossibile eliminare: l'archivio non è stato modificato."},
        {"predefinita", "Impossibile salvare le modifiche: l'archivio non è stato modificato."},
    };
    // Each action runs on a freshly opened window over the same two doctors, with a write failure
    // injected by vlr_crypto_simula_guasto_scrittura(0) and turned off with -1 right after the
    // action.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.azione);
        apri_gestione(medici);
        seleziona(1);
        scrivi("v_tel", "333 1234567");
        vlr_crypto_simula_guasto_scrittura(0);
        clic(c.azione);
        if (std::string(c.azione) == "elimina") {
            ASSERT_NE(cancella, nullptr);
            g_signal_emit_by_name(lookup_widget(cancella, "conferma"), "clicked");
            svuota_eventi();
            EXPECT_NE(cancella, nullptr);  // the question stays for another try
        }
        vlr_crypto_simula_guasto_scrittura(-1);
        // One message, the archive unchanged byte for byte and no "default.bin": a failed write
        // changes nothing on disk.
        EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{c.atteso});
        EXPECT_EQ(leggi_file("anagrafica.bin"), archivio(medici));
        EXPECT_FALSE(esiste_file("default.bin"));
        // Messages and the window are destroyed so the next case opens a fresh window and counts
        // only its own message.
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
        gtk_widget_destroy(anagrafica);
        svuota_eventi();
    }
}

TEST_F(Anagrafica, ArchivioProtetto) {
    // With protection on and a password set, the record still takes 720 bytes on disk but "Anna"
    // does not appear in it, while the list, the detail and the default label read it back as
    // typed.
    vlr_crypto_set_enabled(1);
    vlr_crypto_set_password("segreta");
    apri();
    riempi_inserimento(medico_di("Anna", "Verdi"));
    clic("salva1");
    EXPECT_EQ(leggi_file("anagrafica.bin").size(), 720u);
    EXPECT_EQ(leggi_file("anagrafica.bin").find("Anna"), std::string::npos);
    pagina(1);
    EXPECT_EQ(righe(), std::vector<std::string>{"Anna Verdi"});
    EXPECT_EQ(dettaglio(), medico_di("Anna", "Verdi"));
    clic("predefinita");
    EXPECT_EQ(etichetta_predefinito(), "Anna Verdi");
    pagina(0);
    EXPECT_EQ(etichetta_predefinito(), "Anna Verdi");
}

// ---- the default-doctor chooser --------------------------------------------------

class SceltaMedico : public Anagrafica {
protected:
    // The chooser's combo box; the chooser window must be open.
    GtkComboBox* combo() { return GTK_COMBO_BOX(lookup_widget(seleziona_medico, "combo_medici")); }
    std::vector<std::string> voci() {
        std::vector<std::string> testi;
        GtkTreeModel* modello = gtk_combo_box_get_model(combo());
        GtkTreeIter riga;
        // Reads column 0 of every row of the combo's model, freeing each string gtk_tree_model_get
        // returns.
        for (bool c = gtk_tree_model_get_iter_first(modello, &riga); c; c = gtk_tree_model_iter_next(modello, &riga)) {
            gchar* t = nullptr;
            gtk_tree_model_get(modello, &riga, 0, &t, -1);
            testi.emplace_back(t);
            g_free(t);
        }
        return testi;
    }
    void apri_scelta() {
        // Calls the menu item's handler directly, with no menu item and no user data.
        on_seleziona_medico_predefinito1_activate(nullptr, nullptr);
        svuota_eventi();
    }
};

TEST_F(SceltaMedico, FinestraEVociSenzaRiscrivereIlPredefinito) {
    const std::vector<Campi> medici = {medico_di("Anna", "Verdi"), medico_di("Mario", "Rossi"),
                                       medico_di("Zeno", "Bianchi")};
    scrivi_file("anagrafica.bin", archivio(medici));
    scrivi_file("default.bin", record(medici[1]));
    GStatBuf prima_di_aprire;
    // The file's inode is taken before opening so a replaced file, not only changed bytes, can be
    // detected afterwards.
    ASSERT_EQ(g_stat("default.bin", &prima_di_aprire), 0);
    apri_scelta();
    ASSERT_NE(seleziona_medico, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(seleziona_medico)), "Selezione Medico");
    EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(seleziona_medico)));
    gint larghezza = 0, altezza = 0;
    gtk_widget_get_size_request(seleziona_medico, &larghezza, &altezza);
    EXPECT_EQ(larghezza, 374);
    EXPECT_EQ(altezza, 151);
    gtk_widget_get_size_request(GTK_WIDGET(combo()), &larghezza, &altezza);
    EXPECT_EQ(larghezza, 225);
    EXPECT_EQ(altezza, 27);
    EXPECT_EQ(voci(), (std::vector<std::string>{"Anna Verdi", "Mario Rossi", "Zeno Bianchi"}));
    // Row 1, Mario, is preselected from "default.bin"; the filling sets no Nome_start, so
    // selecting the row did not run the choice.
    EXPECT_EQ(gtk_combo_box_get_active(combo()), 1);
    EXPECT_FALSE(Caricamento_medico_predefinito);
    // The filling chose nothing: "default.bin" is the same file, untouched.
    EXPECT_EQ(Nome_start, nullptr);
    GStatBuf dopo;
    ASSERT_EQ(g_stat("default.bin", &dopo), 0);
    EXPECT_EQ(dopo.st_ino, prima_di_aprire.st_ino);
    EXPECT_EQ(leggi_file("default.bin"), record(medici[1]));

    // A second activation raises the same window.
    GtkWidget* prima = seleziona_medico;
    apri_scelta();
    EXPECT_EQ(seleziona_medico, prima);
    EXPECT_EQ(finestre_aperte("seleziona_medico").size(), 1u);
    g_signal_emit_by_name(lookup_widget(seleziona_medico, "esc_medici"), "clicked");
    svuota_eventi();
    EXPECT_EQ(seleziona_medico, nullptr);
    EXPECT_TRUE(finestre_aperte("seleziona_medico").empty());
}

TEST_F(SceltaMedico, SceltaScriveIlPredefinitoEAggiornaLeFinestreAperte) {
    const std::vector<Campi> medici = {medico_di("Anna", "Verdi", "111"), medico_di("Mario", "Rossi", "222")};
    apri_gestione(medici);
    // A stand-in for the composer, registered under its name like every window.
    GtkWidget* composer = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_set_data(G_OBJECT(composer), "Prescrizione", composer);
    const char* const voci_composer[] = {"Entry_centro", "entry_Azienda_San", "entry_Med_Pres", "entry_tel", "entry_mail",
                                         "pp_nome",      "pp_cognome",        "pp_tel",         "pp_mail",   "pp_specialista"};
    for (const char* nome : voci_composer)
        g_object_set_data_full(G_OBJECT(composer), nome, g_object_ref_sink(gtk_entry_new()), g_object_unref);

    apri_scelta();
    // With no "default.bin" nothing is preselected and nothing is written on opening.
    EXPECT_EQ(gtk_combo_box_get_active(combo()), -1);
    EXPECT_FALSE(esiste_file("default.bin"));
    // Choosing row 1 writes Mario's record to "default.bin", sets Nome_start, Cognome_start and
    // Tel_start, updates the registry label and fills the composer's entries from the same record.
    gtk_combo_box_set_active(combo(), 1);
    svuota_eventi();
    EXPECT_EQ(leggi_file("default.bin"), record(medici[1]));
    ASSERT_NE(Nome_start, nullptr);
    EXPECT_STREQ(Nome_start, "Mario");
    EXPECT_STREQ(Cognome_start, "Rossi");
    EXPECT_STREQ(Tel_start, "222");
    EXPECT_EQ(etichetta_predefinito(), "Mario Rossi");
    auto voce = [&](const char* nome) {
        return std::string(gtk_entry_get_text(GTK_ENTRY(g_object_get_data(G_OBJECT(composer), nome))));
    };
    EXPECT_EQ(voce("entry_Med_Pres"), "Mario Rossi");
    EXPECT_EQ(voce("Entry_centro"), "Centro Terapia Dolore");
    EXPECT_EQ(voce("entry_Azienda_San"), "ASP Palermo");
    EXPECT_EQ(voce("entry_tel"), "222");
    EXPECT_EQ(voce("pp_tel"), "222");
    EXPECT_EQ(voce("entry_mail"), "Mario@studio.it");
    EXPECT_EQ(voce("pp_mail"), "Mario@studio.it");
    EXPECT_EQ(voce("pp_nome"), "Mario");
    EXPECT_EQ(voce("pp_cognome"), "Rossi");
    EXPECT_EQ(voce("pp_specialista"), "Anestesia");

    // A text typed by hand names no doctor.
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo()))), "Anna Verdi");
    svuota_eventi();
    EXPECT_EQ(leggi_file("default.bin"), record(medici[1]));
    gtk_widget_destroy(composer);
}

TEST_F(SceltaMedico, UnArchivioCambiatoDopoLApertura) {
    const std::vector<Campi> medici = {medico_di("Bruno", "Gialli"), medico_di("Mario", "Rossi")};
    scrivi_file("anagrafica.bin", archivio(medici));
    apri_scelta();
    // A doctor added and sorted in front while the chooser is open.
    scrivi_file("anagrafica.bin", archivio({medico_di("Anna", "Verdi"), medici[0], medici[1]}));
    gtk_combo_box_set_active(combo(), 1);
    svuota_eventi();
    // The written record is Mario's, not Bruno's, who is now record 1 in the file: the choice is
    // not read by row index from the current archive.
    EXPECT_EQ(leggi_file("default.bin"), record(medici[1]));  // Mario, as the entry says
}

TEST_F(SceltaMedico, SenzaMediciLaSceltaEVuota) {
    apri_scelta();
    ASSERT_NE(seleziona_medico, nullptr);
    EXPECT_TRUE(voci().empty());
    // Filling with a null argument and choosing from a combo with no active row must both leave
    // "default.bin" absent.
    popola_combo_medici(nullptr);
    seleziona_medico_predefinito_da_combo(combo());
    EXPECT_FALSE(esiste_file("default.bin"));
}

// Over a large archive the chooser appears at once: one bulk read of the
// names, not two file openings per doctor (a 1 GB archive kept the main
// thread busy for minutes).
TEST_F(SceltaMedico, SuUnArchivioGrandeSiApreSubito) {
    // 50000 records of 720 bytes make 36,000,000 bytes.
    constexpr int N = 50000;  // 36 MB
    std::string byte;
    byte.reserve(static_cast<std::size_t>(N) * 720);
    for (int i = 0; i < N; ++i) byte += record(medico_di(("Nome" + std::to_string(i)).c_str(), "Cognome"));
    scrivi_file("anagrafica.bin", byte);
    // The default is "Nome49998"; the combo lists the names in file order, so it must be
    // preselected at row N - 2.
    scrivi_file("default.bin", record(medico_di(("Nome" + std::to_string(N - 2)).c_str(), "Cognome")));
    // Processor time: a loaded machine stretches the wall clock, not the work.
    const std::clock_t inizio = std::clock();
    apri_scelta();
    const double secondi = static_cast<double>(std::clock() - inizio) / CLOCKS_PER_SEC;
    std::printf("scelta del medico predefinito su %d medici: %.2f s\n", N, secondi);
    ASSERT_NE(seleziona_medico, nullptr);
    EXPECT_EQ(gtk_tree_model_iter_n_children(gtk_combo_box_get_model(combo()), nullptr), N);
    EXPECT_EQ(gtk_combo_box_get_active(combo()), N - 2);
    // Three seconds of processor time for opening the chooser over 50000 doctors.
    EXPECT_LT(secondi, 3.0);
}

}  // namespace
