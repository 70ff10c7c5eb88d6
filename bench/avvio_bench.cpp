// Start-up against the size of the archives: the checks of the personal
// archives at start, and the whole start up to the main window, with an
// empty folder (Arg 0) and with about 111 MB of archives (Arg 1: 60,000
// patients, 50,000 doctors, 38,000 prescriptions). The time must not grow
// with the archives.
// Run: xvfb-run -a build/out/velarion_bench --benchmark_filter=BM_Avvio_
//   BM_Avvio_Controlli           a start after an earlier one: the verdicts remembered
//   BM_Avvio_ControlliPrimaVolta no verdict remembered: a sample of each archive read
//   BM_Avvio_FinestraPrincipale  avvia_velarion with protection off, main window shown
#include <benchmark/benchmark.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "archive/core/archivi.h"
#include "display_bench.h"
#include "protect/accesso.h"
#include "protect/core/protezione_dati.h"
#include "protect/core/verifica_archivi.h"
#include "register/core/registro.h"
#include "shell/deskbase.h"

namespace {

constexpr int PAZIENTI = 60000, MEDICI = 50000, PRESCRIZIONI = 38000;

template <class R>
void scrivi_archivio(const char* nome, int n) {
    FILE* f = vlr_crypto_fopen(nome, "wb");
    for (int i = 0; i < n; ++i) {
        R r{};
        for (int c = 0; c < numero_campi<R>; ++c) imposta_campo(campo(r, c), "Via Garibaldi 10, Palermo");
        imposta_campo(r.nome, ("ROSSI " + std::to_string(i) + " Maria").c_str());
        vlr_crypto_fwrite(&r, 1, sizeof r, f);
    }
    vlr_crypto_fclose(f);
}

void scrivi_registro(int n) {
    FILE* f = vlr_crypto_fopen("registro.bin", "wb");
    for (int i = 0; i < n; ++i) {
        archivia r{};
        std::snprintf(r.nome_paziente, 60, "BIANCHI %d Anna", i);
        std::strcpy(r.nome_cannabis_paziente, "Bedrocan 1 g, Bediol 0.5 g");
        std::strcpy(r.posologia_paziente, "2 capsule 3 volte al giorno");
        scrivi_registro(f, &r);
    }
    vlr_crypto_fclose(f);
}

// A folder of its own, with or without the archives, as the current folder.
struct Cartella {
    std::string percorso;
    explicit Cartella(bool archivi) {
        gchar* d = g_dir_make_tmp("velarion-bench-avvio-XXXXXX", nullptr);
        percorso = d;
        g_free(d);
        if (::chdir(percorso.c_str()) != 0) std::abort();
        vlr_crypto_imposta_chiave_predefinita("Chiave-per-le-misure.29-byte!", 29);
        vlr_crypto_set_password(nullptr);
        vlr_crypto_set_enabled(0);
        if (!archivi) return;
        scrivi_archivio<scheda>(FILE_PAZIENTI, PAZIENTI);
        scrivi_archivio<card>(FILE_MEDICI, MEDICI);
        scrivi_archivio<card>(FILE_MEDICO_DEFAULT, 1);
        scrivi_registro(PRESCRIZIONI);
    }
    ~Cartella() {
        if (GDir* d = g_dir_open(percorso.c_str(), 0, nullptr)) {
            while (const char* n = g_dir_read_name(d)) ::unlink((percorso + "/" + n).c_str());
            g_dir_close(d);
        }
        ::rmdir(percorso.c_str());
        sblocca_archivi();
    }
};

double megabyte() {
    double totale = 0;
    for (const char* nome : ARCHIVI_PROTETTI) {
        GStatBuf st;
        if (g_stat(nome, &st) == 0) totale += static_cast<double>(st.st_size);
    }
    return totale / 1e6;
}

void BM_Avvio_Controlli(benchmark::State& state) {
    Cartella cartella(state.range(0) != 0);
    aggiorna_archivi_bloccati();  // the start before this one
    for (auto _ : state) {
        dimentica_verifiche();  // a new process: nothing in memory
        benchmark::DoNotOptimize(aggiorna_archivi_bloccati());
    }
    state.counters["MB"] = megabyte();
}
BENCHMARK(BM_Avvio_Controlli)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Avvio_ControlliPrimaVolta(benchmark::State& state) {
    Cartella cartella(state.range(0) != 0);
    for (auto _ : state) {
        dimentica_verifiche();
        ::unlink(FILE_VERIFICA_ARCHIVI);
        benchmark::DoNotOptimize(aggiorna_archivi_bloccati());
    }
    state.counters["MB"] = megabyte();
}
BENCHMARK(BM_Avvio_ControlliPrimaVolta)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Avvio_FinestraPrincipale(benchmark::State& state) {
    if (!display_presente()) {
        state.SkipWithError("nessun display");
        return;
    }
    Cartella cartella(state.range(0) != 0);
    collega_guscio();
    aggiorna_archivi_bloccati();
    for (auto _ : state) {
        dimentica_verifiche();
        avvia_velarion();
        svuota_eventi();
        state.PauseTiming();
        if (deskbase) gtk_widget_destroy(deskbase);
        svuota_eventi();
        state.ResumeTiming();
    }
    state.counters["MB"] = megabyte();
}
BENCHMARK(BM_Avvio_FinestraPrincipale)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
