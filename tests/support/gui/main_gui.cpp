// Entry point of the GUI tests: GTK is initialised only when tests run (the
// build lists them without a display).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <libintl.h>

#include <string>

#include "app/avvio.h"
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
        gtk_init(&argc, &argv);
        add_pixmap_directory("../img");
    }
    return RUN_ALL_TESTS();
}
