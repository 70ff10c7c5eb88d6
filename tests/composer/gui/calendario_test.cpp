// The date entries of the composer's header and the calendar pop-ups: typed
// dates, picked dates, the plan duration, the closing rules and the pause
// after a pick, on the real composer window.
#include <gdk/gdkkeysyms.h>

#include <string>
#include <vector>

#include "composer/calendario.h"
#include "app/core/date.h"
#include "shell/deskbase.h"
#include "app/supporto.h"
#include "composer/prescrizione.h"
#include "support/gui/prova_gui.h"

class Calendari : public ProvaGui {
protected:
    void SetUp() override {
        ProvaGui::SetUp();
        fissa_oggi(Data{15, 3, 2025});
        ultimo_click_calendario_chiuso = 0;
        prescrizione();
        svuota_eventi();
        ASSERT_NE(Prescrizione, nullptr);
    }
    void TearDown() override {
        for (GtkWidget* aperto : {window_cal, window_cal2, window_cal3, window_cal4})
            if (aperto) chiudi_window_cal(aperto);
        if (Prescrizione) chiudi_prescrizione();
        sessione_prescrizione_scrivibile().PRESCRIZIONE_OPEN = 0;
        fissa_oggi(std::nullopt);
        ProvaGui::TearDown();
    }
    GtkWidget* w(const char* nome) { return lookup_widget(Prescrizione, nome); }
    std::string testo(const char* nome) { return gtk_entry_get_text(GTK_ENTRY(w(nome))); }
    void scrivi(const char* nome, const char* t) { gtk_entry_set_text(GTK_ENTRY(w(nome)), t); }
    void clic(const char* nome) {
        // A pick long ago: the pause does not hold the click back.
        g_signal_emit_by_name(w(nome), "clicked");
        svuota_eventi();
    }
    // Picks a date in the open pop-up with a double click on its day.
    void scegli(GtkWidget* finestra, const Data& d) {
        auto* calendario = GTK_CALENDAR(g_object_get_data(G_OBJECT(finestra), "calendar"));
        gtk_calendar_select_month(calendario, d.mese - 1, d.anno);
        gtk_calendar_select_day(calendario, d.giorno);
        g_signal_emit_by_name(calendario, "day-selected-double-click");
        svuota_eventi();
    }
    void dimentica_la_pausa() { ultimo_click_calendario_chiuso = g_get_monotonic_time() - 700001; }
    GtkWidget* calendario_di(GtkWidget* finestra) {
        return static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(finestra), "calendar"));
    }
    // A mouse event at a screen point, sent to `widget`.
    void mouse(GtkWidget* widget, GdkEventType tipo, int x_root, int y_root) {
        GdkEvent* e = gdk_event_new(tipo);
        e->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
        e->button.send_event = TRUE;
        e->button.button = 1;
        e->button.time = GDK_CURRENT_TIME;
        e->button.x_root = x_root;
        e->button.y_root = y_root;
        e->button.device = gdk_device_get_core_pointer();
        gtk_widget_event(widget, e);
        gdk_event_free(e);
        svuota_eventi();
    }
    void origine(GtkWidget* widget, int& x, int& y, int& larghezza, int& altezza) {
        gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
        GtkAllocation a;
        gtk_widget_get_allocation(widget, &a);
        larghezza = a.width;
        altezza = a.height;
    }
};

TEST_F(Calendari, DataDigitataNellaDataDelPiano) {
    struct Caso { const char* digitato; guint tasto; const char* atteso; };
    const Caso casi[] = {
        {"050325", GDK_Return, "05/03/2025"},
        {"311225", GDK_Tab, "31/12/2025"},
        {"010125", GDK_KP_Enter, "01/01/2025"},
        {"290225", GDK_Return, "290225"},       // not a day of 2025: left as typed
        {"050324", GDK_Return, "050324"},       // another year
        {"31/12/25", GDK_Return, "31/12/2025"}, // written with slashes: a date all the same
        {"31/02/25", GDK_Return, "31/02/25"},   // ...but not a day of the calendar
        {"050325", GDK_Escape, "050325"},       // only Tab and Enter check
    };
    for (const Caso& c : casi) {
        scrivi("entry_data_sys", c.digitato);
        premi_tasto(w("entry_data_sys"), c.tasto);
        EXPECT_EQ(testo("entry_data_sys"), c.atteso) << c.digitato;
        // the prescription and pilot dates follow the plan date, checked or as typed
        for (const char* copia : {"entry_data_sys2", "pp_data_init", "entry_data_prescrizione"})
            EXPECT_EQ(testo(copia), c.atteso) << c.digitato << " " << copia;
    }
    // An empty entry is not checked.
    scrivi("entry_data_sys", "");
    premi_tasto(w("entry_data_sys"), GDK_Return);
    EXPECT_EQ(testo("entry_data_sys"), "");
}

TEST_F(Calendari, DataDellaPrescrizioneEAnnoBisestile) {
    fissa_oggi(Data{1, 6, 2024});
    gtk_notebook_set_current_page(GTK_NOTEBOOK(w("notebook4")), 1);  // keys reach shown entries only
    svuota_eventi();
    struct Caso { const char* digitato; const char* atteso; };
    const Caso casi[] = {{"290224", "29/02/2024"}, {"300224", "300224"}, {"290225", "290225"}};
    for (const Caso& c : casi) {
        scrivi("entry_data_sys", "15/03/24");
        scrivi("entry_data_sys2", c.digitato);
        premi_tasto(w("entry_data_sys2"), GDK_Return);
        EXPECT_EQ(testo("entry_data_sys2"), c.atteso) << c.digitato;
        EXPECT_EQ(testo("entry_data_sys"), "15/03/24");  // the plan date is not touched
    }
}

TEST_F(Calendari, IlCalendarioGeneraleRiempieLaSuaEntry) {
    struct Caso { const char* bottone; const char* entry; Data scelta; const char* testo; };
    const Caso casi[] = {
        {"data_sys", "entry_data_sys", {5, 3, 2025}, "5/03/25"},
        {"data_sys2", "entry_data_sys2", {12, 11, 2025}, "12/11/25"},
        {"btt_calendar", "entry_scadenza", {1, 10, 2025}, "1/10/25"},
        {"button_data_corrente", "entry_data_prescrizione", {30, 9, 2026}, "30/09/26"},
    };
    for (const Caso& c : casi) {
        dimentica_la_pausa();
        clic(c.bottone);
        ASSERT_NE(window_cal, nullptr) << c.bottone;
        EXPECT_STREQ(calendar1_entry_target, c.entry);
        // it opens on today
        guint anno = 0, mese = 0, giorno = 0;
        gtk_calendar_get_date(GTK_CALENDAR(calendario_di(window_cal)), &anno, &mese, &giorno);
        EXPECT_EQ((std::vector<guint>{anno, mese, giorno}), (std::vector<guint>{2025, 2, 15}));
        scegli(window_cal, c.scelta);
        EXPECT_EQ(window_cal, nullptr);
        EXPECT_EQ(testo(c.entry), c.testo) << c.bottone;
        EXPECT_NE(ultimo_click_calendario_chiuso, 0);
    }
    EXPECT_TRUE(finestre_aperte("window_cal").empty());
}

TEST_F(Calendari, DurataDelPianoDallaScadenzaScelta) {
    struct Caso { const char* inizio; Data scelta; int durata; };
    const Caso casi[] = {
        {"15/03/25", {20, 5, 2025}, 2},
        {"15/03/25", {20, 2, 2026}, 11},
        {"15/03/25", {10, 1, 2025}, 1},
        {"15/03/25", {20, 3, 2025}, 1},
        {"15/03/2025", {20, 5, 2025}, 2},  // a typed, checked date keeps its meaning
        {"5/03/25", {20, 5, 2025}, 7},     // too short to read: the duration stays
    };
    for (const Caso& c : casi) {
        sessione_prescrizione_scrivibile().Durata_Piano_T = 7;
        scrivi("entry_data_sys", c.inizio);
        dimentica_la_pausa();
        clic("btt_calendar");
        ASSERT_NE(window_cal, nullptr);
        scegli(window_cal, c.scelta);
        EXPECT_EQ(sessione_prescrizione().Durata_Piano_T, c.durata) << c.inizio << " -> " << c.scelta.giorno << "/" << c.scelta.mese;
    }
    // Another target of the general calendar leaves the duration alone.
    sessione_prescrizione_scrivibile().Durata_Piano_T = 7;
    scrivi("entry_data_sys", "15/03/25");
    dimentica_la_pausa();
    clic("data_sys2");
    scegli(window_cal, {20, 5, 2025});
    EXPECT_EQ(sessione_prescrizione().Durata_Piano_T, 7);
}

TEST_F(Calendari, ICalendariDelPianoEDelProgetto) {
    struct Caso { const char* bottone; GtkWidget** finestra; const char* entry; const char* inizio; int durata; };
    const Caso casi[] = {
        {"pp_cal_init_terapia", &window_cal2, "pp_data_init", "15/03/25", 2},
        {"pp_cal_fine", &window_cal3, "pp_data_sosp", "15/03/25", 2},
        {"button_data_ultima", &window_cal4, "entry_data_ultima", "15/03/25", 2},
        {"pp_cal_fine", &window_cal3, "pp_data_sosp", "5/03/25", 1},  // unreadable plan date: one month
    };
    for (const Caso& c : casi) {
        sessione_prescrizione_scrivibile().Durata_Piano_T = 7;
        scrivi("entry_data_sys", c.inizio);
        dimentica_la_pausa();
        clic(c.bottone);
        ASSERT_NE(*c.finestra, nullptr) << c.bottone;
        scegli(*c.finestra, {20, 5, 2025});
        EXPECT_EQ(*c.finestra, nullptr);
        EXPECT_EQ(testo(c.entry), "20/05/25") << c.bottone;
        EXPECT_EQ(sessione_prescrizione().Durata_Piano_T, c.durata) << c.bottone;
    }
}

TEST_F(Calendari, UnoPerTipoELaPausaDopoLaScelta) {
    clic("btt_calendar");
    GtkWidget* primo = window_cal;
    ASSERT_NE(primo, nullptr);
    clic("data_sys");  // the open one closes, a new one opens for the new entry
    EXPECT_NE(window_cal, nullptr);
    EXPECT_EQ(finestre_aperte("window_cal").size(), 1u);
    EXPECT_STREQ(calendar1_entry_target, "entry_data_sys");
    clic("pp_cal_fine");  // another kind lives beside it
    EXPECT_NE(window_cal3, nullptr);
    EXPECT_NE(window_cal, nullptr);

    scegli(window_cal, {20, 5, 2025});
    // The click that picked the day reaches the button under it: nothing opens.
    clic("btt_calendar");
    EXPECT_EQ(window_cal, nullptr);
    EXPECT_STREQ(calendar1_entry_target, "entry_data_sys");
    dimentica_la_pausa();
    clic("btt_calendar");
    EXPECT_NE(window_cal, nullptr);
}

TEST_F(Calendari, RegoleDiChiusura) {
    // Escape
    clic("btt_calendar");
    ASSERT_NE(window_cal, nullptr);
    // Only the press: it closes the pop-up, so no release could reach it.
    GtkWidget* calendario = calendario_di(window_cal);
    GdkEvent* tasto = gdk_event_new(GDK_KEY_PRESS);
    tasto->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(calendario)));
    tasto->key.send_event = TRUE;
    tasto->key.keyval = GDK_Escape;
    gtk_widget_event(calendario, tasto);
    gdk_event_free(tasto);
    svuota_eventi();
    EXPECT_EQ(window_cal, nullptr);
    EXPECT_EQ(testo("entry_scadenza"), "15/4/25");

    // A click outside closes it; a click inside is the calendar's own.
    clic("btt_calendar");
    ASSERT_NE(window_cal, nullptr);
    attendi(200);
    int x = 0, y = 0, l = 0, h = 0;
    origine(window_cal, x, y, l, h);
    mouse(window_cal, GDK_BUTTON_PRESS, x + l / 2, y + h / 2);
    ASSERT_NE(window_cal, nullptr);
    EXPECT_NE(window_cal, nullptr);
    mouse(window_cal, GDK_BUTTON_PRESS, x + l + 50, y + h + 50);
    EXPECT_EQ(window_cal, nullptr);

    // Losing the focus closes it only with the pointer outside. The pop-up
    // opens at the pointer: put it where the pop-up and a point past its
    // corner both fit on the screen (the last run of this test may have left
    // the pointer in a corner, where "outside" would be clamped back inside).
    gdk_display_warp_pointer(gdk_display_get_default(), gdk_screen_get_default(), 200, 200);
    svuota_eventi();
    clic("btt_calendar");
    ASSERT_NE(window_cal, nullptr);
    attendi(200);
    origine(window_cal, x, y, l, h);
    GdkDisplay* schermo = gdk_display_get_default();
    auto perde_il_fuoco = [&] {
        GdkEvent* e = gdk_event_new(GDK_FOCUS_CHANGE);
        e->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window_cal)));
        e->focus_change.send_event = TRUE;
        e->focus_change.in = FALSE;
        gtk_widget_event(window_cal, e);
        gdk_event_free(e);
        svuota_eventi();
    };
    gdk_display_warp_pointer(schermo, gdk_screen_get_default(), x + l / 2, y + h / 2);
    svuota_eventi();
    perde_il_fuoco();
    EXPECT_NE(window_cal, nullptr);
    gdk_display_warp_pointer(schermo, gdk_screen_get_default(), x + l + 80, y + h + 80);
    svuota_eventi();
    if (window_cal) perde_il_fuoco();  // the server may already have sent the real one
    EXPECT_EQ(window_cal, nullptr);
    EXPECT_EQ(testo("entry_scadenza"), "15/4/25");  // closing is not picking
}

TEST_F(Calendari, UnClicSuiGiorniSceglieSullIntestazioneNo) {
    clic("btt_calendar");
    ASSERT_NE(window_cal, nullptr);
    attendi(200);
    GtkWidget* calendario = calendario_di(window_cal);
    gtk_calendar_select_day(GTK_CALENDAR(calendario), 20);
    int x = 0, y = 0, l = 0, h = 0;
    origine(calendario, x, y, l, h);
    // The heading with the month arrows, and the day names: no pick.
    mouse(calendario, GDK_BUTTON_RELEASE, x + l / 2, y + h * 30 / 100);
    ASSERT_NE(window_cal, nullptr);
    EXPECT_EQ(testo("entry_scadenza"), "15/4/25");
    // The days: the selected day is picked.
    mouse(calendario, GDK_BUTTON_RELEASE, x + l / 2, y + h * 80 / 100);
    EXPECT_EQ(window_cal, nullptr);
    EXPECT_EQ(testo("entry_scadenza"), "20/03/25");
}

TEST_F(Calendari, UnCalendarioApertoQuandoIlComposerSeNeVa) {
    clic("btt_calendar");
    ASSERT_NE(window_cal, nullptr);
    GtkWidget* finestra = window_cal;
    chiudi_prescrizione();
    svuota_eventi();
    // The day still closes the pop-up, with nowhere to write.
    scegli(finestra, {20, 5, 2025});
    EXPECT_EQ(window_cal, nullptr);
}
