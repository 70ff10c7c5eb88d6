// The therapeutic plan PDF, on each of its two templates, against a minimal
// program that only paints the same template into a one-page PDF. Both write
// a real file in a private temporary folder and delete it.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <cstdlib>
#include <string>

#include "output/core/caratteri.h"
#include "output/core/pagina_piano.h"
#include "output/core/pdf.h"

#include "documenti_prova.h"
#include "support/dati_documenti_prova.h"

namespace {

const char* const MODELLI[] = {"piano-terapeutico-300dpi.png", "pt_orvenza.png"};

std::string modello(int i) { return std::string(VELARION_TREE_DIR) + "/png/" + MODELLI[i]; }

std::string cartella_piano() {
    static std::string cartella = cartella_bench("velarion-bench-piano-XXXXXX");
    return cartella;
}

DatiPianoTerapeutico piano_completo(int i) {
    DatiPianoTerapeutico d = piano_di_prova();
    d.y_regione = i == 1 ? 155 : 128;
    return d;
}

void BM_PdfPiano(benchmark::State& stato) {
    cartella_piano();
    const int i = static_cast<int>(stato.range(0));
    const DatiPianoTerapeutico dati = piano_completo(i);
    const std::string png = modello(i);
    misura_documento(stato, [&] { return crea_pdf_piano_terapeutico(dati, png.c_str()); });
    stato.SetLabel(MODELLI[i]);
}
BENCHMARK(BM_PdfPiano)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Only the picture: the least any document over this template can cost.
void BM_SoloModelloPiano(benchmark::State& stato) {
    const int i = static_cast<int>(stato.range(0));
    solo_figura(stato, cartella_piano() + "/solo_modello_piano.pdf", modello(i), scala_modello_826, 0, 0);
    stato.SetLabel(MODELLI[i]);
}
BENCHMARK(BM_SoloModelloPiano)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
