// Entry point of the GUI tests: GTK is initialised only when tests run (the
// build lists them without a display).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <libintl.h>

#include <cstdio>
#include <string>

#include "shell/avvio.h"
#include "shell/deskbase.h"
#include "app/puntatore.h"
#include "app/supporto.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!GTEST_FLAG_GET(list_tests)) {
        carica_regole_caratteri();
        const std::string catalogo = std::string(VELARION_TREE_DIR) + "/share/locale";
        bindtextdomain("velarion", catalogo.c_str());
        bind_textdomain_codeset("velarion", "UTF-8");
        textdomain("velarion");
        gtk_set_locale();
        // Many test processes connect to one Xvfb at once: give a busy server
        // a moment before calling the display missing.
        bool connesso = false;
        for (int tentativo = 0; tentativo < 10 && !connesso; ++tentativo) {
            connesso = gtk_init_check(&argc, &argv);
            if (!connesso) g_usleep(200000);
        }
        if (!connesso) {
            fprintf(stderr, "Nessun display X: i test delle finestre vanno eseguiti sotto Xvfb\n");
            return 1;
        }
        proteggi_ricerca_del_puntatore(gdk_display_get_default());
        collega_guscio();
        add_pixmap_directory("../img");
    }
    return RUN_ALL_TESTS();
}
