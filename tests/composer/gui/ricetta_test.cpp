// The composer's prescription page driven as the physician drives it: a
// patient picked, substances searched and picked, quantities typed and
// confirmed with Enter, forms, routes and the posology controls changed; the
// preview, the totals and the shared prescription state checked at each step.
#include <gdk/gdkkeysyms.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "app/liste.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "archive/core/record.h"
#include "composer/core/prescrizione.h"
#include "composer/core/numeri.h"
#include "composer/core/quantita.h"
#include "composer/core/totali.h"
#include "composer/pagina_ricetta.h"
#include "composer/prescrizione.h"
#include "output/core/pdf.h"
#include "output/prescrizione_pdf.h"
#include "registry/MateriePrime.h"
#include "support/pdf_prova.h"
#include "support/gui/prova_gui.h"

namespace {

const char* const OLIO_EXTRA = " Prepara FM2 g 1 + FM19 g 0,5 in Olio di oliva ml 10\nmetodica Sifap somministra 5  gocce 2 "
                               "volte al di per via orale\n Validita 30 giorni ";

class Composizione : public ProvaGui {
protected:
    void SetUp() override
    {
        ProvaGui::SetUp();
        ASSERT_TRUE(sostanza_aggiungi("FM2", 0));
        ASSERT_TRUE(sostanza_aggiungi("FM19", 0));
        ASSERT_TRUE(sostanza_aggiungi("Olio di oliva", 1));
        ASSERT_TRUE(sostanza_aggiungi("Bedrocan", 0));
        ASSERT_TRUE(sostanza_aggiungi("Fiòre di Sicilia", 0));
        scheda paziente{};
        imposta_campo(paziente.nome, "MARIO ROSSI");
        imposta_campo(paziente.codice, "RSSMRA");
        ASSERT_TRUE(paziente_aggiungi(paziente));
        // The state outlives a composer: start each case from a fresh one.
        azzera_sessione_prescrizione();
        prescrizione();
        ASSERT_NE(Prescrizione, nullptr);
        // No "Impiego" statement ticked: the previews carry no reason.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w("checkbutton_riduzione_dolore_cronico")), FALSE);
        gtk_notebook_set_current_page(GTK_NOTEBOOK(w("notebook4")), 1);
        svuota_eventi();
    }
    void TearDown() override
    {
        for (GtkWidget* f : finestre_aperte("Selezione")) gtk_widget_destroy(f);
        for (GtkWidget* f : finestre_aperte("mex")) gtk_widget_destroy(f);
        if (Prescrizione) premi("exit_prescrizione");
        EXPECT_EQ(Prescrizione, nullptr);
        ProvaGui::TearDown();
    }

    static GtkWidget* w(const char* nome) { return lookup_widget(Prescrizione, nome); }
    static std::string testo(const char* nome) { return gtk_entry_get_text(GTK_ENTRY(w(nome))); }
    static std::string anteprima() { return gtk_label_get_text(GTK_LABEL(w("label_anteprima"))); }
    static bool sensibile(const char* nome) { return gtk_widget_is_sensitive(w(nome)); }
    static bool attivo(const char* nome) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w(nome))); }
    static std::string nome_fuoco()
    {
        GtkWidget* f = gtk_window_get_focus(GTK_WINDOW(Prescrizione));
        return f ? gtk_buildable_get_name(GTK_BUILDABLE(f)) : "(nessuno)";
    }
    static void premi(const char* nome)
    {
        gtk_button_clicked(GTK_BUTTON(gtk_bin_get_child(GTK_BIN(w(nome)))));
        svuota_eventi();
    }
    static void clic(const char* nome, bool acceso)
    {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w(nome)), acceso);
        svuota_eventi();
    }
    static void combo(const char* nome, int voce)
    {
        gtk_combo_box_set_active(GTK_COMBO_BOX(w(nome)), voce);
        svuota_eventi();
    }
    // Types a search text and presses Enter in the substance search.
    static void cerca(const char* nome)
    {
        gtk_entry_set_text(GTK_ENTRY(w("cerca_sostanze")), nome);
        premi_tasto(w("cerca_sostanze"), GDK_Return);
        svuota_eventi();
    }
    // Types a quantity key by key, as the user does (each key refreshes the
    // state and the totals), and presses Enter.
    static void quantita(const char* q)
    {
        for (const char* c = q; *c; ++c) premi_tasto(w("quantita_sostanze"), gdk_unicode_to_keyval(*c));
        svuota_eventi();
        ASSERT_EQ(testo("quantita_sostanze"), q);
        premi_tasto(w("quantita_sostanze"), GDK_Return);
        svuota_eventi();
    }
    static void registra(const char* nome, const char* q)
    {
        cerca(nome);
        quantita(q);
    }
    static bool forme_sensibili()
    {
        return sensibile("check_cartine") && sensibile("check_olio") && sensibile("check_capsule") &&
               sensibile("check_apribili");
    }
    static bool forme_insensibili()
    {
        return !sensibile("check_cartine") && !sensibile("check_olio") && !sensibile("check_capsule") &&
               !sensibile("check_apribili");
    }
    static int rosso_quantita() { return gtk_widget_get_modifier_style(w("event_quantita"))->bg[GTK_STATE_NORMAL].red >> 8; }
};

TEST_F(Composizione, RicercaConLeCifreEScelta)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    // Real names carry numbers: the digits are searched too, and "FM2"
    // finds FM2, not FM19 (the first row of "FM").
    for (guint tasto : {GDK_F, GDK_M, GDK_KP_2}) premi_tasto(w("cerca_sostanze"), tasto);
    svuota_eventi();
    EXPECT_EQ(testo("cerca_sostanze"), "FM2");
    EXPECT_EQ(s.Cerca_in_ricetta, 1);
    premi_tasto(w("cerca_sostanze"), GDK_Return);
    svuota_eventi();
    EXPECT_EQ(righe_della_vista(w("treeview4")), std::vector<std::string>{"FM2"});
    EXPECT_EQ(s.ricetta.nome_can, "FM2");
    premi("reload_sostanze2");

    cerca("fm1");
    // Found: the list shrinks to the match, which is picked; the quantity is next.
    EXPECT_EQ(righe_della_vista(w("treeview4")), std::vector<std::string>{"FM19"});
    EXPECT_EQ(s.ricetta.nome_can, "FM19");
    EXPECT_STREQ(s.Sostanza_selezionata_ricetta, "FM19");
    EXPECT_EQ(testo("cerca_sostanze"), "");
    EXPECT_EQ(nome_fuoco(), "quantita_sostanze");
    EXPECT_TRUE(forme_insensibili());
    EXPECT_EQ(rosso_quantita(), 54);

    // An accented name is a name: listed, and picked from the whole archive too.
    cerca("fi");
    EXPECT_EQ(s.ricetta.nome_can, "Fiòre di Sicilia");
    premi("reload_sostanze2");
    const std::vector<std::string> tutte = righe_della_vista(w("treeview4"));
    const auto riga = std::find(tutte.begin(), tutte.end(), "Fiòre di Sicilia");
    ASSERT_NE(riga, tutte.end());
    GtkTreePath* percorso = gtk_tree_path_new_from_indices(static_cast<int>(riga - tutte.begin()), -1);
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(w("treeview4")), percorso, nullptr, FALSE);
    gtk_tree_path_free(percorso);
    EXPECT_EQ(s.ricetta.nome_can, "Fiòre di Sicilia");

    // A letter typed in the search (search mode) and then a click on a row of
    // the whole archive: the clicked substance, not the one the last search
    // had at that row.
    premi_tasto(w("cerca_sostanze"), GDK_b);
    svuota_eventi();
    ASSERT_EQ(s.Cerca_in_ricetta, 1);
    ASSERT_NE(tutte.front(), "Fiòre di Sicilia");  // the last search had Fiòre at that row
    GtkTreePath* prima_riga = gtk_tree_path_new_first();
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(w("treeview4")), prima_riga, nullptr, FALSE);
    gtk_tree_path_free(prima_riga);
    EXPECT_EQ(s.ricetta.nome_can, tutte.front());
    EXPECT_EQ(Eccipiente, 0);

    // Nothing found: the text stays, the buttons keep their state.
    gtk_entry_set_text(GTK_ENTRY(w("cerca_sostanze")), "");
    premi("reload_sostanze2");
    cerca("zzz");
    EXPECT_EQ(testo("cerca_sostanze"), "zzz");
    EXPECT_TRUE(forme_sensibili());
}

TEST_F(Composizione, OlioDueSostanzeEdEccipiente)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    // The patient first, on the plan page; activating the row leads here.
    gtk_notebook_set_current_page(GTK_NOTEBOOK(w("notebook4")), 0);
    svuota_eventi();
    EXPECT_EQ(righe_della_vista(w("treeview3")), std::vector<std::string>{"MARIO ROSSI"});
    EXPECT_STREQ(s.piano.codice_paziente, "RSSMRA");
    GtkTreePath* prima = gtk_tree_path_new_first();
    gtk_tree_view_row_activated(GTK_TREE_VIEW(w("treeview3")), prima, nullptr);
    gtk_tree_path_free(prima);
    svuota_eventi();
    EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(w("notebook4"))), 1);

    combo("combo_posologia", 4);  // "5"
    combo("combo_freq", 1);       // "2"
    registra("FM2", "1");
    EXPECT_EQ(anteprima(), "Prepara FM2 g 1");
    EXPECT_EQ(testo("totale_cannabis"), "1.00");
    EXPECT_EQ(testo("quantita_sostanze"), "");
    EXPECT_EQ(nome_fuoco(), "cerca_sostanze");
    EXPECT_EQ(righe_della_vista(w("treeview4")).size(), 5u);  // the whole archive again
    EXPECT_TRUE(forme_insensibili());
    EXPECT_EQ(s.Salva_prescrizione, 1);
    EXPECT_EQ(s.Cerca_in_ricetta, 0);

    registra("FM19", "0,5");
    EXPECT_EQ(anteprima(), "Prepara FM2 g 1 + FM19 g 0,5");
    EXPECT_EQ(testo("totale_cannabis"), "1.50");
    EXPECT_EQ(s.ricetta.nome_can, "FM2 + FM19");
    EXPECT_STREQ(s.Global_tipo, "FM2 + FM19");

    registra("Bedrocan", "1");
    EXPECT_EQ(anteprima(), "Massimo 2 sostanze non eccipienti per ricetta");
    EXPECT_EQ(s.Ricetta_sostanze_count, 2);

    registra("olio", "10");
    EXPECT_EQ(anteprima(), OLIO_EXTRA);
    EXPECT_TRUE(forme_sensibili());
    // The whole archive is listed again and its first row picked: that row,
    // not the excipient the last search had first.
    EXPECT_EQ(Eccipiente, 0);
    EXPECT_STREQ(s.Global_ecp, "Olio di oliva");
    EXPECT_EQ(s.ricetta.quantita_eccipiente, "10");
    EXPECT_EQ(testo("totale_cannabis"), "1.50");
    EXPECT_NEAR(calcola_mg_goccia(), 58.23, 0.005);  // 257,6 drops in 10 ml at 28 drops a gram

    // The method is part of the oil text.
    combo("combo_metodi", 2);
    EXPECT_NE(anteprima().find("\n metodica Cannazza somministra 5 gocce 2 volte"), std::string::npos) << anteprima();
}

TEST_F(Composizione, QuantitaRifiutataEInvioSenzaSostanza)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    cerca("FM2");
    quantita("1,5.");
    // A comma and a full stop: which one separates the decimals cannot be told.
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Usa un solo separatore: la virgola per i decimali (1,5), "
                                                          "nessun separatore per le migliaia (1000)"});
    for (GtkWidget* f : finestre_aperte("mex")) gtk_widget_destroy(f);
    quantita("1a");
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Devi inserire solo un valore numerico"});
    EXPECT_EQ(testo("quantita_sostanze"), "");
    EXPECT_EQ(nome_fuoco(), "quantita_sostanze");
    EXPECT_EQ(s.Ricetta_sostanze_count, 0);

    premi("pulisci_ricetta");
    quantita("1");
    EXPECT_EQ(s.Ricetta_sostanze_count, 0);
    EXPECT_EQ(anteprima().rfind("Scegli prima una sostanza", 0), 0u) << anteprima();
}

// The quantity entry takes what a doctor types, three decimals and whole
// thousands, and refuses with its reason what it cannot read for sure.
TEST_F(Composizione, LaQuantitaSiPrendeInteraOSiRifiutaDicendoPerche)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    struct Caso {
        const char* testo;
        const char* messaggio;  // null: recorded as typed
    } casi[] = {
        {"1.000", "Numero ambiguo"},
        {"1,000.5", "Usa un solo separatore"},
        {"0,0255", "Al massimo tre decimali"},
        {"123456789012", "Valore troppo grande"},
        {"0,025", nullptr},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        cerca("FM2");
        quantita(c.testo);
        if (c.messaggio) {
            ASSERT_EQ(messaggi_aperti().size(), 1u);
            EXPECT_EQ(messaggi_aperti()[0].rfind(c.messaggio, 0), 0u) << messaggi_aperti()[0];
            EXPECT_EQ(testo("quantita_sostanze"), "");
            EXPECT_EQ(s.Ricetta_sostanze_count, 0);
            for (GtkWidget* f : finestre_aperte("mex")) gtk_widget_destroy(f);
        } else {
            EXPECT_TRUE(messaggi_aperti().empty());
            EXPECT_STREQ(s.Ricetta_sostanze_quantita[0], "0,025");
            EXPECT_EQ(anteprima(), "Prepara FM2 g 0,025");
        }
    }
}

TEST_F(Composizione, CartineInDuePassi)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    clic("check_cartine", true);
    EXPECT_EQ(s.ricetta.forma_farmaceutica, "Cartine");
    EXPECT_TRUE(s.Sel_Cartine());
    EXPECT_FALSE(s.Sel_Olio());
    EXPECT_FALSE(attivo("check_olio"));
    EXPECT_TRUE(sensibile("capsule_qt"));
    EXPECT_EQ(s.ricetta.via_somministrazione, "orale");
    combo("combo_freq", 1);  // "2"

    registra("FM2", "1");
    EXPECT_EQ(anteprima(), "Prepara FM2 cartina da g 1");
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(w("label_quantita"))), "Inserisci il numero di cartine");
    EXPECT_EQ(rosso_quantita(), 111);
    EXPECT_EQ(nome_fuoco(), "quantita_sostanze");

    quantita("30");
    EXPECT_EQ(anteprima(), "Prepara FM2 cartina da g 1 numero 30\n somministra 1 cartina 2 volte al giorno per via "
                           "orale\n validità 30 giorni ");
    EXPECT_EQ(testo("capsule_qt"), "30");
    EXPECT_EQ(s.Global_qt_cps, 30);
    EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(w("label_quantita"))), "<b>Quantit\u00e0\u00a0 in g o ml</b>");
    EXPECT_EQ(rosso_quantita(), 239);
    EXPECT_EQ(testo("totale_cannabis"), "30.00");  // 30 sachets of 1 g
    EXPECT_TRUE(forme_sensibili());
    EXPECT_EQ(s.ricetta.nome_can, "FM2");
    EXPECT_STREQ(s.Global_tipo, "FM2");

    combo("combo_posologia", 1);  // "2"
    EXPECT_EQ(anteprima(), "Prepara FM2 cartine da g 1 numero 30\n somministra 2 cartine 2 volte al giorno per via "
                           "orale\n Validità 30 giorni ");
    EXPECT_EQ(testo("totale_cannabis"), "30.00");  // the posology does not add sachets

    // The N° entry is the number of sachets: the total and the copies the
    // documents print follow it.
    gtk_entry_set_text(GTK_ENTRY(w("capsule_qt")), "12");
    svuota_eventi();
    EXPECT_EQ(s.Global_qt_cps, 12);
    EXPECT_STREQ(s.Global_qt_crt, "12");
    EXPECT_EQ(testo("totale_cannabis"), "12.00");
    const std::string prima = anteprima();

    // Enter on an empty quantity: the prescription may be saved, search mode ends.
    s.Salva_prescrizione = 0;
    s.Cerca_in_ricetta = 1;
    premi_tasto(w("quantita_sostanze"), GDK_Return);
    svuota_eventi();
    EXPECT_EQ(s.Salva_prescrizione, 1);
    EXPECT_EQ(s.Cerca_in_ricetta, 0);
    EXPECT_EQ(anteprima(), prima);
}

// A two-step entry left half done (grams typed, the number not yet) ends with
// its composer: the next composer takes its first number as grams again.
TEST_F(Composizione, UnaVoceADuePassiLasciataAMetaNonPassaAlComposerSeguente)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    const struct {
        const char* forma;
        const char* numero;  // what the entry asks for once the grams are in
    } casi[] = {{"check_cartine", "Inserisci il numero di cartine"}, {"check_apribili", "Inserisci il numero di capsule"}};
    for (const auto& c : casi) {
        clic(c.forma, true);
        registra("FM2", "1");
        ASSERT_STREQ(gtk_label_get_text(GTK_LABEL(w("label_quantita"))), c.numero) << c.forma;
        premi("exit_prescrizione");
        ASSERT_EQ(Prescrizione, nullptr);

        prescrizione();
        ASSERT_NE(Prescrizione, nullptr);
        gtk_notebook_set_current_page(GTK_NOTEBOOK(w("notebook4")), 1);
        clic(c.forma, true);
        registra("FM2", "2");
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(w("label_quantita"))), c.numero) << c.forma;
        EXPECT_EQ(s.ricetta.quantita_cn, "2") << c.forma;
        premi("exit_prescrizione");
        prescrizione();
        ASSERT_NE(Prescrizione, nullptr);
        gtk_notebook_set_current_page(GTK_NOTEBOOK(w("notebook4")), 1);
    }
}

TEST_F(Composizione, CapsuleApribiliInDuePassi)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    clic("check_apribili", true);
    EXPECT_EQ(std::make_tuple(int{s.Sel_Cartine()}, int{s.Sel_Olio()}, int{s.Sel_Capsule()}, int{s.Sel_Apribili()}), std::make_tuple(0, 0, 0, 1));
    combo("combo_freq", 1);  // "2"
    registra("FM2", "0,2");
    EXPECT_EQ(anteprima(), "Prepara FM2 capsula apribili da g 0,2");
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(w("label_quantita"))), "Inserisci il numero di capsule");
    EXPECT_EQ(rosso_quantita(), 13);
    quantita("60");
    EXPECT_EQ(anteprima(), "Prepara FM2 capsula apribili da g 0,2 numero 60\n somministra 1 capsula 2 volte al giorno "
                           "per via orale\n validità 30 giorni ");
    EXPECT_STREQ(s.Global_qt_apribili, "60");
    EXPECT_EQ(testo("capsule_qt"), "60");
    EXPECT_EQ(testo("totale_cannabis"), "12.00");  // 60 capsules of 0,2 g
}

// For every unit form the grams in one unit, the number of units and the
// total are one set at every moment: whatever posology, frequency, method
// or N° change, the total is units × grams per unit, and the units are what
// the composer shows, what the register saves (the N° entry) and what the
// documents print.
TEST_F(Composizione, GrammiPerUnitaNumeroETotaleSempreCoerenti)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    // The documents go to this test's own folders, away from tests run beside it.
    imposta_basi_temporanee((cartella + "/cache").c_str(), (cartella + "/tmp").c_str());
    struct Caso {
        const char* forma;
        const char* grammi;
        const char* numero;  // typed at the second step; null for decarboxylated capsules
        Forma f;
    } casi[] = {
        {"check_cartine", "0,1", "30", Forma::cartine},
        {"check_apribili", "0,025", "30", Forma::apribili},
        {"check_capsule", "0,1", nullptr, Forma::capsule},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.forma);
        clic(c.forma, true);
        registra("FM2", c.grammi);
        if (c.numero) quantita(c.numero);
        int atteso = 30;  // typed, or 1 × 1 × 30 decarboxylated capsules
        auto controlla = [&](const std::string& passo) {
            SCOPED_TRACE(passo);
            const int unita = static_cast<int>(numero_da_testo(testo("capsule_qt").c_str()));
            const double grammi = totale_quantita_sostanze_ricetta();
            EXPECT_EQ(unita, atteso);
            EXPECT_NEAR(numero_da_testo(testo("totale_cannabis").c_str()), grammi * unita, 0.005);
            EXPECT_DOUBLE_EQ(grammi, numero_da_testo(c.grammi));
            if (c.f == Forma::cartine) EXPECT_EQ(std::string(s.Global_qt_crt), std::to_string(unita));
            if (c.f == Forma::apribili) EXPECT_EQ(std::string(s.Global_qt_apribili), std::to_string(unita));
            if (c.f == Forma::capsule) EXPECT_EQ(s.Global_qt_cps, unita);
        };
        controlla("inserita");
        const char* posologie[] = {"1", "2", "3"};
        const char* frequenze[] = {"1", "2", "3"};
        for (int p = 0; p < 3; ++p) {
            combo("combo_posologia", p);
            for (int f = 0; f < 3; ++f) {
                combo("combo_freq", f);
                if (!c.numero) atteso = std::atoi(posologie[p]) * std::atoi(frequenze[f]) * 30;
                controlla(std::string("posologia ") + posologie[p] + ", frequenza " + frequenze[f]);
            }
        }
        combo("combo_metodi", 1);
        controlla("metodo");
        if (c.numero) {
            gtk_entry_set_text(GTK_ENTRY(w("capsule_qt")), "45");
            svuota_eventi();
            atteso = 45;
            controlla("N° 45");
            combo("combo_freq", 1);
            controlla("N° 45, frequenza 2");
        }
        // The printed page carries the same three numbers.
        const EsitoDocumento pdf = modello_prescrizione(Prescrizione);
        ASSERT_TRUE(pdf) << pdf.errore;
        std::string parole;
        for (const ParolaPdf& p : parole_pdf(pdf.percorso)) parole += p.testo + " ";
        g_remove(pdf.percorso.c_str());
        const std::string terna = "(n° " + std::to_string(atteso) + " × g " + std::string(c.grammi) + ")";
        EXPECT_NE(parole.find(terna), std::string::npos) << parole;
        premi("exit_prescrizione");
        prescrizione();
        ASSERT_NE(Prescrizione, nullptr);
        gtk_notebook_set_current_page(GTK_NOTEBOOK(w("notebook4")), 1);
    }
    imposta_basi_temporanee(nullptr, nullptr);
}

TEST_F(Composizione, CapsuleDecarbossilateContateSuTrentaGiorni)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    clic("check_capsule", true);
    EXPECT_TRUE(s.Sel_Capsule());
    EXPECT_TRUE(sensibile("capsule_qt"));
    registra("FM2", "0,1");
    EXPECT_EQ(anteprima(), "Prepara FM2 g 0,1 n. 30 Capsule decarbossilate");
    combo("combo_freq", 1);  // "2"
    EXPECT_EQ(testo("capsule_qt"), "60.00");
    EXPECT_EQ(s.Global_qt_cps, 60);
    EXPECT_EQ(testo("totale_cannabis"), "6.00");
}

TEST_F(Composizione, InalazioneConLOlioApreSelezione)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    clic("check_inalatoria", true);
    EXPECT_EQ(s.ricetta.via_somministrazione, "Inalatoria tramite specifico inalatore");
    EXPECT_FALSE(attivo("check_orale"));
    EXPECT_EQ(s.Via_Inalatoria, 1);
    EXPECT_EQ(s.Via_Orale, 0);
    ASSERT_EQ(finestre_aperte("Selezione").size(), 1u);
    GtkWidget* scelta = finestre_aperte("Selezione")[0];
    g_autofree gchar* voce = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(lookup_widget(scelta, "combo_selezione")));
    EXPECT_STREQ(voce, "Cartine");

    // Oral and inhalation again: still one choice window, raised.
    clic("check_orale", true);
    EXPECT_EQ(s.Via_Orale, 1);
    EXPECT_EQ(s.Via_Inalatoria, 0);
    EXPECT_EQ(s.ricetta.via_somministrazione, "orale");
    clic("check_inalatoria", true);
    EXPECT_EQ(finestre_aperte("Selezione").size(), 1u);

    gtk_button_clicked(GTK_BUTTON(lookup_widget(scelta, "btt_selezione")));
    svuota_eventi();
    EXPECT_TRUE(finestre_aperte("Selezione").empty());
    EXPECT_EQ(Selezione, nullptr);
    EXPECT_TRUE(attivo("check_cartine"));
    EXPECT_FALSE(attivo("check_olio"));
    EXPECT_EQ(s.ricetta.forma_farmaceutica, "Cartine");
    EXPECT_EQ(s.ricetta.via_somministrazione, "Inalatoria tramite specifico inalatore");
    EXPECT_EQ(std::make_tuple(int{s.Sel_Cartine()}, int{s.Sel_Olio()}, int{s.Sel_Capsule()}, int{s.Sel_Apribili()}), std::make_tuple(1, 0, 0, 0));
}

TEST_F(Composizione, SceltaDellaForma)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    struct Caso {
        const char* scelta;
        const char* acceso;
        std::tuple<int, int, int, int> flag;  // Sel_Cartine, Sel_Olio, Sel_Capsule, Sel_Apribili
    } casi[] = {
        {"Capsule apribili", "check_apribili", {0, 0, 0, 1}},
        {"Cartine", "check_cartine", {1, 0, 0, 0}},
        {"Sciroppo", "check_capsule", {0, 0, 1, 0}},  // typed into the combo: nothing changes
    };
    for (const auto& c : casi) {
        clic("check_capsule", true);
        clic("check_orale", true);
        clic("check_inalatoria", true);
        ASSERT_NE(Selezione, nullptr) << c.scelta;
        GtkWidget* combo_scelta = lookup_widget(Selezione, "combo_selezione");
        gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo_scelta))), c.scelta);
        gtk_button_clicked(GTK_BUTTON(lookup_widget(Selezione, "btt_selezione")));
        svuota_eventi();
        EXPECT_EQ(Selezione, nullptr);
        EXPECT_TRUE(attivo(c.acceso)) << c.scelta;
        EXPECT_EQ(std::make_tuple(int{s.Sel_Cartine()}, int{s.Sel_Olio()}, int{s.Sel_Capsule()}, int{s.Sel_Apribili()}), c.flag) << c.scelta;
    }
}

TEST_F(Composizione, SelezioneChiusaSenzaSceltaRimetteLaViaOrale)
{
    const SessionePrescrizione& sessione = sessione_prescrizione();
    // The oil extract cannot be inhaled: a Selezione closed by its frame's
    // button (delete-event, then destroy), or confirmed on a text that is no
    // form, leaves the oil extract taken orally, as before the tick.
    for (const char* modo : {"cornice", "testo"}) {
        SCOPED_TRACE(modo);
        clic("check_inalatoria", true);
        ASSERT_NE(Selezione, nullptr);
        GtkWidget* finestra = Selezione;
        if (std::string(modo) == "cornice") {
            GdkEvent* evento = gdk_event_new(GDK_DELETE);
            evento->any.window = static_cast<GdkWindow*>(g_object_ref(gtk_widget_get_window(finestra)));
            if (!gtk_widget_event(finestra, evento)) gtk_widget_destroy(finestra);
            gdk_event_free(evento);
        } else {
            gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(lookup_widget(finestra, "combo_selezione")))), "Gocce");
            g_signal_emit_by_name(lookup_widget(finestra, "btt_selezione"), "clicked");
        }
        svuota_eventi();
        EXPECT_EQ(Selezione, nullptr);
        EXPECT_TRUE(attivo("check_olio"));
        EXPECT_EQ(sessione.ricetta.forma_farmaceutica, "Estratto oleoso");
        EXPECT_TRUE(attivo("check_orale"));
        EXPECT_FALSE(attivo("check_inalatoria"));
        EXPECT_EQ(sessione.ricetta.via_somministrazione, "orale");
        EXPECT_EQ(sessione.Via_Orale, 1);
        EXPECT_EQ(sessione.Via_Inalatoria, 0);
    }
    // Back to the oil extract from another form puts the route back to oral.
    clic("check_cartine", true);
    clic("check_olio", true);
    EXPECT_TRUE(attivo("check_orale"));
    EXPECT_EQ(sessione.ricetta.via_somministrazione, "orale");
}

// A run of presses on the form and route buttons, each checked against what
// the window and the state show afterwards: one form button on at most, its
// flag alone, capsule_qt and the route as the form asks.
TEST_F(Composizione, IPulsantiDellaFormaSonoUnaSolaScelta)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    struct Passo {
        const char* pulsante;
        bool acceso;
        const char* acceso_dopo;  // the one form button on, or nullptr
        const char* forma;        // the record's text
        Forma flag;
        bool capsule_sensibile;
        const char* via;
    };
    const char* const bottoni[] = {"check_cartine", "check_olio", "check_capsule", "check_apribili"};
    const Passo passi[] = {
        {"check_cartine", true, "check_cartine", "Cartine", Forma::cartine, true, "orale"},
        {"check_inalatoria", true, "check_cartine", "Cartine", Forma::cartine, true, VIA_INALATORIA},
        {"check_apribili", true, "check_apribili", "Capsule apribili", Forma::apribili, true, VIA_INALATORIA},
        // Decarboxylated capsules cannot be inhaled: the route goes back to oral.
        {"check_capsule", true, "check_capsule", "Capsule decarbossilate", Forma::capsule, true, "orale"},
        {"check_olio", true, "check_olio", "Estratto oleoso", Forma::olio, false, "orale"},
        // The last form switched off by hand goes on again: a prescription
        // always has exactly one form.
        {"check_olio", false, "check_olio", "Estratto oleoso", Forma::olio, false, "orale"},
        {"check_apribili", true, "check_apribili", "Capsule apribili", Forma::apribili, true, "orale"},
        {"check_apribili", false, "check_apribili", "Capsule apribili", Forma::apribili, true, "orale"},
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(std::string(p.pulsante) + (p.acceso ? " acceso" : " spento"));
        clic(p.pulsante, p.acceso);
        for (const char* b : bottoni) EXPECT_EQ(attivo(b), p.acceso_dopo && std::string(b) == p.acceso_dopo) << b;
        EXPECT_EQ(s.ricetta.forma_farmaceutica, p.forma);
        EXPECT_STREQ(s.Global_ff, p.forma);
        EXPECT_EQ(s.forma_selezionata, p.flag);
        EXPECT_EQ(sensibile("capsule_qt"), p.capsule_sensibile);
        EXPECT_EQ(s.ricetta.via_somministrazione, p.via);
        EXPECT_EQ(attivo("check_orale"), std::string(p.via) == "orale");
        EXPECT_EQ(attivo("check_inalatoria"), std::string(p.via) != "orale");
    }
    EXPECT_TRUE(finestre_aperte("Selezione").empty());
}

// An excipient clicked in the whole list (no search before) is the
// excipient: its millilitres never count as grams of cannabis.
TEST_F(Composizione, UnEccipienteCliccatoNellElencoInteroEUnEccipiente)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    registra("FM2", "1");
    premi("reload_sostanze2");
    const std::vector<std::string> tutte = righe_della_vista(w("treeview4"));
    const auto riga = std::find(tutte.begin(), tutte.end(), "Olio di oliva");
    ASSERT_NE(riga, tutte.end());
    GtkTreePath* percorso = gtk_tree_path_new_from_indices(static_cast<int>(riga - tutte.begin()), -1);
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(w("treeview4")), percorso, nullptr, FALSE);
    gtk_tree_path_free(percorso);
    svuota_eventi();
    EXPECT_EQ(Eccipiente, 1);
    quantita("50");
    EXPECT_EQ(testo("totale_cannabis"), "1.00");
    EXPECT_EQ(s.Ricetta_sostanze_count, 1);
    EXPECT_EQ(s.ricetta.eccipiente, "Olio di oliva");
    EXPECT_EQ(s.ricetta.quantita_eccipiente, "50");
    EXPECT_NE(anteprima().find("in Olio di oliva ml 50"), std::string::npos) << anteprima();
}

TEST_F(Composizione, CancellaEChiusura)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    registra("FM2", "1");
    registra("olio", "10");
    clic("check_cartine", true);
    gtk_entry_set_text(GTK_ENTRY(w("capsule_qt")), "12");
    premi("pulisci_ricetta");
    EXPECT_EQ(anteprima(), "Anteprima");
    EXPECT_EQ(testo("capsule_qt"), "30");
    EXPECT_EQ(s.Ricetta_sostanze_count, 0);
    EXPECT_EQ(s.Salva_prescrizione, 0);
    EXPECT_EQ(s.ricetta.quantita_cn, "");
    EXPECT_EQ(s.ricetta.forma_farmaceutica, "Cartine");
    EXPECT_FALSE(s.ricetta.eccipiente.has_value());  // the excipient went with its prescription
    EXPECT_TRUE(forme_sensibili());
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(w("combo_posologia"))), 0);

    registra("FM2", "1");
    premi("exit_prescrizione");
    EXPECT_EQ(Prescrizione, nullptr);
    EXPECT_EQ(s.PRESCRIZIONE_OPEN, 0);
    EXPECT_FALSE(s.ricetta.nome_can.has_value());
    EXPECT_FALSE(s.ricetta.quantita_cn.has_value());
    EXPECT_FALSE(s.ricetta.posologia_quantita.has_value());

    // A new composer: oil, oral, nothing recorded, no excipient.
    prescrizione();
    ASSERT_NE(Prescrizione, nullptr);
    EXPECT_EQ(s.ricetta.forma_farmaceutica, "Estratto oleoso");
    EXPECT_EQ(s.ricetta.via_somministrazione, "orale");
    EXPECT_EQ(s.Ricetta_sostanze_count, 0);
    EXPECT_FALSE(s.ricetta.eccipiente.has_value());
    EXPECT_EQ(s.ricetta.posologia_quantita, "1");
}

}  // namespace
