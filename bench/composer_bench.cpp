// The composer over large archives: opening it with 100,000 patients and
// 10,000 substances (patient list filled, substance archive sorted, its list
// prepared) and the searches of its two lists. Compare the opening with the
// bare-list reference of liste_bench (BM_StoreSemplice). Needs a display;
// without one the benchmarks are skipped.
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
#include "shell/deskbase.h"
#include "app/liste.h"
#include "app/supporto.h"
#include "archive/core/record.h"
#include "composer/prescrizione.h"
#include "protect/core/vlr_crypto.h"

namespace {

constexpr int PAZIENTI = 100000;
constexpr int SOSTANZE = 10000;

template <class R>
void scrivi(const char* nome, const std::vector<R>& record) {
    FILE* f = vlr_crypto_fopen(nome, "wb");
    vlr_crypto_fwrite(record.data(), sizeof(R), record.size(), f);
    vlr_crypto_fclose(f);
}

// A working folder laid out like the tree (bin/ current, the pictures beside
// it) with the three archives the composer reads at opening.
void prepara_cartella() {
    static std::string cartella;
    if (!cartella.empty()) {
        if (chdir((cartella + "/bin").c_str()) != 0) std::perror("bin");
        return;
    }
    g_autofree gchar* c = g_dir_make_tmp("velarion-bench-composer-XXXXXX", nullptr);
    cartella = c;
    g_mkdir((cartella + "/bin").c_str(), 0755);
    if (symlink(VELARION_TREE_DIR "/img", (cartella + "/img").c_str()) != 0) std::perror("img");
    add_pixmap_directory((cartella + "/img").c_str());
    std::atexit([] {
        if (chdir(cartella.c_str()) == 0) {
            for (const char* f : {"bin/pazienti.bin", "bin/sostanze.bin", "bin/default.bin"}) std::remove(f);
            rmdir("bin");
            std::remove("img");
            if (chdir("/") == 0) rmdir(cartella.c_str());
        }
    });
    if (chdir((cartella + "/bin").c_str()) != 0) return;
    vlr_crypto_imposta_chiave_predefinita("ChiaveDiProvaDelBenchmark-002", 29);
    vlr_crypto_set_password(nullptr);
    vlr_crypto_set_enabled(0);

    static const char* const cognomi[] = {"ROSSI", "BIANCHI", "ESPOSITO", "RUSSO", "FERRARI", "ROMANO", "COLOMBO"};
    std::vector<scheda> pazienti(PAZIENTI);
    for (int i = 0; i < PAZIENTI; ++i) {
        scheda& s = pazienti[i];
        std::memset(&s, 0, sizeof s);
        imposta_campo(s.nome, (std::string("PAZIENTE ") + std::to_string(i) + " " + cognomi[i % 7]).c_str());
        imposta_campo(s.indirizzo, "VIA GARIBALDI 12");
        imposta_campo(s.citta, "PALERMO");
        imposta_campo(s.codice, "RSSMRA70A01G273X");
        imposta_campo(s.eta, "54");
        imposta_campo(s.sesso, "M");
        imposta_campo(s.asp_res, "ASP PALERMO");
    }
    scrivi(FILE_PAZIENTI, pazienti);

    std::vector<mt_prima> sostanze(SOSTANZE);
    for (int i = 0; i < SOSTANZE; ++i) {
        std::memset(&sostanze[i], 0, sizeof(mt_prima));
        char nome[40];
        std::snprintf(nome, sizeof nome, "SOSTANZA %05d FM%d", i, i % 20);
        imposta_campo(sostanze[i].nome, nome);
        imposta_campo(sostanze[i].eccipiente, i % 50 == 0 ? "1" : "0");
    }
    scrivi(FILE_SOSTANZE, sostanze);

    card medico{};
    imposta_campo(medico.nome, "ANNA");
    imposta_campo(medico.cognome, "VERDI");
    scrivi(FILE_MEDICO_DEFAULT, std::vector<card>{medico});
}

// Opening the composer as the launcher does, until the window is drawn and
// idle; the closing is not timed.
void BM_ApriComposer(benchmark::State& state) {
    if (!display_presente()) {
        state.SkipWithError("nessun display");
        return;
    }
    prepara_cartella();
    for (auto _ : state) {
        prescrizione();
        svuota_eventi();
        state.PauseTiming();
        chiudi_prescrizione();
        svuota_eventi();
        state.ResumeTiming();
    }
    state.SetLabel("100.000 pazienti, 10.000 sostanze");
}
BENCHMARK(BM_ApriComposer)->Unit(benchmark::kMillisecond);

// The searches of the open composer: patients ("rossi" matches one in seven,
// "paziente 12345 " one), substances ("fm1" matches 5,500, "sostanza 01234" one).
void BM_CercaNelComposer(benchmark::State& state) {
    if (!display_presente()) {
        state.SkipWithError("nessun display");
        return;
    }
    prepara_cartella();
    prescrizione();
    svuota_eventi();
    GtkWidget* sostanze = lookup_widget(Prescrizione, "treeview4");
    const bool pazienti = state.range(0) < 2;
    static const char* const testi[] = {"rossi", "paziente 12345 ", "fm1", "sostanza 01234"};
    const char* testo = testi[state.range(0)];
    for (auto _ : state) {
        if (pazienti)
            benchmark::DoNotOptimize(load_list_search(treeview3, FILE_PAZIENTI, testo, lista_pazienti2));
        else
            benchmark::DoNotOptimize(load_list2_search(sostanze, FILE_SOSTANZE, testo));
        svuota_eventi();
    }
    chiudi_prescrizione();
    svuota_eventi();
    state.SetLabel(std::string(pazienti ? "pazienti: " : "sostanze: ") + testo);
}
BENCHMARK(BM_CercaNelComposer)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
