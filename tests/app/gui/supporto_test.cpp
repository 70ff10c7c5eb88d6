// Finding widgets by name, the picture search and the message windows.
#include <unistd.h>

#include <string>

#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "support/gui/prova_gui.h"

// Each test relies on helpers from the GUI test support: windows built from .ui files, events
// drained, and GLib warnings collected and emptied by prendi_avvisi.
class Supporto : public ProvaGui {};

// lookup_widget, started from any widget, climbs to its toplevel and searches there. So a widget
// nested deep in the main window finds its siblings and the window itself, but not a name that
// only exists in another window.
TEST_F(Supporto, UnWidgetProfondoTrovaOgniAltroWidgetDellaSuaFinestraENonDiAltre) {
    GtkWidget* principale = costruisci_finestra("deskbase.ui", "deskbase");
    GtkWidget* messaggi = costruisci_finestra("mex.ui", "mex");
    GtkWidget* profondo = lookup_widget(principale, "orologio");
    ASSERT_NE(profondo, nullptr);
    EXPECT_EQ(lookup_widget(profondo, "iconview1"), lookup_widget(principale, "iconview1"));
    EXPECT_EQ(lookup_widget(profondo, "deskbase"), principale);
    // a menu entry climbs through the menu's attach widget
    GtkWidget* voce = lookup_widget(principale, "esci2");
    EXPECT_EQ(lookup_widget(voce, "label_release"), lookup_widget(principale, "label_release"));
    // Throws away any warnings collected so far, so the check below sees only the one the failed
    // lookup logs.
    prendi_avvisi();
    EXPECT_EQ(lookup_widget(profondo, "mex_label"), nullptr);
    EXPECT_EQ(prendi_avvisi(), std::vector<std::string>{"velarion: Widget not found: mex_label"});
    EXPECT_NE(lookup_widget(messaggi, "mex_label"), nullptr);
    // a widget without parent continues through GladeParentKey
    GtkWidget* sciolto = gtk_label_new("x");
    // A parentless label is floating. Sinking it gives the test the only reference, which the
    // unref below releases.
    g_object_ref_sink(sciolto);
    g_object_set_data(G_OBJECT(sciolto), "GladeParentKey", messaggi);
    EXPECT_EQ(lookup_widget(sciolto, "chiudi_mex"), lookup_widget(messaggi, "chiudi_mex"));
    g_object_unref(sciolto);
    gtk_widget_destroy(principale);
    gtk_widget_destroy(messaggi);
}

// create_pixmap always returns an image widget. An empty name gives a silent empty image, while a
// missing file gives an empty image plus exactly one warning.
TEST_F(Supporto, RicercaDelleImmagini) {
    EXPECT_STREQ(get_icon(), "asl.png");
    GtkWidget* trovata = create_pixmap(nullptr, "user-info.png");
    EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(trovata)), GTK_IMAGE_PIXBUF);
    GtkWidget* vuota = create_pixmap(nullptr, "");
    EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(vuota)), GTK_IMAGE_EMPTY);
    GtkWidget* assente = create_pixmap(nullptr, "non-esiste.png");
    EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(assente)), GTK_IMAGE_EMPTY);
    EXPECT_EQ(prendi_avvisi(), std::vector<std::string>{"velarion: Couldn't find pixmap file: non-esiste.png"});
    // The images were never packed, so each is still floating. Sink, destroy and unref free each
    // one exactly once.
    for (GtkWidget* w : {trovata, vuota, assente}) {
        g_object_ref_sink(w);
        gtk_widget_destroy(w);
        g_object_unref(w);
    }

    // Unlike create_pixmap, a missing file here returns null and logs nothing, as the empty
    // warning list below shows.
    GdkPixbuf* immagine = create_new_pixbuf("../img/mini/user.png");
    ASSERT_NE(immagine, nullptr);
    g_object_unref(immagine);
    EXPECT_EQ(create_new_pixbuf("../img/mini/manca.png"), nullptr);
    EXPECT_TRUE(prendi_avvisi().empty());
    // No name at all is a programmer's error: GLib's own check reports it.
    // The suite makes criticals fatal; this one is provoked on purpose, so it
    // is let through here alone.
    const GLogLevelFlags fatali = g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK));
    EXPECT_EQ(create_new_pixbuf(nullptr), nullptr);
    g_log_set_always_fatal(fatali);
    const auto avvisi = prendi_avvisi();
    ASSERT_EQ(avvisi.size(), 1u);
    // The collected critical must name both the function and the failed condition.
    EXPECT_NE(avvisi[0].find("create_new_pixbuf"), std::string::npos);
    EXPECT_NE(avvisi[0].find("filename != NULL"), std::string::npos);
}

// The test's pictures are reached through "../img". unlink succeeds only on a non-directory, so
// removing it hides every picture for the second build.
TEST_F(Supporto, LeImmaginiDelleFinestreSiCercanoNelleCartelleDelleFigurine) {
    GtkWidget* finestra = costruisci_finestra("mex.ui", "mex");
    EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(lookup_widget(finestra, "image_mex"))), GTK_IMAGE_PIXBUF);
    gtk_widget_destroy(finestra);
    // without the picture the window is still built, with an empty image and a warning
    ASSERT_EQ(unlink("../img"), 0);
    finestra = costruisci_finestra("mex.ui", "mex");
    EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(lookup_widget(finestra, "image_mex"))), GTK_IMAGE_EMPTY);
    EXPECT_EQ(prendi_avvisi(), std::vector<std::string>{"velarion: Couldn't find pixmap file: user-info.png"});
    gtk_widget_destroy(finestra);
}

// messaggio leaves its newest window in the global mex, so each window is captured right after its
// call. messaggi_aperti lists the texts of the windows still open.
TEST_F(Supporto, DueMessaggiInFilaSonoDueFinestreCheSiChiudonoDaSole) {
    messaggio("primo");
    GtkWidget* primo = mex;
    messaggio("secondo");
    GtkWidget* secondo = mex;
    svuota_eventi();
    ASSERT_NE(primo, secondo);
    EXPECT_EQ(messaggi_aperti().size(), 2u);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(secondo)), "Messaggio");
    gtk_button_clicked(GTK_BUTTON(lookup_widget(secondo, "chiudi_mex")));
    svuota_eventi();
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"primo"});
    GtkWidget* chiudi = lookup_widget(primo, "chiudi_mex");
    // Closing the second window must leave the first one's close button usable.
    EXPECT_TRUE(gtk_widget_get_sensitive(chiudi));
    gtk_button_clicked(GTK_BUTTON(chiudi));
    svuota_eventi();
    EXPECT_TRUE(messaggi_aperti().empty());
}

TEST_F(Supporto, UtilitaDeiWidget) {
    GtkWidget* finestra = costruisci_finestra("mex.ui", "mex");
    set_label(finestra, "mex_label", "ciao");
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(lookup_widget(finestra, "mex_label"))), "ciao");
    // freeze with 0 makes the named widget insensitive; 1 makes it sensitive again.
    freeze(finestra, "chiudi_mex", 0);
    EXPECT_FALSE(gtk_widget_get_sensitive(lookup_widget(finestra, "chiudi_mex")));
    freeze(finestra, "chiudi_mex", 1);
    EXPECT_TRUE(gtk_widget_get_sensitive(lookup_widget(finestra, "chiudi_mex")));
    // text_to on an entry: a null text is the empty text; a missing child changes nothing
    GtkWidget* entry = gtk_entry_new();
    // The entry is registered on the toplevel under its name so lookup_widget can find it. The
    // extra reference is dropped when the window's data is destroyed.
    g_object_set_data_full(G_OBJECT(finestra), "entry_prova", g_object_ref(entry), g_object_unref);
    gtk_container_add(GTK_CONTAINER(lookup_widget(finestra, "vbox_mex")), entry);
    text_to(finestra, "entry_prova", "testo");
    EXPECT_STREQ(get_testo(finestra, "entry_prova"), "testo");
    text_to(finestra, "entry_prova", nullptr);
    EXPECT_STREQ(get_testo(finestra, "entry_prova"), "");
    text_to(finestra, "manca", "x");
    // Only the lookup of "manca" fails, so exactly one warning is expected.
    EXPECT_EQ(prendi_avvisi().size(), 1u);
    gtk_widget_show_all(finestra);
    focus_to(finestra, "entry_prova");
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(finestra)), entry);
    gtk_widget_destroy(finestra);
}

// Each call is checked for exact equality of flags. That works only if every setcolor call starts
// from an empty modifier style: after bg_normal then fg_normal, NORMAL holds GTK_RC_FG alone, not
// both flags.
TEST_F(Supporto, SetcolorDipingeSoloLoSlotNominato) {
    GtkWidget* scatola = gtk_event_box_new();
    g_object_ref_sink(scatola);
    struct Caso { const char* modo; GtkStateType stato; bool sfondo; };
    const Caso casi[] = {
        {"bg_normal", GTK_STATE_NORMAL, true},      {"fg_normal", GTK_STATE_NORMAL, false},
        {"bg_prelight", GTK_STATE_PRELIGHT, true},  {"bg_active", GTK_STATE_ACTIVE, true},
        {"fg_active", GTK_STATE_ACTIVE, false},     {"bg_selected", GTK_STATE_SELECTED, true},
        {"fg_selected", GTK_STATE_SELECTED, false},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.modo);
        setcolor(255, 128, 0, scatola, caso.modo);
        GtkRcStyle* stile = gtk_widget_get_modifier_style(scatola);
        const GtkRcFlags atteso = caso.sfondo ? GTK_RC_BG : GTK_RC_FG;
        EXPECT_EQ(stile->color_flags[caso.stato], atteso);
        const GdkColor& c = caso.sfondo ? stile->bg[caso.stato] : stile->fg[caso.stato];
        EXPECT_EQ(c.red, 65535);
        // 8-bit components are scaled by 257: 255 becomes 65535, 128 becomes 32896, 0 stays 0.
        EXPECT_EQ(c.green, 128 * 257);
        EXPECT_EQ(c.blue, 0);
    }
    // An unknown mode still replaces the modifier style, leaving no slot set. The loop below
    // checks all five states, GTK_STATE_NORMAL through GTK_STATE_INSENSITIVE.
    setcolor(1, 2, 3, scatola, "bg_sconosciuto");
    GtkRcStyle* stile = gtk_widget_get_modifier_style(scatola);
    for (int s = 0; s < 5; ++s) EXPECT_EQ(stile->color_flags[s], 0) << s;
    g_object_unref(scatola);
}

TEST_F(Supporto, UnEntryDiUnCampoFissoNonPrendePiuByteDelCampo) {
    // 59 bytes: what a 60-byte field keeps. "ò" and "à" take two bytes each.
    const std::string cinquantasette(57, 'A');
    struct Caso {
        std::string prima, inserito, dopo;
    } casi[] = {
        {"", cinquantasette + "BB", cinquantasette + "BB"},            // 59 bytes fit
        {cinquantasette + "BB", "C", cinquantasette + "BB"},           // the 60th is refused
        {cinquantasette, "Ò", cinquantasette + "Ò"},                   // two bytes, 59 in all
        {cinquantasette + "B", "Ò", cinquantasette + "B"},             // would be 60: refused whole
        {"", cinquantasette + "BÀC", cinquantasette + "B"},            // a paste keeps what fits, whole characters
        {"ROSSI", " MARIO", "ROSSI MARIO"},
    };
    GtkWidget* entry = gtk_entry_new();
    g_object_ref_sink(entry);
    // Caps the entry's text at 59 bytes, counting bytes and not characters. An insertion is cut
    // back to the whole characters that fit.
    limita_byte(entry, 59);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.prima + " + " + c.inserito);
        gtk_entry_set_text(GTK_ENTRY(entry), c.prima.c_str());
        // Insert positions count characters, so the end of the text is taken with g_utf8_strlen.
        // For 57 'A' plus "B" that is 58.
        gint posizione = static_cast<gint>(g_utf8_strlen(c.prima.c_str(), -1));
        // Worked case: 57 'A' plus "BÀC". After "B" the text holds 58 bytes, and "À" would bring
        // it to 60, so it is dropped whole and "C" with it.
        gtk_editable_insert_text(GTK_EDITABLE(entry), c.inserito.c_str(), -1, &posizione);
        EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(entry))), c.dopo);
    }
    // A text set whole (a stored field shown again) is kept when it fits.
    gtk_entry_set_text(GTK_ENTRY(entry), (cinquantasette + "Ò").c_str());
    EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(entry))), cinquantasette + "Ò");
    g_object_unref(entry);
}
