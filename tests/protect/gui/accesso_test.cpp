// The login window, the protection window and the start-up decision, driven
// as the user drives them: first access, login, switching protection on and
// off from the menu, a restart in between, and the failures on the way.
#include <gdk/gdkkeysyms.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/deskbase.h"
#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "protect/Protezione.h"
#include "protect/accesso.h"
#include "protect/core/credenziali.h"
#include "protect/core/protezione_dati.h"
#include "protect/primo_accesso.h"
#include "support/gui/prova_gui.h"

namespace {

const char ON[] = "VELARION_PROTEZIONE_V1\n1\n";
const char OFF[] = "VELARION_PROTEZIONE_V1\n0\n";

scheda paziente(const char* nome) {
    scheda p{};
    std::strncpy(p.nome, nome, 59);
    std::strncpy(p.citta, "Palermo", 59);
    return p;
}

std::string chiave_di(const char* password) {
    StatoChiave s = salva_chiave();
    vlr_crypto_set_password(password);
    std::string k(reinterpret_cast<const char*>(vlr_crypto_key), vlr_crypto_key_len);
    ripristina_chiave(s);
    return k;
}

std::string chiave_attuale() { return std::string(reinterpret_cast<const char*>(vlr_crypto_key), vlr_crypto_key_len); }

class Accesso : public ProvaGui {
protected:
    void SetUp() override {
        ProvaGui::SetUp();
        imposta_costante_accesso(0x5c3a9e17d2b46f80ull);
    }

    void scrivi_entry(const char* nome, const char* testo) {
        ASSERT_NE(Primo_accesso, nullptr);
        gtk_entry_set_text(GTK_ENTRY(lookup_widget(Primo_accesso, nome)), testo);
    }
    // Fills the login window and presses "Conferma".
    void accedi(const char* utente, const char* password, const char* ripetuta = nullptr) {
        ASSERT_NE(Primo_accesso, nullptr);
        if (utente) scrivi_entry("utente", utente);
        scrivi_entry("password", password);
        scrivi_entry("ripeti_passwd", ripetuta ? ripetuta : password);
        gtk_button_clicked(GTK_BUTTON(lookup_widget(Primo_accesso, "salva_passwd")));
        svuota_eventi();
    }
    std::string avviso_login() {
        return Primo_accesso ? gtk_label_get_text(GTK_LABEL(lookup_widget(Primo_accesso, "label_password"))) : "";
    }
    // The menu "Impostazioni di sicurezza", a choice, "Conferma".
    void scegli_protezione(int voce) {
        gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "sicurezza")));
        ASSERT_NE(Protezione, nullptr);
        gtk_combo_box_set_active(GTK_COMBO_BOX(lookup_widget(Protezione, "Cifratura")), voce);
        gtk_button_clicked(GTK_BUTTON(lookup_widget(Protezione, "button10")));
        svuota_eventi();
    }
    // Credentials "mario" / "password1", the protection file given, perhaps a
    // patient, then the start.
    void avvia_con_credenziali(const char* protezione, bool con_paziente = false) {
        ASSERT_TRUE(scrivi_config_accesso("mario", "password1"));
        scrivi_file(FILE_PROTEZIONE, protezione);
        if (con_paziente) {
            ASSERT_TRUE(paziente_aggiungi(paziente("MARIO ROSSI")));
        }
        ASSERT_TRUE(avvia_velarion());
        svuota_eventi();
    }
    // What a new start of the program finds: no window, the default key, scrambling off.
    void riavvia() {
        if (deskbase) gtk_widget_destroy(deskbase);
        deskbase = nullptr;
        Accesso_sbloccato = FALSE;
        Protezione_dati_attiva = FALSE;
        vlr_crypto_set_enabled(0);
        vlr_crypto_set_password(nullptr);
        svuota_eventi();
        ASSERT_TRUE(avvia_velarion());
        svuota_eventi();
    }
    static bool contiene(const std::string& file, const char* testo) {
        return leggi_file(file).find(testo) != std::string::npos;
    }
};

}  // namespace

TEST_F(Accesso, SenzaProtezioneLaFinestraPrincipaleSubito) {
    // Credentials exist but the protection file says off: no login.
    avvia_con_credenziali(OFF);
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
    ASSERT_NE(Primo_accesso, nullptr);
    EXPECT_EQ(deskbase, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Primo_accesso)), "Password");
    EXPECT_EQ(avviso_login(), "Primo accesso: crea utente e password.");
    EXPECT_TRUE(gtk_widget_get_visible(lookup_widget(Primo_accesso, "hbox572")));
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
    EXPECT_EQ(leggi_file(FILE_ACCESSO).substr(0, 31), "VELARION_ACCESS_V1\nmario rossi\n");
    EXPECT_EQ(chiave_attuale(), chiave_di("12345678"));
    EXPECT_TRUE(messaggi_aperti().empty());
}

TEST_F(Accesso, LoginConSpaziEMaiuscole) {
    avvia_con_credenziali(ON);
    ASSERT_NE(Primo_accesso, nullptr);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(lookup_widget(Primo_accesso, "utente"))), "mario");
    EXPECT_FALSE(gtk_widget_get_visible(lookup_widget(Primo_accesso, "hbox572")));
    EXPECT_FALSE(gtk_widget_get_visible(lookup_widget(Primo_accesso, "label1026")));
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(Primo_accesso)), lookup_widget(Primo_accesso, "password"));
    EXPECT_EQ(avviso_login(), "Inserisci la password per aprire Velarion.");

    struct Caso {
        const char* utente;
        const char* password;
    } rifiutati[] = {{"Mario", "password1"}, {"mario", "Password1"}, {"mario", "password"}, {"", "password1"}};
    for (const Caso& c : rifiutati) {
        accedi(c.utente, c.password);
        EXPECT_EQ(avviso_login(), "Utente o password non corretti.") << c.utente << " / " << c.password;
        EXPECT_EQ(deskbase, nullptr);
        EXPECT_FALSE(Accesso_sbloccato);
        EXPECT_EQ(vlr_crypto_uses_password, 0);
    }
    accedi("  mario  ", "  password1 ");
    EXPECT_EQ(Primo_accesso, nullptr);
    ASSERT_NE(deskbase, nullptr);
    EXPECT_TRUE(Accesso_sbloccato);
    EXPECT_EQ(chiave_attuale(), chiave_di("password1"));
    EXPECT_EQ(vlr_crypto_is_enabled(), 1);
    EXPECT_EQ(Richiesta_accesso, ACCESSO_AVVIO);
}

TEST_F(Accesso, InvioNelNomeUtentePassaAllaPassword) {
    scrivi_file(FILE_PROTEZIONE, ON);
    ASSERT_TRUE(avvia_velarion());
    svuota_eventi();
    GtkWidget* utente = lookup_widget(Primo_accesso, "utente");
    GtkWidget* password = lookup_widget(Primo_accesso, "password");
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
        const guint guardia = g_timeout_add(5000, +[](gpointer s) -> gboolean {
            *static_cast<bool*>(s) = true;
            gtk_main_quit();
            return FALSE;
        }, &scaduto);
        gtk_main();
        EXPECT_FALSE(scaduto) << come;
        if (!scaduto) g_source_remove(guardia);
        EXPECT_EQ(Primo_accesso, nullptr) << come;
        EXPECT_EQ(deskbase, nullptr) << come;
        EXPECT_TRUE(finestre_aperte("deskbase").empty()) << come;
    }
}

TEST_F(Accesso, AttivaSenzaCredenzialiRiavviaDisattiva) {
    ASSERT_TRUE(paziente_aggiungi(paziente("MARIO ROSSI")));
    const std::string in_chiaro = leggi_file("pazienti.bin");
    ASSERT_TRUE(avvia_velarion());
    svuota_eventi();
    ASSERT_NE(deskbase, nullptr);

    // The protection window shows the mode in force.
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "sicurezza")));
    ASSERT_NE(Protezione, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Protezione)), "Protezione dati");
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(lookup_widget(Protezione, "Cifratura"))), 0);
    gtk_widget_destroy(Protezione);

    // On, without credentials: the first access creates them, then converts.
    scegli_protezione(1);
    ASSERT_NE(Primo_accesso, nullptr);
    EXPECT_EQ(Richiesta_accesso, ACCESSO_ATTIVA_PROTEZIONE);
    EXPECT_EQ(avviso_login(), "Primo accesso: crea utente e password.");
    EXPECT_NE(Protezione, nullptr);  // stays behind the login
    accedi("mario", "password1");
    EXPECT_EQ(Primo_accesso, nullptr);
    EXPECT_EQ(Protezione, nullptr);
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
    accedi(nullptr, "password1");
    ASSERT_NE(deskbase, nullptr);
    ASSERT_TRUE(paziente_aggiungi(paziente("ANNA VERDI")));
    const auto pazienti = leggi_pazienti("pazienti.bin");
    ASSERT_EQ(pazienti.size(), 2u);
    EXPECT_STREQ(pazienti[0].nome, "ANNA VERDI");
    EXPECT_STREQ(pazienti[1].nome, "MARIO ROSSI");
    EXPECT_FALSE(contiene("pazienti.bin", "VERDI"));

    // Off again: the login confirms, the archives are plain.
    scegli_protezione(0);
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
    riavvia();
    EXPECT_NE(deskbase, nullptr);
    EXPECT_EQ(Primo_accesso, nullptr);
}

TEST_F(Accesso, AttivaConCredenzialiEsistenti) {
    avvia_con_credenziali(OFF, true);
    scegli_protezione(1);
    ASSERT_NE(Primo_accesso, nullptr);
    EXPECT_EQ(avviso_login(), "Inserisci la password per aprire Velarion.");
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
    scegli_protezione(0);
    EXPECT_EQ(Protezione, nullptr);
    EXPECT_EQ(Primo_accesso, nullptr);
    EXPECT_FALSE(esiste_file(FILE_PROTEZIONE));
    EXPECT_TRUE(messaggi_aperti().empty());
    // A second opening of the menu while the window is open raises the same window.
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "sicurezza")));
    GtkWidget* prima = Protezione;
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "sicurezza")));
    EXPECT_EQ(Protezione, prima);
    EXPECT_EQ(finestre_aperte("Protezione").size(), 1u);
    gtk_button_clicked(GTK_BUTTON(lookup_widget(Protezione, "prot_annulla")));
    EXPECT_EQ(Protezione, nullptr);
}

TEST_F(Accesso, NessunaSceltaNellaTendina) {
    ASSERT_TRUE(avvia_velarion());
    svuota_eventi();
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "sicurezza")));
    GtkWidget* cifratura = lookup_widget(Protezione, "Cifratura");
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
    gtk_button_clicked(GTK_BUTTON(lookup_widget(Protezione, "button10")));
    svuota_eventi();
    EXPECT_EQ(Primo_accesso, login);
    EXPECT_EQ(finestre_aperte("primo_accesso").size(), 1u);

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
    vlr_crypto_simula_guasto_scrittura(100);
    accedi(nullptr, "password1");
    vlr_crypto_simula_guasto_scrittura(-1);
    ASSERT_NE(Primo_accesso, nullptr);  // stays open for another try
    EXPECT_EQ(avviso_login(), "Errore durante la conversione degli archivi.");
    EXPECT_FALSE(Protezione_dati_attiva);
    EXPECT_EQ(vlr_crypto_is_enabled(), 0);
    EXPECT_EQ(chiave_attuale(), chiave_prima);
    EXPECT_EQ(leggi_file(FILE_PROTEZIONE), OFF);
    EXPECT_EQ(leggi_file("pazienti.bin"), prima);
    EXPECT_FALSE(esiste_file("pazienti.tmp"));
    EXPECT_TRUE(messaggi_aperti().empty());

    accedi(nullptr, "password1");
    EXPECT_EQ(Primo_accesso, nullptr);
    EXPECT_TRUE(Protezione_dati_attiva);
    EXPECT_FALSE(contiene("pazienti.bin", "ROSSI"));
}

TEST_F(Accesso, NuovaPasswordSuArchiviProtettiDaUnAltra) {
    // Protection on, archives scrambled with a password whose credentials are gone.
    scrivi_file(FILE_PROTEZIONE, ON);
    vlr_crypto_set_password("vecchia-password");
    vlr_crypto_set_enabled(1);
    ASSERT_TRUE(paziente_aggiungi(paziente("MARIO ROSSI")));
    vlr_crypto_set_password(nullptr);
    vlr_crypto_set_enabled(0);
    const std::string prima = leggi_file("pazienti.bin");
    ASSERT_FALSE(contiene("pazienti.bin", "ROSSI"));

    ASSERT_TRUE(avvia_velarion());
    svuota_eventi();
    ASSERT_NE(Primo_accesso, nullptr);
    accedi("mario", "nuova-password");
    EXPECT_EQ(avviso_login(), "La password non corrisponde agli archivi protetti.");
    EXPECT_FALSE(esiste_file(FILE_ACCESSO));
    EXPECT_EQ(deskbase, nullptr);
    EXPECT_EQ(vlr_crypto_uses_password, 0);
    EXPECT_EQ(leggi_file("pazienti.bin"), prima);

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
    g_object_ref(spenta);
    Protezione_dati_attiva = TRUE;
    aggiorna_icona_protezione();
    GdkPixbuf* accesa = gtk_image_get_pixbuf(icona);
    ASSERT_NE(accesa, nullptr);
    GdkPixbuf* attesa = gdk_pixbuf_new_from_file("../img/protected.png", nullptr);
    ASSERT_NE(attesa, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(accesa), gdk_pixbuf_get_width(attesa));
    const auto byte = [](GdkPixbuf* p) {
        return std::string(reinterpret_cast<const char*>(gdk_pixbuf_get_pixels(p)),
                           gdk_pixbuf_get_rowstride(p) * gdk_pixbuf_get_height(p));
    };
    EXPECT_EQ(byte(accesa), byte(attesa));
    EXPECT_NE(byte(accesa), byte(spenta));
    g_object_unref(attesa);
    g_object_unref(spenta);
}
