#include "output/core/pagina_piano.h"

#include <glib.h>

#include "output/core/pdf.h"
#include "platform/core/testo.h"

namespace {

struct Segno {
    int FlagPiano::*flag;
    double y;
};
// The statements of the form, top to bottom; every "x" at x = 60.
constexpr Segno SEGNI[] = {
    {&FlagPiano::No_Disturb, 490},         {&FlagPiano::No_Terap, 505},
    {&FlagPiano::No_Gravid, 520},          {&FlagPiano::Cons_Inf, 535},
    {&FlagPiano::Anm_Cardio, 550},         {&FlagPiano::Trat_Altri_Farm, 579},
    {&FlagPiano::Rid_Dolore_Cronico, 695}, {&FlagPiano::Rid_Dolore_Spasticita, 725},
    {&FlagPiano::Rid_Dolore_Neuropatico, 770},
};

}  // namespace

std::string riga_medico_piano(const char* nome, const char* cognome) {
    return taglia_utf8(formato_testo("Dott. %s %s", nome ? nome : "", cognome ? cognome : ""), 39);
}

void disegna_piano_terapeutico(cairo_t* cr, const DatiPianoTerapeutico& d) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "Arial Bold", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    scrivi_riga(cr, 155, d.y_regione, d.regione.c_str());
    cairo_select_font_face(cr, "Arial Bold", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    scrivi_riga(cr, 200, 177, d.centro.c_str());
    scrivi_riga(cr, 160, 199, d.azienda.c_str());
    scrivi_riga(cr, 262, 220, d.medico.c_str());
    scrivi_riga(cr, 164, 242, d.telefono.c_str());
    scrivi_riga(cr, 102, 263, d.email.c_str());
    scrivi_riga(cr, 310, 303, d.codice.c_str());
    scrivi_riga(cr, 150, 323, d.eta.c_str());
    scrivi_riga(cr, 100, 344, d.sesso.c_str());
    scrivi_riga(cr, 150, 366, d.asp.c_str());

    for (const Segno& s : SEGNI)
        if (d.flag.*s.flag) scrivi_riga(cr, 60, s.y, "x");
}

EsitoDocumento crea_pdf_piano_terapeutico(const DatiPianoTerapeutico& dati, const char* modello_png) {
    return documento_su_modello("piano-terapeuticoXXXXXX", modello_png, scala_modello_826,
                                std::string("Errore caricamento modello piano terapeutico ") + modello_png,
                                "Errore creazione PDF piano terapeutico",
                                [&](cairo_t* cr) { disegna_piano_terapeutico(cr, dati); });
}
