// The doctor's stamp that the prescription and the pilot project's second
// page print under the signature: the same four lines on both.
#pragma once

#include <cairo.h>

#include <string>

#include "output/core/pdf.h"
#include "output/core/testo_adattato.h"
#include "platform/core/testo.h"

// Writes "Dott. nome cognome", the address, "cap città (prov)" and
// "COD.enpam Tl.tel" from the `medico_*` members of `d`, the first baseline at
// (x, y) and the next ones 10 points apart, each line at most 255 bytes (cut
// between characters) and kept left of `x_fine` (smaller, else cut and noted
// in `avvisi`). A null field is the empty text.
template <class Dati>
void scrivi_timbro(cairo_t* cr, double x, double y, double x_fine, const Dati& d, AvvisiDocumento* avvisi) {
    const auto t = [](const char* testo) { return testo ? testo : ""; };
    const std::string righe[] = {
        formato_testo("Dott. %s %s", t(d.medico_nome), t(d.medico_cognome)),
        t(d.medico_indirizzo),
        formato_testo("%s %s (%s)", t(d.medico_cap), t(d.medico_citta), t(d.medico_prov)),
        formato_testo("COD.%s Tl.%s", t(d.medico_enpam), t(d.medico_tel)),
    };
    for (const std::string& riga : righe) {
        scrivi_su_riga(cr, x, y, x_fine, taglia_utf8(riga, 255).c_str(), avvisi, "Timbro del medico");
        y += 10;
    }
}
