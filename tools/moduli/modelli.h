// The page templates the documents are drawn on, and the blank forms made of them.
#pragma once

#include "disegno.h"

namespace moduli {

// A template as the program loads it: the PNG file under png/, its pixel size
// and the area it covers on the page in points. The documents give the picture
// a device scale from its pixel size, so the covered area is what decides where
// each caption must be drawn for the program's texts to land on it.
struct Modello {
    const char* file;
    int larghezza_px, altezza_px;
    double copertura_x, copertura_y;
    void (*disegna)(Foglio&);
};

// The plan, prescription and pilot pages are scaled to cover 826/1.33 x 1169/1.29 points.
inline constexpr double COPERTURA_PAGINA_X = 826.0 / 1.33;
inline constexpr double COPERTURA_PAGINA_Y = 1169.0 / 1.29;

void disegna_prescrizione(Foglio& f);
void disegna_piano_terapeutico(Foglio& f);
void disegna_piano_orvenza(Foglio& f);
void disegna_pilota_pg1(Foglio& f);
void disegna_pilota_pg2(Foglio& f);
void disegna_consenso(Foglio& f);

const Modello* modelli();  // ends with a null file

bool scrivi_png(const Modello& m, const std::string& percorso);
// A blank form: one A4 PDF page per drawing routine.
bool scrivi_pdf(const std::string& percorso, std::initializer_list<void (*)(Foglio&)> pagine,
                const char* titolo);

// The caduceus in a 128-point square from the current origin.
void disegna_caduceo(cairo_t* cr);
bool scrivi_caduceo(const std::string& percorso, int lato);

}  // namespace moduli
