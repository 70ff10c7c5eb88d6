// The login window, the protection window and the start-up decision, driven
// as the user drives them: first access, login, switching protection on and
// off from the menu, a restart in between, and the failures on the way.
#include <gdk/gdkkeysyms.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <algorithm>
#include <map>
#include <cstring>
#include <string>

#include "shell/deskbase.h"
#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "archive/core/copie_sicurezza.h"
#include "protect/Protezione.h"
#include "protect/accesso.h"
#include "protect/core/credenziali.h"
#include "protect/core/protezione_dati.h"
#include "protect/core/verifica_archivi.h"
#include "protect/primo_accesso.h"
#include "composer/core/prescrizione.h"
#include "register/conferma_salva_pres.h"
#include "register/core/registrazione.h"
#include "registry/pazienti.h"
#include "support/gui/prova_gui.h"

namespace {

// The two forms of the protection file: the format line, then 1 (on) or 0 (off). Tests compare the
// file byte for byte against these, so each final newline is part of what is expected.
const char ON[] = "VELARION_PROTEZIONE_V1\n1\n";
const char OFF[] = "VELARION_PROTEZIONE_V1\n0\n";

// Starts from a zeroed record, so every field but the name and the city stays empty. strncpy
// copies at most 59 bytes and pads shorter texts with zeros.
scheda paziente_di(const char* nome) {
    scheda p{};
    std::strncpy(p.nome, nome, 59);
    std::strncpy(p.citta, "Palermo", 59);
    return p;
}

// Gives the key a password would produce without touching the key in force. The state is saved,
// the password is set, the key bytes are copied, and then the state is restored. The copy must
// come before ripristina_chiave, or it would hold the restored key instead.
std::string chiave_di(const char* password) {
    StatoChiave s = salva_chiave();
    vlr_crypto_set_password(password);
    std::string k(reinterpret_cast<const char*>(vlr_crypto_key), vlr_crypto_key_len);
    ripristina_chiave(s);
    return k;
}

// The key in force, as a string built with its explicit length. Keys holding zero bytes therefore
// still compare in full with EXPECT_EQ against chiave_di.
std::string chiave_attuale() { return std::string(reinterpret_cast<const char*>(vlr_crypto_key), vlr_crypto_key_len); }

// Each test starts from ProvaGui's setup plus a fixed installation constant. Hashes written by
// scrivi_config_accesso during a test are then checked with the same constant at login.
class Accesso : public ProvaGui {
protected:
    void SetUp() override {
        ProvaGui::SetUp();
        // Set before any credentials are written or read. A different constant would give a
        // different hash for the same password, so stored credentials would stop matching.
        imposta_costante_accesso(0x5c3a9e17d2b46f80ull);
    }

    void scrivi_entry(const char* nome, const char* testo) {
        ASSERT_NE(Primo_accesso, nullptr);
        gtk_entry_set_text(GTK_ENTRY(lookup_widget(Primo_accesso, nome)), testo);
    }
    // Fills the login window and presses "Conferma".
    void accedi(const char* utente, const char* password, const char* ripetuta = nullptr) {
        ASSERT_NE(Primo_accesso, nullptr);
        // A null name leaves the name entry as the window filled it. In login mode that is the
        // stored name, so a login needs only the password.
        if (utente) scrivi_entry("utente", utente);
        scrivi_entry("password", password);
        // The repeat defaults to the password, so login-mode calls pass two arguments and
        // first-access calls can force a mismatch.
        scrivi_entry("ripeti_passwd", ripetuta ? ripetuta : password);
        gtk_button_clicked(GTK_BUTTON(lookup_widget(Primo_accesso, "salva_passwd")));
        // Runs pending events so the window's reaction (closing, opening the main window, showing
        // a warning) has happened before the caller checks it.
        svuota_eventi();
    }
    // Returns an empty text once the login window is gone, so checks made after a successful login
    // never look up a widget on a null window.
    std::string avviso_login() {
        return Primo_accesso ? gtk_label_get_text(GTK_LABEL(lookup_widget(Primo_accesso, "label_password"))) : "";
    }
    // The menu "Impostazioni di sicurezza", a choice, "Conferma".
    void scegli_protezione(int voce) {
        // Activating the menu item creates the Protezione window. In the combo, index 0 is off and
        // 1 is on, as the later tests show. button10 is the confirm button.
        gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "sicurezza")));
        ASSERT_NE(Protezione, nullptr);
        gtk_combo_box_set_active(GTK_COMBO_BOX(lookup_widget(Protezione, "Cifratura")), voce);
        gtk_button_clicked(GTK_BUTTON(lookup_widget(Protezione, "button10")));
        svuota_eventi();
    }
    // Credentials "mario" / "password1", the protection file given, perhaps a
    // patient, then the start.
    void avvia_con_credenziali(const char* protezione, bool con_paziente = false) {
        // The order is credentials, then the protection file, then the optional patient. The
        // patient is saved before the start, while nothing is scrambled, so its name can later be
        // found in clear in pazienti.bin.
        ASSERT_TRUE(scrivi_config_accesso("mario", "password1"));
        scrivi_file(FILE_PROTEZIONE, protezione);
        if (con_paziente) {
            ASSERT_TRUE(paziente_aggiungi(paziente_di("MARIO ROSSI")));
        }
        ASSERT_TRUE(avvia_velarion());
        svuota_eventi();
    }
    // What a new start of the program finds: no window, the default key, scrambling off.
    void riavvia() {
        // Clears every global the start reads: the main window, the unlocked flag, the protection
        // flag, and the cipher's enabled state and password. The next start then decides from the
        // files on disk alone.
        if (deskbase) gtk_widget_destroy(deskbase);
        deskbase = nullptr;
        Accesso_sbloccato = FALSE;
        Protezione_dati_attiva = FALSE;
        vlr_crypto_set_enabled(0);
        vlr_crypto_set_password(nullptr);
        // Lets the destroy handlers of the old window run before avvia_velarion builds the new
        // one.
        svuota_eventi();
        ASSERT_TRUE(avvia_velarion());
        svuota_eventi();
    }
    // The main window's status-bar phrase about the archives.
    static std::string stato_archivi() {
        // Empty while there is no main window, for example while the login is still open.
        return deskbase ? gtk_label_get_text(GTK_LABEL(lookup_widget(deskbase, "label_stato_archivi"))) : "";
    }
    // A raw substring search. A name found means the archive is in clear; a name absent means it
    // is scrambled.
    static bool contiene(const std::string& file, const char* testo) {
        return leggi_file(file).find(testo) != std::string::npos;
    }
};

}  // namespace

TEST_F(Accesso, SenzaProtezioneLaFinestraPrincipaleSubito) {
    // Credentials exist but the protection file says off: no login.
    avvia_con_credenziali(OFF);
    // Off wins over existing credentials. There is no login, access counts as unlocked, and the
    // cipher neither uses a password nor is enabled.
    EXPECT_NE(deskbase, nullptr);
    EXPECT_EQ(Primo_accesso, nullptr);
    EXPECT_TRUE(Accesso_sbloccato);
    EXPECT_EQ(vlr_crypto_uses_password, 0);
    EXPECT_EQ(vlr_crypto_is_enabled(), 0);
}

TEST_F(Accesso, PrimoAccesso) {
    scrivi_file(FILE_PROTEZIONE, ON);
    ASSERT_TRUE(avvia_velarion());
    svuota_eventi();
    // With protection on and no access file, the start shows only the login window, in
    // first-access mode.
    ASSERT_NE(Primo_accesso, nullptr);
    EXPECT_EQ(deskbase, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Primo_accesso)), "Password");
    EXPECT_EQ(avviso_login(), "Primo accesso: crea utente e password.");
    // hbox572 is shown only in first-access mode; the login-mode test expects it hidden.
    EXPECT_TRUE(gtk_widget_get_visible(lookup_widget(Primo_accesso, "hbox572")));
    // Both password entries hide what is typed.
    EXPECT_FALSE(gtk_entry_get_visibility(GTK_ENTRY(lookup_widget(Primo_accesso, "password"))));
    EXPECT_FALSE(gtk_entry_get_visibility(GTK_ENTRY(lookup_widget(Primo_accesso, "ripeti_passwd"))));

    struct Caso {
        const char* utente;
        const char* password;
        const char* ripetuta;
        const char* avviso;
    } rifiutati[] = {
        {"", "12345678", "12345678", "Inserisci il nome utente."},
        {"   ", "12345678", "12345678", "Inserisci il nome utente."},
        {"mario", "1234567", "1234567", "La password deve avere almeno 8 caratteri."},
        {"mario", " 1234567 ", " 1234567 ", "La password deve avere almeno 8 caratteri."},  // blanks do not count
        {"mario", "12345678", "12345679", "Le due password non coincidono."},
        {"ma\nrio", "12345678", "12345678", "Il nome utente non può contenere caratteri di controllo."},
    };
    // Every refusal leaves no access file, no main window and no password in the cipher. The same
    // window is reused, so each warning replaces the one before. The blank name and " 1234567 "
    // fail because blanks are trimmed: 9 characters become 7.
    for (const Caso& c : rifiutati) {
        accedi(c.utente, c.password, c.ripetuta);
        EXPECT_EQ(avviso_login(), c.avviso) << c.utente << " / " << c.password;
        EXPECT_FALSE(esiste_file(FILE_ACCESSO)) << c.avviso;
        EXPECT_EQ(deskbase, nullptr);
        EXPECT_EQ(vlr_crypto_uses_password, 0) << c.avviso;
    }

    // Exactly 8 characters; the name is stored without its blanks.
    accedi("  mario rossi ", "12345678", "12345678");
    EXPECT_EQ(Primo_accesso, nullptr);
    ASSERT_NE(deskbase, nullptr);
    EXPECT_TRUE(Accesso_sbloccato);
    // The name is stored trimmed. "VELARION_ACCESS_V1\n" is 19 bytes and "mario rossi\n" is 12,
    // which is why exactly 31 bytes are compared.
    EXPECT_EQ(leggi_file(FILE_ACCESSO).substr(0, 31), "VELARION_ACCESS_V1\nmario rossi\n");
    // The key in force is the one derived from the new password, and no message box opened.
    EXPECT_EQ(chiave_attuale(), chiave_di("12345678"));
    EXPECT_TRUE(messaggi_aperti().empty());
}

TEST_F(Accesso, LoginConSpaziEMaiuscole) {
    avvia_con_credenziali(ON);
    ASSERT_NE(Primo_accesso, nullptr);
    // In login mode, the name entry is filled with the stored name and the focus is on the
    // password.
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(lookup_widget(Primo_accesso, "utente"))), "mario");
    EXPECT_FALSE(gtk_widget_get_visible(lookup_widget(Primo_accesso, "hbox572")));
    EXPECT_FALSE(gtk_widget_get_visible(lookup_widget(Primo_accesso, "label1026")));
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(Primo_accesso)), lookup_widget(Primo_accesso, "password"));
    EXPECT_EQ(avviso_login(), "Inserisci la password per aprire Velarion.");

    struct Caso {
        const char* utente;
        const char* password;
    } rifiutati[] = {{"Mario", "password1"}, {"mario", "Password1"}, {"mario", "password"}, {"", "password1"}};
    // Each case differs from the stored credentials by letter case, by one missing character, or
    // by an empty name. All are refused with the same text, and nothing unlocks.
    for (const Caso& c : rifiutati) {
        accedi(c.utente, c.password);
        EXPECT_EQ(avviso_login(), "Utente o password non corretti.") << c.utente << " / " << c.password;
        EXPECT_EQ(deskbase, nullptr);
        EXPECT_FALSE(Accesso_sbloccato);
        EXPECT_EQ(vlr_crypto_uses_password, 0);
    }
    // Blanks around both texts are stripped before the comparison: "  password1 " matches
    // "password1", and the key comes from the trimmed password.
    accedi("  mario  ", "  password1 ");
    EXPECT_EQ(Primo_accesso, nullptr);
    ASSERT_NE(deskbase, nullptr);
    EXPECT_TRUE(Accesso_sbloccato);
    EXPECT_EQ(chiave_attuale(), chiave_di("password1"));
    EXPECT_EQ(vlr_crypto_is_enabled(), 1);
    // A login at start leaves the request kind at ACCESSO_AVVIO.
    EXPECT_EQ(Richiesta_accesso, ACCESSO_AVVIO);
}

TEST_F(Accesso, InvioNelNomeUtentePassaAllaPassword) {
    scrivi_file(FILE_PROTEZIONE, ON);
    ASSERT_TRUE(avvia_velarion());
    svuota_eventi();
    GtkWidget* utente = lookup_widget(Primo_accesso, "utente");
    GtkWidget* password = lookup_widget(Primo_accesso, "password");
    // Both the main Enter key and the keypad Enter move the focus to the password instead of
    // submitting. The first-access text stays, and no access file appears.
    for (guint tasto : {GDK_Return, GDK_KP_Enter}) {
        gtk_widget_grab_focus(utente);
        scrivi_entry("utente", "mario");
        premi_tasto(utente, tasto);
        EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(Primo_accesso)), password) << tasto;
        // Nothing was submitted.
        EXPECT_EQ(avviso_login(), "Primo accesso: crea utente e password.");
        EXPECT_FALSE(esiste_file(FILE_ACCESSO));
    }
    // Other keys go on to the entry.
    GdkEventKey evento{};
    // A key event built by hand for the letter a is passed straight to the handler. FALSE means
    // not handled, so GTK passes the key on to the entry.
    evento.type = GDK_KEY_PRESS;
    evento.keyval = GDK_a;
    EXPECT_FALSE(on_utente_key_press_event(utente, &evento, nullptr));
}

TEST_F(Accesso, ChiudereIlLoginAllAvvioTerminaIlProgramma) {
    scrivi_file(FILE_PROTEZIONE, ON);
    for (const char* come : {"Annulla", "chiusura della finestra"}) {
        ASSERT_TRUE(avvia_velarion());
        ASSERT_NE(Primo_accesso, nullptr);
        const bool annulla = std::strcmp(come, "Annulla") == 0;
        // The close is queued as an idle callback so it runs inside the gtk_main below, where the
        // login's quit can end that loop. The unary + turns each captureless lambda into a plain
        // function pointer, so the conditional has one type that g_idle_add accepts.
        g_idle_add(annulla ? +[](gpointer) -> gboolean {
            gtk_button_clicked(GTK_BUTTON(lookup_widget(Primo_accesso, "button_cf_annulla")));
            return FALSE;
        }
                           : +[](gpointer) -> gboolean {
                                 gtk_widget_destroy(Primo_accesso);
                                 return FALSE;
                             },
                   nullptr);
        // The main loop ends only when the login asks the program to end.
        bool scaduto = false;
        // If the login never ends the loop, this guard ends it after 5 s and sets scaduto. A hang
        // then fails the test instead of blocking it.
        const guint guardia = g_timeout_add(5000, +[](gpointer s) -> gboolean {
            *static_cast<bool*>(s) = true;
            gtk_main_quit();
            return FALSE;
        }, &scaduto);
        gtk_main();
        EXPECT_FALSE(scaduto) << come;
        // Removed only when it did not fire. Once it has returned FALSE, GLib has already dropped
        // the source.
        if (!scaduto) g_source_remove(guardia);
        EXPECT_EQ(Primo_accesso, nullptr) << come;
        EXPECT_EQ(deskbase, nullptr) << come;
        EXPECT_TRUE(finestre_aperte("deskbase").empty()) << come;
    }
}

TEST_F(Accesso, AttivaSenzaCredenzialiRiavviaDisattiva) {
    ASSERT_TRUE(paziente_aggiungi(paziente_di("MARIO ROSSI")));
    // The clear bytes are kept so the size of the converted archive can be compared with them.
    const std::string in_chiaro = leggi_file("pazienti.bin");
    ASSERT_TRUE(avvia_velarion());
    svuota_eventi();
    ASSERT_NE(deskbase, nullptr);

    // The protection window shows the mode in force.
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "sicurezza")));
    ASSERT_NE(Protezione, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Protezione)), "Protezione dati");
    // With protection off, the window shows index 0. It is then closed so scegli_protezione opens
    // it fresh.
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(lookup_widget(Protezione, "Cifratura"))), 0);
    gtk_widget_destroy(Protezione);

    // On, without credentials: the first access creates them, then converts.
    scegli_protezione(1);
    // Switching on without credentials opens the login in first-access mode with
    // ACCESSO_ATTIVA_PROTEZIONE. The protection window stays open behind it until the login
    // succeeds.
    ASSERT_NE(Primo_accesso, nullptr);
    EXPECT_EQ(Richiesta_accesso, ACCESSO_ATTIVA_PROTEZIONE);
    EXPECT_EQ(avviso_login(), "Primo accesso: crea utente e password.");
    EXPECT_NE(Protezione, nullptr);  // stays behind the login
    accedi("mario", "password1");
    EXPECT_EQ(Primo_accesso, nullptr);
    EXPECT_EQ(Protezione, nullptr);
    // After the login, both windows are gone and exactly one message is shown. The flag is on, the
    // file reads ON, the name is no longer in clear, and the archive keeps its length.
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Protezione dati attivata."});
    EXPECT_TRUE(Protezione_dati_attiva);
    EXPECT_EQ(Richiesta_accesso, ACCESSO_AVVIO);
    EXPECT_EQ(leggi_file(FILE_PROTEZIONE), ON);
    EXPECT_FALSE(contiene("pazienti.bin", "ROSSI"));
    EXPECT_EQ(leggi_file("pazienti.bin").size(), in_chiaro.size());

    // A restart requires the login; the patient reads back; a new one is scrambled.
    riavvia();
    ASSERT_NE(Primo_accesso, nullptr);
    EXPECT_EQ(deskbase, nullptr);
    EXPECT_EQ(avviso_login(), "Inserisci la password per aprire Velarion.");
    // The name entry already holds the stored name, so only the password is typed.
    accedi(nullptr, "password1");
    ASSERT_NE(deskbase, nullptr);
    ASSERT_TRUE(paziente_aggiungi(paziente_di("ANNA VERDI")));
    // The test expects the newer record first when the archive is read back, and the new record is
    // scrambled too.
    const auto pazienti = leggi_pazienti("pazienti.bin");
    ASSERT_EQ(pazienti.size(), 2u);
    EXPECT_STREQ(pazienti[0].nome, "ANNA VERDI");
    EXPECT_STREQ(pazienti[1].nome, "MARIO ROSSI");
    EXPECT_FALSE(contiene("pazienti.bin", "VERDI"));

    // Off again: the login confirms, the archives are plain.
    scegli_protezione(0);
    // Switching off also needs the login, this time with ACCESSO_DISATTIVA_PROTEZIONE. Afterwards
    // both names are in clear again and the cipher is neither keyed nor enabled.
    ASSERT_NE(Primo_accesso, nullptr);
    EXPECT_EQ(Richiesta_accesso, ACCESSO_DISATTIVA_PROTEZIONE);
    accedi(nullptr, "password1");
    EXPECT_EQ(Primo_accesso, nullptr);
    EXPECT_FALSE(Protezione_dati_attiva);
    EXPECT_EQ(leggi_file(FILE_PROTEZIONE), OFF);
    EXPECT_TRUE(contiene("pazienti.bin", "ANNA VERDI"));
    EXPECT_TRUE(contiene("pazienti.bin", "MARIO ROSSI"));
    EXPECT_EQ(vlr_crypto_uses_password, 0);
    EXPECT_EQ(vlr_crypto_is_enabled(), 0);
    const auto messaggi = messaggi_aperti();
    EXPECT_EQ(messaggi.back(), "Protezione dati disattivata.");
    // With protection off, the restart opens the main window directly.
    riavvia();
    EXPECT_NE(deskbase, nullptr);
    EXPECT_EQ(Primo_accesso, nullptr);
}

TEST_F(Accesso, AttivaConCredenzialiEsistenti) {
    avvia_con_credenziali(OFF, true);
    scegli_protezione(1);
    ASSERT_NE(Primo_accesso, nullptr);
    EXPECT_EQ(avviso_login(), "Inserisci la password per aprire Velarion.");
    // A wrong password changes nothing: the archive stays in clear and the file stays OFF.
    accedi(nullptr, "password2");
    EXPECT_EQ(avviso_login(), "Utente o password non corretti.");
    EXPECT_TRUE(contiene("pazienti.bin", "ROSSI"));
    EXPECT_EQ(leggi_file(FILE_PROTEZIONE), OFF);
    accedi(nullptr, "password1");
    EXPECT_EQ(Primo_accesso, nullptr);
    EXPECT_TRUE(Protezione_dati_attiva);
    EXPECT_FALSE(contiene("pazienti.bin", "ROSSI"));
    EXPECT_EQ(chiave_attuale(), chiave_di("password1"));
}

TEST_F(Accesso, ConfermaDelModoGiaInVigore) {
    ASSERT_TRUE(avvia_velarion());
    svuota_eventi();
    // Confirming the mode already in force closes the window. It writes no protection file and
    // opens no login and no message.
    scegli_protezione(0);
    EXPECT_EQ(Protezione, nullptr);
    EXPECT_EQ(Primo_accesso, nullptr);
    EXPECT_FALSE(esiste_file(FILE_PROTEZIONE));
    EXPECT_TRUE(messaggi_aperti().empty());
    // A second opening of the menu while the window is open raises the same window.
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "sicurezza")));
    // A second activation keeps the same window, so at most one Protezione window exists.
    GtkWidget* prima = Protezione;
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "sicurezza")));
    EXPECT_EQ(Protezione, prima);
    EXPECT_EQ(finestre_aperte("Protezione").size(), 1u);
    // The cancel button closes the window and clears the global pointer.
    gtk_button_clicked(GTK_BUTTON(lookup_widget(Protezione, "prot_annulla")));
    EXPECT_EQ(Protezione, nullptr);
}

TEST_F(Accesso, NessunaSceltaNellaTendina) {
    ASSERT_TRUE(avvia_velarion());
    svuota_eventi();
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "sicurezza")));
    GtkWidget* cifratura = lookup_widget(Protezione, "Cifratura");
    // Typing into the combo's entry leaves no item chosen (-1). Confirming then warns, opens no
    // login and keeps the window.
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(cifratura))), "qualcosa");
    ASSERT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(cifratura)), -1);
    gtk_button_clicked(GTK_BUTTON(lookup_widget(Protezione, "button10")));
    svuota_eventi();
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Seleziona una modalita' di protezione dati."});
    EXPECT_EQ(Primo_accesso, nullptr);
    EXPECT_NE(Protezione, nullptr);
}

TEST_F(Accesso, UnSoloLoginEChiuderloAnnullaIlCambio) {
    avvia_con_credenziali(OFF, true);
    const std::string prima = leggi_file("pazienti.bin");
    scegli_protezione(1);
    GtkWidget* login = Primo_accesso;
    // Confirming again while the login is open reuses that login window; it does not open a second
    // one.
    gtk_button_clicked(GTK_BUTTON(lookup_widget(Protezione, "button10")));
    svuota_eventi();
    EXPECT_EQ(Primo_accesso, login);
    EXPECT_EQ(finestre_aperte("primo_accesso").size(), 1u);

    // Cancelling a login started from the menu resets the request to ACCESSO_AVVIO and leaves
    // every file as it was. Unlike at start-up, the program goes on.
    gtk_button_clicked(GTK_BUTTON(lookup_widget(Primo_accesso, "button_cf_annulla")));
    svuota_eventi();
    EXPECT_EQ(Primo_accesso, nullptr);
    EXPECT_EQ(Richiesta_accesso, ACCESSO_AVVIO);
    EXPECT_FALSE(Protezione_dati_attiva);
    EXPECT_EQ(leggi_file(FILE_PROTEZIONE), OFF);
    EXPECT_EQ(leggi_file("pazienti.bin"), prima);
    EXPECT_NE(deskbase, nullptr);  // the program goes on
}

TEST_F(Accesso, ConversioneFallitaLasciaTuttoComEra) {
    avvia_con_credenziali(OFF, true);
    const std::string prima = leggi_file("pazienti.bin");
    const std::string chiave_prima = chiave_attuale();
    scegli_protezione(1);
    // A write failure is simulated only around this one login attempt.
    vlr_crypto_simula_guasto_scrittura(100);
    accedi(nullptr, "password1");
    vlr_crypto_simula_guasto_scrittura(-1);
    // After a failed conversion, the login stays open with an error. The key, the flag, the
    // protection file and the archive bytes are unchanged, and no pazienti.tmp is left.
    ASSERT_NE(Primo_accesso, nullptr);  // stays open for another try
    EXPECT_EQ(avviso_login(), "Errore durante la conversione degli archivi.");
    EXPECT_FALSE(Protezione_dati_attiva);
    EXPECT_EQ(vlr_crypto_is_enabled(), 0);
    EXPECT_EQ(chiave_attuale(), chiave_prima);
    EXPECT_EQ(leggi_file(FILE_PROTEZIONE), OFF);
    EXPECT_EQ(leggi_file("pazienti.bin"), prima);
    EXPECT_FALSE(esiste_file("pazienti.tmp"));
    EXPECT_TRUE(messaggi_aperti().empty());

    // A retry in the same window then converts.
    accedi(nullptr, "password1");
    EXPECT_EQ(Primo_accesso, nullptr);
    EXPECT_TRUE(Protezione_dati_attiva);
    EXPECT_FALSE(contiene("pazienti.bin", "ROSSI"));
}

TEST_F(Accesso, NuovaPasswordSuArchiviProtettiDaUnAltra) {
    // Protection on, archives scrambled with a password whose credentials are gone.
    scrivi_file(FILE_PROTEZIONE, ON);
    // The archive is scrambled with a password while no access file exists, then the cipher is
    // reset as a fresh start would find it.
    vlr_crypto_set_password("vecchia-password");
    vlr_crypto_set_enabled(1);
    ASSERT_TRUE(paziente_aggiungi(paziente_di("MARIO ROSSI")));
    vlr_crypto_set_password(nullptr);
    vlr_crypto_set_enabled(0);
    const std::string prima = leggi_file("pazienti.bin");
    ASSERT_FALSE(contiene("pazienti.bin", "ROSSI"));

    ASSERT_TRUE(avvia_velarion());
    svuota_eventi();
    ASSERT_NE(Primo_accesso, nullptr);
    // A first access whose password cannot read the scrambled archives is refused. No access file
    // is written, and the archive is untouched.
    accedi("mario", "nuova-password");
    EXPECT_EQ(avviso_login(), "La password non corrisponde agli archivi protetti.");
    EXPECT_FALSE(esiste_file(FILE_ACCESSO));
    EXPECT_EQ(deskbase, nullptr);
    EXPECT_EQ(vlr_crypto_uses_password, 0);
    EXPECT_EQ(leggi_file("pazienti.bin"), prima);

    // The password that scrambled the archive is accepted. It is written as the credentials, and
    // the patient reads back.
    accedi("mario", "vecchia-password");
    ASSERT_NE(deskbase, nullptr);
    EXPECT_TRUE(esiste_file(FILE_ACCESSO));
    EXPECT_STREQ(leggi_pazienti("pazienti.bin").at(0).nome, "MARIO ROSSI");
}

TEST_F(Accesso, IconaDellaProtezione) {
    scrivi_file(FILE_PROTEZIONE, OFF);
    ASSERT_TRUE(avvia_velarion());
    svuota_eventi();
    GtkImage* icona = GTK_IMAGE(lookup_widget(deskbase, "image_protect"));
    GdkPixbuf* spenta = gtk_image_get_pixbuf(icona);
    ASSERT_NE(spenta, nullptr);
    // The extra reference keeps the off image alive after the widget switches to another image and
    // releases its own reference.
    g_object_ref(spenta);
    Protezione_dati_attiva = TRUE;
    aggiorna_icona_protezione();
    GdkPixbuf* accesa = gtk_image_get_pixbuf(icona);
    ASSERT_NE(accesa, nullptr);
    // The path is relative to the test's working folder.
    GdkPixbuf* attesa = gdk_pixbuf_new_from_file("../img/protected.png", nullptr);
    ASSERT_NE(attesa, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(accesa), gdk_pixbuf_get_width(attesa));
    // Compares raw pixel memory, rowstride times height bytes, padding included. The widths are
    // checked first so the two lengths are comparable.
    const auto byte = [](GdkPixbuf* p) {
        return std::string(reinterpret_cast<const char*>(gdk_pixbuf_get_pixels(p)),
                           gdk_pixbuf_get_rowstride(p) * gdk_pixbuf_get_height(p));
    };
    EXPECT_EQ(byte(accesa), byte(attesa));
    EXPECT_NE(byte(accesa), byte(spenta));
    g_object_unref(attesa);
    g_object_unref(spenta);
}

namespace {

// Every archive of the program folder, byte for byte.
std::map<std::string, std::string> archivi_su_disco() {
    // Only archives of ARCHIVI_PROTETTI present on disk are included, so an archive that never
    // existed compares as absent on both sides.
    std::map<std::string, std::string> a;
    for (const char* nome : ARCHIVI_PROTETTI)
        if (esiste_file(nome)) a[nome] = leggi_file(nome);
    return a;
}

scheda paziente_completo(const char* nome) {
    // Fills the ten fields by index through campo. Each copy is at most 59 bytes into the zeroed
    // record.
    scheda p{};
    const char* testi[10] = {nome, "Via Roma 1", "Palermo", "PA", "90100", "091000", "P2", "40", "F", "ASP PA"};
    for (int i = 0; i < 10; ++i) std::strncpy(campo(p, i), testi[i], 59);
    return p;
}

}  // namespace

TEST_F(Accesso, UnFileDiProtezioneCheNonSiLeggeNonFaSvuotareGliArchivi) {
    // Archives protected with "password1". The protection file then has CR
    // LF line ends (still on: the login is asked), is damaged, or is lost
    // together with the access file (off: the default key cannot read the
    // archives). Then a patient save and a prescription save: not a byte
    // changes, and the message says which archives and how to recover.
    struct Caso {
        const char* nome;
        const char* protezione;  // nullptr: no file
        bool credenziali;
        bool login;
    } casi[] = {
        {"righe CR LF", "VELARION_PROTEZIONE_V1\r\n1\r\n", true, true},
        {"danneggiato", "VELARION_PROTEZIONE", true, false},
        {"mancanti", nullptr, false, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Clears what the previous case left, then writes the archives scrambled with password1
        // before any protection or access file exists.
        for (const char* nome : {FILE_PROTEZIONE, FILE_ACCESSO, "pazienti.bin", "registro.bin"}) ::unlink(nome);
        sblocca_archivi();
        vlr_crypto_set_password("password1");
        vlr_crypto_set_enabled(1);
        ASSERT_TRUE(paziente_aggiungi(paziente_di("MARIO ROSSI")));
        ASSERT_TRUE(paziente_aggiungi(paziente_di("ANNA VERDI")));
        archivia r{};
        std::strcpy(r.nome_paziente, "MARIO ROSSI Cod. 1");
        std::strcpy(r.forma_farmaceutica_paziente, "Cartine");
        ASSERT_TRUE(registro_aggiungi("registro.bin", r));
        if (c.credenziali) {
            ASSERT_TRUE(scrivi_config_accesso("mario", "password1"));
        }
        if (c.protezione) scrivi_file(FILE_PROTEZIONE, c.protezione);
        // A snapshot taken before the restart; the saves below must leave every archive equal to
        // it.
        const auto prima = archivi_su_disco();
        riavvia();
        // CR LF line ends still count as on. The login is asked, the archive reads back, and no
        // message appears. continue skips the save checks, which only the locked-out cases need.
        if (c.login) {
            ASSERT_NE(Primo_accesso, nullptr);
            EXPECT_EQ(deskbase, nullptr);
            accedi(nullptr, "password1");
            ASSERT_NE(deskbase, nullptr);
            EXPECT_TRUE(messaggi_aperti().empty());
            EXPECT_EQ(leggi_pazienti("pazienti.bin").at(1).nome, std::string("MARIO ROSSI"));
            continue;
        }
        // In the other cases the main window opens without a login, and the bar lists each
        // unreadable archive, joined by "; ".
        ASSERT_NE(deskbase, nullptr);
        EXPECT_EQ(stato_archivi(), "pazienti.bin non si può leggere con la chiave in uso; "
                                   "registro.bin non si può leggere con la chiave in uso");
        const std::vector<std::string> avvisi = messaggi_aperti();
        ASSERT_EQ(avvisi.size(), 1u);
        // The single start-up message names both archives and both configuration files.
        for (const char* parte : {"pazienti.bin, registro.bin", "protezione_dati.cfg", "velarion_access.cfg"})
            EXPECT_NE(avvisi[0].find(parte), std::string::npos) << parte;
        // The start-up message is closed so that messaggi_aperti below holds only the messages
        // from the saves.
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);

        // A patient typed in and saved.
        PAZIENTI_OPEN = 1;
        apri_pazienti(Origine::launcher);
        svuota_eventi();
        ::paziente = paziente_completo("LUCA BIANCHI");
        // The patient is saved through the save button's clicked signal, as a user click would do.
        g_signal_emit_by_name(lookup_widget(pazienti, "p_salva1"), "clicked");
        svuota_eventi();
        // A prescription confirmed.
        SessionePrescrizione& s = sessione_prescrizione_scrivibile();
        s.Nome_paziente = "LUCA BIANCHI";
        s.Salva_prescrizione = 1;
        // The save-confirmation window is built and confirmed, which sends the prescription to the
        // register.
        GtkWidget* domanda = create_conferma_salva_pres();
        gtk_button_clicked(GTK_BUTTON(lookup_widget(domanda, "conferma_salva")));
        svuota_eventi();
        EXPECT_EQ(archivi_su_disco(), prima);
        // Each save names its own archive, with the way to recover it.
        EXPECT_EQ(messaggi_aperti(),
                  (std::vector<std::string>{testo_chiave_errata("pazienti.bin"), testo_chiave_errata("registro.bin")}));
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
        // The confirmation may have closed itself, so it is destroyed only if it is still a
        // widget.
        if (GTK_IS_WIDGET(domanda)) gtk_widget_destroy(domanda);
        gtk_widget_destroy(pazienti);
        svuota_eventi();
    }
}

// The program folder as a kill would leave it at the hook's moment.
std::map<std::string, std::string> al_momento_dell_uccisione;

TEST_F(Accesso, UnPrimoAttivamentoInterrottoNonLasciaUnAvvioProtetto) {
    // The first switch-on, without credentials yet: when the conversion
    // fails, or the program is killed before the protection file is
    // written, no access file is left, and the next start opens the main
    // window over the plain archives without a login.
    for (bool uccidi : {false, true}) {
        SCOPED_TRACE(uccidi ? "programma ucciso" : "conversione fallita");
        // Each round starts from no protection file, no access file and a patient archive in
        // clear.
        for (const char* nome : {FILE_PROTEZIONE, FILE_ACCESSO, "pazienti.bin"}) ::unlink(nome);
        ASSERT_TRUE(paziente_aggiungi(paziente_di("MARIO ROSSI")));
        const std::string in_chiaro = leggi_file("pazienti.bin");
        riavvia();
        ASSERT_NE(deskbase, nullptr);
        scegli_protezione(1);
        ASSERT_NE(Primo_accesso, nullptr);
        if (uccidi) {
            // Every file of the folder as it is when the kill lands.
            al_momento_dell_uccisione.clear();
            // The hook runs just before the protection file would be written. It copies every file
            // of the folder, which is what a kill at that moment would leave on disk.
            prova_prima_del_file_protezione = [] {
                GDir* d = g_dir_open(".", 0, nullptr);
                while (const char* n = d ? g_dir_read_name(d) : nullptr) al_momento_dell_uccisione[n] = leggi_file(n);
                if (d) g_dir_close(d);
            };
            accedi("mario", "password1");
            // The hook is cleared so no later conversion calls it.
            prova_prima_del_file_protezione = nullptr;
            ASSERT_FALSE(al_momento_dell_uccisione.empty());
            for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
            // The folder put back as the kill left it.
            GDir* d = g_dir_open(".", 0, nullptr);
            std::vector<std::string> ora;
            while (const char* n = d ? g_dir_read_name(d) : nullptr) ora.emplace_back(n);
            if (d) g_dir_close(d);
            // Every file now present is deleted, then the snapshot is rewritten, so the folder is
            // left exactly as at the kill.
            for (const std::string& n : ora) ::unlink(n.c_str());
            for (const auto& [n, contenuto] : al_momento_dell_uccisione) scrivi_file(n, contenuto);
        } else {
            // The other path: the conversion fails, and the login is closed by hand.
            vlr_crypto_simula_guasto_scrittura(10);
            accedi("mario", "password1");
            vlr_crypto_simula_guasto_scrittura(-1);
            EXPECT_EQ(avviso_login(), "Errore durante la conversione degli archivi.");
            gtk_widget_destroy(Primo_accesso);
        }
        if (Protezione) gtk_widget_destroy(Protezione);
        svuota_eventi();
        // Either way, no access file and no protection file are left, and the archive is byte for
        // byte in clear.
        EXPECT_FALSE(esiste_file(FILE_ACCESSO));
        EXPECT_FALSE(esiste_file(FILE_PROTEZIONE));
        EXPECT_EQ(leggi_file("pazienti.bin"), in_chiaro);
        // The next start opens the main window with protection off and no message. It has also
        // removed the pazienti.tmp the kill may have left.
        riavvia();
        EXPECT_EQ(Primo_accesso, nullptr);
        ASSERT_NE(deskbase, nullptr);
        EXPECT_FALSE(Protezione_dati_attiva);
        EXPECT_TRUE(messaggi_aperti().empty());
        EXPECT_FALSE(esiste_file("pazienti.tmp"));  // the start removed what the kill left
    }
}

TEST_F(Accesso, AttivandoLaProtezioneSiProteggonoAncheLeCopie) {
    avvia_con_credenziali(OFF, true);
    // A backup of the current folder, in which the patient is readable in clear.
    const RisultatoCopia copia = copia_se_cambiati(".", std::time(nullptr));
    ASSERT_EQ(copia.esito, EsitoCopia::fatta) << copia.errore;
    ASSERT_TRUE(contiene("backup/" + copia.nome + "/pazienti.bin", "ROSSI"));
    // An older copy whose patients no key in use can read: it cannot be converted.
    ASSERT_EQ(mkdir("backup/2020-01-01_000000", 0700), 0);
    std::string rumore(600, '\0');
    // 600 bytes, each 0x80 plus (i*37)%97, so every byte lies between 0x80 and 0xE0. No text is
    // readable, and the test's comment states no key in use reads it.
    for (std::size_t i = 0; i < rumore.size(); ++i) rumore[i] = static_cast<char>(0x80 + (i * 37) % 97);
    scrivi_file("backup/2020-01-01_000000/pazienti.bin", rumore);

    scegli_protezione(1);
    accedi(nullptr, "password1");
    EXPECT_TRUE(Protezione_dati_attiva);
    // The readable copy is converted and gets its own protection file with ON.
    EXPECT_FALSE(contiene("backup/" + copia.nome + "/pazienti.bin", "ROSSI"));
    EXPECT_EQ(leggi_file("backup/" + copia.nome + "/protezione_dati.cfg"), ON);
    // The one left plain is named, and removed when the user says so.
    const auto domande = finestre_aperte("conferma_togli_copie");
    ASSERT_EQ(domande.size(), 1u);
    const std::string testo = gtk_label_get_text(GTK_LABEL(lookup_widget(domande[0], "label_conferma_togli_copie")));
    EXPECT_NE(testo.find("Non è stato possibile proteggere 1 copie di sicurezza"), std::string::npos) << testo;
    gtk_button_clicked(GTK_BUTTON(lookup_widget(domande[0], "togli_copie_in_chiaro")));
    svuota_eventi();
    EXPECT_EQ(elenco_copie("."), std::vector<std::string>{copia.nome});
    EXPECT_TRUE(finestre_aperte("conferma_togli_copie").empty());
}

TEST_F(Accesso, UnArchivioInDisordineSiVedeNellaBarraEBloccaSoloSeStesso) {
    // Protection off. A folder in place of the patients, or one register
    // record of binary bytes: the status bar says what it is, no key is
    // blamed, and the other archives take their saves.
    struct Caso {
        const char* nome;
        bool cartella;  // else the damaged register record
        const char* stato;
    } casi[] = {
        {"cartella", true, "pazienti.bin non è un file"},
        {"record guasto", false, "registro.bin: il record 1 è danneggiato"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ::rmdir("pazienti.bin");
        for (const char* nome : {"pazienti.bin", "registro.bin", FILE_VERIFICA_ARCHIVI}) ::unlink(nome);
        sblocca_archivi();
        archivia r{};
        std::strcpy(r.nome_paziente, "MARIO ROSSI Cod. 1");
        std::strcpy(r.forma_farmaceutica_paziente, "Cartine");
        ASSERT_TRUE(registro_aggiungi("registro.bin", r));
        if (c.cartella) {
            ASSERT_EQ(::mkdir("pazienti.bin", 0700), 0);
        } else {
            std::string registro = leggi_file("registro.bin");
            // The first 60 bytes of the register are overwritten with 0x93, which damages record
            // 1.
            registro.replace(0, 60, std::string(60, '\x93'));
            scrivi_file("registro.bin", registro);
        }
        // Protection is off, so no key plays a part and the bar can name the damage itself.
        scrivi_file(FILE_PROTEZIONE, OFF);
        riavvia();
        ASSERT_NE(deskbase, nullptr);
        // The start shows no message; only the bar reports the damage, and the other bar labels
        // are hidden.
        EXPECT_TRUE(messaggi_aperti().empty());
        EXPECT_EQ(stato_archivi(), c.stato);
        // The notice has the bar's free width to itself: the empty ones take none.
        EXPECT_TRUE(gtk_widget_get_visible(lookup_widget(deskbase, "label_stato_archivi")));
        EXPECT_FALSE(gtk_widget_get_visible(lookup_widget(deskbase, "label_copia_sicurezza")));
        EXPECT_FALSE(gtk_widget_get_visible(lookup_widget(deskbase, "label_spazio")));

        PAZIENTI_OPEN = 1;
        apri_pazienti(Origine::launcher);
        svuota_eventi();
        ::paziente = paziente_completo("LUCA BIANCHI");
        g_signal_emit_by_name(lookup_widget(pazienti, "p_salva1"), "clicked");
        svuota_eventi();
        // With a folder in its place, the patient save is refused with a message. With a damaged
        // register, the patient archive still takes its one record.
        if (c.cartella) {
            EXPECT_EQ(messaggi_aperti(),
                      std::vector<std::string>{"pazienti.bin non è un file. L'archivio non è stato modificato."});
        } else {
            EXPECT_TRUE(messaggi_aperti().empty());
            EXPECT_EQ(leggi_pazienti("pazienti.bin").size(), 1u);
        }
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
        gtk_widget_destroy(pazienti);
        svuota_eventi();
    }
}
