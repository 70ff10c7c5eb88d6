// What the document benchmarks share: a private temporary folder, the timed
// loop over a document generator, and the bare picture a document is measured
// against. Each writes a real file and deletes it.
#pragma once

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <functional>
#include <string>

#include "output/core/caratteri.h"
#include "output/core/pdf.h"

// A new private folder named after `schema` (ending in XXXXXX) that the
// documents' temporary files go into, with the font rules loaded.
inline std::string cartella_bench(const char* schema) {
    g_autofree gchar* c = g_dir_make_tmp(schema, nullptr);
    std::string s = c;
    imposta_basi_temporanee((s + "/cache").c_str(), (s + "/tmp").c_str());
    carica_regole_caratteri();
    return s;
}

inline long byte_del_file(const char* percorso) {
    GStatBuf info;
    return g_stat(percorso, &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

// Runs `crea` as the benchmark body, reporting the size of the last file.
inline void misura_documento(benchmark::State& stato, const std::function<EsitoDocumento()>& crea) {
    long byte = 0;
    for (auto _ : stato) {
        const EsitoDocumento esito = crea();
        if (!esito) {
            stato.SkipWithError(esito.errore.c_str());
            break;
        }
        byte = byte_del_file(esito.percorso.c_str());
        g_remove(esito.percorso.c_str());
    }
    stato.counters["byte"] = static_cast<double>(byte);
}

// The least a document over `png` can cost: the picture alone, scaled as the
// document scales it, at (x, y), written to `file`.
inline void solo_figura(benchmark::State& stato, const std::string& file, const std::string& png,
                        ScalaModello (*scala)(int, int), double x, double y) {
    long byte = 0;
    for (auto _ : stato) {
        cairo_surface_t* pdf = cairo_pdf_surface_create(file.c_str(), 595, 842);
        cairo_t* cr = cairo_create(pdf);
        cairo_surface_t* immagine = cairo_image_surface_create_from_png(png.c_str());
        const ScalaModello s = scala(cairo_image_surface_get_width(immagine), cairo_image_surface_get_height(immagine));
        cairo_surface_set_device_scale(immagine, s.x, s.y);
        cairo_set_source_surface(cr, immagine, x, y);
        cairo_paint(cr);
        cairo_show_page(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(pdf);
        cairo_surface_destroy(immagine);
        byte = byte_del_file(file.c_str());
        g_remove(file.c_str());
    }
    stato.counters["byte"] = static_cast<double>(byte);
}
