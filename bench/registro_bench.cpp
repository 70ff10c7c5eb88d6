// The prescription register with 50,000 records: a selection in the browser
// (the record read alone and shown in the thirteen entries) and saving a
// prescription (append, then sort and safe rewrite), against a plain copy of
// the register file made durable like the rewrite.
// Run: make bench, or velarion_bench --benchmark_filter=Registro
#include <benchmark/benchmark.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "shell/deskbase.h"
#include "app/liste.h"
#include "app/supporto.h"
#include "copia_file.h"
#include "display_bench.h"
#include "protect/core/vlr_crypto.h"
#include "register/archivio.h"
#include "register/core/registrazione.h"
#include "register/core/registro.h"
#include "register/lista_registro.h"

namespace {

constexpr int PRESCRIZIONI = 50000;

// A working folder laid out like the tree (bin/ current, the pictures beside
// it), removed at exit.
void prepara_cartella() {
    static std::string cartella;
    if (!cartella.empty()) return;
    gchar* c = g_dir_make_tmp("velarion-bench-registro-XXXXXX", nullptr);
    cartella = c;
    g_free(c);
    g_mkdir((cartella + "/bin").c_str(), 0755);
    if (symlink(VELARION_TREE_DIR "/img", (cartella + "/img").c_str()) != 0) std::perror("img");
    if (chdir((cartella + "/bin").c_str()) != 0) std::abort();
    add_pixmap_directory("../img");
    vlr_crypto_imposta_chiave_predefinita("ChiaveDiProvaDelBenchmark-002", 29);
    std::atexit([] {
        for (const char* f : {"registro.bin", "registro.orig", "copia.bin"}) std::remove(f);
        if (chdir("..") == 0) {
            rmdir("bin");
            std::remove("img");
        }
        if (chdir("/") == 0) rmdir(cartella.c_str());
    });
}

void imposta_protezione(bool protetto) {
    vlr_crypto_set_password(protetto ? "password di prova" : nullptr);
    vlr_crypto_set_enabled(protetto ? 1 : 0);
}

archivia prescrizione_di(const std::string& paziente) {
    archivia r{};
    std::snprintf(r.nome_paziente, sizeof r.nome_paziente, "%s", paziente.c_str());
    std::strcpy(r.asp_residenza_paziente, "ASP PALERMO");
    std::strcpy(r.indirizzo_paziente, "VIA GARIBALDI 12");
    std::strcpy(r.nome_cannabis_paziente, "Bedrocan g 10 + Bediol g 5");
    std::strcpy(r.quantita_cannabis_paziente, "15");
    std::strcpy(r.eccipiente, "Nessuno - Unita posologiche 30");
    std::strcpy(r.forma_farmaceutica_paziente, "Capsule decarbossilate");
    std::strcpy(r.metodo_paziente, "Nessuno");
    std::strcpy(r.posologia_paziente, "2 capsule 3 volte al giorno");
    std::strcpy(r.via_somministrazione, "orale");
    std::strcpy(r.data_pres_paziente, "14/12/26");
    std::strcpy(r.fine_pres_paziente, "3");
    std::strcpy(r.data_prima_prescrizione, "01/06/26");
    return r;
}

// "registro.bin" of PRESCRIZIONI records for random patients, sorted as the
// program always leaves it (or not), scrambled as the protection says.
void prepara_registro(bool protetto, bool ordinato) {
    prepara_cartella();
    imposta_protezione(protetto);
    std::mt19937 g(11);
    static const char* const cognomi[] = {"ROSSI", "BIANCHI", "ESPOSITO", "RUSSO", "FERRARI", "ROMANO", "COLOMBO"};
    std::vector<archivia> r;
    r.reserve(PRESCRIZIONI);
    for (int i = 0; i < PRESCRIZIONI; ++i)
        r.push_back(prescrizione_di(std::string(cognomi[g() % 7]) + " " + std::to_string(g() % 100000) +
                                    " Cod. " + std::to_string(i)));
    registro_riscrivi(FILE_REGISTRO, r);
    if (ordinato) ordina_struct_13(FILE_REGISTRO);
}

const char* etichetta(bool protetto, bool ordinato) {
    static std::string t;
    t = std::string(protetto ? "protetto" : "in chiaro") + (ordinato ? "" : ", registro non ordinato");
    return t.c_str();
}

// A cursor change in the open browser, on rows spread over the whole register.
void BM_Registro_Selezione(benchmark::State& state) {
    if (!display_presente()) {
        state.SkipWithError("nessun display");
        return;
    }
    const bool protetto = state.range(0) != 0;
    prepara_registro(protetto, true);
    if (stato_archivio().archivio) gtk_widget_destroy(stato_archivio().archivio);
    REGISTRO_OPEN = 1;
    apri_archivio(Origine::menu);
    svuota_eventi();
    std::mt19937 g(5);
    for (auto _ : state) {
        GtkTreePath* p = gtk_tree_path_new_from_indices(static_cast<int>(g() % PRESCRIZIONI), -1);
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(stato_archivio().treeview6), p, nullptr, FALSE);
        gtk_tree_path_free(p);
        svuota_eventi();
    }
    state.SetLabel(etichetta(protetto, true));
}
BENCHMARK(BM_Registro_Selezione)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening the browser on the whole register (every row with its patient,
// date and substances), and a search that matches about a seventh of it.
void BM_Registro_Elenco(benchmark::State& state) {
    if (!display_presente()) {
        state.SkipWithError("nessun display");
        return;
    }
    const bool protetto = state.range(0) != 0;
    const bool ricerca = state.range(1) != 0;
    prepara_registro(protetto, true);
    if (stato_archivio().archivio) gtk_widget_destroy(stato_archivio().archivio);
    REGISTRO_OPEN = 1;
    apri_archivio(Origine::menu);
    svuota_eventi();
    for (auto _ : state) {
        if (ricerca)
            load_arc_search(stato_archivio().treeview6, FILE_REGISTRO, "rossi");
        else
            load_list_reg(stato_archivio().treeview6, FILE_REGISTRO);
        svuota_eventi();
    }
    state.SetLabel(std::string(etichetta(protetto, true)) + (ricerca ? ", ricerca" : ", elenco intero"));
}
BENCHMARK(BM_Registro_Elenco)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
    ->ArgNames({"protetto", "ricerca"})->Unit(benchmark::kMillisecond);

// Saving one prescription: the append, the sort and the safe rewrite. Each
// iteration starts from the same register (the copy is synced and not timed).
void BM_Registro_Salva(benchmark::State& state) {
    const bool protetto = state.range(0) != 0, ordinato = state.range(1) != 0;
    prepara_registro(protetto, ordinato);
    std::rename(FILE_REGISTRO, "registro.orig");
    const archivia nuova = prescrizione_di("MARINO 123 Cod. 50001");
    for (auto _ : state) {
        state.PauseTiming();
        copia("registro.orig", FILE_REGISTRO, true);
        state.ResumeTiming();
        if (!registro_aggiungi(FILE_REGISTRO, nuova)) state.SkipWithError("salvataggio non riuscito");
    }
    state.SetLabel(etichetta(protetto, ordinato));
}
BENCHMARK(BM_Registro_Salva)->Args({0, 1})->Args({1, 1})->Args({0, 0})->ArgNames({"protetto", "ordinato"})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The reference: the same file copied and synced.
void BM_Registro_Copia(benchmark::State& state) {
    prepara_registro(false, true);
    for (auto _ : state) copia(FILE_REGISTRO, "copia.bin", true);
    std::remove("copia.bin");
}
BENCHMARK(BM_Registro_Copia)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
