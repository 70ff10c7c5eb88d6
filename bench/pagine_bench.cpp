// The pilot-project pages, the non-SSN prescription and the informed consent,
// each against a minimal program that only paints the same picture into a
// one-page PDF: what the texts, fonts and checks cost on top of it. Every
// run writes a real file in a private temporary folder and deletes it.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "output/core/caratteri.h"
#include "output/core/pagina_consenso.h"
#include "output/core/pagina_non_ssn.h"
#include "output/core/pagina_pilota.h"
#include "output/core/pdf.h"

#include "documenti_prova.h"
#include "support/dati_documenti_prova.h"
#include "support/timbro_prova.h"

namespace {

const std::string ALBERO = VELARION_TREE_DIR;
const std::string PG1 = ALBERO + "/png/progetto-pilota-pg1.png";
const std::string PG2 = ALBERO + "/png/progetto-pilota-pg2-300dpi.png";
const std::string CONSENSO = ALBERO + "/png/Consensoinformato.png";
const std::string CADUCEO = ALBERO + "/img/mt_caduceo.png";

std::string cartella_prova() {
    static std::string cartella = cartella_bench("velarion-bench-XXXXXX");
    return cartella;
}

// Runs `crea` as the benchmark body, reporting the size of the last file.
void misura(benchmark::State& stato, const std::function<EsitoDocumento()>& crea) {
    cartella_prova();
    misura_documento(stato, crea);
}

void solo_figura(benchmark::State& stato, const std::string& png, ScalaModello (*scala)(int, int), double x, double y) {
    ::solo_figura(stato, cartella_prova() + "/solo_figura.pdf", png, scala, x, y);
}

// The caduceus is 60 points high on the letterhead.
ScalaModello scala_caduceo(int, int altezza) { return {altezza / 60.0, altezza / 60.0}; }

void BM_PdfPilotaPg1(benchmark::State& stato) {
    DatiPilotaPg1 d = pilota_pg1_di_prova();
    d.special = d.importazione = d.via_orale = d.cronico = d.prosecuzione = d.prosecuzione_migliorata = true;
    d.sostituisce = true;
    misura(stato, [&] { return crea_pdf_pilota_pg1(d, PG1.c_str()); });
}
BENCHMARK(BM_PdfPilotaPg1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SoloFiguraPilotaPg1(benchmark::State& stato) { solo_figura(stato, PG1, scala_modello_826, 0, 0); }
BENCHMARK(BM_SoloFiguraPilotaPg1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PdfPilotaPg2(benchmark::State& stato) {
    DatiPilotaPg2 d;
    d.nessun_effetto = d.oltre_12_mesi = d.migliorata = d.timbro = true;
    d.prodotto = "Bedrocan infiorescenze";
    d.posologia = "5 gocce tre volte al giorno";
    d.osservazioni = "Buona tolleranza";
    d.data_ultima = "10/12/2026";
    d.luogo = "Bologna";
    d.data = "14/12/2026";
    timbro_di_prova(d);
    misura(stato, [&] { return crea_pdf_pilota_pg2(d, PG2.c_str()); });
}
BENCHMARK(BM_PdfPilotaPg2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SoloFiguraPilotaPg2(benchmark::State& stato) { solo_figura(stato, PG2, scala_modello_826, 0, 0); }
BENCHMARK(BM_SoloFiguraPilotaPg2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PdfNonSsn(benchmark::State& stato) {
    const DatiNonSsn d = non_ssn_di_prova();
    misura(stato, [&] { return crea_pdf_non_ssn(d, CADUCEO.c_str()); });
}
BENCHMARK(BM_PdfNonSsn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The non-SSN page has no template: its only picture is the caduceus.
void BM_SoloFiguraNonSsn(benchmark::State& stato) { solo_figura(stato, CADUCEO, scala_caduceo, 42, 39); }
BENCHMARK(BM_SoloFiguraNonSsn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PdfConsenso(benchmark::State& stato) {
    const DatiConsenso d = consenso_di_prova();
    misura(stato, [&] { return crea_pdf_consenso(d, CONSENSO.c_str()); });
}
BENCHMARK(BM_PdfConsenso)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SoloFiguraConsenso(benchmark::State& stato) { solo_figura(stato, CONSENSO, scala_modello_a4, 0, 0); }
BENCHMARK(BM_SoloFiguraConsenso)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
