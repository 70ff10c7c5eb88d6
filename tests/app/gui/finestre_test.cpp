// Every window of the program builds from its file without a single warning:
// a misspelt property, a missing picture or an unknown handler shows here.
#include <gio/gio.h>

#include <string>

#include "app/cancella.h"
#include "app/supporto.h"
#include "support/gui/prova_gui.h"

extern "C" {
#include "velarion_resources.h"
}

namespace {
// Builds each window file in the program's resources, except the shared delete-confirmation shape,
// and checks that the top-level widget is a window found under the file's own name. It then builds
// the three delete confirmations from that single shape, each with its own name, width and button
// names. It checks that they share the title, the height of 105, the fixed size and the button
// labels. `nessuna_azione` is the handler given to every button, because the test never clicks
// them. The fixture adds nothing to ProvaGui.
void nessuna_azione(GtkButton*, gpointer) {}
}  // namespace

class Finestre : public ProvaGui {};

TEST_F(Finestre, OgniFileDiFinestraSiCostruisceSenzaAvvisi) {
    gchar** file = g_resource_enumerate_children(velarion_get_resource(), "/velarion/ui",
                                                 G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    ASSERT_NE(file, nullptr);
    int costruite = 0;
    for (gchar** f = file; *f; ++f) {
        std::string nome = *f;
        // The shape has no window of its own name, so it is checked only in the second test.
        if (nome == "cancella.ui") continue;  // a shape, built below with each of its fillings
        ASSERT_TRUE(g_str_has_suffix(nome.c_str(), ".ui")) << nome;
        // The ".ui" suffix is stripped to get the window name, for example "Info.ui" becomes
        // "Info".
        nome.resize(nome.size() - 3);
        SCOPED_TRACE(nome);
        GtkWidget* finestra = costruisci_finestra((nome + ".ui").c_str(), nome.c_str());
        ASSERT_TRUE(GTK_IS_WINDOW(finestra));
        EXPECT_EQ(lookup_widget(finestra, nome.c_str()), finestra);
        gtk_widget_show(finestra);
        svuota_eventi();
        gtk_widget_destroy(finestra);
        ++costruite;
    }
    g_strfreev(file);
    // Requiring at least two windows keeps a resource with no window files from passing the test.
    EXPECT_GE(costruite, 2);
}

TEST_F(Finestre, LeConfermeDiCancellazioneHannoUnaSolaForma) {
    const FormaCancella forme[] = {
        {"cancella", 395, "annulla", "conferma", nessuna_azione, nessuna_azione},
        {"cancella_pazienti", 395, "annulla2", "conferma2", nessuna_azione, nessuna_azione},
        {"cancella_sostanze", 366, "btt_annulla_sostanze", "btt_del_sostanze", nessuna_azione, nessuna_azione},
    };
    for (const FormaCancella& forma : forme) {
        SCOPED_TRACE(forma.finestra);
        GtkWidget* finestra = crea_finestra_cancella(forma);
        EXPECT_EQ(lookup_widget(finestra, forma.finestra), finestra);
        // The title comes from the shape, so all three forms must show the same one.
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(finestra)), "Cancella un elemento");
        EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(finestra)));
        gint larghezza = 0, altezza = 0;
        gtk_widget_get_size_request(finestra, &larghezza, &altezza);
        EXPECT_EQ(larghezza, forma.larghezza);
        // Only the width varies between the forms; the height stays 105.
        EXPECT_EQ(altezza, 105);
        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(lookup_widget(finestra, forma.annulla))), "Annulla");
        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(lookup_widget(finestra, forma.conferma))), "Conferma");
        gtk_widget_destroy(finestra);
    }
}
