// Owners of the Cairo, Pango and GObject objects the documents take, so that
// every early return of a drawing releases what it held.
#pragma once

#include <cairo.h>
#include <glib-object.h>
#include <pango/pangocairo.h>

#include <memory>

#include "platform/core/oggetto_raii.h"

struct ChiudiContesto {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct ChiudiSuperficie {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct RilasciaFont {
    void operator()(PangoFontDescription* f) const { pango_font_description_free(f); }
};

using Contesto = std::unique_ptr<cairo_t, ChiudiContesto>;
using Superficie = std::unique_ptr<cairo_surface_t, ChiudiSuperficie>;
using Impaginazione = std::unique_ptr<PangoLayout, RilasciaOggetto>;
using DescrizioneFont = std::unique_ptr<PangoFontDescription, RilasciaFont>;
// Any GObject held by one reference: Oggetto<T> (platform/core/oggetto_raii.h).
