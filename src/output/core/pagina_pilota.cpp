/*
 * Draws the two pages of the pilot-project form and writes each one as a one-page PDF over its own
 * template. Both pages are table-driven: Campo rows pair a text member with its baseline and span,
 * Segno rows pair a bool member with the place of its "x", and the templates campi and segni walk
 * those tables. Marks that go with a text of their own are written by hand. crea_pagina runs a
 * fixed sequence: create the file, check the Cairo context, lay the template, draw, then finish.
 * It attaches the collected warnings only to a successful result.
 */
#include "output/core/pagina_pilota.h"


#include <string>

#include "output/core/pdf.h"
#include "output/core/timbro.h"
#include "platform/core/testo.h"

namespace {

// Turns a null text into an empty one, so string concatenation never sees a null pointer.
const char* t(const char* testo) { return testo ? testo : ""; }

// True only for a non-null, non-empty text; an empty string counts as absent.
bool pieno(const char* testo) { return testo && *testo; }

// Both pages write in one face: Arial, bold, 10 points.
void carattere_pilota(cairo_t* cr) {
    // Each drawing function starts from this state, so the result does not depend on what was set
    // on cr before.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 10);
}

template <typename Dati>
struct Segno {
    // The bool member of the page's data that decides whether the mark is drawn.
    bool Dati::*flag;
    double x, y;
};

// The array is taken by reference so that N is deduced; each true flag writes one "x" at its own x
// and y.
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
// The three reasons above "Altro", all at x = 68; the "Altro" mark is drawn separately because it
// depends on a text.
const S2 motivi_pg2[] = {
    {&D2::nessun_effetto, 68, 101},
    {&D2::effetti_indesiderati, 68, 132},
    {&D2::incrementi, 68, 162},
};
// Duration and outcome marks; the small y differences (340, 341, 372) follow the template's boxes.
const S2 durata_ed_esito_pg2[] = {
    {&D2::meno_6_mesi, 198, 340},
    {&D2::da_6_a_12_mesi, 274, 341},
    {&D2::oltre_12_mesi, 361, 340},
    {&D2::migliorata, 65, 370},
    {&D2::non_modificata, 305, 372},
    {&D2::peggiorata, 65, 399},
    {&D2::comparsa_effetti, 305, 399},
};

// A field of one line: where its text starts, its baseline, where its rule ends.
template <typename Dati>
struct Campo {
    // A text member that may be null; its x_fine bounds the width the text may take.
    const char* Dati::*testo;
    double x, y, x_fine;
    const char* nome;
};

// Every table field is written in "Arial Bold" and cut at its x_fine, with nome as the warning's
// label.
template <typename Dati, std::size_t N>
void campi(cairo_t* cr, const Dati& d, const Campo<Dati> (&tabella)[N], AvvisiDocumento* avvisi) {
    for (const Campo<Dati>& c : tabella) scrivi_su_riga(cr, c.x, c.y, c.x_fine, d.*(c.testo), avvisi, c.nome, "Arial Bold");
}

constexpr double FINE_RIGA = 557;  // the right edge of the forms' rules

// Page 1's one-line fields; narrow spans such as the age (447 to 488) cut long texts early.
const Campo<D1> campi_pg1[] = {
    {&D1::regione, 88, 159, 230, "Regione"},
    {&D1::asl, 373, 159, FINE_RIGA, "ASL"},
    {&D1::medico_nome, 88, 212, 250, "Nome del medico"},
    {&D1::medico_cognome, 335, 212, FINE_RIGA, "Cognome del medico"},
    {&D1::medico_tel, 143, 232, 280, "Telefono"},
    {&D1::medico_email, 350, 232, FINE_RIGA, "E-mail"},
    {&D1::codice_paziente, 150, 326, 395, "Codice del paziente"},
    {&D1::eta_paziente, 447, 327, 488, "Età"},
    {&D1::sesso_paziente, 524, 326, FINE_RIGA, "Sesso"},
    {&D1::varieta, 327, 373, FINE_RIGA, "Varietà"},
    {&D1::data_inizio, 190, 397, 262, "Inizio terapia"},
    {&D1::giorni, 395, 397, 440, "Durata in giorni"},
    {&D1::dose_die, 130, 434, FINE_RIGA, "Dose giornaliera"},
    {&D1::somministrazioni, 190, 452, 330, "Somministrazioni"},
    {&D1::data_sospensione, 322, 794, 450, "Data sospensione"},
};

const Campo<D2> campi_pg2[] = {
    {&D2::data_ultima, 285, 312, 420, "Data ultima assunzione"},
    {&D2::luogo, 332, 693, 436, "Luogo"},
    {&D2::data, 465, 693, FINE_RIGA, "Data"},
};

// The remarks run over the ruled lines of their section, 20 points apart,
// line breaks kept, at their size: a smaller face would not sit on the rules.
void osservazioni(cairo_t* cr, const char* testo, AvvisiDocumento* avvisi) {
    // Setting corpo_minimo to corpo stops the face from shrinking, so remarks that do not fit the
    // box are cut and noted in avvisi instead of being resized.
    StileTesto stile;
    stile.famiglia = "Arial Bold";
    stile.corpo_minimo = stile.corpo;
    stile.prima_linea = 460;
    stile.interlinea = 20;
    scrivi_nel_riquadro(cr, {65, 450, FINE_RIGA, 605}, testo, stile, avvisi, "Osservazioni del medico");
}

// The shared path of both pages. Any failure leaves no file behind and returns the stored reason
// through fallito.
template <typename Dati>
EsitoDocumento crea_pagina(const char* schema, const char* modello_png,
                           void (*disegna)(cairo_t*, const Dati&, AvvisiDocumento*), const Dati& dati) {
    DocumentoPdf documento;
    // On failure the document already holds the reason, so fallito only returns it.
    if (!documento.crea(schema)) return documento.fallito();
    // A context in error would draw nothing, so it is rejected before the template is laid;
    // abbandona_per removes the temporary file.
    if (const cairo_status_t stato = cairo_status(documento.cr()); stato != CAIRO_STATUS_SUCCESS) {
        documento.abbandona_per(
            documento_fallito("Errore contesto Cairo progetto pilota: %s", cairo_status_to_string(stato)));
        return documento.fallito();
    }
    // t keeps the concatenation defined when the path is null; carica_png then reports a null path
    // as a missing file.
    const std::string errore_caricamento = std::string("Errore caricamento modello progetto pilota ") + t(modello_png);
    if (!documento.posa_modello(modello_png, scala_modello_826, errore_caricamento.c_str())) return documento.fallito();
    AvvisiDocumento avvisi;
    // The drawing gets real warnings here, unlike callers of disegna_pilota_pg* that pass none.
    disegna(documento.cr(), dati, &avvisi);
    EsitoDocumento esito = documento.concludi("Errore creazione PDF progetto pilota");
    // A failed result carries only its error, never the warnings.
    if (esito) esito.avviso = avvisi.messaggio();
    return esito;
}

}  // namespace

// Fields first, then the marks; every text is bounded by its own span.
void disegna_pilota_pg1(cairo_t* cr, const DatiPilotaPg1& d, AvvisiDocumento* avvisi) {
    carattere_pilota(cr);
    campi(cr, d, campi_pg1, avvisi);
    // Each mark only with its own tick: no box is ticked on the window's behalf.
    if (d.special) {
        // The specialist mark and the specialty text appear only together, both under d.special.
        scrivi_riga(cr, 61, 254, "x");
        scrivi_su_riga(cr, 210, 272, FINE_RIGA, d.medico_specialita, avvisi, "Specializzazione");
    }
    if (d.mmg) scrivi_riga(cr, 290, 254, "x");
    if (d.fm2) scrivi_riga(cr, 63, 371, "x");
    if (d.fm19) scrivi_riga(cr, 158, 371, "x");
    if (d.importazione) scrivi_riga(cr, 254, 371, "x");
    segni(cr, d, segni_pg1);
    // The "Altro" use is a flag plus its text; the text starts at 180 on the mark's baseline.
    if (d.uso_altro) {
        scrivi_riga(cr, 83, 700, "x");
        scrivi_su_riga(cr, 180, 700, FINE_RIGA, d.altro, avvisi, "Altro");
    }
}

void disegna_pilota_pg2(cairo_t* cr, const DatiPilotaPg2& d, AvvisiDocumento* avvisi) {
    carattere_pilota(cr);
    segni(cr, d, motivi_pg2);
    // On page 2 the "Altro" mark is driven by its text, not by a flag: an empty text draws
    // neither.
    if (pieno(d.altro)) {
        scrivi_riga(cr, 68, 192, "x");
        scrivi_su_riga(cr, 188, 192, FINE_RIGA, d.altro, avvisi, "Altro");
    }
    scrivi_su_riga(cr, 125, 252, FINE_RIGA, d.prodotto, avvisi, "Prodotto");
    scrivi_su_riga(cr, 125, 282, FINE_RIGA, d.posologia, avvisi, "Posologia");
    segni(cr, d, durata_ed_esito_pg2);
    osservazioni(cr, d.osservazioni, avvisi);
    // The stamp needs both the tick and a doctor's name; a tick without a name draws nothing.
    if (d.timbro && pieno(d.medico_nome)) scrivi_timbro(cr, 60, 655, 292, d, avvisi);
    campi(cr, d, campi_pg2, avvisi);
}

EsitoDocumento crea_pdf_pilota_pg1(const DatiPilotaPg1& dati, const char* modello_png) {
    // Only the last part of the schema is kept by crea_file_temporaneo_estensione, so the file is
    // created as "progetto-pilota-pg1" plus six random characters and ".pdf" inside the temporary
    // folder, not under ../png.
    return crea_pagina("../png/progetto-pilota-pg1XXXXXX", modello_png, disegna_pilota_pg1, dati);
}

EsitoDocumento crea_pdf_pilota_pg2(const DatiPilotaPg2& dati, const char* modello_png) {
    return crea_pagina("../png/progetto-pilota-pg2XXXXXX", modello_png, disegna_pilota_pg2, dati);
}
