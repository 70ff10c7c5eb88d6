// The copy of the data folder at start: the check that finds nothing changed
// (every start) must not grow with the archives; the copy itself costs about
// as much as copying the files. Run:
// build/out/velarion_bench --benchmark_filter=Copie
#include <benchmark/benchmark.h>
#include <glib.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "archive/core/copie_sicurezza.h"

namespace {

// A data folder with a patient archive of `megabyte` MB and a few small files.
std::string prepara_cartella(int megabyte) {
    gchar* d = g_dir_make_tmp("velarion-copie-XXXXXX", nullptr);
    const std::string cartella = d;
    g_free(d);
    const std::vector<char> grande(static_cast<std::size_t>(megabyte) << 20, 'x');
    g_file_set_contents((cartella + "/pazienti.bin").c_str(), grande.data(), static_cast<gssize>(grande.size()), nullptr);
    for (const char* n : {"anagrafica.bin", "default.bin", "sostanze.bin", "regione.bin", "coordinate.bin"})
        g_file_set_contents((cartella + "/" + n).c_str(), "0123456789", 10, nullptr);
    return cartella;
}

void rimuovi(const std::string& cartella) {
    const std::string comando = "rm -rf '" + cartella + "'";
    if (std::system(comando.c_str()) != 0) std::abort();
}

void BM_CopieAvvioSenzaCambiamenti(benchmark::State& stato) {
    const std::string cartella = prepara_cartella(static_cast<int>(stato.range(0)));
    copia_se_cambiati(cartella, std::time(nullptr));
    for (auto _ : stato)
        if (copia_se_cambiati(cartella, std::time(nullptr)).esito != EsitoCopia::invariata) stato.SkipWithError("copia");
    rimuovi(cartella);
}
BENCHMARK(BM_CopieAvvioSenzaCambiamenti)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_CopieAvvioConUnaCopia(benchmark::State& stato) {
    const std::string cartella = prepara_cartella(static_cast<int>(stato.range(0)));
    std::time_t t = std::time(nullptr);
    for (auto _ : stato) {
        stato.PauseTiming();
        g_file_set_contents((cartella + "/default.bin").c_str(), "cambiato", 8, nullptr);
        stato.ResumeTiming();
        if (copia_se_cambiati(cartella, ++t).esito != EsitoCopia::fatta) stato.SkipWithError("nessuna copia");
    }
    rimuovi(cartella);
}
BENCHMARK(BM_CopieAvvioConUnaCopia)->Arg(1)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
