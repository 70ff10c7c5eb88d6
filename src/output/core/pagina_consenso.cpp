#include "output/core/pagina_consenso.h"

#include "output/core/pdf.h"

std::string dottore_consenso(const char* nome, const char* cognome) {
    return std::string(nome ? nome : "") + "  " + (cognome ? cognome : "");
}

void disegna_consenso(cairo_t* cr, const DatiConsenso& d) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "Arial Bold", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    scrivi_riga(cr, 85, 142, d.nome);
    scrivi_riga(cr, 265, 142, d.nato);
    scrivi_riga(cr, 75, 165, d.citta);
    scrivi_riga(cr, 215, 165, d.indirizzo);
    scrivi_riga(cr, 62, 187, d.telefono);
    scrivi_riga(cr, 290, 187, d.emergenza);
    scrivi_riga(cr, 260, 244, d.dottore);
    scrivi_riga(cr, 43, 545, d.data);
}

EsitoDocumento crea_pdf_consenso(const DatiConsenso& dati, const char* modello_png) {
    return documento_su_modello("consensoXXXXXX", modello_png, scala_modello_a4,
                                std::string("Errore caricamento ") + (modello_png ? modello_png : ""),
                                "Errore creazione PDF consenso", [&](cairo_t* cr) { disegna_consenso(cr, dati); });
}
