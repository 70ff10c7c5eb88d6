// The informed-consent form: the patient's and doctor's data written onto the
// consent picture, and its drawing onto any Cairo context.
#pragma once

#include <cairo.h>

#include <string>

#include "output/core/esito_documento.h"
#include "output/core/testo_adattato.h"

// What the form prints, all from the consent window's entries. A null text is
// drawn as nothing.
struct DatiConsenso {
    const char* nome = nullptr;       // consenso_nome
    const char* nato = nullptr;       // consenso_nato
    const char* citta = nullptr;      // consenso_residente
    const char* indirizzo = nullptr;  // consenso_indirizzo
    const char* telefono = nullptr;   // consenso_tel
    const char* emergenza = nullptr;  // consenso_emer
    const char* dottore = nullptr;    // consenso_dr
    const char* data = nullptr;       // data_consenso
};

// The consent picture, relative to the program's folder.
inline constexpr const char* MODELLO_CONSENSO = "../png/Consensoinformato.png";

// The doctor's text of the window: "%s  %s" (two blanks) of first name and
// surname, either absent counting as empty.
std::string dottore_consenso(const char* nome, const char* cognome);

// Every text of the form (not the picture), baselines in points from the
// top-left corner.
// Each inside its field (smaller, else cut and noted in `avvisi`, may be null).
void disegna_consenso(cairo_t* cr, const DatiConsenso& dati, AvvisiDocumento* avvisi = nullptr);

// The whole form as a temporary PDF over `modello_png`: its path, or the
// reason with no file left.
EsitoDocumento crea_pdf_consenso(const DatiConsenso& dati, const char* modello_png);
