// The substance archive window: insert and edit modes, the excipient toggles,
// deletion, checked on the widgets and on the bytes of "sostanze.bin".
#include <string>
#include <utility>
#include <vector>

#include "shell/deskbase.h"
#include "app/liste.h"
#include "app/supporto.h"
#include "protect/core/vlr_crypto.h"
#include "registry/MateriePrime.h"
#include "support/gui/prova_gui.h"

namespace {

using Sostanza = std::pair<std::string, std::string>;  // name, excipient flag

// "sostanze.bin": 120-byte records, name and flag zero-padded to 60 bytes.
std::string archivio(const std::vector<Sostanza>& sostanze) {
    // Each pair becomes two 60-byte fields, name then flag, so a record is 120 bytes. The name is
    // cut to 59 bytes, so at least one zero byte always ends it. For example, {"Bedrocan", "0"}
    // gives 8 name bytes and 52 zeros, then "0" and 59 zeros.
    std::string byte;
    for (const auto& [nome, flag] : sostanze) {
        // campo is a copy, so resizing it leaves the caller's strings alone. The flag is not cut
        // first: resize keeps only 60 bytes of a longer one, with no zero after them.
        for (std::string campo : {nome.substr(0, 59), flag}) {
            campo.resize(60, '\0');
            byte += campo;
        }
    }
    return byte;
}

std::vector<Sostanza> leggi_archivio() {
    const std::string byte = leggi_file("sostanze.bin");
    std::vector<Sostanza> sostanze;
    // Only whole records are read, so a 250-byte file gives two pairs and its last 10 bytes are
    // ignored. strnlen stops at 60, so a field with no zero byte still ends at its own boundary.
    for (std::size_t r = 0; r + 120 <= byte.size(); r += 120)
        sostanze.emplace_back(std::string(byte.c_str() + r, strnlen(byte.c_str() + r, 60)),
                              std::string(byte.c_str() + r + 60, strnlen(byte.c_str() + r + 60, 60)));
    return sostanze;
}

// Already sorted, so rows 0, 1 and 2 of the list are Bedrocan, Glicerolo and Olio di oliva. Their
// flags 0, 1, 1 decide whether selecting a row flips the excipient toggle.
const std::vector<Sostanza> tre = {{"Bedrocan", "0"}, {"Glicerolo", "1"}, {"Olio di oliva", "1"}};

}  // namespace

// Helpers reach widgets by name through the global MateriePrime window. Each action that fires a
// handler flushes pending events, so the handlers' effects are in place before the next check.
class MateriePrimeTest : public ProvaGui {
protected:
    // SOSTANZE_OPEN is set to 1, the value the launcher leaves while the window is open. Flushing
    // afterwards lets the load of the archive and the first selection finish before any check.
    void apri(Origine origine = Origine::launcher) {
        SOSTANZE_OPEN = 1;
        apri_materie_prime(origine);
        svuota_eventi();
    }
    // Tests that close the window expect MateriePrime to be null afterwards, so the check skips a
    // window already gone.
    void TearDown() override {
        if (MateriePrime) gtk_widget_destroy(MateriePrime);
        ProvaGui::TearDown();
    }
    GtkWidget* w(const char* nome) { return lookup_widget(MateriePrime, nome); }
    // Setting the text emits the entry's change signal during the call; that is how a typed name
    // reaches Nome_Sostanza and the Salva button.
    void scrivi(const char* nome, const std::string& testo) { gtk_entry_set_text(GTK_ENTRY(w(nome)), testo.c_str()); }
    std::string testo(const char* nome) { return gtk_entry_get_text(GTK_ENTRY(w(nome))); }
    void clic(const char* nome) {
        // The signal is emitted directly, so handlers run even when the button is insensitive.
        // Tests rely on this to show that a disabled Salva writes nothing.
        g_signal_emit_by_name(w(nome), "clicked");
        svuota_eventi();
    }
    void spunta(const char* nome, bool stato) {
        // GTK emits "toggled" only when the state actually changes, so setting a toggle to the
        // state it already has runs no handler.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w(nome)), stato);
        svuota_eventi();
    }
    bool spuntato(const char* nome) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w(nome))); }
    bool salva_attivo() { return gtk_widget_get_sensitive(w("Salva_sostanze")); }
    void seleziona(int riga) {
        GtkTreePath* percorso = gtk_tree_path_new_from_indices(riga, -1);
        // Moving the cursor also selects the row, and the selection handlers load that record into
        // the edit panel and its toggle.
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(w("treeview5")), percorso, nullptr, FALSE);
        gtk_tree_path_free(percorso);
        svuota_eventi();
    }
    std::vector<std::string> righe() { return righe_della_vista(w("treeview5")); }
    // Opens the confirmation through Elimina_sostanze and confirms it. A failing ASSERT_NE here
    // ends only this helper, not the calling test.
    void conferma_cancellazione() {
        clic("Elimina_sostanze");
        ASSERT_NE(cancella_sostanze, nullptr);
        g_signal_emit_by_name(lookup_widget(cancella_sostanze, "btt_del_sostanze"), "clicked");
        svuota_eventi();
    }
};

TEST_F(MateriePrimeTest, LAperturaOrdinaEPulisceLArchivioEMostraLaPrimaSostanza) {
    // Latin-1 and control bytes are cleaned away; "Caffè" is a name.
    scrivi_file("sostanze.bin", archivio({{"Olio di oliva", "1"}, {"Caff\xe8", "0"}, {"Caff\xc3\xa8", "0"},
                                          {"Bedrocan", "0"}, {"Olio\x1b", "0"}, {"Glicerolo", "1"}}));
    apri();
    ASSERT_NE(MateriePrime, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(MateriePrime)), "Archivio sostanze");
    gint larghezza = 0, altezza = 0;
    gtk_window_get_default_size(GTK_WINDOW(MateriePrime), &larghezza, &altezza);
    EXPECT_EQ(larghezza, 952);
    EXPECT_EQ(altezza, 700);
    EXPECT_STREQ(gtk_tree_view_column_get_title(gtk_tree_view_get_column(GTK_TREE_VIEW(w("treeview5")), 1)), "Sostanze");
    // Opening rewrote the archive. Six records go in and four come out, sorted. The second and
    // fifth records written are dropped rather than repaired, while the UTF-8 Caffè is kept.
    EXPECT_EQ(leggi_file("sostanze.bin"),
              archivio({{"Bedrocan", "0"}, {"Caff\xc3\xa8", "0"}, {"Glicerolo", "1"}, {"Olio di oliva", "1"}}));
    EXPECT_EQ(righe(), (std::vector<std::string>{"Bedrocan", "Caff\xc3\xa8", "Glicerolo", "Olio di oliva"}));
    // Opening selects the first row, so Bedrocan fills the read-only edit entry. Its flag 0
    // matches the toggle's off state, so edit mode stays off.
    EXPECT_EQ(testo("entry_modifica_sostanze"), "Bedrocan");
    EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(w("entry_modifica_sostanze"))));
    EXPECT_FALSE(salva_attivo());
    EXPECT_EQ(Modifica_Sostanze, 0);
}

TEST_F(MateriePrimeTest, LauncherEMenuApronoUnaFinestraSolaEUscitaLaChiude) {
    apri_deskbase_principale();
    // Index 2 is the launcher icon that opens this window.
    GtkTreePath* percorso = gtk_tree_path_new_from_indices(2, -1);
    gtk_icon_view_item_activated(GTK_ICON_VIEW(lookup_widget(deskbase, "iconview1")), percorso);
    gtk_tree_path_free(percorso);
    svuota_eventi();
    EXPECT_EQ(SOSTANZE_OPEN, 1);
    EXPECT_EQ(finestre_aperte("MateriePrime").size(), 1u);
    // A second request through the "sostanze" menu item only shows a message; there is still one
    // window.
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "sostanze")));
    svuota_eventi();
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Archivio sostanze già aperto"});
    EXPECT_EQ(finestre_aperte("MateriePrime").size(), 1u);
    // Exit clears both the open flag and the window pointer. The menu request below shows the
    // window can be opened again.
    clic("uscita_sostanze");
    EXPECT_EQ(SOSTANZE_OPEN, 0);
    EXPECT_EQ(MateriePrime, nullptr);

    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "sostanze")));
    svuota_eventi();
    ASSERT_NE(MateriePrime, nullptr);
    // A delete event is built and dispatched by hand, as a window manager close would send it. It
    // must reset the same two globals as the exit button.
    GdkEventAny chiusura{};
    chiusura.type = GDK_DELETE;
    chiusura.window = gtk_widget_get_window(MateriePrime);
    gtk_main_do_event(reinterpret_cast<GdkEvent*>(&chiusura));
    svuota_eventi();
    EXPECT_EQ(SOSTANZE_OPEN, 0);
    EXPECT_EQ(MateriePrime, nullptr);
}

TEST_F(MateriePrimeTest, IlLauncherAzzeraIFlagDelleccipienteIlMenuSoloLaModalita) {
    // The launcher sets Eccipiente and Var_Eccipiente to 0, while the menu keeps the 1 set before
    // opening. Both origins reset Modifica_Sostanze and Val_Eccipiente.
    struct Caso { Origine origine; int eccipiente_dopo; int var_dopo; };
    for (const Caso& caso : {Caso{Origine::launcher, 0, 0}, Caso{Origine::menu, 1, 1}}) {
        // Every global starts non-zero, so each reset, or its absence, shows in the checks.
        Eccipiente = 1;
        Var_Eccipiente = 1;
        Modifica_Sostanze = 1;
        Val_Eccipiente = "1";
        apri(caso.origine);  // an empty archive selects nothing
        EXPECT_EQ(Eccipiente, caso.eccipiente_dopo);
        EXPECT_EQ(Var_Eccipiente, caso.var_dopo);
        EXPECT_EQ(Modifica_Sostanze, 0);
        EXPECT_EQ(Val_Eccipiente, nullptr);  // the toggle shows "off" either way
        clic("uscita_sostanze");
    }
}

TEST_F(MateriePrimeTest, UnaNuovaSostanzaPrendeIlFlagDelInterruttore) {
    struct Caso { std::vector<bool> scatti; const char* flag; };
    // No click leaves "0", one click on gives "1", and on then off gives "0" again. The saved flag
    // follows the final toggle state, not the number of clicks.
    const Caso casi[] = {{{}, "0"}, {{true}, "1"}, {{true, false}, "0"}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.flag);
        unlink("sostanze.bin");
        apri();
        scrivi("Entry_sostanze", "Bedrocan");
        EXPECT_EQ(Nome_Sostanza, "Bedrocan");
        EXPECT_TRUE(salva_attivo());
        for (bool s : caso.scatti) spunta("tipo_eccipiente", s);
        // After the save, the entry is emptied, Salva goes off and focus returns to the entry for
        // the next name.
        clic("Salva_sostanze");
        EXPECT_EQ(leggi_file("sostanze.bin"), archivio({{"Bedrocan", caso.flag}}));
        EXPECT_EQ(righe(), std::vector<std::string>{"Bedrocan"});
        EXPECT_EQ(testo("Entry_sostanze"), "");
        EXPECT_FALSE(salva_attivo());
        EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(MateriePrime)), w("Entry_sostanze"));
        clic("uscita_sostanze");
    }
}

TEST_F(MateriePrimeTest, NomiLunghiAccentatiOVuoti) {
    scrivi_file("sostanze.bin", archivio({{"Bedrocan", "0"}}));
    apri();
    // 60 characters: the first 59 bytes are stored, in their sorted place
    const std::string lungo = "Z" + std::string(59, 'a');
    scrivi("Entry_sostanze", lungo);
    clic("Salva_sostanze");
    EXPECT_EQ(leggi_archivio(), (std::vector<Sostanza>{{"Bedrocan", "0"}, {lungo.substr(0, 59), "0"}}));
    // an accented name is kept, in its sorted place, and listed
    scrivi("Entry_sostanze", "Caff\xc3\xa8");
    clic("Salva_sostanze");
    EXPECT_EQ(leggi_archivio(),
              (std::vector<Sostanza>{{"Bedrocan", "0"}, {"Caff\xc3\xa8", "0"}, {lungo.substr(0, 59), "0"}}));
    EXPECT_EQ(righe(), (std::vector<std::string>{"Bedrocan", "Caff\xc3\xa8", lungo.substr(0, 59)}));
    // an empty name is never saved
    scrivi("Entry_sostanze", "x");
    scrivi("Entry_sostanze", "");
    EXPECT_FALSE(salva_attivo());
    // The click still reaches the handler, since the emitted signal ignores sensitivity, and the
    // archive keeps its three records.
    clic("Salva_sostanze");
    EXPECT_EQ(leggi_archivio().size(), 3u);
}

TEST_F(MateriePrimeTest, ModificheECancellazioniNonRiusciteLoDicono) {
    scrivi_file("sostanze.bin", archivio(tre));
    apri();
    seleziona(2);
    clic("modifica_sostanze");
    scrivi("entry_modifica_sostanze", "Acqua");
    // Makes writes fail from the first byte until the call with -1 below. The limit covers the
    // deletion that follows too.
    vlr_crypto_simula_guasto_scrittura(0);
    clic("Salva_sostanze");
    EXPECT_EQ(messaggi_aperti(),
              std::vector<std::string>{"Impossibile salvare le modifiche: l'archivio non è stato modificato."});
    // The save's message is closed, so the next check sees only the deletion's message.
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    conferma_cancellazione();
    vlr_crypto_simula_guasto_scrittura(-1);
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Impossibile eliminare: l'archivio non è stato modificato."});
    EXPECT_NE(cancella_sostanze, nullptr);  // the question stays for another try
    EXPECT_EQ(leggi_file("sostanze.bin"), archivio(tre));
}

TEST_F(MateriePrimeTest, ModificaCambiaNomeEFlagDellaSostanzaScelta) {
    scrivi_file("sostanze.bin", archivio(tre));
    apri();
    // Olio di oliva has flag "1", so selecting it turns the edit toggle on.
    seleziona(2);
    EXPECT_EQ(testo("entry_modifica_sostanze"), "Olio di oliva");
    EXPECT_TRUE(spuntato("var_tipo_eccipiente"));
    clic("modifica_sostanze");
    EXPECT_EQ(Modifica_Sostanze, 1);
    EXPECT_TRUE(salva_attivo());
    EXPECT_TRUE(gtk_editable_get_editable(GTK_EDITABLE(w("entry_modifica_sostanze"))));
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(MateriePrime)), w("entry_modifica_sostanze"));
    scrivi("entry_modifica_sostanze", "Acqua");
    spunta("var_tipo_eccipiente", false);
    clic("Salva_sostanze");
    // Both name and flag changed, and the rewrite re-sorted the archive, so Acqua comes first.
    EXPECT_EQ(leggi_file("sostanze.bin"), archivio({{"Acqua", "0"}, {"Bedrocan", "0"}, {"Glicerolo", "1"}}));
    EXPECT_EQ(Modifica_Sostanze, 0);
    EXPECT_FALSE(salva_attivo());
    EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(w("entry_modifica_sostanze"))));

    // renamed to nothing, it goes at the sort that follows
    seleziona(1);
    clic("modifica_sostanze");
    scrivi("entry_modifica_sostanze", "");
    clic("Salva_sostanze");
    EXPECT_EQ(leggi_file("sostanze.bin"), archivio({{"Acqua", "0"}, {"Glicerolo", "1"}}));
    EXPECT_EQ(righe(), (std::vector<std::string>{"Acqua", "Glicerolo"}));
}

TEST_F(MateriePrimeTest, UnaRigaConFlagDiversoDallInterruttoreAccendeLaModifica) {
    scrivi_file("sostanze.bin", archivio(tre));
    apri();
    EXPECT_EQ(Modifica_Sostanze, 0);
    seleziona(1);  // Glicerolo, an excipient: the toggle changes
    EXPECT_TRUE(spuntato("var_tipo_eccipiente"));
    EXPECT_EQ(Var_Eccipiente, 1);
    // The toggle change alone, with no click on modifica_sostanze, turns edit mode on and enables
    // Salva.
    EXPECT_EQ(Modifica_Sostanze, 1);
    EXPECT_TRUE(salva_attivo());
    spunta("tipo_eccipiente", true);  // the insert panel's toggle goes back to insert mode
    EXPECT_EQ(Modifica_Sostanze, 0);
    EXPECT_EQ(Eccipiente, 1);
    EXPECT_STREQ(Val_Eccipiente, "1");
}

TEST_F(MateriePrimeTest, UnNomeDigitatoSiAggiungeAncheSeLaPrimaSostanzaEraUnEccipiente) {
    const std::vector<Sostanza> eccipienti = {{"Glicerolo", "1"}, {"Olio di oliva", "1"}};
    scrivi_file("sostanze.bin", archivio(eccipienti));
    apri();
    ASSERT_EQ(Modifica_Sostanze, 1);  // the first row's flag switched the toggle
    scrivi("Entry_sostanze", "Bedrocan");
    // Typing in the insert entry leaves edit mode, so the Salva below adds a record instead of
    // changing Glicerolo.
    EXPECT_EQ(Modifica_Sostanze, 0);
    clic("Salva_sostanze");
    EXPECT_EQ(leggi_file("sostanze.bin"),
              archivio({{"Bedrocan", "0"}, {"Glicerolo", "1"}, {"Olio di oliva", "1"}}));

    // a selection after the typing switches to edit mode again; the typed name
    // is kept, ready for the next "Salva"
    seleziona(0);
    // Row 0 is Bedrocan with flag "0", so no switch happens there. Row 1, Glicerolo, then switches
    // to edit mode while the typed name stays in its entry.
    scrivi("Entry_sostanze", "Pedanios");
    seleziona(1);
    ASSERT_EQ(Modifica_Sostanze, 1);
    // This Salva only leaves edit mode: the typed name and Salva's state survive it, and the final
    // file shows Glicerolo unchanged.
    clic("Salva_sostanze");
    EXPECT_EQ(testo("Entry_sostanze"), "Pedanios");
    EXPECT_TRUE(salva_attivo());
    EXPECT_EQ(Modifica_Sostanze, 0);
    // Now in insert mode, Salva adds Pedanios, sorted last.
    clic("Salva_sostanze");
    EXPECT_EQ(leggi_file("sostanze.bin"), archivio({{"Bedrocan", "0"}, {"Glicerolo", "1"}, {"Olio di oliva", "1"},
                                                    {"Pedanios", "0"}}));
}

TEST_F(MateriePrimeTest, DalMenuUnNomeSalvatoConLInterruttoreSpentoNonEUnEccipiente) {
    apri();
    spunta("tipo_eccipiente", true);
    clic("uscita_sostanze");
    ASSERT_STREQ(Val_Eccipiente, "1");
    // The menu open shows the toggle off, and the record is saved with "0", the state on screen,
    // not the "1" left from the launcher.
    apri(Origine::menu);
    EXPECT_FALSE(spuntato("tipo_eccipiente"));
    scrivi("Entry_sostanze", "Bedrocan");
    clic("Salva_sostanze");
    EXPECT_EQ(leggi_file("sostanze.bin"), archivio({{"Bedrocan", "0"}}));
}

TEST_F(MateriePrimeTest, CancellareLUnicaSostanzaSvuotaArchivioELista) {
    scrivi_file("sostanze.bin", archivio({{"Glicerolo", "1"}}));
    apri();
    conferma_cancellazione();
    // Deleting the last record leaves an existing empty file and no sostanze.tmp beside it.
    EXPECT_TRUE(esiste_file("sostanze.bin"));
    EXPECT_EQ(leggi_file("sostanze.bin"), "");
    EXPECT_FALSE(esiste_file("sostanze.tmp"));
    EXPECT_TRUE(righe().empty());
    EXPECT_EQ(testo("entry_modifica_sostanze"), "");
    EXPECT_FALSE(spuntato("var_tipo_eccipiente"));
    EXPECT_EQ(Var_Eccipiente, 0);
    EXPECT_TRUE(finestre_aperte("cancella_sostanze").empty());
    EXPECT_EQ(cancella_sostanze, nullptr);
    // with no record the confirmation deletes nothing and stays open
    conferma_cancellazione();
    // The dialog from the second request stays open after its confirm; btt_annulla_sostanze closes
    // it.
    EXPECT_EQ(finestre_aperte("cancella_sostanze").size(), 1u);
    g_signal_emit_by_name(lookup_widget(cancella_sostanze, "btt_annulla_sostanze"), "clicked");
    svuota_eventi();
    EXPECT_TRUE(finestre_aperte("cancella_sostanze").empty());
}

TEST_F(MateriePrimeTest, DopoUnaCancellazioneSalvaNonRiscriveLaSostanzaMostrata) {
    scrivi_file("sostanze.bin", archivio(tre));
    apri();
    seleziona(1);  // Glicerolo: edit mode, "Salva" on
    conferma_cancellazione();
    // Glicerolo, the selected record, is removed, and the others keep their order.
    EXPECT_EQ(leggi_file("sostanze.bin"), archivio({{"Bedrocan", "0"}, {"Olio di oliva", "1"}}));
    EXPECT_EQ(righe(), (std::vector<std::string>{"Bedrocan", "Olio di oliva"}));
    // the panel shows the record the reload selected, and nothing is pending
    EXPECT_EQ(testo("entry_modifica_sostanze"), "Bedrocan");
    EXPECT_FALSE(spuntato("var_tipo_eccipiente"));
    EXPECT_EQ(Modifica_Sostanze, 0);
    EXPECT_FALSE(salva_attivo());
    // The click reaches the handler regardless of sensitivity, and the file stays as the deletion
    // left it.
    clic("Salva_sostanze");
    EXPECT_EQ(leggi_file("sostanze.bin"), archivio({{"Bedrocan", "0"}, {"Olio di oliva", "1"}}));
}

TEST_F(MateriePrimeTest, RicaricaEChiusuraConLaConfermaAperta) {
    scrivi_file("sostanze.bin", archivio(tre));
    apri();
    // The file is changed behind the open window; ricarica_sostanze brings the list in line with
    // it.
    scrivi_file("sostanze.bin", archivio({{"Bedrocan", "0"}}));
    clic("ricarica_sostanze");
    EXPECT_EQ(righe(), std::vector<std::string>{"Bedrocan"});
    clic("Elimina_sostanze");
    ASSERT_EQ(finestre_aperte("cancella_sostanze").size(), 1u);
    // Closing the main window also closes its open confirmation, and nothing is deleted.
    clic("uscita_sostanze");
    EXPECT_TRUE(finestre_aperte("cancella_sostanze").empty());
    EXPECT_EQ(leggi_file("sostanze.bin"), archivio({{"Bedrocan", "0"}}));
}
