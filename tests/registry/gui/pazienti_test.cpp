// The patient registry window: entry page, search, detail panel, edits,
// deletions, checked on the widgets and on the bytes of "pazienti.bin".
#include <gdk/gdkkeysyms.h>
#include <glib/gstdio.h>

#include <array>
#include <string>
#include <vector>

#include "shell/deskbase.h"
#include "app/liste.h"
#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "protect/core/vlr_crypto.h"
#include "registry/pazienti.h"
#include "support/gui/prova_gui.h"

namespace {

using Campi = std::array<std::string, 10>;

// Entries of the insert page in record order: entry i fills field i of a Campi, and Enter moves
// focus along this same order.
const char* const voci_inserimento[10] = {"nome_paziente", "indirizzo_paziente", "citta_paziente",
                                          "provincia_paziente", "cap_paziente", "tel_paziente",
                                          "codice_paziente", "eta_p", "sesso_p", "paz_centro_pr"};
// The detail panel's entries in the same field order, so dettaglio() compares directly with a
// Campi.
const char* const voci_dettaglio[10] = {"pv_nome", "pv_indirizzo", "pv_citta", "pv_prov", "pv_cap",
                                        "pv_tel", "pv_cod", "pv_eta", "pv_sesso", "pv_asp_res"};

// Fills all ten fields. The code is "COD-" plus the first three bytes of the name as given, so
// "ROSSI MARIO" gives "COD-ROS" and "rossi mario" gives "COD-ros".
Campi paziente_di(const std::string& nome, const std::string& citta = "Palermo") {
    return {nome, "Via Roma 1", citta, "PA", "90100", "091123456", "COD-" + nome.substr(0, 3), "40", "M", "ASP Palermo"};
}

// "pazienti.bin" as the program writes it with protection off: 600-byte
// records of ten zero-padded 60-byte fields.
std::string archivio(const std::vector<Campi>& pazienti) {
    // Each field is cut to 59 bytes and zero-padded to 60, with ten fields to a record, so every
    // field ends in at least one zero. For example, "40" becomes 2 bytes and 58 zeros.
    std::string byte;
    for (const Campi& p : pazienti)
        for (const std::string& c : p) {
            std::string campo = c.substr(0, 59);
            campo.resize(60, '\0');
            byte += campo;
        }
    return byte;
}

// Mirrors archivio: it reads whole 600-byte records only, and strnlen stops at 59, so a field's
// 60th byte is never read even when no zero ends it.
std::vector<Campi> leggi_archivio() {
    const std::string byte = leggi_file("pazienti.bin");
    std::vector<Campi> pazienti;
    for (std::size_t r = 0; r + 600 <= byte.size(); r += 600) {
        Campi p;
        for (int i = 0; i < 10; ++i) p[i] = std::string(byte.c_str() + r + i * 60, strnlen(byte.c_str() + r + i * 60, 59));
        pazienti.push_back(p);
    }
    return pazienti;
}

// Field 0 of each record in file order; this is how tests check the sort.
std::vector<std::string> nomi_archivio() {
    std::vector<std::string> nomi;
    for (const Campi& p : leggi_archivio()) nomi.push_back(p[0]);
    return nomi;
}

}  // namespace

// Helpers act on named widgets of the global pazienti window and flush events after anything that
// fires a handler. The list is reached through the global treeview2, not by name.
class Pazienti : public ProvaGui {
protected:
    // Always opens as the launcher does, with PAZIENTI_OPEN set to 1 beforehand.
    void apri() {
        PAZIENTI_OPEN = 1;
        apri_pazienti(Origine::launcher);
        svuota_eventi();
    }
    void TearDown() override {
        if (pazienti) gtk_widget_destroy(pazienti);
        ProvaGui::TearDown();
    }
    GtkWidget* w(const char* nome) { return lookup_widget(pazienti, nome); }
    void scrivi(const char* nome, const std::string& testo) { gtk_entry_set_text(GTK_ENTRY(w(nome)), testo.c_str()); }
    std::string testo(const char* nome) { return gtk_entry_get_text(GTK_ENTRY(w(nome))); }
    void clic(const char* nome) {
        g_signal_emit_by_name(w(nome), "clicked");
        svuota_eventi();
    }
    // Page 1 is the management page. Turning to it is what fills the list and shows the first
    // patient.
    void gestione() {
        gtk_notebook_set_current_page(GTK_NOTEBOOK(w("notebook3")), 1);
        svuota_eventi();
    }
    void seleziona(int riga) {
        GtkTreePath* percorso = gtk_tree_path_new_from_indices(riga, -1);
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(treeview2), percorso, nullptr, FALSE);
        gtk_tree_path_free(percorso);
        svuota_eventi();
    }
    // The search runs on a key press in find_pazienti. Tab, Return and keypad Enter start it and
    // other keys do not, hence the key argument.
    void cerca(const std::string& testo_cercato, guint tasto = GDK_Tab) {
        scrivi("find_pazienti", testo_cercato);
        premi_tasto(w("find_pazienti"), tasto);
    }
    std::vector<std::string> righe() { return righe_della_vista(treeview2); }
    // Reads the ten detail entries in record order. An empty panel gives ten empty strings, equal
    // to Campi{}.
    Campi dettaglio() {
        Campi c;
        for (int i = 0; i < 10; ++i) c[i] = testo(voci_dettaglio[i]);
        return c;
    }
    // Only sets the texts; no Enter is pressed in the last entry. p_salva1 may therefore stay
    // insensitive, and clic reaches its handler anyway.
    void riempi_inserimento(const Campi& campi) {
        for (int i = 0; i < 10; ++i) scrivi(voci_inserimento[i], campi[i]);
    }
};

TEST_F(Pazienti, FinestraEApertura) {
    apri();
    ASSERT_NE(pazienti, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(pazienti)), "Anagrafica Pazienti");
    EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(pazienti)));
    gint larghezza = 0, altezza = 0;
    // The window asks for 788 by 675 pixels and cannot be resized.
    gtk_widget_get_size_request(pazienti, &larghezza, &altezza);
    EXPECT_EQ(larghezza, 788);
    EXPECT_EQ(altezza, 675);
    attendi(100);
    gint x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(pazienti), &x, &y);
    EXPECT_EQ(x, 165);
    EXPECT_EQ(y, 155);
    // The window opens on page 0, the insert page, with p_salva1 off.
    EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(w("notebook3"))), 0);
    EXPECT_FALSE(gtk_widget_get_sensitive(w("p_salva1")));
    EXPECT_STREQ(gtk_tree_view_column_get_title(gtk_tree_view_get_column(GTK_TREE_VIEW(treeview2), 1)), "Paziente");
    EXPECT_STREQ(gtk_widget_get_tooltip_text(w("consenso_informato")), "Consenso Informato");
    clic("consenso_informato");  // opens the consent window (its own tests follow it further)
    EXPECT_TRUE(messaggi_aperti().empty());
}

TEST_F(Pazienti, LauncherEMenuApronoUnaFinestraSolaEUscitaLaChiude) {
    apri_deskbase_principale();
    // Index 3 is the launcher icon for this window; the "numera" menu item below is the second way
    // in.
    GtkTreePath* percorso = gtk_tree_path_new_from_indices(3, -1);
    gtk_icon_view_item_activated(GTK_ICON_VIEW(lookup_widget(deskbase, "iconview1")), percorso);
    gtk_tree_path_free(percorso);
    svuota_eventi();
    EXPECT_EQ(PAZIENTI_OPEN, 1);
    EXPECT_EQ(finestre_aperte("pazienti").size(), 1u);
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "numera")));
    svuota_eventi();
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Anagrafica pazienti è già aperto"});
    EXPECT_EQ(finestre_aperte("pazienti").size(), 1u);

    // Exit clears the open flag and the window pointer and removes the window; the menu below
    // opens it again.
    clic("p_uscita2");
    EXPECT_EQ(PAZIENTI_OPEN, 0);
    EXPECT_EQ(pazienti, nullptr);
    EXPECT_TRUE(finestre_aperte("pazienti").empty());

    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "numera")));
    svuota_eventi();
    ASSERT_NE(pazienti, nullptr);
    EXPECT_EQ(PAZIENTI_OPEN, 1);
    // closed by the window manager
    GdkEventAny chiusura{};
    chiusura.type = GDK_DELETE;
    chiusura.window = gtk_widget_get_window(pazienti);
    // The hand-dispatched delete event must reset the same globals as the exit button.
    gtk_main_do_event(reinterpret_cast<GdkEvent*>(&chiusura));
    svuota_eventi();
    EXPECT_EQ(PAZIENTI_OPEN, 0);
    EXPECT_EQ(pazienti, nullptr);
}

TEST_F(Pazienti, InvioPercorreLaCatenaELUltimoAbilitaSalva) {
    apri();
    // Enter in each of the first nine entries moves focus to the next. Odd indices press keypad
    // Enter and even ones Return, so both keys are covered along the chain.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(voci_inserimento[i]);
        gtk_widget_grab_focus(w(voci_inserimento[i]));
        premi_tasto(w(voci_inserimento[i]), i % 2 ? GDK_KP_Enter : GDK_Return);
        EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(pazienti)), w(voci_inserimento[i + 1]));
    }
    // A letter typed in the last entry leaves p_salva1 off; only Enter there turns it on.
    premi_tasto(w("paz_centro_pr"), GDK_a);
    EXPECT_FALSE(gtk_widget_get_sensitive(w("p_salva1")));
    premi_tasto(w("paz_centro_pr"), GDK_Return);
    EXPECT_TRUE(gtk_widget_get_sensitive(w("p_salva1")));
}

TEST_F(Pazienti, IlNomeSiScriveMaiuscoloEIlPazienteSiAggiungeInOrdine) {
    apri();
    riempi_inserimento(paziente_di("rossi mario"));
    // The name entry turns to upper case as it is filled.
    EXPECT_EQ(testo("nome_paziente"), "ROSSI MARIO");
    clic("p_salva1");
    EXPECT_TRUE(messaggi_aperti().empty());
    Campi atteso = paziente_di("ROSSI MARIO");
    // The code keeps the case it was typed with, since only the name field is upper-cased.
    atteso[6] = "COD-ros";
    EXPECT_EQ(leggi_file("pazienti.bin"), archivio({atteso}));
    EXPECT_EQ(righe(), std::vector<std::string>{"ROSSI MARIO"});
    // After saving, all ten entries are empty and focus is back on the name, ready for the next
    // patient.
    for (const char* voce : voci_inserimento) EXPECT_EQ(testo(voce), "") << voce;
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(pazienti)), w("nome_paziente"));
    // Each of the ten fields read through campo(paziente, i) starts with a zero byte, so no text
    // from this save stays there.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(campo(paziente, i)[0], '\0');

    // the second one is sorted in front
    riempi_inserimento(paziente_di("Bianchi Anna"));
    clic("p_salva1");
    EXPECT_EQ(nomi_archivio(), (std::vector<std::string>{"BIANCHI ANNA", "ROSSI MARIO"}));
    EXPECT_EQ(righe(), (std::vector<std::string>{"BIANCHI ANNA", "ROSSI MARIO"}));
}

TEST_F(Pazienti, NomiAccentatiMaiuscoliEInteriNelRecord) {
    apri();
    // Upper case on characters, and the 59 bytes of the field counted in bytes.
    riempi_inserimento(paziente_di("niccolò bianchi"));
    // Upper case is applied to characters: the two-byte ò becomes the two-byte Ò.
    EXPECT_EQ(testo("nome_paziente"), "NICCOLÒ BIANCHI");
    // 60 characters typed: the entry keeps the 59 bytes the field stores, visibly.
    const std::string lungo = "ANNA MARIA LUISA FRANCESCA DE MEDICI DI TOSCANA CARLOTTA DEL";
    ASSERT_EQ(lungo.size(), 60u);
    scrivi("nome_paziente", lungo);
    EXPECT_EQ(testo("nome_paziente"), lungo.substr(0, 59));
    // An accented name of 58 characters is 59 bytes: whole in the record.
    const std::string accentato = "NICCOLÒ " + std::string(50, 'B');
    scrivi("nome_paziente", accentato);
    EXPECT_EQ(testo("nome_paziente"), accentato);
    clic("p_salva1");
    EXPECT_EQ(nomi_archivio(), std::vector<std::string>{accentato});
}

TEST_F(Pazienti, UnCampoVuotoOUnArchivioNonApribileNonScrivonoNulla) {
    apri();
    Campi incompleto = paziente_di("ROSSI MARIO");
    // Field 8, the sex, is left empty.
    incompleto[8] = "";
    riempi_inserimento(incompleto);
    clic("p_salva1");
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Devi riempire tutti i campi"});
    // The refusal comes before any write: no pazienti.bin is created.
    EXPECT_FALSE(esiste_file("pazienti.bin"));
    EXPECT_EQ(testo("nome_paziente"), "ROSSI MARIO");  // the page keeps its texts

    // Closes the message so the next check sees only the new one.
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    ASSERT_EQ(g_mkdir("pazienti.bin", 0755), 0);  // cannot be opened for appending
    // With the sex field filled again, the directory is the only obstacle left.
    scrivi("sesso_p", "M");
    clic("p_salva1");
    // The add says what is in the way.
    EXPECT_EQ(messaggi_aperti(),
              std::vector<std::string>{"pazienti.bin non è un file. L'archivio non è stato modificato."});
    EXPECT_EQ(testo("nome_paziente"), "ROSSI MARIO");
}

// A damaged record does not stop an addition, only the sort after it, and
// the message names the record instead of guessing at a full disk.
TEST_F(Pazienti, UnRecordGuastoNonFermaLAggiuntaEVieneNominato) {
    std::string guasto = archivio({paziente_di("BIANCHI ANNA"), paziente_di("ZENO VERDI"), paziente_di("ROSSI MARIO")});
    // Replaces field 5, the telephone, of the record at index 2 (offset 2*600+5*60 = 1500) with 60
    // non-zero bytes. The message counts records from 1, so index 2 is "record 3".
    guasto.replace(2 * 600 + 5 * 60, 60, std::string(60, '\x93'));
    scrivi_file("pazienti.bin", guasto);
    apri();
    riempi_inserimento(paziente_di("LUCA NERI"));
    clic("p_salva1");
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Dati salvati, ma non è stato possibile riordinare "
                                                          "l'archivio: pazienti.bin: il record 3 è danneggiato."});
    // The new record is appended after the untouched damaged bytes; no reorder took place.
    EXPECT_EQ(leggi_file("pazienti.bin"), guasto + archivio({paziente_di("LUCA NERI")}));
}

// A change or a deletion that cannot be written says so, and why when the
// archive shows it; the archive keeps every byte and a deletion's question
// stays open for another try.
TEST_F(Pazienti, ModificheECancellazioniNonRiusciteLoDicono) {
    const std::vector<Campi> tutti = {paziente_di("BIANCHI ANNA"), paziente_di("ROSSI MARIO"), paziente_di("VERDI LUCA")};
    std::string guasto = archivio(tutti);
    guasto.replace(2 * 600 + 5 * 60, 60, std::string(60, '\x93'));  // the third patient's telephone
    // Each action meets each cause: a write limit of 0 bytes, or the damaged third record.
    const struct Caso {
        const char* azione;
        bool disco_pieno;  // else a damaged record
        const char* atteso;
    } casi[] = {
        {"p_salva2", true, "Impossibile salvare le modifiche: l'archivio non è stato modificato."},
        {"p_cancella", true, "Impossibile eliminare: l'archivio non è stato modificato."},
        {"p_salva2", false, "pazienti.bin: il record 3 è danneggiato. L'archivio non è stato modificato."},
        {"p_cancella", false, "pazienti.bin: il record 3 è danneggiato. L'archivio non è stato modificato."},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.azione) + (c.disco_pieno ? " disco" : " record"));
        // Only the record cases use the damaged archive; the disk cases start from an intact one.
        const std::string prima = c.disco_pieno ? archivio(tutti) : guasto;
        scrivi_file("pazienti.bin", prima);
        apri();
        gestione();
        // Row 0 is the one edited, yet damage in the third record still stops the whole write.
        seleziona(0);
        scrivi("pv_tel", "333 1234567");
        if (c.disco_pieno) vlr_crypto_simula_guasto_scrittura(0);
        clic(c.azione);
        // A deletion needs its confirmation, and after the failure the question is still open.
        if (std::string(c.azione) == "p_cancella") {
            ASSERT_EQ(finestre_aperte("cancella_pazienti").size(), 1u);
            g_signal_emit_by_name(lookup_widget(cancella_pazienti, "conferma2"), "clicked");
            svuota_eventi();
            EXPECT_EQ(finestre_aperte("cancella_pazienti").size(), 1u);
        }
        // The limit is lifted right after the action, so the checks and the next case write
        // normally.
        vlr_crypto_simula_guasto_scrittura(-1);
        EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{c.atteso});
        // The archive is byte-identical before and after in all four cases.
        EXPECT_EQ(leggi_file("pazienti.bin"), prima);
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
        // Each case closes its windows, so the next apri starts with one window and no messages.
        gtk_widget_destroy(pazienti);
        svuota_eventi();
    }
}

// A full disk after the append: the patient is kept (at the end, out of
// order), listed, and the user is told the archive could not be reordered.
TEST_F(Pazienti, UnArchivioCheNonSiRiordinaLoDiceETieneIlPaziente) {
    scrivi_file("pazienti.bin", archivio({paziente_di("ZENO VERDI")}));
    apri();
    riempi_inserimento(paziente_di("NICCOLÒ BIANCHI"));
    // 600 bytes is one record: the append fits and the reorder that follows does not.
    vlr_crypto_simula_guasto_scrittura(600);  // room for the new record only
    clic("p_salva1");
    vlr_crypto_simula_guasto_scrittura(-1);
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{TESTO_ARCHIVIO_NON_ORDINATO});
    // NICCOLÒ BIANCHI stays after ZENO VERDI although it sorts before it, and the list shows the
    // file's order.
    EXPECT_EQ(nomi_archivio(), (std::vector<std::string>{"ZENO VERDI", "NICCOLÒ BIANCHI"}));
    EXPECT_EQ(righe(), (std::vector<std::string>{"ZENO VERDI", "NICCOLÒ BIANCHI"}));
    EXPECT_EQ(testo("nome_paziente"), "");  // saved: the page is emptied as after any save
}

TEST_F(Pazienti, UnTestoDiUnaFinestraChiusaNonSiSalvaNellaSuccessiva) {
    apri();
    riempi_inserimento(paziente_di("ROSSI MARIO"));
    clic("pz_uscita1");
    ASSERT_EQ(pazienti, nullptr);
    apri();
    // Only the name is typed into the new window. The other nine entries start empty, so nothing
    // from the closed window reaches the save.
    scrivi("nome_paziente", "verdi luca");
    clic("p_salva1");
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Devi riempire tutti i campi"});
    EXPECT_FALSE(esiste_file("pazienti.bin"));
}

TEST_F(Pazienti, LaGestioneMostraIlPrimoPazienteEOgniRigaIlSuo) {
    const std::vector<Campi> tutti = {paziente_di("BIANCHI ANNA", "Catania"), paziente_di("ROSSI MARIO", "Enna"),
                                      paziente_di("VERDI LUCA", "Trapani")};
    scrivi_file("pazienti.bin", archivio(tutti));
    apri();
    EXPECT_TRUE(righe().empty());  // filled when the user turns to the management page
    gestione();
    EXPECT_EQ(righe(), (std::vector<std::string>{"BIANCHI ANNA", "ROSSI MARIO", "VERDI LUCA"}));
    // Turning to the page shows the first patient's record in the detail panel.
    EXPECT_EQ(dettaglio(), tutti[0]);
    seleziona(2);
    EXPECT_EQ(dettaglio(), tutti[2]);
    // Item_lista follows the selected row.
    EXPECT_EQ(Item_lista, 2);
}

TEST_F(Pazienti, LaRicercaTrovaIPazientiEMostraQuelloScelto) {
    const std::vector<Campi> tutti = {paziente_di("BROSIO ANNA", "Catania"), paziente_di("CARLI LUCA"),
                                      paziente_di("NERI PIA"), paziente_di("ROSSI MARIO", "Enna")};
    scrivi_file("pazienti.bin", archivio(tutti));
    apri();
    gestione();
    // The key macros are plain integers; casting each to guint lets the braced list deduce a
    // single type.
    for (guint tasto : {static_cast<guint>(GDK_Tab), static_cast<guint>(GDK_Return), static_cast<guint>(GDK_KP_Enter)}) {
        SCOPED_TRACE(tasto);
        // "ros" matches BROSIO ANNA and ROSSI MARIO, which contain it only in upper case, so the
        // match ignores case.
        cerca("ros", tasto);
        EXPECT_EQ(Ricerca_Paziente, 1);
        EXPECT_EQ(righe(), (std::vector<std::string>{"BROSIO ANNA", "ROSSI MARIO"}));
        EXPECT_EQ(dettaglio(), tutti[0]);
        seleziona(1);
        // Row 1 of the filtered list maps to tutti[3], the found record, not to file position 1.
        EXPECT_EQ(dettaglio(), tutti[3]);
        EXPECT_EQ(testo("find_pazienti"), "");
        // p_reload ends the search: Ricerca_Paziente returns to 0 and all four patients are listed
        // again.
        clic("p_reload");
        EXPECT_EQ(Ricerca_Paziente, 0);
        EXPECT_EQ(righe().size(), 4u);
    }
    // other keys, and an empty text, search nothing
    scrivi("find_pazienti", "ros");
    premi_tasto(w("find_pazienti"), GDK_a);
    EXPECT_EQ(righe().size(), 4u);
    EXPECT_EQ(Ricerca_Paziente, 0);
    // cerca defaults to Tab, so this empty text does reach a search key and still filters nothing.
    cerca("");
    EXPECT_EQ(righe().size(), 4u);
    EXPECT_EQ(Ricerca_Paziente, 0);
}

TEST_F(Pazienti, UnaRicercaSenzaRisultatiSvuotaListaEDettaglioENonLasciaNullaDaSalvare) {
    const std::vector<Campi> tutti = {paziente_di("BIANCHI ANNA"), paziente_di("ROSSI MARIO"), paziente_di("VERDI LUCA")};
    scrivi_file("pazienti.bin", archivio(tutti));
    apri();
    gestione();
    seleziona(1);
    cerca("zzz");
    EXPECT_EQ(Ricerca_Paziente, 0);
    EXPECT_TRUE(righe().empty());
    EXPECT_EQ(dettaglio(), Campi{});
    EXPECT_EQ(testo("find_pazienti"), "");
    // the emptied panel shows nobody: neither saving nor deleting touches the patient shown before
    scrivi("pv_tel", "999");
    // Save and delete both run on the emptied panel. The confirmation closes after conferma2 here,
    // yet the file stays unchanged.
    clic("p_salva2");
    clic("p_cancella");
    ASSERT_EQ(finestre_aperte("cancella_pazienti").size(), 1u);
    g_signal_emit_by_name(lookup_widget(cancella_pazienti, "conferma2"), "clicked");
    svuota_eventi();
    EXPECT_EQ(leggi_file("pazienti.bin"), archivio(tutti));
    EXPECT_TRUE(finestre_aperte("cancella_pazienti").empty());
    // after a reload rows map straight to records
    clic("p_reload");
    seleziona(2);
    EXPECT_EQ(dettaglio(), tutti[2]);
}

TEST_F(Pazienti, SalvareCambiaSoloICampiModificati) {
    std::vector<Campi> tutti = {paziente_di("BIANCHI ANNA"), paziente_di("ROSSI MARIO"), paziente_di("VERDI LUCA")};
    scrivi_file("pazienti.bin", archivio(tutti));
    apri();
    gestione();
    seleziona(1);
    // Only the telephone changes; the rest of the record keeps the file's own text.
    scrivi("pv_tel", "333 1234567");
    clic("p_salva2");
    tutti[1][5] = "333 1234567";
    EXPECT_EQ(leggi_file("pazienti.bin"), archivio(tutti));
    EXPECT_EQ(Ricerca_Paziente, 0);
    EXPECT_EQ(dettaglio(), tutti[0]);  // reloaded, first patient shown

    // a name edited here is stored as typed and sorted in its place
    seleziona(1);
    // Names edited in the detail panel are not upper-cased. 'A' sorts before 'B', so this record
    // moves to the front.
    scrivi("pv_nome", "Alberti Rosa");
    clic("p_salva2");
    EXPECT_EQ(nomi_archivio(), (std::vector<std::string>{"Alberti Rosa", "BIANCHI ANNA", "VERDI LUCA"}));
    // The renamed record keeps the telephone saved by the earlier edit.
    EXPECT_EQ(leggi_archivio()[0][5], "333 1234567");
}

TEST_F(Pazienti, SalvaCambiaIlPazienteDellaPropriaListaAncheSeAltriHannoSpostatoLaSelezioneComune) {
    std::vector<Campi> tutti = {paziente_di("BIANCHI ANNA"), paziente_di("ROSSI MARIO"), paziente_di("VERDI LUCA")};
    scrivi_file("pazienti.bin", archivio(tutti));
    apri();
    gestione();
    seleziona(2);
    Item_lista = 0;  // as another registry's list does when it selects its first row
    scrivi("pv_eta", "41");
    // The save still changes VERDI LUCA, row 2 of this window's list, not row 0.
    clic("p_salva2");
    tutti[2][7] = "41";
    EXPECT_EQ(leggi_file("pazienti.bin"), archivio(tutti));
}

TEST_F(Pazienti, MostrareUnPazienteNonNeAccorciaICampi) {
    // stored texts longer than what the detail entries let the user type
    Campi lungo = paziente_di("ROSSI MARIO", "San Giovanni la Punta di Sopra e di Sotto Ovest");
    ASSERT_EQ(lungo[2].size(), 47u);
    lungo[5] = "+39 091 1234567 interno 42 ufficio";  // 34 > 20
    lungo[6] = "RSSMRA80A01G273X-TESSERA-SANITARIA-0001234567";  // 45 > 30
    lungo[7] = "quaranta";  // 8 > 4
    lungo[8] = "maschio";   // 7 > 2
    lungo[1] = std::string("Via Citt\xe0 Alta 3");  // not UTF-8 (an old Latin-1 text)
    std::vector<Campi> tutti = {lungo, paziente_di("VERDI LUCA")};
    scrivi_file("pazienti.bin", archivio(tutti));
    apri();
    gestione();
    // Selecting another row first makes the row-0 fill go through the selection handler.
    seleziona(1);
    seleziona(0);
    // Each long field is shown whole, beyond what the detail entries let a user type.
    for (int i : {2, 5, 6, 7, 8}) EXPECT_EQ(testo(voci_dettaglio[i]), lungo[i]) << voci_dettaglio[i];
    EXPECT_TRUE(g_utf8_validate(testo("pv_indirizzo").c_str(), -1, nullptr));
    scrivi("pv_asp_res", "ASP Catania");
    clic("p_salva2");
    tutti[0][9] = "ASP Catania";
    // The expected bytes still hold the long fields and the old non-UTF-8 address: showing and
    // saving did not rewrite the fields left alone.
    EXPECT_EQ(leggi_file("pazienti.bin"), archivio(tutti));

    // a code typed without limit on the entry page survives an edit of another field
    const std::string codice(57, 'C');
    Campi nuovo = paziente_di("VERDI LUCA");
    nuovo[6] = codice;
    // Back to the insert page by hand, since gestione only turns to the management page.
    gtk_notebook_set_current_page(GTK_NOTEBOOK(w("notebook3")), 0);
    riempi_inserimento(nuovo);
    clic("p_salva1");
    gestione();
    // With two VERDI LUCA records in the archive, the test expects the new one at row 2.
    seleziona(2);
    EXPECT_EQ(testo("pv_cod"), codice);
    scrivi("pv_tel", "0931 1");
    clic("p_salva2");
    // The long code survives an edit of the telephone alone.
    EXPECT_EQ(leggi_archivio()[2][6], codice);
    EXPECT_EQ(leggi_archivio()[2][5], "0931 1");
}

TEST_F(Pazienti, CancellareLUnicoPazienteLasciaUnArchivioVuoto) {
    scrivi_file("pazienti.bin", archivio({paziente_di("ROSSI MARIO")}));
    apri();
    gestione();
    clic("p_cancella");
    ASSERT_EQ(finestre_aperte("cancella_pazienti").size(), 1u);
    g_signal_emit_by_name(lookup_widget(cancella_pazienti, "conferma2"), "clicked");
    svuota_eventi();
    // The last deletion leaves an existing, empty pazienti.bin and no pazienti.tmp.
    EXPECT_TRUE(esiste_file("pazienti.bin"));
    EXPECT_EQ(leggi_file("pazienti.bin"), "");
    EXPECT_FALSE(esiste_file("pazienti.tmp"));
    EXPECT_TRUE(righe().empty());
    EXPECT_EQ(dettaglio(), Campi{});
    EXPECT_TRUE(finestre_aperte("cancella_pazienti").empty());
    EXPECT_EQ(cancella_pazienti, nullptr);
    // an empty archive asks nothing
    clic("p_cancella");
    EXPECT_TRUE(finestre_aperte("cancella_pazienti").empty());
}

TEST_F(Pazienti, CancellareUnPazienteTrovatoTogliQuelloERitornaAllaListaIntera) {
    std::vector<Campi> tutti = {paziente_di("BROSIO ANNA"), paziente_di("CARLI LUCA"), paziente_di("NERI PIA"),
                                paziente_di("ROSSI MARIO")};
    scrivi_file("pazienti.bin", archivio(tutti));
    apri();
    gestione();
    cerca("ros");
    // The search lists BROSIO ANNA and ROSSI MARIO, so row 1 is ROSSI MARIO, the fourth record in
    // the file.
    seleziona(1);
    clic("p_cancella");
    // "Annulla" changes nothing
    g_signal_emit_by_name(lookup_widget(cancella_pazienti, "annulla2"), "clicked");
    svuota_eventi();
    EXPECT_TRUE(finestre_aperte("cancella_pazienti").empty());
    EXPECT_EQ(leggi_file("pazienti.bin"), archivio(tutti));

    clic("p_cancella");
    g_signal_emit_by_name(lookup_widget(cancella_pazienti, "conferma2"), "clicked");
    svuota_eventi();
    // ROSSI MARIO, chosen in the filtered list, is the record removed.
    tutti.erase(tutti.begin() + 3);
    EXPECT_EQ(leggi_file("pazienti.bin"), archivio(tutti));
    // The deletion ends the search and lists every patient again, so rows map to file positions
    // once more.
    EXPECT_EQ(Ricerca_Paziente, 0);
    EXPECT_EQ(righe(), (std::vector<std::string>{"BROSIO ANNA", "CARLI LUCA", "NERI PIA"}));
    seleziona(2);
    EXPECT_EQ(dettaglio(), tutti[2]);
}

TEST_F(Pazienti, ChiudereLaFinestraChiudeLaSuaConferma) {
    scrivi_file("pazienti.bin", archivio({paziente_di("ROSSI MARIO")}));
    apri();
    gestione();
    clic("p_cancella");
    ASSERT_EQ(finestre_aperte("cancella_pazienti").size(), 1u);
    // Closing the main window also closes its open confirmation, and the file is untouched.
    clic("p_uscita2");
    EXPECT_TRUE(finestre_aperte("cancella_pazienti").empty());
    EXPECT_EQ(leggi_file("pazienti.bin"), archivio({paziente_di("ROSSI MARIO")}));
}
