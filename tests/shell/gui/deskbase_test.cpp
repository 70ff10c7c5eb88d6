// The main window: launcher, menu, guards, clock, quitting.
#include <glib/gstdio.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "shell/deskbase.h"
#include "composer/core/prescrizione.h"
#include "platform/core/testo.h"
#include "app/messaggio.h"
#include "app/supporto.h"
#include "register/archivio.h"
#include "registry/MateriePrime.h"
#include "registry/anagrafica.h"
#include "registry/pazienti.h"
#include "support/gui/prova_gui.h"
#include "versione.h"

// The clock's tick and time, held by the test: nothing ticks on its own.
struct TimerRegistrato {
    guint intervallo_ms = 0;
    GSourceFunc funzione = nullptr;
    gpointer dati = nullptr;
};
// Filled by the fake timer installed in SetUp. Tests make the clock tick by calling funzione(dati)
// themselves.
TimerRegistrato timer_orologio;
// The fake clock returns this value as the current time. It stays 0 until a test sets it.
std::time_t ora_finta = 0;

class Principale : public ProvaGui {
protected:
    // The fake timer and time source must be in place before the window opens, because the window
    // registers its clock tick while opening. The restart test relies on this when it swaps the
    // timer and then reopens.
    void SetUp() override {
        ProvaGui::SetUp();
        // Returning 0 as the source id means no main-loop source exists, so a tick happens only
        // when a test calls the recorded function.
        sorgenti_orologio = {[](guint intervallo_ms, GSourceFunc funzione, gpointer dati) -> guint {
                                 timer_orologio = {intervallo_ms, funzione, dati};
                                 return 0;  // no source of the main loop
                             },
                             [] { return ora_finta; }};
        apri_deskbase_principale();
        // Drains pending events so each test starts from a window that has finished settling.
        svuota_eventi();
    }
    // Emits item-activated on iconview1 for row indice, using a one-level tree path, just as a
    // click would. The events are then drained so any windows or messages it opens exist before
    // the assertions run.
    void attiva_launcher(int indice) {
        GtkTreePath* percorso = gtk_tree_path_new_from_indices(indice, -1);
        gtk_icon_view_item_activated(GTK_ICON_VIEW(lookup_widget(deskbase, "iconview1")), percorso);
        gtk_tree_path_free(percorso);
        svuota_eventi();
    }
    void attiva_menu(const char* nome) {
        gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, nome)));
        svuota_eventi();
    }
};

TEST_F(Principale, FinestraPrincipale) {
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(deskbase)), "Velarion");
    EXPECT_STREQ(gtk_window_get_icon_name(GTK_WINDOW(deskbase)), "gtk-paste");
    EXPECT_TRUE(gtk_widget_get_visible(deskbase));
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label_release)), VELARION_VERSIONE);
    gint larghezza = 0, altezza = 0;
    gtk_widget_get_size_request(deskbase, &larghezza, &altezza);
    EXPECT_EQ(larghezza, 800);
    EXPECT_EQ(altezza, 600);
    // a second opening raises the same window
    GtkWidget* prima = deskbase;
    apri_deskbase_principale();
    EXPECT_EQ(deskbase, prima);
    // Reopening must not create a second main window, so the count stays at exactly one.
    EXPECT_EQ(finestre_aperte("deskbase").size(), 1u);
}

TEST_F(Principale, IlLauncherHaNoveVociInOrdineConEtichetteInGrassetto) {
    const char* attese[] = {"Nuova prescrizione", "Registro prescrizioni", "Materie prime",
                            "Anagrafica pazienti", "Anagrafica medici", "Convertitore",
                            "Stampe", "Impostazioni", "About"};
    GtkTreeModel* modello = GTK_TREE_MODEL(icon_list);
    ASSERT_EQ(gtk_tree_model_iter_n_children(modello, nullptr), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        GtkTreeIter riga;
        ASSERT_TRUE(gtk_tree_model_iter_nth_child(modello, &riga, nullptr, i));
        gchar* etichetta = nullptr;
        GdkPixbuf* immagine = nullptr;
        gtk_tree_model_get(modello, &riga, 0, &etichetta, 1, &immagine, -1);
        // Each name is wrapped in the same Pango span, so the labels render in 8-point bold Sans.
        EXPECT_EQ(std::string(etichetta), std::string("<span font_desc=\"Sans Bold 8\">") + attese[i] + "</span>");
        EXPECT_NE(immagine, nullptr);
        g_free(etichetta);
        if (immagine) g_object_unref(immagine);
    }
    GtkIconView* vista = GTK_ICON_VIEW(iconview);
    EXPECT_EQ(gtk_icon_view_get_item_width(vista), 150);
    EXPECT_EQ(gtk_icon_view_get_spacing(vista), 20);
    EXPECT_EQ(gtk_icon_view_get_item_orientation(vista), GTK_ORIENTATION_VERTICAL);
    // The text table holds nine entries and ends with a null pointer at index 9.
    EXPECT_EQ(testo_icone[9], nullptr);
}

TEST_F(Principale, UnaFigurinaMancanteLasciaLaVoceSenzaImmagine) {
    // unlink only removes an entry that is not a directory, so the fixture's ../img is replaced
    // here by an empty real directory. Every image load then fails.
    ASSERT_EQ(unlink("../img"), 0);
    ASSERT_EQ(g_mkdir("../img", 0755), 0);
    // Reloading against the empty directory must leave each row without a pixbuf. It must still
    // keep all nine rows and open no message window.
    load_menu_icons();
    GtkTreeIter riga;
    ASSERT_TRUE(gtk_tree_model_get_iter_first(GTK_TREE_MODEL(icon_list), &riga));
    GdkPixbuf* immagine = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(icon_list), &riga, 1, &immagine, -1);
    EXPECT_EQ(immagine, nullptr);
    EXPECT_EQ(gtk_tree_model_iter_n_children(GTK_TREE_MODEL(icon_list), nullptr), 9);
    EXPECT_TRUE(messaggi_aperti().empty());
}

// Each flag marks a window as already open. The launcher and the menu refuse it with differently
// worded messages, and the table pins both texts.
TEST_F(Principale, IGuardianiParlanoDiversoDalLauncherEDalMenu) {
    struct Caso { int* flag; int indice; const char* voce_menu; const char* dal_launcher; const char* dal_menu; };
    const Caso casi[] = {
        {&MEDICI_OPEN, 4, "anagrafica_medici1", "Anagrafica medici già aperta", "Anagrafica medici è già aperto"},
        {&PAZIENTI_OPEN, 3, "numera", "Anagrafica pazienti è già aperta", "Anagrafica pazienti è già aperto"},
        {&SOSTANZE_OPEN, 2, "sostanze", "Archivio materie prime già aperto", "Archivio sostanze già aperto"},
        {&REGISTRO_OPEN, 1, "archivio_prescrizioni1", "Registro prescrizioni è già aperto", "Registro prescrizioni è già aperto"},
        {&sessione_prescrizione_scrivibile().PRESCRIZIONE_OPEN, 0, "nuova_prescrizione_menu", "Prescrizione è iconizzato", "Prescrizione è iconizzato"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.dal_launcher);
        *caso.flag = 1;
        const auto prima = finestre_aperte("deskbase").size();
        attiva_launcher(caso.indice);
        attiva_menu(caso.voce_menu);
        // The launcher message comes first and the menu message second, matching the order of
        // activation.
        EXPECT_EQ(messaggi_aperti(), (std::vector<std::string>{caso.dal_launcher, caso.dal_menu}));
        // A refused open leaves the guard as it was and opens no second main window.
        EXPECT_EQ(*caso.flag, 1);
        EXPECT_EQ(finestre_aperte("deskbase").size(), prima);
        // Closes the message windows so the next case's message list starts empty.
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
        svuota_eventi();
    }
}

TEST_F(Principale, LOrologioSiAccendeDopoUnSecondoConLOraLocale) {
    GtkWidget* orologio = lookup_widget(deskbase, "orologio");
    // The label is empty until the first tick.
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(orologio)), "");
    ASSERT_NE(timer_orologio.funzione, nullptr);
    EXPECT_EQ(timer_orologio.intervallo_ms, 1000u);
    // tm_year counts from 1900 and tm_mon from 0. tm_isdst -1 lets mktime decide whether daylight
    // saving applies.
    std::tm quando{};
    quando.tm_year = 2025 - 1900;
    quando.tm_mon = 3;
    quando.tm_mday = 15;
    quando.tm_hour = 9;
    quando.tm_min = 5;
    quando.tm_sec = 7;
    quando.tm_isdst = -1;
    // The last offset, 3600, turns 09:05:07 into 10:05:07, which is the text checked after the
    // loop.
    for (int secondi : {0, 1, 3600}) {
        SCOPED_TRACE(secondi);
        ora_finta = std::mktime(&quando) + secondi;
        std::tm ora{};
        localtime_r(&ora_finta, &ora);
        char atteso[64];
        // %X follows the current locale, so the expected text is built the same way the label is.
        std::strftime(atteso, sizeof atteso, "Ora: %X", &ora);
        // Returning TRUE keeps the timeout source alive.
        EXPECT_TRUE(timer_orologio.funzione(timer_orologio.dati));  // it keeps ticking
        EXPECT_EQ(std::string(gtk_label_get_text(GTK_LABEL(orologio))), atteso);
    }
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(orologio)), "Ora: 10:05:07");  // the Italian 24-hour clock
    GtkRcStyle* stile = gtk_widget_get_modifier_style(eventime);
    // GdkColor channels are 16-bit, and an 8-bit value times 257 fills them: 198*257 = 50886.
    EXPECT_EQ(stile->bg[GTK_STATE_NORMAL].red, 198 * 257);
    EXPECT_EQ(stile->bg[GTK_STATE_NORMAL].blue, 245 * 257);
}

// A restart closes the main window and opens a new one: the old clock must
// not tick on the window that is gone.
TEST_F(Principale, LOrologioSiFermaConLaSuaFinestra) {
    // Drops the window opened with the fake timer, so the next opening registers through a real
    // one.
    gtk_widget_destroy(deskbase);
    deskbase = nullptr;
    guint tick = 0;
    // A static can be reached from the lambda below without a capture.
    static guint* registrato = &tick;
    sorgenti_orologio.timer = [](guint intervallo_ms, GSourceFunc funzione, gpointer dati) {
        // A real g_timeout_add in the default context gives an id that can be looked up after the
        // window is gone.
        return *registrato = g_timeout_add(intervallo_ms, funzione, dati);
    };
    apri_deskbase_principale();
    ASSERT_NE(tick, 0u);
    EXPECT_NE(g_main_context_find_source_by_id(nullptr, tick), nullptr);
    gtk_widget_destroy(deskbase);
    deskbase = nullptr;
    // Destroying the window must remove its clock source.
    EXPECT_EQ(g_main_context_find_source_by_id(nullptr, tick), nullptr);
}

TEST_F(Principale, MenuConEtichetteEAcceleratori) {
    struct Voce { const char* nome; const char* etichetta; guint tasto; };
    const Voce voci[] = {
        {"nuova_prescrizione_menu", "Nuova prescrizione", 'n'}, {"archivio_prescrizioni1", "Registro prescrizioni", 0},
        {"numera", "Anagrafica pazienti", 0}, {"anagrafica_medici1", "Anagrafica medici", 'm'},
        {"sostanze", "Materie Prime", 0}, {"esci2", "_Quit", 0},
        {"sicurezza", "Impostazioni di sicurezza", 0}, {"posizione_timbro", "Posizione timbro", 0},
        {"seleziona_modello_piano_terapeutico1", "Seleziona Modello Piano Terapeutico", 0},
        {"seleziona_medico_predefinito1", "Seleziona medico predefinito", 0},
        {"aggiorna_formato_registro1", "Aggiorna formato registro", 0},
        {"modelli_proscrizione1", "Modelli di prescrizione", 0},
    };
    for (const Voce& voce : voci) {
        SCOPED_TRACE(voce.nome);
        GtkWidget* w = lookup_widget(deskbase, voce.nome);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(w)), voce.etichetta);
        if (voce.tasto) {
            GtkAccelKey* trovato = nullptr;
            // Walks the accelerator groups attached to the window and stops at the first match.
            for (GSList* g = gtk_accel_groups_from_object(G_OBJECT(deskbase)); g && !trovato; g = g->next)
                trovato = gtk_accel_group_find(GTK_ACCEL_GROUP(g->data), [](GtkAccelKey* k, GClosure*, gpointer t) -> gboolean {
                    return k->accel_key == *static_cast<guint*>(t) && k->accel_mods == GDK_CONTROL_MASK;
                }, const_cast<guint*>(&voce.tasto));
            EXPECT_NE(trovato, nullptr);
        }
    }
    EXPECT_STREQ(gtk_widget_get_tooltip_text(lookup_widget(deskbase, "sicurezza")), "Sicurezza dati");
    const char* titoli[] = {"menu_principale", "_Menu", "menu_impostazioni", "_Impostazioni",
                            "menu_utilita", "_Utilità", "menu_stampe", "_Stampe"};
    // The array holds name and label pairs, so i steps by two through four menu titles.
    for (int i = 0; i < 8; i += 2)
        EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(lookup_widget(deskbase, titoli[i]))), titoli[i + 1]);
}

using PrincipaleMorte = Principale;

TEST_F(PrincipaleMorte, UscireEUnaFineNormaleConStatoZero) {
    // The threadsafe style runs each death statement in a freshly started copy of the test binary
    // rather than a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(attiva_menu("esci2"), ::testing::ExitedWithCode(0), "");
    // A synthetic delete event stands for closing the window from its frame, and it must end the
    // program with status 0 just as the menu does.
    EXPECT_EXIT(gtk_widget_event(deskbase, [] {
                    static GdkEventAny chiusura{};
                    chiusura.type = GDK_DELETE;
                    return reinterpret_cast<GdkEvent*>(&chiusura);
                }()),
                ::testing::ExitedWithCode(0), "");
}

// A composed prescription never saved would be lost by quitting: the menu
// and the window's frame ask first; "Annulla" keeps the program, "Conferma"
// ends it normally. Saved, reopened or nothing composed: no question.
TEST_F(PrincipaleMorte, UscireConUnaPrescrizioneNonSalvataChiedePrima) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // Clears any session state left by earlier tests before setting up the composer's state.
    azzera_sessione_prescrizione();
    // The open flag, a type and one substance together make the prescription count as composed and
    // unsaved.
    s.PRESCRIZIONE_OPEN = 1;  // the composer's state, as its window leaves it
    copia_campo(s.Global_tipo, sizeof s.Global_tipo, "FM2");
    s.Ricetta_sostanze_count = 1;
    // Sends the same synthetic delete event as the frame close and drains events so the question
    // window appears.
    const auto chiudi_cornice = [] {
        static GdkEventAny chiusura{};
        chiusura.type = GDK_DELETE;
        gtk_widget_event(deskbase, reinterpret_cast<GdkEvent*>(&chiusura));
        svuota_eventi();
    };
    // Both quit paths must ask the same question and honour Annulla the same way.
    for (const bool da_menu : {true, false}) {
        SCOPED_TRACE(da_menu ? "menu" : "cornice");
        if (da_menu)
            attiva_menu("esci2");
        else
            chiudi_cornice();
        auto domanda = finestre_aperte("uscita_non_salvata");
        ASSERT_EQ(domanda.size(), 1u);
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(lookup_widget(domanda[0], "label_uscita_non_salvata"))),
                     "La prescrizione non è stata salvata: uscire comunque?");
        // Annulla closes only the question, and the main window survives.
        g_signal_emit_by_name(lookup_widget(domanda[0], "annulla_uscita"), "clicked");
        svuota_eventi();
        EXPECT_TRUE(finestre_aperte("uscita_non_salvata").empty());
        EXPECT_NE(deskbase, nullptr);
    }
    // Opens the question once more, so Conferma can be clicked inside the death test's child.
    attiva_menu("esci2");
    EXPECT_EXIT(g_signal_emit_by_name(lookup_widget(finestre_aperte("uscita_non_salvata").at(0), "conferma_uscita"),
                                      "clicked"),
                ::testing::ExitedWithCode(0), "");
    // In the parent process the question is still open, because only the child exited, so it is
    // closed here.
    gtk_widget_destroy(finestre_aperte("uscita_non_salvata").at(0));

    // Saved, or reopened from the register: nothing would be lost.
    s.Prescrizione_salvata = 1;
    // With the prescription saved, the menu quits straight away with status 0, without asking.
    EXPECT_EXIT(attiva_menu("esci2"), ::testing::ExitedWithCode(0), "");
    s.Prescrizione_salvata = 0;
    // A prescription reopened from the register is not treated as new work, so closing the frame
    // quits without asking.
    s.ARCHIVIO_IS_OPEN = 1;
    EXPECT_EXIT(chiudi_cornice(), ::testing::ExitedWithCode(0), "");
    // Resets the session so later tests do not inherit an open, composed prescription.
    azzera_sessione_prescrizione();
}
