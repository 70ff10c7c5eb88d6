// The forms. Every number given to campo() or casella() is the point where a
// document of the program writes a text or draws its "x"; the captions, rules
// and boxes are placed around those points.
#include "modelli.h"

#include <cairo-pdf.h>

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>


namespace moduli {

namespace {

// Horizontal centre of the page, 297.5 pt.
constexpr double CENTRO = LARGHEZZA_A4 / 2;

// The title is 15 pt bold, the subtitle sits 17 pt lower at 9 pt, and a 1 pt rule runs across the
// margins at y_linea.
void intestazione(Foglio& f, double y, const char* titolo, const char* sottotitolo, double y_linea) {
    f.testo_centrato(CENTRO, y, titolo, 15, true);
    f.testo_centrato(CENTRO, y + 17, sottotitolo, 9);
    f.linea(MARGINE_SX, y_linea, MARGINE_DX, y_linea, 1.0);
}

void piede(Foglio& f, const char* testo) { f.testo_centrato(CENTRO, 812, testo, 7); }

// Rules from da to a inclusive, every passo points, starting 10 pt inside the left margin.
void righe_libere(Foglio& f, double da, double a, double passo) {
    for (double y = da; y <= a; y += passo) f.linea(MARGINE_SX + 10, y, MARGINE_DX, y, 0.4);
}

// The parts of the plan below the region line: the same points on both models.
void corpo_piano(Foglio& f, bool titolo_medico) {
    // The regional model writes the region lower, where this title would crowd it.
    if (titolo_medico) f.sezione(162, "DATI DEL MEDICO PRESCRITTORE");
    // Each x is where the program's text starts; the caption is placed to end before it.
    f.campo("Centro prescrittore:", 200, 177, MARGINE_DX);
    f.campo("Azienda sanitaria:", 160, 199, MARGINE_DX);
    f.campo("Medico prescrittore (nome e cognome):", 262, 220, MARGINE_DX);
    f.campo("Telefono:", 164, 242, 400);
    f.campo("E-mail:", 102, 263, 400);

    f.sezione(288, "DATI DEL PAZIENTE");
    f.campo("Codice identificativo del paziente:", 310, 303, MARGINE_DX);
    f.campo("Età:", 150, 323, 250);
    f.campo("Sesso:", 100, 344, 200);
    f.campo("ASL di residenza:", 150, 366, MARGINE_DX);

    f.sezione(394, "TERAPIA PRESCRITTA");
    f.campo("Preparazione:", 112, 414, MARGINE_DX);
    f.campo("Posologia:", 112, 434, MARGINE_DX);
    f.campo("Validità del piano:", 132, 454, MARGINE_DX);

    f.sezione(475, "SCHEDA DI ELEGGIBILITÀ E DATI CLINICI");
    // Wrap width for the long labels: 557 - 77 = 480 pt.
    const double w = MARGINE_DX - 77;
    f.casella(60, 490, "Il paziente non presenta disturbi psichiatrici");
    f.casella(60, 505, "Il paziente non è stato in terapia per patologie psichiatriche");
    f.casella(60, 520, "Il paziente, se donna, non è in gravidanza");
    f.casella(60, 535, "Il paziente ha sottoscritto il consenso informato");
    f.casella(60, 550, "È stata effettuata l'anamnesi delle patologie cardiovascolari e il paziente può "
                       "intraprendere una terapia con cannabinoidi", w);
    // The label before this one wraps to two lines, so this box sits 29 pt lower, where
    // single-line labels are 15 pt apart.
    f.casella(60, 579, "Si attesta che il paziente è già stato trattato per un tempo sufficiente con altri "
                       "farmaci prima di utilizzare prodotti a base di cannabis", w);

    f.sezione(673, "IMPIEGO DELLA PRESCRIZIONE");
    f.casella(60, 695, "Riduzione del dolore cronico moderato-severo refrattario alle terapie farmacologiche "
                       "attualmente disponibili", w);
    f.casella(60, 725, "Riduzione del dolore associato a spasticità refrattaria ad altri trattamenti in pazienti "
                       "affetti da sclerosi multipla con punteggio NRS ≥ 5 o che presentano intolleranza alle "
                       "terapie convenzionali", w);
    f.casella(60, 770, "Riduzione del dolore neuropatico in pazienti con punteggio NRS ≥ 5 resistenti alle terapie "
                       "convenzionali (antinfiammatori non steroidei, cortisonici od oppioidi) o che presentano "
                       "intolleranza", w);

    // Date and signature sit at fixed baselines at the foot of the page, with a small notice below
    // them at 826.
    f.campo("Data:", 64, 808, 200);
    f.testo(300, 808, "Timbro e firma del medico", 8);
    f.linea(400, 810, MARGINE_DX, 810);
    f.testo_centrato(CENTRO, 826, "Il piano terapeutico ha validità massima di sei mesi.", 6.5);
}

}  // namespace

void disegna_prescrizione(Foglio& f) {
    intestazione(f, 62, "PRESCRIZIONE MAGISTRALE",
                 "Preparazione galenica magistrale a base di cannabis per uso medico", 98);

    // The patient is named by code alone: "Codice paziente: <code>" at (308, 119).
    f.riquadro(300, 104, MARGINE_DX, 127);
    // Registered so that verifica() fails if any caption of ours overlaps the code line the
    // program writes at (308, 119).
    f.zona(308, 111, MARGINE_DX - 4, 121);

    f.sezione(124, "PREPARAZIONE");
    // The preparation text is a layout 420 points wide from (60, 150), wrapped over several lines.
    f.riquadro(50, 136, MARGINE_DX - 7, 246);
    // The zone spans x 60 to 480, the 420-point width of the program's layout, and almost the
    // whole height of the box.
    f.zona(60, 150, 480, 244);

    f.sezione(262, "VIA DI SOMMINISTRAZIONE");
    f.casella(60, 274, "Orale");
    f.casella(60, 307, "Inalatoria");

    f.sezione(352, "FORMA FARMACEUTICA");
    f.casella(60, 378, "Forma solida:");
    f.casella(317, 378, "Cartine");
    f.casella(425, 379, "Capsule");
    f.casella(60, 409, "Estratto oleoso");
    f.campo("Quantità di cannabis:", 245, 409, MARGINE_DX);

    f.sezione(456, "POSOLOGIA");
    // Solid forms write the grams at 330, the drops line starts at 325.
    f.campo("Dose di cannabis (totale o per somministrazione):", 325, 480, MARGINE_DX);
    f.campo("Somministrazioni al giorno:", 240, 510, MARGINE_DX);

    f.sezione(550, "DURATA DEL PIANO TERAPEUTICO");
    // A rule with no caption for the number of months, followed by the word "mesi".
    f.campo("", 60, 575, 160);
    f.testo(166, 575, "mesi", 8);
    f.casella(60, 612, "Prima prescrizione");
    f.casella(60, 632, "Prosecuzione della terapia");

    f.campo("Data:", 100, 664, 240);
    // The doctor's block: four lines at x 345, baselines 665 to 695.
    f.riquadro(337, 649, MARGINE_DX, 745);
    // The zone covers the four baselines from 665 to 695 with their ascenders.
    f.zona(345, 656, MARGINE_DX, 698);
    f.testo_centrato((337 + MARGINE_DX) / 2, 738, "Timbro e firma del medico", 7);
    // campo_sopra puts its caption above the rule, which suits this narrow field.
    f.campo_sopra("Scadenza del piano terapeutico", 75, 765, 220);

    piede(f, "Ricetta non ripetibile, valida trenta giorni escluso quello di emissione.");
}

// The national plan writes the region at 128, above the doctor's section title at 162.
void disegna_piano_terapeutico(Foglio& f) {
    intestazione(f, 62, "PIANO TERAPEUTICO",
                 "per la prescrizione di preparazioni magistrali a base di cannabis per uso medico", 98);
    f.campo("Regione:", 155, 128, 400);
    corpo_piano(f, true);
}

// The region line moves down to 155 to make room for the letterhead, so corpo_piano leaves out the
// section title at 162.
void disegna_piano_orvenza(Foglio& f) {
    // Regional letterhead: an emblem and the region's name; the form's lines follow lower.
    cairo_t* cr = f.cr();
    // On a black and white template this gives black. The line width is set on the Cairo context
    // directly because the path is drawn by hand.
    f.colore(0.08, 0.30, 0.32);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, 42, 30);
    cairo_line_to(cr, 76, 30);
    cairo_line_to(cr, 76, 56);
    // Two curves close the shield at a point at (59, 76); a vertical and a horizontal stroke then
    // draw a cross inside it.
    cairo_curve_to(cr, 76, 68, 59, 76, 59, 76);
    cairo_curve_to(cr, 59, 76, 42, 68, 42, 56);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, 59, 36);
    cairo_line_to(cr, 59, 68);
    cairo_move_to(cr, 47, 48);
    cairo_line_to(cr, 71, 48);
    cairo_stroke(cr);
    f.testo(88, 47, "REGIONE ORVENZA", 14, true);
    f.testo(88, 62, "Servizio Sanitario Regionale - Assessorato alla Salute", 8.5);
    f.linea(MARGINE_SX, 84, MARGINE_DX, 84, 1.0);
    f.testo_centrato(CENTRO, 108, "PIANO TERAPEUTICO REGIONALE", 14, true);
    f.testo_centrato(CENTRO, 124, "per il trattamento con preparazioni magistrali a base di cannabis", 9);
    f.campo("Regione:", 155, 155, 400);
    corpo_piano(f, false);
}

void disegna_pilota_pg1(Foglio& f) {
    intestazione(f, 58, "PROGETTO PILOTA - CANNABIS AD USO MEDICO",
                 "Scheda di raccolta dei dati dei pazienti trattati - pagina 1 di 2", 92);

    f.sezione(140, "REGIONE E AZIENDA SANITARIA");
    f.campo("Regione:", 88, 159, 230);
    f.campo("ASL di residenza del paziente:", 373, 159, MARGINE_DX);

    f.sezione(192, "MEDICO PRESCRITTORE");
    f.campo("Nome:", 88, 212, 250);
    f.campo("Cognome:", 335, 212, MARGINE_DX);
    f.campo("Telefono:", 143, 232, 280);
    f.campo("E-mail:", 350, 232, MARGINE_DX);
    f.casella(61, 254, "Ospedaliero / Specialista");
    f.casella(290, 254, "Medico di medicina generale (MMG)");
    f.campo("Specializzazione:", 210, 272, MARGINE_DX);

    f.sezione(303, "PAZIENTE");
    f.campo("Codice alfanumerico:", 150, 326, 395);
    f.campo("Età:", 447, 327, 488);
    f.campo("Sesso:", 524, 326, MARGINE_DX);

    f.sezione(352, "PRESCRIZIONE");
    f.casella(63, 371, "FM2");
    f.casella(158, 371, "FM19");
    f.casella(254, 371, "Importazione:");
    // A rule with no caption, for the text that follows the "Importazione:" box.
    f.campo("", 327, 373, MARGINE_DX);
    f.campo("Data di inizio della terapia:", 190, 397, 262);
    f.campo("Durata della terapia (giorni):", 395, 397, 440);
    f.campo("Dose giornaliera:", 130, 434, MARGINE_DX);
    f.campo("Somministrazioni al giorno:", 190, 452, 330);

    f.sezione(472, "VIA DI SOMMINISTRAZIONE");
    f.casella(83, 487, "Orale");
    f.casella(204, 487, "Inalatoria");

    f.sezione(540, "ESIGENZA TERAPEUTICA");
    const double w = MARGINE_DX - 101;
    f.casella(83, 557, "Analgesia in patologie con spasticità associata a dolore (sclerosi multipla, lesioni del "
                       "midollo spinale) resistente alle terapie convenzionali", w);
    f.casella(83, 585, "Analgesia nel dolore cronico (in particolare neurogeno) in cui antinfiammatori non "
                       "steroidei, cortisonici od oppioidi si siano rivelati inefficaci", w);
    f.casella(83, 610, "Effetto antiemetico nella nausea e nel vomito da chemioterapia, radioterapia o terapie "
                       "per HIV, non ottenibile con i trattamenti tradizionali", w);
    f.casella(83, 635, "Effetto stimolante dell'appetito in pazienti oncologici o affetti da AIDS e "
                       "nell'anoressia nervosa, non ottenibile con i trattamenti standard", w);
    f.casella(83, 660, "Effetto ipotensivo nel glaucoma resistente alle terapie convenzionali", w);
    f.casella(83, 676, "Riduzione dei movimenti involontari nella sindrome di Gilles de la Tourette", w);
    f.casella(83, 700, "Altro:");
    f.campo("", 180, 700, MARGINE_DX);

    f.sezione(721, "TIPOLOGIA DI PRESCRIZIONE");
    // Right-aligned row labels end 10 pt before their first box (124 before 134, 184 before 194).
    f.testo_a_destra(124, 734, "Terapia:", 8);
    f.casella(134, 734, "Prima prescrizione");
    f.casella(282, 734, "Prosecuzione");
    f.casella(434, 734, "Sospensione");
    f.testo_a_destra(184, 753, "In prosecuzione:", 8);
    f.casella(194, 753, "Sintomatologia migliorata");
    f.casella(320, 753, "Sintomatologia stabile");
    f.testo_a_destra(184, 774, "Sospensione per:", 8);
    f.casella(194, 774, "Peggioramento");
    f.casella(320, 774, "Effetti indesiderati");
    f.casella(457, 774, "Stabilità");
    f.campo("Data di sospensione della terapia:", 322, 794, 450);
    f.testo_a_destra(184, 812, "La terapia:", 8);
    f.casella(194, 812, "Sostituisce la terapia convenzionale");
    f.casella(411, 812, "Integra la terapia convenzionale");
}

void disegna_pilota_pg2(Foglio& f) {
    intestazione(f, 48, "PROGETTO PILOTA - CANNABIS AD USO MEDICO",
                 "Scheda di raccolta dei dati dei pazienti trattati - pagina 2 di 2", 72);

    f.sezione(87, "MOTIVO DELLA PROSECUZIONE O DELLA MODIFICA");
    f.casella(68, 101, "Il trattamento precedente non ha prodotto effetti indesiderati");
    f.casella(68, 132, "Il trattamento precedente ha provocato effetti indesiderati non tollerabili");
    f.casella(68, 162, "Il trattamento necessita di incrementi posologici che potrebbero superare la dose "
                       "terapeutica", MARGINE_DX - 86);
    f.casella(68, 192, "Altro:");
    f.campo("", 188, 192, MARGINE_DX);

    f.sezione(228, "TERAPIA IN CORSO");
    f.campo("Prodotto:", 125, 252, MARGINE_DX);
    f.campo("Posologia:", 125, 282, MARGINE_DX);
    f.campo("Data dell'ultima assunzione di cannabis:", 285, 312, 420);
    f.testo_a_destra(188, 340, "Durata del trattamento:", 8);
    f.casella(198, 340, "Meno di 6 mesi");
    f.casella(274, 341, "Da 6 a 12 mesi");
    f.casella(361, 340, "Oltre 12 mesi");

    f.sezione(359, "ESITO DEL TRATTAMENTO");
    f.casella(65, 370, "Sintomatologia migliorata");
    f.casella(305, 372, "Sintomatologia non modificata");
    f.casella(65, 399, "Sintomatologia peggiorata");
    f.casella(305, 399, "Comparsa di effetti indesiderati");

    f.sezione(442, "OSSERVAZIONI DEL MEDICO PRESCRITTORE");
    // The remarks are written on one line at (65, 560): it is one of the ruled lines.
    righe_libere(f, 463, 603, 20);
    f.zona(65, 552, MARGINE_DX, 562);

    // The doctor's stamp: four lines at x 60, baselines 655 to 685.
    f.testo(52, 634, "Timbro del medico (se convenzionato SSN)", 7);
    f.riquadro(50, 640, 296, 702);
    // The zone covers the four stamp baselines from 655 to 685 and stays inside the box.
    f.zona(60, 646, 296, 688);
    f.campo("Luogo:", 332, 693, 436);
    f.campo("Data:", 465, 693, MARGINE_DX);
    f.linea(330, 760, MARGINE_DX, 760);
    f.testo(330, 772, "Firma del medico prescrittore", 7);
}

void disegna_consenso(Foglio& f) {
    intestazione(f, 58, "CONSENSO INFORMATO",
                 "per la terapia con preparati galenici magistrali a base di cannabis terapeutica", 90);

    f.sezione(112, "DATI DEL PAZIENTE");
    f.campo_sopra("Il/La sottoscritto/a (cognome e nome)", 85, 142, 252);
    f.campo_sopra("nato/a a", 265, 142, MARGINE_DX);
    f.campo_sopra("residente a", 75, 165, 205);
    f.campo_sopra("indirizzo", 215, 165, MARGINE_DX);
    f.campo_sopra("telefono", 62, 187, 278);
    f.campo_sopra("telefono per le emergenze", 290, 187, MARGINE_DX);

    f.testo(MARGINE_SX, 226, "Dichiaro di essere stato/a correttamente informato/a sulla terapia proposta", 9, true);
    f.campo("dal medico prescrittore, Dott.", 260, 244, MARGINE_DX);

    f.testo(MARGINE_SX, 270, "In particolare sono stato/a informato/a:", 8.5);
    static const char* const punti[] = {
        "sulla natura della terapia con preparati galenici magistrali a base di cannabis e sulle alternative "
        "terapeutiche disponibili;",
        "sui benefici attesi e sui possibili effetti indesiderati (sonnolenza, vertigini, secchezza delle fauci, "
        "alterazioni dell'umore, tachicardia, ipotensione);",
        "sulle possibili interazioni con altri farmaci, con l'alcol e con altre sostanze psicoattive;",
        "sul divieto di guidare veicoli o di usare macchinari pericolosi se si avvertono effetti sulla vigilanza;",
        "sulle controindicazioni in gravidanza e allattamento e nelle patologie psichiatriche e cardiovascolari;",
        "sulle modalità di assunzione, sulla posologia prescritta e sulla conservazione del preparato, da tenere "
        "fuori dalla portata dei bambini;",
        "sul carattere personale della terapia: il preparato non può essere ceduto ad altre persone;",
        "sulla possibilità di interrompere la terapia in qualsiasi momento, informandone il medico.",
    };
    // Each bullet is a dash 8 pt in and a paragraph 18 pt in, 501 pt wide; the next bullet starts
    // 16 pt below the last baseline of the one before.
    double y = 290;
    for (const char* p : punti) {
        f.testo(MARGINE_SX + 8, y, "-", 8.5);
        y = f.paragrafo(MARGINE_SX + 18, y, MARGINE_DX - MARGINE_SX - 18, p, 8.5) + 16;
    }
    // The closing statements flow on from wherever the last bullet ended, with 8 pt and then 16 pt
    // of extra space.
    y = f.paragrafo(MARGINE_SX, y + 8, MARGINE_DX - MARGINE_SX,
                    "Ricevo e sottoscrivo la dichiarazione di impegno ad aderire alle condizioni di cura.", 9, true);
    f.paragrafo(MARGINE_SX, y + 16, MARGINE_DX - MARGINE_SX,
                "Acconsento al trattamento dei miei dati personali e sanitari per le finalità di cura, nel "
                "rispetto della normativa vigente sulla protezione dei dati.", 8.5);

    // The date and signatures sit at fixed baselines whatever height the text above them took.
    f.campo_sopra("Data", 43, 545, 150);
    f.testo(300, 534, "Firma del paziente (o di chi ne esercita la tutela)", 6.5);
    f.linea(300, 548, MARGINE_DX, 548);
    f.testo(300, 591, "Firma e timbro del medico", 6.5);
    f.linea(300, 605, MARGINE_DX, 605);
    piede(f, "Una copia del presente consenso è consegnata al paziente.");
}

namespace {
// Consent: the document scales the picture by (W / 595, whole-number
// division) x 1.33 and (H / 842, whole-number division) x 1.29. At 2374 x 3259
// pixels both quotients are 3 and the picture covers the A4 page exactly.
constexpr int CONSENSO_W = 2374, CONSENSO_H = 3259;

// Each PNG template with its size in pixels, the span in points the picture covers, and its
// drawing routine. A null entry ends the table. For the consent form the spans work out to 2374 /
// (3 × 1.33) ≈ 595.0 and 3259 / (3 × 1.29) ≈ 842.1.
const Modello MODELLI[] = {
    {"prescrizione-300dpi.png", 2480, 3508, COPERTURA_PAGINA_X, COPERTURA_PAGINA_Y, disegna_prescrizione},
    {"piano-terapeutico-300dpi.png", 2480, 3508, COPERTURA_PAGINA_X, COPERTURA_PAGINA_Y, disegna_piano_terapeutico},
    {"pt_orvenza.png", 1240, 1754, COPERTURA_PAGINA_X, COPERTURA_PAGINA_Y, disegna_piano_orvenza},
    {"progetto-pilota-pg1.png", 1240, 1754, COPERTURA_PAGINA_X, COPERTURA_PAGINA_Y, disegna_pilota_pg1},
    {"progetto-pilota-pg2-300dpi.png", 2480, 3508, COPERTURA_PAGINA_X, COPERTURA_PAGINA_Y, disegna_pilota_pg2},
    {"Consensoinformato.png", CONSENSO_W, CONSENSO_H, CONSENSO_W / ((CONSENSO_W / 595) * 1.33),
     CONSENSO_H / ((CONSENSO_H / 842) * 1.29), disegna_consenso},
    {nullptr, 0, 0, 0, 0, nullptr},
};
}  // namespace

// Callers walk the table until the entry whose file is null.
const Modello* modelli() { return MODELLI; }

namespace {
// libpng reports a failure by a jump back to here.
bool scrivi_righe(png_structp png, png_infop info, std::FILE* f, int w, int h, png_bytepp righe) {
    // libpng jumps back to this setjmp on any error, and the function then returns false. The
    // frame holds no C++ objects, so the jump skips no destructors.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    // Bit depth 1, greyscale: a 0 bit is black and a 1 bit is white.
    png_set_IHDR(png, info, w, h, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, righe);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

// Writes the page as a PNG of one bit per pixel, 1 for white paper: the
// smallest file and the quickest for the documents to decode. Fails, naming
// the first stray pixel, when the page holds a colour other than black and white.
bool scrivi_un_bit(cairo_surface_t* pagina, const std::string& percorso, const char* nome) {
    // The flush makes sure all drawing has reached the buffer before its bytes are read.
    cairo_surface_flush(pagina);
    const int w = cairo_image_surface_get_width(pagina), h = cairo_image_surface_get_height(pagina);
    const unsigned char* dati = cairo_image_surface_get_data(pagina);
    const int passo = cairo_image_surface_get_stride(pagina);
    // Rounded up: 2374 px need (2374 + 7) / 8 = 297 bytes, whose 2376 bits leave 2 padding bits.
    const int byte_riga = (w + 7) / 8;
    // Zero-filled, so unset pixels are black and the padding bits past w stay 0.
    std::vector<unsigned char> righe(size_t(byte_riga) * h, 0);
    for (int y = 0; y < h; ++y) {
        // The stride passo can exceed w × 4. In RGB24 each pixel is 32 bits with the top byte
        // unused, hence the mask.
        const auto* riga = reinterpret_cast<const uint32_t*>(dati + y * passo);
        unsigned char* bit = righe.data() + size_t(y) * byte_riga;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = riga[x] & 0xffffff;
            // Any grey or coloured pixel, such as an antialiased edge, stops the write.
            if (p != 0 && p != 0xffffff) {
                std::fprintf(stderr, "moduli: %s: il pixel (%d, %d) è %06x, né bianco né nero\n", nome, x, y, p);
                return false;
            }
            // For example, x = 10 sets byte 1 with the mask 0x80 >> 2 = 0x20.
            if (p) bit[x / 8] |= 0x80 >> (x % 8);  // the leftmost pixel in the high bit
        }
    }
    // The file is opened only after the whole page has passed the check, so a stray pixel leaves
    // nothing written.
    std::FILE* f = std::fopen(percorso.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "moduli: %s: %s\n", percorso.c_str(), std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // If png is null, info is null too, ok becomes false and scrivi_righe is never called.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> puntatori(h);
    for (int y = 0; y < h; ++y) puntatori[y] = righe.data() + size_t(y) * byte_riga;
    bool ok = info && scrivi_righe(png, info, f, w, h, puntatori.data());
    png_destroy_write_struct(&png, &info);
    // A failed fclose can mean buffered bytes were never written, so it counts as a failure.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "moduli: %s: scrittura non riuscita\n", percorso.c_str());
    return ok;
}
}  // namespace

bool scrivi_png(const Modello& m, const std::string& percorso) {
    // A new image surface starts all zero, which is black, so the page is painted white first.
    Superficie s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, m.larghezza_px, m.altezza_px));
    Contesto cr(cairo_create(s.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    // Maps the points the forms use onto the pixels. For the consent form it is 2374 / 595.0 ≈
    // 3.99 px per point horizontally.
    cairo_scale(cr.get(), m.larghezza_px / m.copertura_x, m.altezza_px / m.copertura_y);
    Foglio f(cr.get(), m.file, Foglio::Tinte::BiancoENero);
    m.disegna(f);
    // Checked before the file is written, so an overlap aborts the build before a template exists.
    f.verifica();
    // The context is released before scrivi_un_bit reads the pixels.
    cr.reset();
    return scrivi_un_bit(s.get(), percorso, m.file);
}

// Writes one page per routine, in list order. Each page gets a fresh Foglio, so zones and captions
// are checked only against those on the same page. The page uses its full colours, and the title
// serves both as PDF metadata and as the name verifica() reports.
bool scrivi_pdf(const std::string& percorso, std::initializer_list<void (*)(Foglio&)> pagine, const char* titolo) {
    Superficie s(cairo_pdf_surface_create(percorso.c_str(), LARGHEZZA_A4, ALTEZZA_A4));
    cairo_pdf_surface_set_metadata(s.get(), CAIRO_PDF_METADATA_TITLE, titolo);
    cairo_pdf_surface_set_metadata(s.get(), CAIRO_PDF_METADATA_CREATOR, "Velarion");
    Contesto cr(cairo_create(s.get()));
    for (auto disegna : pagine) {
        Foglio f(cr.get(), titolo);
        disegna(f);
        f.verifica();
        cairo_show_page(cr.get());
    }
    cr.reset();
    cairo_surface_finish(s.get());
    return riuscito(cairo_surface_status(s.get()), percorso);
}

}  // namespace moduli
