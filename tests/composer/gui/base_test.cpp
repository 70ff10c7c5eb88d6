// The THC and drops calculator, driven as the user drives it: opened through
// its launcher entry, entries typed, toolbar buttons pressed, Enter keys sent.
#include <gdk/gdkkeysyms.h>

#include <string>
#include <vector>

#include "shell/deskbase.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "composer/base.h"
#include "support/gui/prova_gui.h"

namespace {

// The fixture opens the calculator through apri_convertitore, which leaves the window in the
// global base, and every helper finds widgets by name on that window. Each helper that acts on the
// window drains pending events with svuota_eventi, so signal handlers have run before the test
// checks anything. Tests read the global Da_grammo_a_ml to see which direction the radios have
// set. TearDown destroys leftover pop-ups, then the window, and expects destruction itself to
// reset base to null.
class Convertitore : public ProvaGui {
protected:
    void SetUp() override
    {
        ProvaGui::SetUp();
        apri_convertitore();
        // Without a window every lookup below would run on null, so setup stops here.
        ASSERT_NE(base, nullptr);
        // Drains what opening queued, so the first checks of focus and visibility see the window
        // as shown.
        svuota_eventi();
    }
    void TearDown() override
    {
        // Author and message windows left by a test are destroyed first, so finestre_aperte and
        // messaggi_aperti start empty in the next test.
        for (GtkWidget* finestra : finestre_aperte("info2")) gtk_widget_destroy(finestra);
        for (GtkWidget* finestra : finestre_aperte("mex")) gtk_widget_destroy(finestra);
        // A test may already have closed the window and cleared base.
        if (base) gtk_widget_destroy(base);
        // Checked after every test: destroying the window must reset the global, or the next
        // apri_convertitore would see a dead pointer.
        EXPECT_EQ(base, nullptr);
        ProvaGui::TearDown();
    }

    // Names are the buildable names of the window's widgets, so these helpers only work while base
    // is open.
    static GtkWidget* w(const char* nome) { return lookup_widget(base, nome); }
    static std::string testo(const char* nome) { return gtk_entry_get_text(GTK_ENTRY(w(nome))); }
    static void scrivi(const char* nome, const char* t) { gtk_entry_set_text(GTK_ENTRY(w(nome)), t); }
    static std::string etichetta(const char* nome) { return gtk_label_get_text(GTK_LABEL(w(nome))); }
    static GtkWidget* fuoco() { return gtk_window_get_focus(GTK_WINDOW(base)); }
    // Gives "(nessuno)" when nothing has focus, so a comparison fails with a readable value
    // instead of passing null to gtk_buildable_get_name.
    static std::string nome_fuoco() { return fuoco() ? gtk_buildable_get_name(GTK_BUILDABLE(fuoco())) : "(nessuno)"; }

    // A toolbar button pressed as by the mouse: through the button inside it.
    static void premi(const char* nome)
    {
        // A tool item is a bin around a real button, and clicking that child emits the same
        // clicked signal a mouse press would.
        gtk_button_clicked(GTK_BUTTON(gtk_bin_get_child(GTK_BIN(w(nome)))));
        svuota_eventi();
    }
    static void verso_da_grammo_a_ml(bool si)
    {
        // Only one radio is switched on; its group switches the other off, and the toggled handler
        // updates Da_grammo_a_ml, the labels and the focus.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w(si ? "radio_g_to_ml" : "radio_ml_to_g")), TRUE);
        svuota_eventi();
    }
};

// GdkColor channels are 16-bit, so an 8-bit value v reads back as v * 257: 23 becomes 5911.
guint16 rosso_di(GtkWidget* widget) { return gtk_widget_get_modifier_style(widget)->bg[GTK_STATE_NORMAL].red; }

TEST_F(Convertitore, LaFinestraHaTestiMisureEValoriIniziali)
{
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(base)), "Convertitore");
    gint larghezza = 0, altezza = 0;
    gtk_widget_get_size_request(base, &larghezza, &altezza);
    EXPECT_EQ(larghezza, 400);
    EXPECT_EQ(altezza, 728);
    EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(base)));
    GtkWindowPosition posizione;
    g_object_get(base, "window-position", &posizione, nullptr);
    EXPECT_EQ(posizione, GTK_WIN_POS_CENTER);
    EXPECT_TRUE(gtk_widget_get_visible(base));

    // A maximum of 0 is unlimited for GtkEntry; entry6 only shows results, and entry2 and entry5
    // open holding a single space.
    struct { const char* nome; const char* testo; gint massimo; bool modificabile; } campi[] = {
        {"entry1", "0.92", 6, true}, {"entry2", " ", 10, true}, {"entry3", "", 10, true},
        {"entry4", "28", 0, true},   {"entry5", " ", 0, true},  {"entry6", "", 0, false},
    };
    for (const auto& c : campi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(testo(c.nome), c.testo);
        EXPECT_EQ(gtk_entry_get_max_length(GTK_ENTRY(w(c.nome))), c.massimo);
        EXPECT_EQ(gtk_editable_get_editable(GTK_EDITABLE(w(c.nome))), c.modificabile);
    }
    struct { const char* nome; const char* testo; } etichette[] = {
        {"label_densita", "Densita in g/cm^3"}, {"label_g_to_g", "THC in mg/ml"},
        {"label_g_to_ml", "THC in mg/g"},      {"label_gocce", "Gocce per grammo"},
        {"label_thc_grammo", "Mg di THC in 1g"}, {"label_thc_goccia", "Mg di THC in 1 goccia"},
        {"label_conversione", "Tipo di conversione"},
    };
    for (const auto& e : etichette) EXPECT_EQ(etichetta(e.nome), e.testo) << e.nome;

    struct { const char* nome; const char* etichetta; const char* suggerimento; } bottoni[] = {
        {"button_thc", "Converti", "Da mg/g a mg/ml e viceversa"},
        {"button_clean", "Pulisci", "Pulisce i campi"},
        {"button_info", "Autore", "Autore"},
        {"button_gocce", "THC x goccia", "Calcola i g per goccia"},
        {"button_exit", "Uscita", nullptr},
    };
    for (const auto& b : bottoni) {
        SCOPED_TRACE(b.nome);
        EXPECT_STREQ(gtk_tool_button_get_label(GTK_TOOL_BUTTON(w(b.nome))), b.etichetta);
        g_autofree gchar* suggerimento = gtk_widget_get_tooltip_text(w(b.nome));
        EXPECT_STREQ(suggerimento, b.suggerimento);
        GtkWidget* immagine = gtk_tool_button_get_icon_widget(GTK_TOOL_BUTTON(w(b.nome)));
        ASSERT_TRUE(GTK_IS_IMAGE(immagine));
        EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(immagine)), GTK_IMAGE_PIXBUF);
    }
    // Labels under the pictures even though the program asks for icon-only toolbars.
    EXPECT_EQ(gtk_toolbar_get_style(GTK_TOOLBAR(w("toolbar3"))), GTK_TOOLBAR_BOTH);
    EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(w("toolbar3"))), GTK_ORIENTATION_VERTICAL);

    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(w("radio_g_to_ml"))), "Da mg/g a mg/ml");
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(w("radio_ml_to_g"))), "Da mg/ml a mg/g");
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w("radio_ml_to_g"))));
    // 0 matches the ml→g radio being active at opening.
    EXPECT_EQ(Da_grammo_a_ml, 0);

    EXPECT_EQ(rosso_di(w("eventbox5")), 23 * 257);
    EXPECT_EQ(gtk_widget_get_modifier_style(w("eventbox5"))->bg[GTK_STATE_NORMAL].blue, 146 * 257);
    EXPECT_EQ(rosso_di(w("toolbar3")), 255 * 257);
    EXPECT_EQ(rosso_di(w("eventbox6")), 221 * 257);
    EXPECT_EQ(nome_fuoco(), "entry2");
}

TEST_F(Convertitore, ConverteNeiDueVersiEDaIlTHCInUnaGoccia)
{
    struct {
        bool da_grammo_a_ml;
        const char* concentrazione;
        const char* risultato;
        const char* per_grammo;  // "Mg di THC in 1g": always per gram of oil
        const char* goccia;
    } casi[] = {
        {false, "100", "108.696", "108.696", "3.88"},
        // From mg/g the milligrams in a gram are the ones typed: 100 / 28 drops.
        {true, "100", "92.000", "100.000", "3.57"},
        {false, " ", "0.000", "0.000", "0.00"},
        {true, " ", "0.000", "0.000", "0.00"},
        {false, "100,0", "108.696", "108.696", "3.88"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.concentrazione) + (c.da_grammo_a_ml ? " g→ml" : " ml→g"));
        // The toggle handler moves focus to entry1 only when the direction really changes;
        // otherwise focus stays on entry4, where focus_to put it.
        const bool cambia = Da_grammo_a_ml != (c.da_grammo_a_ml ? 1 : 0);
        focus_to(base, "entry4");
        verso_da_grammo_a_ml(c.da_grammo_a_ml);
        EXPECT_EQ(Da_grammo_a_ml, c.da_grammo_a_ml ? 1 : 0);
        EXPECT_EQ(nome_fuoco(), cambia ? "entry1" : "entry4");
        EXPECT_EQ(etichetta("label_g_to_g"), c.da_grammo_a_ml ? "THC in mg/g" : "THC in mg/ml");
        EXPECT_EQ(etichetta("label_g_to_ml"), c.da_grammo_a_ml ? "THC in mg/ml" : "THC in mg/g");
        scrivi("entry2", c.concentrazione);
        // Result entries are emptied so a value left by the previous case cannot satisfy this one.
        scrivi("entry3", "");
        scrivi("entry5", "");
        scrivi("entry6", "");
        premi("button_thc");
        EXPECT_EQ(testo("entry3"), c.risultato);
        // entry5 is milligrams per gram of oil: the converted value from ml→g, the typed value
        // from g→ml, and entry6 is entry5 over the 28 drops, so 100 / 28 = 3.57.
        EXPECT_EQ(testo("entry5"), c.per_grammo);
        EXPECT_EQ(testo("entry6"), c.goccia);
        // After converting, focus goes back to the concentration entry whatever it was before.
        EXPECT_EQ(nome_fuoco(), "entry2");
    }
}

TEST_F(Convertitore, PulisciRimetteIValoriDiApertura)
{
    // The same input before and after "Pulisci" gives the same result.
    scrivi("entry2", "100");
    premi("button_thc");
    EXPECT_EQ(testo("entry3"), "108.696");
    EXPECT_EQ(testo("entry6"), "3.88");
    // Drops and density are changed so that only a real reset gives 100 / 0.92 = 108.696 and
    // 108.696 / 28 = 3.88 again.
    scrivi("entry4", "30");
    scrivi("entry1", "0,95");
    premi("button_clean");
    const char* attesi[][2] = {{"entry1", "0.92"}, {"entry2", " "}, {"entry3", ""},
                               {"entry4", "28"},   {"entry5", " "}, {"entry6", ""}};
    for (const auto& a : attesi) EXPECT_EQ(testo(a[0]), a[1]) << a[0];
    EXPECT_EQ(nome_fuoco(), "entry2");

    scrivi("entry2", "100");
    premi("button_thc");
    EXPECT_EQ(testo("entry3"), "108.696");
    EXPECT_EQ(testo("entry6"), "3.88");  // 28 drops per gram, as at opening
}

// An impossible density or drop count is said, and no result of an earlier
// conversion stays beside it.
TEST_F(Convertitore, DensitaEGocceImpossibiliLoDiconoEPulisconoIRisultati)
{
    struct Caso {
        const char* densita;
        const char* gocce;
        bool da_grammo_a_ml;
    } casi[] = {
        {"0", "28", false}, {"0", "28", true}, {"abc", "28", false}, {"", "28", true},
        {"0,92", "0", false}, {"0,92", "abc", true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.densita) + " / " + c.gocce);
        verso_da_grammo_a_ml(c.da_grammo_a_ml);
        scrivi("entry1", "0,92");
        scrivi("entry4", "28");
        scrivi("entry2", "100");
        // A valid conversion first fills the results, so the failing one below must be seen to
        // empty them.
        premi("button_thc");
        ASSERT_NE(testo("entry6"), "");
        scrivi("entry1", c.densita);
        scrivi("entry4", c.gocce);
        premi("button_thc");
        EXPECT_EQ(testo("entry3"), "");
        EXPECT_EQ(testo("entry5"), "");
        EXPECT_EQ(testo("entry6"), "");
        const std::vector<std::string> messaggi = messaggi_aperti();
        ASSERT_FALSE(messaggi.empty());
        // The message names the faulty value: "densità" for the density cases, "gocce per grammo"
        // when only the drops are bad.
        EXPECT_NE(messaggi.back().find(std::string(c.densita) == "0,92" ? "gocce per grammo" : "densità"), std::string::npos)
            << messaggi.back();
        // Closed each round so the next case reads its own message as the last one.
        for (GtkWidget* f : finestre_aperte("mex")) gtk_widget_destroy(f);
    }
}

TEST_F(Convertitore, GocciaSoloConGocceEMilligrammi)
{
    // entry6 starts each case as "1.23": a failure must empty it, while an empty milligrams field
    // leaves it and shows no message; 50 / 25 = 2.00, 12.6 / 20 = 0.63.
    struct { const char* gocce; const char* mg; const char* goccia; bool messaggio; } casi[] = {
        {"25", "50", "2.00", false},
        {"0", "50", "", true},   // 0 drops per gram: said, no drop left from before
        {"", "50", "", true},
        {"25", "", "1.23", false},
        {"abc", "50", "", true},
        {"20", "12,6", "0.63", false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.gocce) + " / " + c.mg);
        scrivi("entry6", "1.23");
        scrivi("entry4", c.gocce);
        scrivi("entry5", c.mg);
        focus_to(base, "entry1");
        premi("button_gocce");
        EXPECT_EQ(testo("entry6"), c.goccia);
        // Focus ends on the drops entry whether or not a drop was computed.
        EXPECT_EQ(nome_fuoco(), "entry4");
        EXPECT_EQ(messaggi_aperti().empty(), !c.messaggio);
        for (GtkWidget* f : finestre_aperte("mex")) gtk_widget_destroy(f);
    }
}

// Typing limits never cut a result: a cut number would be a wrong number.
TEST_F(Convertitore, UnRisultatoLungoNonVieneTagliato)
{
    scrivi("entry1", "0,0001");
    scrivi("entry2", "9999999999");
    // 9999999999 / 0.0001 is about 1e14, far longer than the 10 characters entry3 accepts when
    // typed into.
    premi("button_thc");
    EXPECT_GT(testo("entry3").size(), 10u);
    // In ml→g the milligrams per gram equal the converted figure, so both entries must show it
    // whole.
    EXPECT_EQ(testo("entry3"), testo("entry5"));
}

TEST_F(Convertitore, InvioPercorreLeDueCatene)
{
    // Enter walks two rings, density to concentration to result and back, and drops to milligrams
    // to drop and back.
    const char* catena[][2] = {{"entry1", "entry2"}, {"entry2", "entry3"}, {"entry3", "entry1"},
                               {"entry4", "entry5"}, {"entry5", "entry6"}, {"entry6", "entry4"}};
    for (guint tasto : {GDK_Return, GDK_KP_Enter}) {
        for (const auto& passo : catena) {
            SCOPED_TRACE(std::string(passo[0]) + (tasto == GDK_Return ? " Invio" : " Invio del tastierino"));
            focus_to(base, passo[0]);
            premi_tasto(w(passo[0]), tasto);
            EXPECT_EQ(nome_fuoco(), passo[1]);
        }
    }
    focus_to(base, "entry4");
    // An ordinary letter must not move focus, only the two Enter keys do.
    premi_tasto(w("entry4"), GDK_a);
    EXPECT_EQ(nome_fuoco(), "entry4");
}

TEST_F(Convertitore, UnaSecondaAperturaPortaAvantiLaStessaFinestra)
{
    GtkWidget* prima = base;
    scrivi("entry2", "42");
    // Opening again brings the existing window forward instead of building a second one, and typed
    // text survives.
    apri_convertitore();
    svuota_eventi();
    EXPECT_EQ(base, prima);
    EXPECT_EQ(finestre_aperte("base").size(), 1u);
    EXPECT_EQ(testo("entry2"), "42");
}

TEST_F(Convertitore, LaVoceConvertitoreDelLanciatoreApreOPortaAvanti)
{
    gtk_widget_destroy(base);
    ASSERT_EQ(base, nullptr);
    apri_deskbase_principale();
    // Path 5 in the launcher's icon view is the calculator; the activation handler is called
    // directly, as a double click would.
    GtkTreePath* voce = gtk_tree_path_new_from_indices(5, -1);
    on_iconview1_item_activated(GTK_ICON_VIEW(iconview), voce, nullptr);
    svuota_eventi();
    ASSERT_NE(base, nullptr);
    GtkWidget* prima = base;
    EXPECT_TRUE(gtk_widget_get_visible(base));
    EXPECT_EQ(nome_fuoco(), "entry2");
    EXPECT_EQ(rosso_di(w("eventbox5")), 23 * 257);

    on_iconview1_item_activated(GTK_ICON_VIEW(iconview), voce, nullptr);
    svuota_eventi();
    EXPECT_EQ(base, prima);
    EXPECT_EQ(finestre_aperte("base").size(), 1u);
    // The path is freed only after both activations have used it.
    gtk_tree_path_free(voce);
}

TEST_F(Convertitore, ChiudereAzzeraBaseEUnaNuovaFinestraRiparteDaMlAGrammi)
{
    // g→ml is chosen before closing so the reopened window can show it starts again from ml→g and
    // converts 100 to 108.696.
    verso_da_grammo_a_ml(true);
    premi("button_exit");
    EXPECT_EQ(base, nullptr);
    EXPECT_TRUE(finestre_aperte("base").empty());

    apri_convertitore();
    svuota_eventi();
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w("radio_ml_to_g"))));
    scrivi("entry2", "100");
    premi("button_thc");
    EXPECT_EQ(testo("entry3"), "108.696");

    // Closing from the window frame.
    GdkEvent* chiusura = gdk_event_new(GDK_DELETE);
    // The event holds its own reference to the GdkWindow, which gdk_event_free releases, so one is
    // taken here.
    chiusura->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(base)));
    chiusura->any.send_event = TRUE;
    // Delivered like a close from the window frame, going through the window's delete handling.
    gtk_main_do_event(chiusura);
    gdk_event_free(chiusura);
    svuota_eventi();
    EXPECT_EQ(base, nullptr);
    EXPECT_TRUE(finestre_aperte("base").empty());
}

TEST_F(Convertitore, AutoreApreLaFinestraInformativa)
{
    // Focus starts elsewhere so the move to entry1 after the Autore button can be seen.
    focus_to(base, "entry4");
    premi("button_info");
    auto informative = finestre_aperte("info2");
    ASSERT_EQ(informative.size(), 1u);
    GtkWidget* info2 = informative[0];
    EXPECT_TRUE(gtk_widget_get_visible(info2));
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(info2)), "Autore");
    // The author window's event box has the same background as eventbox6, 221 * 257.
    EXPECT_EQ(rosso_di(lookup_widget(info2, "event_info2")), 221 * 257);
    EXPECT_EQ(nome_fuoco(), "entry1");

    // It goes with the calculator.
    gtk_widget_destroy(base);
    // Destroying the calculator must take the author window with it, leaving no "info2" window.
    svuota_eventi();
    EXPECT_TRUE(finestre_aperte("info2").empty());
}

}  // namespace
