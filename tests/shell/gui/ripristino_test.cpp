// The restore window: lists the copies newest first, restores only after the
// confirmation (the state before it kept as a copy), then starts the program
// again; and the status bar tells when the copy at start failed.
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "shell/avvio_dati.h"
#include "shell/deskbase.h"
#include "shell/ripristino.h"
#include "app/supporto.h"
#include "archive/core/copie_sicurezza.h"
#include "protect/accesso.h"
#include "support/gui/prova_gui.h"

namespace {

// Counts the calls to riavvio_dopo_ripristino and is reset in SetUp, so a test can check that a
// restore asked for a restart without the program actually starting again.
int riavvii = 0;
void riavvio_finto() { ++riavvii; }

class Ripristino : public ProvaGui {
protected:
    void SetUp() override {
        ProvaGui::SetUp();
        riavvii = 0;
        // Every test replaces riavvio_dopo_ripristino with the counter.
        riavvio_dopo_ripristino = riavvio_finto;
    }
    // Columns 0 (when) of the list.
    std::vector<std::string> date_elencate() {
        // Reads the text of column 0 for each row, top to bottom; a missing model gives an empty
        // list. The strings GTK copies out are freed after they are copied into the vector.
        std::vector<std::string> date;
        GtkTreeModel* m = gtk_tree_view_get_model(GTK_TREE_VIEW(lookup_widget(ripristino, "treeview_copie")));
        GtkTreeIter riga;
        for (bool c = m && gtk_tree_model_get_iter_first(m, &riga); c; c = gtk_tree_model_iter_next(m, &riga)) {
            gchar* t = nullptr;
            gtk_tree_model_get(m, &riga, 0, &t, -1);
            date.emplace_back(t);
            g_free(t);
        }
        return date;
    }
    // Same walk as date_elencate but for any column n, so date_elencate() gives the same result as
    // colonna(0).
    std::vector<std::string> colonna(int n) {
        std::vector<std::string> testi;
        GtkTreeModel* m = gtk_tree_view_get_model(GTK_TREE_VIEW(lookup_widget(ripristino, "treeview_copie")));
        GtkTreeIter riga;
        for (bool c = m && gtk_tree_model_get_iter_first(m, &riga); c; c = gtk_tree_model_iter_next(m, &riga)) {
            gchar* t = nullptr;
            gtk_tree_model_get(m, &riga, n, &t, -1);
            testi.emplace_back(t);
            g_free(t);
        }
        return testi;
    }
    // Selects row n of the copies list as a user would. The selection stays in place after a
    // cancelled confirmation.
    void scegli_riga(int n) {
        GtkTreeView* vista = GTK_TREE_VIEW(lookup_widget(ripristino, "treeview_copie"));
        GtkTreePath* p = gtk_tree_path_new_from_indices(n, -1);
        gtk_tree_selection_select_path(gtk_tree_view_get_selection(vista), p);
        gtk_tree_path_free(p);
    }
    // Clicks the named button of that window and runs the events, so any window or message the
    // click opens is in place on return.
    void premi(GtkWidget* finestra, const char* bottone) {
        gtk_button_clicked(GTK_BUTTON(lookup_widget(finestra, bottone)));
        svuota_eventi();
    }
};

// Local time of 2 January 2026 at the given hour. tm_year counts from 1900, tm_mon counts from 0,
// and tm_isdst -1 lets mktime settle daylight saving. alle(9) is listed as "02/01/2026 09:00:00".
std::time_t alle(int ora) {
    std::tm t{};
    t.tm_year = 126, t.tm_mon = 0, t.tm_mday = 2, t.tm_hour = ora, t.tm_isdst = -1;
    return std::mktime(&t);
}

}  // namespace

TEST_F(Ripristino, RipristinaDopoLaConfermaTenendoLoStatoAttuale) {
    // pazienti.bin goes through three states: A is copied at 09:00, B is copied at 11:00, and C is
    // the current state, never copied.
    scrivi_file("pazienti.bin", std::string(600, 'A'));
    ASSERT_EQ(copia_se_cambiati(".", alle(9)).esito, EsitoCopia::fatta);
    scrivi_file("pazienti.bin", std::string(1200, 'B'));
    ASSERT_EQ(copia_se_cambiati(".", alle(11)).esito, EsitoCopia::fatta);
    scrivi_file("pazienti.bin", std::string(600, 'C'));

    apri_ripristino();
    svuota_eventi();
    // Newest first: the 11:00 copy is row 0 and the 09:00 copy is row 1.
    ASSERT_EQ(date_elencate(), (std::vector<std::string>{"02/01/2026 11:00:00", "02/01/2026 09:00:00"}));

    // Nothing chosen: a message, no confirmation.
    premi(ripristino, "esegui_ripristino");
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Scegliere la copia da ripristinare"});
    EXPECT_TRUE(finestre_aperte("conferma_ripristino").empty());

    // Chosen and cancelled: nothing changes.
    scegli_riga(1);
    // Row 1 is the 09:00 copy. Protection was never on, so the question says non attiva for the
    // copy, for after the restore and for now.
    premi(ripristino, "esegui_ripristino");
    auto conferme = finestre_aperte("conferma_ripristino");
    ASSERT_EQ(conferme.size(), 1u);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(lookup_widget(conferme[0], "label_conferma_ripristino"))),
                 "Ripristinare la copia del 02/01/2026 09:00:00?\n"
                 "La copia è stata fatta con la protezione dati non attiva.\n"
                 "Dopo il ripristino la protezione dati sarà non attiva (ora è non attiva).");
    // Cancelling leaves both the file and the number of copies as they were.
    premi(conferme[0], "annulla_ripristino");
    EXPECT_TRUE(finestre_aperte("conferma_ripristino").empty());
    EXPECT_EQ(leggi_file("pazienti.bin"), std::string(600, 'C'));
    EXPECT_EQ(elenco_copie(".").size(), 2u);

    // Confirmed: the 09:00 state is back, today's state is the newest copy,
    // and the program starts again.
    premi(ripristino, "esegui_ripristino");
    conferme = finestre_aperte("conferma_ripristino");
    ASSERT_EQ(conferme.size(), 1u);
    premi(conferme[0], "conferma_ripristino_ok");
    // The confirmed restore first saves the current state C as a third copy, which elenco_copie
    // lists last. It then puts back A and calls the restart once.
    EXPECT_EQ(leggi_file("pazienti.bin"), std::string(600, 'A'));
    const auto copie = elenco_copie(".");
    ASSERT_EQ(copie.size(), 3u);
    EXPECT_EQ(leggi_file("backup/" + copie.back() + "/pazienti.bin"), std::string(600, 'C'));
    EXPECT_EQ(riavvii, 1);
    // A new start that could not be made (as here) leaves the user a word.
    EXPECT_EQ(messaggi_aperti().back(), "Copia ripristinata: chiudere e riaprire Velarion.");
}

TEST_F(Ripristino, LaBarraDiStatoDiceSeLaCopiaAllAvvioNonERiuscita) {
    // A file where the folder of the copies should be: the copy cannot be made.
    scrivi_file("pazienti.bin", std::string(600, 'A'));
    // A plain file named backup blocks the folder where the copies should go.
    scrivi_file("backup", "non una cartella");
    // The failed start copy gives one warning and a status text. The main window's status label
    // shows that text unchanged, and pazienti.bin is left untouched.
    copia_sicurezza_all_avvio(".");
    EXPECT_EQ(prendi_avvisi().size(), 1u);
    EXPECT_NE(stato_copia_sicurezza().find("Copia di sicurezza non riuscita"), std::string::npos);
    apri_deskbase_principale();
    svuota_eventi();
    const std::string barra = gtk_label_get_text(GTK_LABEL(lookup_widget(deskbase, "label_copia_sicurezza")));
    EXPECT_EQ(barra, stato_copia_sicurezza());
    EXPECT_EQ(leggi_file("pazienti.bin"), std::string(600, 'A'));
}

TEST_F(Ripristino, ConLaCopiaRiuscitaLaBarraRestaVuota) {
    scrivi_file("pazienti.bin", std::string(600, 'A'));
    // A successful start copy leaves the status text empty and exactly one copy in the list.
    copia_sicurezza_all_avvio(".");
    EXPECT_TRUE(stato_copia_sicurezza().empty());
    EXPECT_EQ(elenco_copie(".").size(), 1u);
    apri_deskbase_principale();
    svuota_eventi();
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(lookup_widget(deskbase, "label_copia_sicurezza"))), "");
    // the menu entry opens the window, a second time raises it
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "ripristina_copia")));
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "ripristina_copia")));
    svuota_eventi();
    // Two activations of the menu entry still leave a single restore window. Its close button then
    // resets ripristino to nullptr.
    EXPECT_EQ(finestre_aperte("ripristino").size(), 1u);
    premi(ripristino, "chiudi_ripristino");
    EXPECT_EQ(ripristino, nullptr);
}

TEST_F(Ripristino, LaDomandaDiceInQualeModoSaraLaCartella) {
    // A copy made with protection on; protection was switched off since.
    scrivi_file("pazienti.bin", std::string(600, 'A'));
    // Both the file and the in-memory flag Protezione_dati_attiva are switched, so the question
    // compares the state stored with each copy against the current off state.
    scrivi_file("protezione_dati.cfg", "VELARION_PROTEZIONE_V1\n1\n");
    ASSERT_EQ(copia_se_cambiati(".", alle(9)).esito, EsitoCopia::fatta);
    scrivi_file("protezione_dati.cfg", "VELARION_PROTEZIONE_V1\n0\n");
    Protezione_dati_attiva = FALSE;
    // and one made before copies kept a list
    ASSERT_EQ(mkdir("backup/2025-06-01_080000", 0700), 0);
    scrivi_file("backup/2025-06-01_080000/pazienti.bin", std::string(600, 'V'));

    apri_ripristino();
    svuota_eventi();
    ASSERT_EQ(date_elencate(), (std::vector<std::string>{"02/01/2026 09:00:00", "01/06/2025 08:00:00"}));
    // In column 1, the 09:00 copy shows "2": it was made with pazienti.bin and protezione_dati.cfg
    // present. The hand-made copy holds one file and has no list. Column 3 shows the protection
    // state at the time of each copy.
    EXPECT_EQ(colonna(1), (std::vector<std::string>{"2", "1 (senza elenco)"}));
    EXPECT_EQ(colonna(3), (std::vector<std::string>{"attiva", "non attiva"}));
    struct Caso {
        int riga;
        const char* testo;
    };
    const Caso casi[] = {
        {0, "Ripristinare la copia del 02/01/2026 09:00:00?\n"
            "La copia è stata fatta con la protezione dati attiva.\n"
            "Dopo il ripristino la protezione dati sarà attiva (ora è non attiva)."},
        {1, "Ripristinare la copia del 01/06/2025 08:00:00?\n"
            "La copia è stata fatta con la protezione dati non attiva.\n"
            "Dopo il ripristino la protezione dati sarà non attiva (ora è non attiva).\n"
            "Copia senza elenco: si rimettono i file che contiene, nessun altro file viene tolto."},
    };
    // Each row's question is checked and then cancelled, so the file stays A and no restart is
    // asked for.
    for (const Caso& c : casi) {
        scegli_riga(c.riga);
        premi(ripristino, "esegui_ripristino");
        const auto conferme = finestre_aperte("conferma_ripristino");
        ASSERT_EQ(conferme.size(), 1u);
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(lookup_widget(conferme[0], "label_conferma_ripristino"))), c.testo);
        premi(conferme[0], "annulla_ripristino");
    }
    EXPECT_EQ(leggi_file("pazienti.bin"), std::string(600, 'A'));
    EXPECT_EQ(riavvii, 0);
}
