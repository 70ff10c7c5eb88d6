// The prescription PDF against a minimal program that only paints the same
// page template into a one-page PDF: what the texts, fonts and checks of the
// document cost on top of the picture. Both write a real file in a private
// temporary folder and delete it.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <cstdlib>
#include <string>

#include "output/core/caratteri.h"
#include "output/core/pagina_prescrizione.h"
#include "output/core/pdf.h"

#include "documenti_prova.h"
#include "support/timbro_prova.h"

namespace {

const std::string modello = std::string(VELARION_TREE_DIR) + "/png/prescrizione-300dpi.png";

std::string cartella_prova() {
    static std::string cartella = cartella_bench("velarion-bench-XXXXXX");
    return cartella;
}

DatiPaginaPrescrizione prescrizione_olio() {
    DatiPaginaPrescrizione d;
    d.forma = "Estratto oleoso";
    d.sel_olio = d.via_orale = d.prima_prescrizione = true;
    d.sostanze_count = 2;
    d.sostanze_descrizione = "FM2 g 1 + FM19 g 0,5";
    d.quantita_cn = "1 + 0,5";
    d.eccipiente = "Olio di oliva";
    d.quantita_eccipiente = "10";
    d.metodo = "Romano";
    d.posologia_quantita = "5";
    d.posologia_frequenza = "2";
    d.mg_giorno = 53.571426f;
    timbro_di_prova(d);
    d.scadenza_mesi = "3";
    d.data_prescrizione = "14/12/26";
    d.data_scadenza = "14/03/27";
    return d;
}

void BM_PdfPrescrizione(benchmark::State& stato) {
    cartella_prova();
    const DatiPaginaPrescrizione dati = prescrizione_olio();
    misura_documento(stato, [&] { return crea_pdf_prescrizione(dati, modello.c_str()); });
}
BENCHMARK(BM_PdfPrescrizione)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Only the picture: the least any document over this template can cost.
void BM_SoloModello(benchmark::State& stato) {
    solo_figura(stato, cartella_prova() + "/solo_modello.pdf", modello, scala_modello_826, 0, 0);
}
BENCHMARK(BM_SoloModello)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
