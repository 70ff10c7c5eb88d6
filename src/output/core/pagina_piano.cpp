/*
 * Lays the therapeutic plan's texts over a template image. A table of fields gives each text its
 * baseline and the span it may fill, and a table of statements gives the height of each "x" drawn
 * for a set flag. The two helpers build texts that the caller stores in DatiPianoTerapeutico
 * before drawing. disegna_piano_terapeutico sets the face, then writes the region, the fields and
 * the marks. crea_pdf_piano_terapeutico passes that drawing to documento_su_modello together with
 * the warnings it collects.
 */
#include "output/core/pagina_piano.h"

#include <glib.h>

#include "output/core/pdf.h"
#include "platform/core/testo.h"

namespace {

// One statement of the form: the FlagPiano member that ticks it (any nonzero value) and the
// baseline of its mark.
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
    // A null name or surname counts as empty, so two nulls still give "Dott." followed by two
    // spaces; the result is then cut to 39 bytes.
    return taglia_utf8(formato_testo("Dott. %s %s", nome ? nome : "", cognome ? cognome : ""), 39);
}

std::string validita_piano(const char* mesi, const char* dal, const char* al) {
    std::string testo;
    // "Uno" in any ASCII case becomes the singular "Un mese"; any other word is kept as given with
    // " mesi" after it, so "Tre" gives "Tre mesi".
    if (mesi && *mesi) testo = g_ascii_strcasecmp(mesi, "Uno") == 0 ? std::string("Un mese") : std::string(mesi) + " mesi";
    // The separator depends on what came before: "Tre mesi" with "14/12/26" gives "Tre mesi, dal
    // 14/12/26", and on its own the part starts with "dal ".
    if (dal && *dal) testo += (testo.empty() ? "dal " : ", dal ") + std::string(dal);
    // Only "fino al" opens an otherwise empty text; after a month count with no start date the
    // result reads "Tre mesi al 14/03/27".
    if (al && *al) testo += (testo.empty() ? "fino al " : " al ") + std::string(al);
    return testo;
}

namespace {

// Each field of the form: its baseline, where it starts and where its rule ends.
struct Campo {
    // The member of DatiPianoTerapeutico holding the field's text; nome labels the warning when
    // that text is cut.
    std::string DatiPianoTerapeutico::*testo;
    double x, y, x_fine;
    const char* nome;
};
// The right edge of the form's rules.
constexpr double FINE_RIGA = 557;
// Each row gives the text's start x, its baseline y and the right end x_fine of its rule; most run
// to FINE_RIGA, and the short ones stop at 400, 250 or 200.
const Campo CAMPI[] = {
    {&DatiPianoTerapeutico::centro, 200, 177, FINE_RIGA, "Centro prescrittore"},
    {&DatiPianoTerapeutico::azienda, 160, 199, FINE_RIGA, "Azienda sanitaria"},
    {&DatiPianoTerapeutico::medico, 262, 220, FINE_RIGA, "Medico prescrittore"},
    {&DatiPianoTerapeutico::telefono, 164, 242, 400, "Telefono"},
    {&DatiPianoTerapeutico::email, 102, 263, 400, "E-mail"},
    {&DatiPianoTerapeutico::codice, 310, 303, FINE_RIGA, "Codice del paziente"},
    {&DatiPianoTerapeutico::eta, 150, 323, 250, "Età"},
    {&DatiPianoTerapeutico::sesso, 100, 344, 200, "Sesso"},
    {&DatiPianoTerapeutico::asp, 150, 366, FINE_RIGA, "ASL di residenza"},
    {&DatiPianoTerapeutico::preparazione, 112, 414, FINE_RIGA, "Preparazione"},
    {&DatiPianoTerapeutico::posologia, 112, 434, FINE_RIGA, "Posologia"},
    {&DatiPianoTerapeutico::validita, 132, 454, FINE_RIGA, "Validità del piano"},
    {&DatiPianoTerapeutico::data, 64, 808, 200, "Data"},
};

}  // namespace

void disegna_piano_terapeutico(cairo_t* cr, const DatiPianoTerapeutico& d, AvvisiDocumento* avvisi) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "Arial Bold", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    // The region is the only field whose baseline comes from the data (y_regione) instead of the
    // table.
    scrivi_su_riga(cr, 155, d.y_regione, 400, d.regione.c_str(), avvisi, "Regione", "Arial Bold");
    // Each text is fitted between its x and x_fine, so a long centre name is cut at 557 rather
    // than running off the rule.
    for (const Campo& c : CAMPI) scrivi_su_riga(cr, c.x, c.y, c.x_fine, (d.*c.testo).c_str(), avvisi, c.nome);
    // All marks sit at x = 60; only their heights differ.
    for (const Segno& s : SEGNI)
        if (d.flag.*s.flag) scrivi_riga(cr, 60, s.y, "x");
}

EsitoDocumento crea_pdf_piano_terapeutico(const DatiPianoTerapeutico& dati, const char* modello_png) {
    // The warnings live here so that the lambda, capturing by reference, fills them while
    // documento_su_modello reads them after the drawing.
    AvvisiDocumento avvisi;
    return documento_su_modello("piano-terapeuticoXXXXXX", modello_png, scala_modello_826,
                                std::string("Errore caricamento modello piano terapeutico ") + modello_png,
                                "Errore creazione PDF piano terapeutico",
                                [&](cairo_t* cr) { disegna_piano_terapeutico(cr, dati, &avvisi); }, &avvisi);
}
