// The conversion of the archives when protection is switched on or off,
// against copying the same files with a sync (the least any safe rewrite
// costs): 100,000 patients, 100,000 doctors and 50,000 prescriptions.
// Run: build/out/velarion_bench --benchmark_filter=Protezione
// The counter "rapporto" is the conversion's time over the copy's.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/core/archivi.h"
#include "copia_file.h"
#include "protect/core/protezione_dati.h"
#include "register/core/registro.h"

namespace {

// Only the row counts: the byte total reported at the end multiplies them by fixed record sizes,
// so that total has to be kept in step with any change here.
constexpr int PAZIENTI = 100000, MEDICI = 100000, PRESCRIZIONI = 50000;
// The three archives the timed copy handles, with the names the writers below give them; the
// copies go beside them with ".copia" added.
const char* const FILE_MISURATI[] = {"pazienti.bin", "anagrafica.bin", "registro.bin"};

// Each run gets a fresh folder from g_dir_make_tmp, so archives left by an earlier run are never
// read.
std::string cartella_di_misura() {
    gchar* d = g_dir_make_tmp("velarion-bench-protezione-XXXXXX", nullptr);
    std::string percorso = d;
    g_free(d);
    return percorso;
}

// Every entry is removed with unlink and then the folder with rmdir; the benchmark writes only
// flat files here.
void svuota_cartella(const std::string& percorso) {
    if (GDir* d = g_dir_open(percorso.c_str(), 0, nullptr)) {
        while (const char* n = g_dir_read_name(d)) ::unlink((percorso + "/" + n).c_str());
        g_dir_close(d);
    }
    ::rmdir(percorso.c_str());
}

// Every field of the record type R gets the same address text, then the name gets a random number.
// The seed fixes the content, so each run writes identical archives.
template <class R>
void scrivi_archivio_casuale(const char* nome, int n, unsigned seme) {
    std::mt19937 g(seme);
    FILE* f = vlr_crypto_fopen(nome, "wb");
    for (int i = 0; i < n; ++i) {
        R r{};
        for (int c = 0; c < numero_campi<R>; ++c) imposta_campo(campo(r, c), "Via Garibaldi 10, Palermo");
        imposta_campo(r.nome, ("ROSSI " + std::to_string(g() % 1000000) + " Maria").c_str());
        vlr_crypto_fwrite(&r, 1, sizeof r, f);
    }
    vlr_crypto_fclose(f);
}

// The register goes through scrivi_registro, one record per prescription, with patients numbered
// by their index.
void scrivi_registro_casuale(int n) {
    FILE* f = vlr_crypto_fopen("registro.bin", "wb");
    for (int i = 0; i < n; ++i) {
        archivia r{};
        std::snprintf(r.nome_paziente, 60, "BIANCHI %d Anna", i);
        std::strcpy(r.nome_cannabis_paziente, "Bedrocan 1 g, Bediol 0.5 g");
        std::strcpy(r.forma_farmaceutica_paziente, "Capsule decarbossilate");
        std::strcpy(r.posologia_paziente, "2 capsule 3 volte al giorno");
        scrivi_registro(f, &r);
    }
    vlr_crypto_fclose(f);
}

double secondi_di(const std::chrono::steady_clock::time_point& inizio) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

// range(0): 1 switches protection on (plain archives in), 0 off (scrambled in).
void BM_Protezione_ConversioneControCopia(benchmark::State& state) {
    const int cifra = static_cast<int>(state.range(0));
    const std::string cartella = cartella_di_misura();
    // The archives are written and converted under fixed relative names, so the folder must be
    // current; without it the run aborts.
    if (::chdir(cartella.c_str()) != 0) std::abort();
    // Key and password are set before any write. Protection stays off while the archives are
    // generated, so they start in plain form.
    vlr_crypto_imposta_chiave_predefinita("Chiave-per-le-misure.29-byte!", 29);
    vlr_crypto_set_password("password di prova");
    vlr_crypto_set_enabled(0);
    scrivi_archivio_casuale<scheda>("pazienti.bin", PAZIENTI, 1);
    scrivi_archivio_casuale<card>("anagrafica.bin", MEDICI, 2);
    scrivi_registro_casuale(PRESCRIZIONI);
    int modo = 0;
    // For the "off" case the plain archives are first scrambled, so that the timed conversion has
    // protected input to turn back.
    if (!cifra && !riscrivi_archivi_protetti(1, modo)) state.SkipWithError("preparazione non riuscita");
    double tempo_copia = 0, conversione = 0;
    for (auto _ : state) {
        ::sync();
        auto inizio = std::chrono::steady_clock::now();
        for (const char* nome : FILE_MISURATI) copia(nome, (std::string(nome) + ".copia").c_str(), true);
        const double t_copia = secondi_di(inizio);
        for (const char* nome : FILE_MISURATI) ::unlink((std::string(nome) + ".copia").c_str());
        ::sync();
        inizio = std::chrono::steady_clock::now();
        if (!riscrivi_archivi_protetti(cifra, modo)) state.SkipWithError("conversione non riuscita");
        const double t_conversione = secondi_di(inizio);
        // With UseManualTime only the conversion counts as iteration time; the copy's time is
        // summed apart for the counters.
        state.SetIterationTime(t_conversione);
        tempo_copia += t_copia;
        conversione += t_conversione;
        // Back to the starting form, not timed.
        if (!riscrivi_archivi_protetti(!cifra, modo)) state.SkipWithError("ritorno non riuscito");
    }
    // These are means over the five fixed iterations.
    const double n = static_cast<double>(state.iterations());
    state.counters["copia_ms"] = 1000 * tempo_copia / n;
    state.counters["conversione_ms"] = 1000 * conversione / n;
    // For example, 3 s of conversion against 1 s of copying gives 3.
    state.counters["rapporto"] = conversione / tempo_copia;
    // Per iteration: 100,000 × 600 + 100,000 × 720 + 50,000 × 1020 = 183,000,000 bytes.
    state.SetBytesProcessed(state.iterations() *
                            (static_cast<long>(PAZIENTI) * 600 + static_cast<long>(MEDICI) * 720 +
                             static_cast<long>(PRESCRIZIONI) * 1020));
    // Protection is left off and the password cleared before the folder goes, so whatever runs
    // next in the process starts from that state.
    vlr_crypto_set_enabled(0);
    vlr_crypto_set_password(nullptr);
    svuota_cartella(cartella);
}

}  // namespace

// The run with Arg 1 comes first, then the one with Arg 0; each does five iterations and reports
// only the time it sets itself.
BENCHMARK(BM_Protezione_ConversioneControCopia)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("cifra")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
