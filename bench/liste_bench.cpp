// The list views with 100,000 patients: filling the patient list and
// searching it, against the time a plain GtkListStore takes to take the same
// rows with no view attached. The list benchmarks need a display (a tree
// view is a widget); without one they are skipped.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display_bench.h"
#include "app/liste.h"
#include "archive/core/record.h"
#include "protect/core/vlr_crypto.h"

namespace {

constexpr int PAZIENTI = 100000;

std::string nome_paziente(int i) {
    static const char* const cognomi[] = {"ROSSI", "BIANCHI", "ESPOSITO", "RUSSO", "FERRARI", "ROMANO", "COLOMBO"};
    return std::string("PAZIENTE ") + std::to_string(i) + " " + cognomi[i % 7];
}

// A working folder laid out like the tree (bin/ current, the pictures beside
// it) with "pazienti.bin" of PAZIENTI records, written through the layer
// (scrambled when `protetto`).
void prepara_archivio(bool protetto) {
    static std::string cartella;
    if (cartella.empty()) {
        gchar* c = g_dir_make_tmp("velarion-bench-XXXXXX", nullptr);
        cartella = c;
        g_free(c);
        g_mkdir((cartella + "/bin").c_str(), 0755);
        if (symlink(VELARION_TREE_DIR "/img", (cartella + "/img").c_str()) != 0) std::perror("img");
        vlr_crypto_imposta_chiave_predefinita("ChiaveDiProvaDelBenchmark-001", 29);
        vlr_crypto_set_password(nullptr);
        std::atexit([] {
            if (chdir(cartella.c_str()) == 0) {
                std::remove("bin/pazienti.bin");
                rmdir("bin");
                std::remove("img");
                chdir("/");
                rmdir(cartella.c_str());
            }
        });
    }
    if (chdir((cartella + "/bin").c_str()) != 0) return;
    std::vector<scheda> archivio(PAZIENTI);
    for (int i = 0; i < PAZIENTI; ++i) {
        scheda& s = archivio[i];
        std::memset(&s, 0, sizeof s);
        imposta_campo(s.nome, nome_paziente(i).c_str());
        imposta_campo(s.indirizzo, "VIA GARIBALDI 12");
        imposta_campo(s.citta, "PALERMO");
        imposta_campo(s.prov, "PA");
        imposta_campo(s.cap, "90100");
        imposta_campo(s.tel, "091 1234567");
        imposta_campo(s.codice, "RSSMRA70A01G273X");
        imposta_campo(s.eta, "54");
        imposta_campo(s.sesso, "M");
        imposta_campo(s.asp_res, "ASP PALERMO");
    }
    vlr_crypto_set_enabled(protetto ? 1 : 0);
    FILE* f = vlr_crypto_fopen(FILE_PAZIENTI, "wb");
    vlr_crypto_fwrite(archivio.data(), sizeof(scheda), archivio.size(), f);
    vlr_crypto_fclose(f);
}

// A shown window holding the patient list, as the registry has it.
GtkWidget* vista_pazienti() {
    static GtkWidget* vista = nullptr;
    if (!vista) {
        GtkWidget* finestra = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(finestra), 400, 500);
        GtkWidget* scorrimento = gtk_scrolled_window_new(nullptr, nullptr);
        vista = gtk_tree_view_new();
        gtk_container_add(GTK_CONTAINER(scorrimento), vista);
        gtk_container_add(GTK_CONTAINER(finestra), scorrimento);
        gtk_widget_show_all(finestra);
        lista_pazienti = make_view_all(vista, "user.png", "Paziente", lista_pazienti);
        svuota_eventi();
    }
    return vista;
}

// The reference: the same rows appended to a plain two-column store that no
// view is attached to.
void BM_StoreSemplice(benchmark::State& state) {
    if (!display_presente()) {
        state.SkipWithError("nessun display");
        return;
    }
    std::vector<std::string> nomi;
    nomi.reserve(PAZIENTI);
    for (int i = 0; i < PAZIENTI; ++i) nomi.push_back(nome_paziente(i));
    GdkPixbuf* immagine = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 24, 24);
    for (auto _ : state) {
        GtkListStore* store = gtk_list_store_new(2, GDK_TYPE_PIXBUF, G_TYPE_STRING);
        for (const std::string& nome : nomi) {
            GtkTreeIter riga;
            gtk_list_store_append(store, &riga);
            gtk_list_store_set(store, &riga, 0, immagine, 1, nome.c_str(), -1);
        }
        state.PauseTiming();
        g_object_unref(store);
        state.ResumeTiming();
    }
    g_object_unref(immagine);
}
BENCHMARK(BM_StoreSemplice)->Unit(benchmark::kMillisecond);

// The patient list filled from the archive (read, decoded, filtered, rows
// added, cursor placed, the view's pending work done): into an empty list
// (0: plain archive, 1: scrambled), and over a full one (2: the 100,000 old
// rows removed first).
void BM_CaricaPazienti(benchmark::State& state) {
    if (!display_presente()) {
        state.SkipWithError("nessun display");
        return;
    }
    const bool protetto = state.range(0) == 1;
    const bool ricarica = state.range(0) == 2;
    prepara_archivio(protetto);
    GtkWidget* vista = vista_pazienti();
    load_list_all(vista, FILE_PAZIENTI, lista_pazienti);
    for (auto _ : state) {
        if (!ricarica) {
            state.PauseTiming();
            gtk_list_store_clear(lista_pazienti);
            svuota_eventi();
            state.ResumeTiming();
        }
        load_list_all(vista, FILE_PAZIENTI, lista_pazienti);
        svuota_eventi();
    }
    static const char* const etichette[] = {"lista vuota, archivio in chiaro", "lista vuota, archivio protetto",
                                            "lista piena, archivio in chiaro"};
    state.SetLabel(etichette[state.range(0)]);
}
BENCHMARK(BM_CaricaPazienti)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A search over the whole archive: one patient in seven matches "ROSSI", one
// matches "PAZIENTE 12345 " exactly.
void BM_CercaPazienti(benchmark::State& state) {
    if (!display_presente()) {
        state.SkipWithError("nessun display");
        return;
    }
    prepara_archivio(false);
    GtkWidget* vista = vista_pazienti();
    const char* testo = state.range(0) ? "rossi" : "paziente 12345 ";
    for (auto _ : state) {
        benchmark::DoNotOptimize(load_list_search(vista, FILE_PAZIENTI, testo, lista_pazienti));
        svuota_eventi();
    }
    state.SetLabel(state.range(0) ? "14.000 risultati" : "1 risultato");
}
BENCHMARK(BM_CercaPazienti)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
