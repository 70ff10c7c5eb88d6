// The information window, the licence window and the manual.
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "shell/deskbase.h"
#include "shell/info.h"
#include "app/supporto.h"
#include "support/gui/prova_gui.h"
#include "support/gui/visualizzatore_finto.h"

namespace {

// Fixture for the information window. Each test starts with the main desk window open and its
// events handled. TearDown destroys Licenza and Info if a test left them open, then runs
// ProvaGui's own TearDown.
class Informazioni : public ProvaGui {
protected:
    void SetUp() override {
        ProvaGui::SetUp();
        apri_deskbase_principale();
        svuota_eventi();
    }
    void TearDown() override {
        if (Licenza) gtk_widget_destroy(Licenza);
        if (Info) gtk_widget_destroy(Info);
        ProvaGui::TearDown();
    }
    // Activates the item at index 8 of iconview1 as a click would, then runs the pending events so
    // that the window the handler opens is already in Info when this returns.
    void attiva_about() {
        GtkTreePath* percorso = gtk_tree_path_new_from_indices(8, -1);
        gtk_icon_view_item_activated(GTK_ICON_VIEW(lookup_widget(deskbase, "iconview1")), percorso);
        gtk_tree_path_free(percorso);
        svuota_eventi();
    }
    // Reaches the licence window through the information window's button, the same way a user
    // does; Info is opened first because that button lives there.
    void apri_licenza() {
        attiva_about();
        g_signal_emit_by_name(lookup_widget(Info, "btt_licenza"), "clicked");
        svuota_eventi();
    }
    // Whole text of the licence view's buffer. FALSE leaves out invisible text, and the copy GTK
    // returns is freed once it is in the std::string.
    std::string testo_licenza() {
        GtkTextBuffer* b = gtk_text_view_get_buffer(GTK_TEXT_VIEW(lookup_widget(Licenza, "textview_licenza")));
        GtkTextIter a, z;
        gtk_text_buffer_get_bounds(b, &a, &z);
        gchar* t = gtk_text_buffer_get_text(b, &a, &z, FALSE);
        std::string testo = t;
        g_free(t);
        return testo;
    }
    // The tag names on the first character of each line.
    std::vector<std::string> tag_delle_righe() {
        // A line with no tag gives an empty name. Only the first tag GTK lists for a line is read,
        // so a line carrying two tags reports just one of them.
        GtkTextBuffer* b = gtk_text_view_get_buffer(GTK_TEXT_VIEW(lookup_widget(Licenza, "textview_licenza")));
        std::vector<std::string> nomi;
        for (int riga = 0; riga < gtk_text_buffer_get_line_count(b); ++riga) {
            GtkTextIter it;
            gtk_text_buffer_get_iter_at_line(b, &it, riga);
            GSList* tag = gtk_text_iter_get_tags(&it);
            gchar* nome = nullptr;
            // g_object_get hands back a copy of the name, which is freed below; g_free on nullptr
            // does nothing.
            if (tag) g_object_get(tag->data, "name", &nome, nullptr);
            nomi.emplace_back(nome ? nome : "");
            g_free(nome);
            g_slist_free(tag);
        }
        return nomi;
    }
};

TEST_F(Informazioni, AboutApreUnaSolaFinestraInformazioni) {
    attiva_about();
    ASSERT_NE(Info, nullptr);
    GtkWidget* prima = Info;
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Info)), "window1");
    gint larghezza = 0;
    gtk_widget_get_size_request(Info, &larghezza, nullptr);
    EXPECT_EQ(larghezza, 554);
    EXPECT_STREQ(gtk_tool_button_get_label(GTK_TOOL_BUTTON(lookup_widget(Info, "btt_banuale"))), "Manuale utente");
    EXPECT_STREQ(gtk_tool_button_get_label(GTK_TOOL_BUTTON(lookup_widget(Info, "btt_licenza"))), "Licenza");
    // A second activation must bring back the same window rather than build another, hence the
    // same pointer and a single open "Info" window.
    attiva_about();
    EXPECT_EQ(Info, prima);
    EXPECT_EQ(finestre_aperte("Info").size(), 1u);
    EXPECT_TRUE(messaggi_aperti().empty());
    // Once its events run, destroying the window must reset Info to nullptr, and the next
    // activation then builds a new one.
    gtk_widget_destroy(Info);
    svuota_eventi();
    EXPECT_EQ(Info, nullptr);
    attiva_about();
    EXPECT_NE(Info, nullptr);
}

TEST_F(Informazioni, LaLicenzaDiQuestoAlberoSiLeggeConISuoiStili) {
    apri_licenza();
    ASSERT_NE(Licenza, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Licenza)), "Licenza");
    const std::string testo = testo_licenza();
    // The window must show this tree's licence file byte for byte, so the styling neither drops
    // nor rewrites any line.
    EXPECT_EQ(testo, leggi_file("../Licenza/LICENZA"));
    const auto tag = tag_delle_righe();
    // Exactly one title line, and at least one warning, three section lines and three list lines;
    // the last three are lower bounds because they depend on the file's content.
    EXPECT_EQ(std::count(tag.begin(), tag.end(), "titolo_licenza"), 1);
    EXPECT_GE(std::count(tag.begin(), tag.end(), "avviso_licenza"), 1);
    EXPECT_GE(std::count(tag.begin(), tag.end(), "sezione_licenza"), 3);
    EXPECT_GE(std::count(tag.begin(), tag.end(), "elenco_licenza"), 3);
    // The view is read-only, shows no cursor, wraps at word boundaries and has 12-pixel margins on
    // both sides.
    GtkTextView* vista = GTK_TEXT_VIEW(lookup_widget(Licenza, "textview_licenza"));
    EXPECT_FALSE(gtk_text_view_get_editable(vista));
    EXPECT_FALSE(gtk_text_view_get_cursor_visible(vista));
    EXPECT_EQ(gtk_text_view_get_wrap_mode(vista), GTK_WRAP_WORD);
    EXPECT_EQ(gtk_text_view_get_left_margin(vista), 12);
    EXPECT_EQ(gtk_text_view_get_right_margin(vista), 12);
}

TEST_F(Informazioni, IlPrimoFileDellaLicenzaCheSiLeggeVince) {
    // Two candidates are present: a Licenza folder inside the working folder and a COPYING file.
    // The text shown is the Licenza/LICENZA one, so that file is read before COPYING.
    ASSERT_EQ(g_mkdir("Licenza", 0755), 0);
    scrivi_file("Licenza/LICENZA", "\n\nTitolo\nATTENZIONE: avviso\n3. Obblighi\n3.Obblighi\n- punto\naltro");
    scrivi_file("COPYING", "copia");
    apri_licenza();
    ASSERT_NE(Licenza, nullptr);
    EXPECT_EQ(testo_licenza(), "\n\nTitolo\nATTENZIONE: avviso\n3. Obblighi\n3.Obblighi\n- punto\naltro");
    // Traced line by line: the two empty lines get no tag; the first text line is the title; the
    // ATTENZIONE line is a warning; "3. Obblighi" is a section, while "3.Obblighi" without the
    // space is not; "- punto" is a list line; "altro" is plain.
    const std::vector<std::string> attesi = {"", "", "titolo_licenza", "avviso_licenza", "sezione_licenza", "",
                                             "elenco_licenza", ""};
    EXPECT_EQ(tag_delle_righe(), attesi);

    GtkTextTagTable* tabella = gtk_text_buffer_get_tag_table(
        gtk_text_view_get_buffer(GTK_TEXT_VIEW(lookup_widget(Licenza, "textview_licenza"))));
    GdkColor* gdk = nullptr;
    g_object_get(gtk_text_tag_table_lookup(tabella, "avviso_licenza"), "foreground-gdk", &gdk, nullptr);
    ASSERT_NE(gdk, nullptr);
    // GdkColor channels are 16 bits wide, so shifting by 8 keeps the high byte, which is compared
    // with an 8-bit value.
    EXPECT_EQ(gdk->red >> 8, 0x7a);
    EXPECT_EQ(gdk->green >> 8, 0x1f);
    gdk_color_free(gdk);
    gint margine = 0, rientro = 0;
    // List lines have a 24-pixel left margin and a -12 indent, so a line's first row starts 12
    // pixels to the left of the rows that wrap under it.
    g_object_get(gtk_text_tag_table_lookup(tabella, "elenco_licenza"), "left-margin", &margine, "indent", &rientro, nullptr);
    EXPECT_EQ(margine, 24);
    EXPECT_EQ(rientro, -12);
    gdouble scala = 0;
    g_object_get(gtk_text_tag_table_lookup(tabella, "titolo_licenza"), "scale", &scala, nullptr);
    EXPECT_DOUBLE_EQ(scala, 1.35);
}

TEST_F(Informazioni, SenzaFileDellaLicenzaLaFinestraLoDice) {
    // The tree's licence out of the way: a folder of our own, empty.
    ASSERT_EQ(g_remove("../Licenza"), 0);
    ASSERT_EQ(g_mkdir("../Licenza", 0755), 0);
    apri_licenza();
    ASSERT_NE(Licenza, nullptr);
    // With the licence folder empty, the view holds this fallback sentence rather than an empty
    // text.
    EXPECT_EQ(testo_licenza(), "Impossibile caricare il file della licenza.");
}

TEST_F(Informazioni, LaLicenzaEUnaSolaEChiuderlaChiudeAncheLeInformazioni) {
    apri_licenza();
    GtkWidget* prima = Licenza;
    // A second click on the licence button must keep the same licence window.
    g_signal_emit_by_name(lookup_widget(Info, "btt_licenza"), "clicked");
    svuota_eventi();
    EXPECT_EQ(Licenza, prima);
    EXPECT_EQ(finestre_aperte("Licenza").size(), 1u);
    // Closing the licence window also destroys the information window, so both pointers are reset
    // and no "Info" window stays open.
    gtk_button_clicked(GTK_BUTTON(lookup_widget(Licenza, "chiudi_licenza")));
    svuota_eventi();
    EXPECT_EQ(Licenza, nullptr);
    EXPECT_EQ(Info, nullptr);
    EXPECT_TRUE(finestre_aperte("Info").empty());
}

TEST_F(Informazioni, IlManualeSiApreNelVisualizzatoreOSoloUnAvviso) {
    // The fake viewer at ../reader records each launch. ../png is replaced by an empty png/pdf
    // tree, so only the manuals this test writes can be found.
    installa_visualizzatore_finto("../reader");
    ASSERT_EQ(g_remove("../png"), 0);
    ASSERT_EQ(g_mkdir_with_parents("../png/pdf", 0755), 0);
    attiva_about();

    struct Caso {
        const char* crea;  // manual files present
    } casi[] = {
        {"../png/pdf/Manuale_Velarion.pdf"},
        {"png/pdf/Manuale_Velarion.pdf"},  // the first candidate wins
    };
    std::vector<std::vector<std::string>> attesi;
    // Each case adds one manual and clicks the manual button once. The expected launches grow by
    // one per case, and each launch's arguments are the single path of the manual that was chosen.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.crea);
        gchar* cartella_manuale = g_path_get_dirname(c.crea);
        g_mkdir_with_parents(cartella_manuale, 0755);
        g_free(cartella_manuale);
        scrivi_file(c.crea, "%PDF-1.5\n");
        g_signal_emit_by_name(lookup_widget(Info, "btt_banuale"), "clicked");
        attesi.push_back({c.crea});
        // The list is sorted before comparing. After both cases the ../png path comes before the
        // png path, because '.' sorts before 'p'.
        std::sort(attesi.begin(), attesi.end());
        EXPECT_EQ(avvii_visualizzatore("../reader", attesi.size()), attesi);
    }

    g_remove("png/pdf/Manuale_Velarion.pdf");
    g_remove("../png/pdf/Manuale_Velarion.pdf");
    // With both manuals removed, a click must start no viewer. After waiting 100, the launch count
    // is still the two from the cases, and a single warning names the missing manual instead of
    // opening a message dialog.
    g_signal_emit_by_name(lookup_widget(Info, "btt_banuale"), "clicked");
    attendi(100);
    EXPECT_EQ(avvii_visualizzatore("../reader", attesi.size()).size(), attesi.size());
    chiudi_visualizzatori("../reader");
    const auto avvisi = prendi_avvisi();
    ASSERT_EQ(avvisi.size(), 1u);
    EXPECT_NE(avvisi[0].find("Manuale Velarion non trovato"), std::string::npos);
    EXPECT_TRUE(messaggi_aperti().empty());
}

}  // namespace
