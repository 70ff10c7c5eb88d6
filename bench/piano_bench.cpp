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

namespace {

const char* const MODELLI[] = {"piano-terapeutico-300dpi.png", "pt_orvenza.png"};

std::string modello(int i) { return std::string(VELARION_TREE_DIR) + "/png/" + MODELLI[i]; }

std::string cartella_piano() {
    static std::string cartella = [] {
        gchar* c = g_dir_make_tmp("velarion-bench-piano-XXXXXX", nullptr);
        std::string s = c;
        g_free(c);
        imposta_basi_temporanee((s + "/cache").c_str(), (s + "/tmp").c_str());
        carica_regole_caratteri();
        return s;
    }();
    return cartella;
}

DatiPianoTerapeutico piano_completo(int i) {
    DatiPianoTerapeutico d;
    d.regione = "Sicilia";
    d.centro = "Centro Terapia del Dolore";
    d.azienda = "ASP Palermo";
    d.medico = riga_medico_piano("Anna", "Verdi");
    d.telefono = "091555123";
    d.email = "anna@studio.it";
    d.codice = "RSSMRA80A01G273X";
    d.eta = "45";
    d.sesso = "M";
    d.asp = "ASP6";
    d.y_regione = i == 1 ? 155 : 128;
    return d;
}

long dimensione(const char* percorso) {
    GStatBuf info;
    return g_stat(percorso, &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

void BM_PdfPiano(benchmark::State& stato) {
    cartella_piano();
    const int i = static_cast<int>(stato.range(0));
    const DatiPianoTerapeutico dati = piano_completo(i);
    const std::string png = modello(i);
    long byte = 0;
    for (auto _ : stato) {
        char* percorso = crea_pdf_piano_terapeutico(dati, png.c_str());
        if (!percorso) {
            stato.SkipWithError(ultimo_errore_pdf);
            break;
        }
        byte = dimensione(percorso);
        g_remove(percorso);
        std::free(percorso);
    }
    stato.SetLabel(MODELLI[i]);
    stato.counters["byte"] = static_cast<double>(byte);
}
BENCHMARK(BM_PdfPiano)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Only the picture: the least any document over this template can cost.
void BM_SoloModelloPiano(benchmark::State& stato) {
    const int i = static_cast<int>(stato.range(0));
    const std::string png = modello(i);
    const std::string file = cartella_piano() + "/solo_modello_piano.pdf";
    long byte = 0;
    for (auto _ : stato) {
        cairo_surface_t* pdf = cairo_pdf_surface_create(file.c_str(), 595, 842);
        cairo_t* cr = cairo_create(pdf);
        cairo_surface_t* immagine = cairo_image_surface_create_from_png(png.c_str());
        cairo_surface_set_device_scale(immagine, cairo_image_surface_get_width(immagine) / 826.0 * 1.33,
                                       cairo_image_surface_get_height(immagine) / 1169.0 * 1.29);
        cairo_set_source_surface(cr, immagine, 0, 0);
        cairo_paint(cr);
        cairo_show_page(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(pdf);
        cairo_surface_destroy(immagine);
        byte = dimensione(file.c_str());
        g_remove(file.c_str());
    }
    stato.SetLabel(MODELLI[i]);
    stato.counters["byte"] = static_cast<double>(byte);
}
BENCHMARK(BM_SoloModelloPiano)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
