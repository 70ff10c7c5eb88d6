/*
 * Writes the consent form's texts onto fixed lines of its template. A table maps each DatiConsenso
 * member to a start, baseline and end in points, and drawing walks it in order. crea_pdf_consenso
 * hands that drawing to documento_su_modello together with one AvvisiDocumento that the drawing
 * fills, so every cut text reaches the result.
 */
#include "output/core/pagina_consenso.h"

#include "output/core/pdf.h"

std::string dottore_consenso(const char* nome, const char* cognome) {
    // With both names null the result is just the two blanks.
    return std::string(nome ? nome : "") + "  " + (cognome ? cognome : "");
}

namespace {
// Each field of the form: where its text starts, its baseline, where its rule ends.
struct Campo {
    // A pointer to member, so one static table serves any DatiConsenso: `d.*c.testo` reads the
    // field at drawing time.
    const char* DatiConsenso::*testo;
    double x, y, x_fine;
    const char* nome;
};
const Campo CAMPI[] = {
    {&DatiConsenso::nome, 85, 142, 252, "Nome"},
    {&DatiConsenso::nato, 265, 142, 557, "Nato a"},
    {&DatiConsenso::citta, 75, 165, 205, "Residente a"},
    {&DatiConsenso::indirizzo, 215, 165, 557, "Indirizzo"},
    {&DatiConsenso::telefono, 62, 187, 278, "Telefono"},
    {&DatiConsenso::emergenza, 290, 187, 557, "Telefono per le emergenze"},
    {&DatiConsenso::dottore, 260, 244, 557, "Medico"},
    {&DatiConsenso::data, 43, 545, 150, "Data"},
};
}  // namespace

void disegna_consenso(cairo_t* cr, const DatiConsenso& d, AvvisiDocumento* avvisi) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Passes `avvisi` and the field's name along with its text and line bounds.
    for (const Campo& c : CAMPI) scrivi_su_riga(cr, c.x, c.y, c.x_fine, d.*c.testo, avvisi, c.nome);
}

EsitoDocumento crea_pdf_consenso(const DatiConsenso& dati, const char* modello_png) {
    AvvisiDocumento avvisi;
    // The lambda captures `avvisi` by reference and the same object is passed as the last
    // argument, so it lives across the whole call; the loading message names the picture, with
    // nothing after it when the path is null.
    return documento_su_modello("consensoXXXXXX", modello_png, scala_modello_a4,
                                std::string("Errore caricamento ") + (modello_png ? modello_png : ""),
                                "Errore creazione PDF consenso",
                                [&](cairo_t* cr) { disegna_consenso(cr, dati, &avvisi); }, &avvisi);
}
