#include "output/core/pagina_pilota.h"


#include <string>

#include "output/core/pdf.h"
#include "output/core/timbro.h"
#include "platform/core/testo.h"

namespace {

const char* t(const char* testo) { return testo ? testo : ""; }

bool pieno(const char* testo) { return testo && *testo; }

// Both pages write in one face: Arial, bold, 10 points.
void carattere_pilota(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 10);
}

template <typename Dati>
struct Segno {
    bool Dati::*flag;
    double x, y;
};

template <typename Dati, std::size_t N>
void segni(cairo_t* cr, const Dati& d, const Segno<Dati> (&tabella)[N]) {
    for (const Segno<Dati>& s : tabella)
        if (d.*(s.flag)) scrivi_riga(cr, s.x, s.y, "x");
}

using S1 = Segno<DatiPilotaPg1>;
using D1 = DatiPilotaPg1;
// The marks of page 1 below the prescription line, in the form's order.
const S1 segni_pg1[] = {
    {&D1::via_orale, 83, 487},
    {&D1::via_inalatoria, 204, 487},
    {&D1::spasticita, 83, 557},
    {&D1::cronico, 83, 585},
    {&D1::antiemetico, 83, 610},
    {&D1::stimolante, 83, 635},
    {&D1::glaucoma, 83, 660},
    {&D1::gilles, 83, 676},
    {&D1::prima, 134, 734},
    {&D1::prosecuzione, 282, 734},
    {&D1::sospensione, 434, 734},
    {&D1::prosecuzione_migliorata, 194, 753},
    {&D1::prosecuzione_stabile, 320, 753},
    {&D1::sospensione_peggiorata, 194, 774},
    {&D1::sospensione_indesiderati, 320, 774},
    {&D1::sospensione_stabile, 457, 774},
    {&D1::sostituisce, 194, 812},
    {&D1::integra, 411, 812},
};

using S2 = Segno<DatiPilotaPg2>;
using D2 = DatiPilotaPg2;
const S2 motivi_pg2[] = {
    {&D2::nessun_effetto, 68, 101},
    {&D2::effetti_indesiderati, 68, 132},
    {&D2::incrementi, 68, 162},
};
const S2 durata_ed_esito_pg2[] = {
    {&D2::meno_6_mesi, 198, 340},
    {&D2::da_6_a_12_mesi, 274, 341},
    {&D2::oltre_12_mesi, 361, 340},
    {&D2::migliorata, 65, 370},
    {&D2::non_modificata, 305, 372},
    {&D2::peggiorata, 65, 399},
    {&D2::comparsa_effetti, 305, 399},
};

template <typename Dati>
EsitoDocumento crea_pagina(const char* schema, const char* modello_png, void (*disegna)(cairo_t*, const Dati&),
                           const Dati& dati) {
    DocumentoPdf documento;
    if (!documento.crea(schema)) return documento.fallito();
    if (const cairo_status_t stato = cairo_status(documento.cr()); stato != CAIRO_STATUS_SUCCESS) {
        documento.abbandona_per(
            documento_fallito("Errore contesto Cairo progetto pilota: %s", cairo_status_to_string(stato)));
        return documento.fallito();
    }
    const std::string errore_caricamento = std::string("Errore caricamento modello progetto pilota ") + t(modello_png);
    if (!documento.posa_modello(modello_png, scala_modello_826, errore_caricamento.c_str())) return documento.fallito();
    disegna(documento.cr(), dati);
    return documento.concludi("Errore creazione PDF progetto pilota");
}

}  // namespace

void disegna_pilota_pg1(cairo_t* cr, const DatiPilotaPg1& d) {
    carattere_pilota(cr);
    scrivi_riga(cr, 88, 159, d.regione);
    scrivi_riga(cr, 373, 159, d.asl);
    scrivi_riga(cr, 88, 212, d.medico_nome);
    scrivi_riga(cr, 335, 212, d.medico_cognome);
    scrivi_riga(cr, 143, 232, d.medico_tel);
    scrivi_riga(cr, 350, 232, d.medico_email);
    // A mark with a text of its own writes the text only beside its mark.
    if (d.special) {
        scrivi_riga(cr, 61, 254, "x");
        scrivi_riga(cr, 210, 272, d.medico_specialita);
    }
    if (d.mmg) scrivi_riga(cr, 290, 254, "x");
    scrivi_riga(cr, 150, 326, d.codice_paziente);
    scrivi_riga(cr, 447, 327, d.eta_paziente);
    scrivi_riga(cr, 524, 326, d.sesso_paziente);
    if (d.fm2) scrivi_riga(cr, 63, 371, "x");
    if (d.fm19) scrivi_riga(cr, 158, 371, "x");
    if (d.importazione) {
        scrivi_riga(cr, 254, 371, "x");
        scrivi_riga(cr, 327, 373, d.varieta);
    }
    scrivi_riga(cr, 190, 397, d.data_inizio);
    // The form's days box has always said thirty, whatever the plan's length.
    scrivi_riga(cr, 395, 397, "30");
    scrivi_riga(cr, 130, 434, d.dose_die);
    scrivi_riga(cr, 190, 452, d.somministrazioni);
    segni(cr, d, segni_pg1);
    if (d.uso_altro) {
        scrivi_riga(cr, 83, 700, "x");
        scrivi_riga(cr, 180, 700, d.altro);
    }
    scrivi_riga(cr, 322, 794, d.data_sospensione);
}

void disegna_pilota_pg2(cairo_t* cr, const DatiPilotaPg2& d) {
    carattere_pilota(cr);
    segni(cr, d, motivi_pg2);
    if (pieno(d.altro)) {
        scrivi_riga(cr, 68, 192, "x");
        scrivi_riga(cr, 188, 192, d.altro);
    }
    if (pieno(d.prodotto)) scrivi_riga(cr, 125, 252, d.prodotto);
    if (pieno(d.posologia)) scrivi_riga(cr, 125, 282, d.posologia);
    scrivi_riga(cr, 285, 312, d.data_ultima);
    segni(cr, d, durata_ed_esito_pg2);
    if (pieno(d.osservazioni)) scrivi_riga(cr, 65, 560, d.osservazioni);
    if (d.timbro && pieno(d.medico_nome)) scrivi_timbro(cr, 60, 655, d);
    scrivi_riga(cr, 332, 693, d.luogo);
    scrivi_riga(cr, 465, 693, d.data);
}

EsitoDocumento crea_pdf_pilota_pg1(const DatiPilotaPg1& dati, const char* modello_png) {
    return crea_pagina("../png/progetto-pilota-pg1XXXXXX", modello_png, disegna_pilota_pg1, dati);
}

EsitoDocumento crea_pdf_pilota_pg2(const DatiPilotaPg2& dati, const char* modello_png) {
    return crea_pagina("../png/progetto-pilota-pg2XXXXXX", modello_png, disegna_pilota_pg2, dati);
}
