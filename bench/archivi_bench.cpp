// The paths that grow with the archives: sorting and rewriting, counting, a
// field read through the file layer, and for scale a plain copy of the same
// file. Run: build/bench/velarion_bench --benchmark_filter=Archivi
#include <benchmark/benchmark.h>
#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/core/archivi.h"
#include "archive/core/ordina.h"
#include "copia_file.h"
#include "protect/core/vlr_crypto.h"
#include "protect/core/vlr_crypto_interno.h"
#include "register/core/registro.h"

namespace {

// One working folder for the whole run, removed at exit.
struct Cartella {
    std::string percorso;
    Cartella() {
        gchar* d = g_dir_make_tmp("velarion-bench-XXXXXX", nullptr);
        percorso = d;
        g_free(d);
        if (::chdir(percorso.c_str()) != 0) std::abort();
        vlr_crypto_imposta_chiave_predefinita("Chiave-per-le-misure.29-byte!", 29);
        vlr_crypto_set_password(nullptr);
    }
    ~Cartella() {
        if (GDir* d = g_dir_open(percorso.c_str(), 0, nullptr)) {
            while (const char* n = g_dir_read_name(d)) ::unlink((percorso + "/" + n).c_str());
            g_dir_close(d);
        }
        ::rmdir(percorso.c_str());
    }
};
Cartella& cartella() {
    static Cartella c;
    return c;
}

std::string nome_casuale(std::mt19937& g) {
    static const char* const cognomi[] = {"ROSSI", "Bianchi", "ferrari", "RUSSO", "Esposito", "colombo", "Ricci"};
    return std::string(cognomi[g() % 7]) + " " + std::to_string(g() % 1000000) + " Maria";
}

// Writes `n` records with random names through the layer; returns the bytes.
template <class R>
void scrivi_casuale(const char* nome, int n, unsigned seme) {
    std::mt19937 g(seme);
    FILE* f = vlr_crypto_fopen(nome, "wb");
    for (int i = 0; i < n; ++i) {
        R r{};
        for (int c = 0; c < numero_campi<R>; ++c) imposta_campo(campo(r, c), "Via Garibaldi 10, Palermo");
        imposta_campo(r.nome, nome_casuale(g).c_str());
        vlr_crypto_fwrite(&r, 1, sizeof r, f);
    }
    vlr_crypto_fclose(f);
}

void scrivi_registro_casuale(const char* nome, int n, unsigned seme) {
    std::mt19937 g(seme);
    FILE* f = vlr_crypto_fopen(nome, "wb");
    for (int i = 0; i < n; ++i) {
        archivia r{};
        std::snprintf(r.nome_paziente, 60, "%s Cod. %d", nome_casuale(g).c_str(), i);
        std::strcpy(r.nome_cannabis_paziente, "Bedrocan 1 g, Bediol 0.5 g");
        std::strcpy(r.forma_farmaceutica_paziente, "Capsule decarbossilate");
        std::strcpy(r.posologia_paziente, "2 capsule 3 volte al giorno");
        scrivi_registro(f, &r);
    }
    vlr_crypto_fclose(f);
}

enum Protezione { in_chiaro = 0, cifrato = 1 };

void imposta_protezione(int p) {
    vlr_crypto_set_password(p ? "password di prova" : nullptr);
    vlr_crypto_set_enabled(p);
}

// Each iteration sorts a fresh unsorted copy (the copy is not timed).
template <class Prepara, class Ordina>
void misura_ordinamento(benchmark::State& state, const char* nome, std::size_t lunghezza, Prepara prepara,
                        Ordina ordina) {
    cartella();
    imposta_protezione(static_cast<int>(state.range(1)));
    const std::string originale = std::string(nome) + ".orig";
    prepara(nome, static_cast<int>(state.range(0)), 7u);
    std::rename(nome, originale.c_str());
    for (auto _ : state) {
        // The unsorted copy is synced too, so that the timed sync does not
        // also pay for writing it.
        state.PauseTiming();
        copia(originale.c_str(), nome, true);
        ::sync();
        state.ResumeTiming();
        if (!ordina(nome)) state.SkipWithError("ordinamento non eseguito");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * static_cast<long>(lunghezza));
    ::unlink(originale.c_str());
    ::unlink(nome);
    imposta_protezione(0);
}

void BM_Archivi_OrdinaPazienti(benchmark::State& state) {
    misura_ordinamento(state, FILE_PAZIENTI, sizeof(scheda), scrivi_casuale<scheda>, struct_order);
}
void BM_Archivi_OrdinaMedici(benchmark::State& state) {
    misura_ordinamento(state, FILE_MEDICI, sizeof(card), scrivi_casuale<card>, ordina_struct_medici);
}
void BM_Archivi_OrdinaRegistro(benchmark::State& state) {
    misura_ordinamento(state, FILE_REGISTRO, sizeof(archivia), scrivi_registro_casuale, ordina_struct_13);
}
void BM_Archivi_OrdinaSostanze(benchmark::State& state) {
    misura_ordinamento(state, FILE_SOSTANZE, sizeof(mt_prima), scrivi_casuale<mt_prima>,
                       [](const char*) { return ordina_sostanze(); });
}

// Copying the patient archive side by side, as a plain copy and as a copy
// made durable like the rewrite (fsync).
void BM_Archivi_CopiaPazienti(benchmark::State& state) {
    cartella();
    imposta_protezione(0);
    scrivi_casuale<scheda>(FILE_PAZIENTI, static_cast<int>(state.range(0)), 1);
    const bool sincronizza = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();  // the same starting point as the sorts
        state.ResumeTiming();
        copia(FILE_PAZIENTI, "copia.bin", sincronizza);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * static_cast<long>(sizeof(scheda)));
    ::unlink("copia.bin");
    ::unlink(FILE_PAZIENTI);
}

void BM_Archivi_Contatori(benchmark::State& state) {
    cartella();
    scrivi_casuale<scheda>(FILE_PAZIENTI, static_cast<int>(state.range(0)), 2);
    scrivi_casuale<card>(FILE_MEDICI, 1000, 3);
    scrivi_casuale<mt_prima>(FILE_SOSTANZE, 1000, 4);
    scrivi_registro_casuale(FILE_REGISTRO, 1000, 5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(elementi_file(FILE_PAZIENTI));
        benchmark::DoNotOptimize(elementi_file12(FILE_MEDICI));
        benchmark::DoNotOptimize(elementi_sostanze());
        benchmark::DoNotOptimize(elementi_file13(FILE_REGISTRO));
    }
    for (const char* n : {FILE_PAZIENTI, FILE_MEDICI, FILE_SOSTANZE, FILE_REGISTRO}) ::unlink(n);
}

// One 60-byte field read through the layer, plain or scrambled: in sequence
// (the loops of the lists and the counters), or after a seek to a record.
void BM_Archivi_LetturaCampo(benchmark::State& state) {
    cartella();
    imposta_protezione(static_cast<int>(state.range(0)));
    const bool salto = state.range(1) != 0;
    scrivi_casuale<scheda>(FILE_PAZIENTI, 1000, 6);
    FILE* f = vlr_crypto_fopen(FILE_PAZIENTI, "rb");
    char campo_letto[60];
    long posizione = 0;
    for (auto _ : state) {
        if (salto) {
            std::fseek(f, posizione, SEEK_SET);
            posizione = (posizione + 660) % (1000 * 600);
        } else if (std::ftell(f) >= 1000 * 600) {
            std::rewind(f);
        }
        benchmark::DoNotOptimize(vlr_crypto_fread(campo_letto, 1, 60, f));
    }
    vlr_crypto_fclose(f);
    ::unlink(FILE_PAZIENTI);
    imposta_protezione(0);
}

// The choice of the decoding of one 60-byte field, by the kind of field the
// archives hold: plain text (taken as read), text scrambled with the password
// key (the first unscrambling that gives a well-formed field), a field full
// of text scrambled (no zero byte at its end: every candidate is scored), and
// bytes that no candidate turns into text (scored, then cleared).
enum TipoCampo { chiaro = 0, con_password = 1, pieno_con_password = 2, rumore = 3 };

std::vector<unsigned char> campi_da_decodificare(int tipo, int quanti) {
    std::mt19937 g(11);
    std::vector<unsigned char> campi(static_cast<std::size_t>(quanti) * 60, 0);
    for (int i = 0; i < quanti; ++i) {
        unsigned char* c = campi.data() + static_cast<std::size_t>(i) * 60;
        std::string testo = nome_casuale(g);
        if (tipo == pieno_con_password) testo.resize(60, 'A');
        if (tipo == rumore)
            for (int k = 0; k < 60; ++k) c[k] = static_cast<unsigned char>(g());
        else
            std::memcpy(c, testo.data(), testo.size());
        if (tipo == con_password || tipo == pieno_con_password)
            vlr_crypto_xor_buffer_with_key(c, 60, static_cast<long>(i) * 60, vlr_crypto_key, vlr_crypto_key_len);
    }
    return campi;
}

void BM_Archivi_DecodificaCampo(benchmark::State& state) {
    cartella();
    vlr_crypto_set_password("password di prova");
    const int tipo = static_cast<int>(state.range(0));
    constexpr int QUANTI = 1000;
    const std::vector<unsigned char> campi = campi_da_decodificare(tipo, QUANTI);
    const VlrDecodificatore decodifica;
    unsigned char campo_letto[60];
    int i = 0;
    for (auto _ : state) {
        std::memcpy(campo_letto, campi.data() + static_cast<std::size_t>(i) * 60, 60);
        benchmark::DoNotOptimize(decodifica(campo_letto, 60, static_cast<long>(i) * 60, 1));
        benchmark::ClobberMemory();
        i = i + 1 == QUANTI ? 0 : i + 1;
    }
    vlr_crypto_set_password(nullptr);
}

void dimensioni(benchmark::internal::Benchmark* b) {
    for (long n : {10000L, 100000L})
        for (long p : {0L, 1L}) b->Args({n, p});
    b->ArgNames({"record", "cifrato"})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
}

}  // namespace

BENCHMARK(BM_Archivi_OrdinaPazienti)->Apply(dimensioni);
BENCHMARK(BM_Archivi_OrdinaMedici)->Apply(dimensioni);
BENCHMARK(BM_Archivi_OrdinaRegistro)->Apply(dimensioni);
BENCHMARK(BM_Archivi_OrdinaSostanze)->Args({10000, 0})->Args({100000, 0})->ArgNames({"record", "cifrato"})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Archivi_CopiaPazienti)->Args({10000, 0})->Args({100000, 0})->Args({100000, 1})
    ->ArgNames({"record", "fsync"})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Archivi_Contatori)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Archivi_LetturaCampo)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"cifrato", "salto"});
BENCHMARK(BM_Archivi_DecodificaCampo)->DenseRange(chiaro, rumore)->ArgName("tipo");
