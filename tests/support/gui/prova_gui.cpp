/*
 * Helpers for tests that drive real GTK windows. They pump the main loop, send key events, find
 * windows tagged with object data and read files. ProvaGui::SetUp replaces the default GLib log
 * handler so warnings collect in one process-wide list. It also builds a temporary tree and makes
 * its bin/ the current folder. TearDown fails the test if warnings are left in that list, destroys
 * leftover message windows and deletes the tree. prendi_avvisi empties the list, so a test that
 * expects a warning must take it before TearDown runs.
 */
#include "support/gui/prova_gui.h"

#include <ftw.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/liste.h"
#include "app/supporto.h"
#include "protect/core/vlr_crypto.h"
#include "protect/core/protezione_dati.h"

namespace {
// Shared by every test in the process and cleared at each SetUp.
std::vector<std::string> avvisi_registrati;

void registra_avviso(const gchar* dominio, GLogLevelFlags livello, const gchar* testo, gpointer) {
    // Only warning, critical and error levels are recorded. Lower levels are dropped, and since
    // the default handler is replaced they are not printed either.
    if (livello & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR))
        avvisi_registrati.push_back(std::string(dominio ? dominio : "") + ": " + testo);
}

// Callback for nftw: a nonzero return from remove stops the walk.
int rimuovi_voce(const char* percorso, const struct stat*, int, struct FTW*) { return remove(percorso); }

// Entries of the built tree linked beside bin/, so paths such as "../img" resolve from the current
// folder.
const char* const voci_albero[] = {"img", "png", "share", "reader", "gs", "Licenza"};
}  // namespace

void svuota_eventi() {
    gdk_flush();
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void attendi(int millisecondi) {
    // Deadline in microseconds: 100 ms gives now + 100000.
    const gint64 fine = g_get_monotonic_time() + millisecondi * 1000LL;
    while (g_get_monotonic_time() < fine) {
        svuota_eventi();
        // A short sleep between passes, so the wait does not spin the CPU.
        g_usleep(5000);
    }
    // A last pass handles events that arrived during the final sleep.
    svuota_eventi();
}

void premi_tasto(GtkWidget* widget, guint keyval) {
    // Realizing gives the widget the GdkWindow the event needs.
    gtk_widget_realize(widget);
    GdkKeymapKey* chiavi = nullptr;
    gint n = 0;
    gdk_keymap_get_entries_for_keyval(gdk_keymap_get_default(), keyval, &chiavi, &n);
    for (GdkEventType tipo : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* evento = gdk_event_new(tipo);
        // The event holds its own reference to the window, which gdk_event_free releases.
        evento->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
        evento->key.send_event = TRUE;
        evento->key.time = GDK_CURRENT_TIME;
        evento->key.keyval = keyval;
        // Keycode of the first keymap entry, or 0 when no key produces this keyval.
        evento->key.hardware_keycode = n > 0 ? static_cast<guint16>(chiavi[0].keycode) : 0;
        // Delivered straight to the widget, not through the X queue.
        gtk_widget_event(widget, evento);
        gdk_event_free(evento);
    }
    g_free(chiavi);
    svuota_eventi();
}

std::vector<GtkWidget*> finestre_aperte(const char* nome) {
    std::vector<GtkWidget*> trovate;
    GList* tutte = gtk_window_list_toplevels();
    for (GList* f = tutte; f; f = f->next) {
        auto* finestra = GTK_WIDGET(f->data);
        // A window counts only if its data under `nome` points back to itself.
        if (g_object_get_data(G_OBJECT(finestra), nome) == finestra) trovate.push_back(finestra);
    }
    g_list_free(tutte);
    return trovate;
}

std::vector<std::string> messaggi_aperti() {
    std::vector<std::string> testi;
    for (GtkWidget* finestra : finestre_aperte("mex")) {
        auto* etichetta = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(finestra), "mex_label"));
        // Each "mex" window is expected to carry its label under "mex_label".
        testi.emplace_back(gtk_label_get_text(GTK_LABEL(etichetta)));
    }
    return testi;
}

std::vector<std::string> righe_della_vista(GtkWidget* vista) {
    std::vector<std::string> testi;
    GtkTreeModel* modello = gtk_tree_view_get_model(GTK_TREE_VIEW(vista));
    GtkTreeIter riga;
    // A view with no model gives an empty list.
    for (bool c = modello && gtk_tree_model_get_iter_first(modello, &riga); c; c = gtk_tree_model_iter_next(modello, &riga)) {
        gchar* t = nullptr;
        gtk_tree_model_get(modello, &riga, COLONNA_TESTO, &t, -1);
        testi.emplace_back(t ? t : "");
        g_free(t);
    }
    return testi;
}

std::string leggi_file(const std::string& percorso) {
    std::ifstream file(percorso, std::ios::binary);
    std::ostringstream contenuto;
    // An unreadable file gives an empty string.
    contenuto << file.rdbuf();
    return contenuto.str();
}

void scrivi_file(const std::string& percorso, const std::string& contenuto) {
    std::ofstream file(percorso, std::ios::binary | std::ios::trunc);
    file << contenuto;
}

bool esiste_file(const std::string& percorso) { return access(percorso.c_str(), F_OK) == 0; }

void ProvaGui::SetUp() {
    avvisi_registrati.clear();
    g_log_set_default_handler(registra_avviso, nullptr);
    gchar* radice = g_dir_make_tmp("velarion-gui-XXXXXX", nullptr);
    ASSERT_NE(radice, nullptr);
    cartella = radice;
    g_free(radice);
    // bin/ and the links are siblings under the new root.
    ASSERT_EQ(g_mkdir(( cartella + "/bin").c_str(), 0755), 0);
    for (const char* voce : voci_albero) {
        const std::string origine = std::string(VELARION_TREE_DIR) + "/" + voce;
        ASSERT_EQ(symlink(origine.c_str(), (cartella + "/" + voce).c_str()), 0);
    }
    ASSERT_EQ(chdir((cartella + "/bin").c_str()), 0);
    ASSERT_TRUE(vlr_crypto_imposta_chiave_predefinita("ChiaveDiProvaDeiTestGUI-00001", 29));
    vlr_crypto_set_password(nullptr);
    sblocca_archivi();
}

void ProvaGui::TearDown() {
    svuota_eventi();
    // Any warning not taken with prendi_avvisi fails the test.
    EXPECT_TRUE(avvisi_registrati.empty()) << "GLib warnings: " << ::testing::PrintToString(avvisi_registrati);
    // A message a test left open would be counted by the next test of the process.
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    svuota_eventi();
    // Leaving the folder before deleting it. FTW_DEPTH removes contents before their directory,
    // and FTW_PHYS removes the links themselves without descending into the built tree.
    if (chdir("/") == 0 && !cartella.empty()) nftw(cartella.c_str(), rimuovi_voce, 16, FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> ProvaGui::prendi_avvisi() {
    std::vector<std::string> presi;
    // The swap leaves the record empty, so warnings taken here do not fail TearDown.
    presi.swap(avvisi_registrati);
    return presi;
}
