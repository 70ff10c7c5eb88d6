#include "output/core/pagina_prescrizione.h"

#include <glib.h>

#include <cstring>
#include <string_view>

#include "platform/core/testo.h"
#include "composer/core/forma_farmaceutica.h"
#include "composer/core/numeri.h"
#include "output/core/pdf.h"
#include "output/core/timbro.h"

namespace {

const char* t(const char* testo) { return testo ? testo : ""; }

void segno(cairo_t* cr, bool condizione, double x, double y) {
    if (condizione) scrivi_riga(cr, x, y, "x");
}

}  // namespace

std::string sostanza_singola_prescrizione(const DatiPaginaPrescrizione& d) {
    return taglia_utf8(formato_testo("%s g %s", t(d.nome_can), t(d.quantita_cn)), 359);
}

std::string testo_preparazione_prescrizione(const DatiPaginaPrescrizione& d) {
    const std::optional<Forma> forma = forma_da_testo(t(d.forma));
    std::string testo;
    if (forma == Forma::olio) {
        const std::string sostanze = d.sostanze_count > 0 ? t(d.sostanze_descrizione) : sostanza_singola_prescrizione(d);
        testo = formato_testo("%s in %s ml %s metodica %s", sostanze.c_str(), t(d.eccipiente), t(d.quantita_eccipiente), t(d.metodo));
    } else if (forma == Forma::capsule) {
        // Without an excipient there is nothing to put the capsules "in".
        const bool eccipiente = *t(d.eccipiente) && std::string_view(t(d.eccipiente)) != "Nessuno";
        testo = eccipiente ? formato_testo("%s g %s in %s %s n° %d capsule decarbossilate", t(d.tipo), t(d.quantita_cn),
                                           t(d.eccipiente), t(d.quantita_eccipiente), d.qt_cps)
                           : formato_testo("%s g %s n° %d capsule decarbossilate", t(d.tipo), t(d.quantita_cn), d.qt_cps);
    } else if (forma == Forma::apribili) {
        testo = formato_testo("%s g %s n° %s capsule apribili", t(d.tipo), t(d.quantita_cn), t(d.qt_apribili));
    } else if (forma == Forma::cartine) {
        testo = formato_testo("%s g %s n° %s cartine", t(d.tipo), t(d.quantita_cn), t(d.qt_crt));
    }
    return taglia_utf8(std::move(testo), 899);
}

RigaDose riga_dose_prescrizione(const DatiPaginaPrescrizione& d) {
    if (d.sel_capsule || d.sel_cartine) {
        // Grams per unit times units per administration. Without either
        // quantity there is nothing to multiply: no line rather than a made-up 0.
        if (!d.quantita_cn || !d.posologia_quantita) return {330, {}};
        const float dose = static_cast<float>(somma_quantita_testo(d.quantita_cn)) * static_cast<float>(numero_da_testo(d.posologia_quantita));
        return {330, formato_testo("g %.2f", dose)};
    }
    // Milligrams per administration: the daily dose over the administrations
    // per day. With no frequency there is no quotient to print.
    const double frequenza = numero_da_testo(d.posologia_frequenza);
    if (frequenza == 0) return {325, formato_testo("mg / %s gocce", t(d.posologia_quantita))};
    return {325, formato_testo("mg %.2f / %s gocce", d.mg_giorno / static_cast<float>(frequenza), t(d.posologia_quantita))};
}

void disegna_prescrizione(cairo_t* cr, const DatiPaginaPrescrizione& d) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "Arial Bold", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);

    if (d.codice_paziente && *d.codice_paziente)
        scrivi_riga_formato(cr, X_CODICE_PAZIENTE, Y_CODICE_PAZIENTE, "Codice paziente: %s", d.codice_paziente);

    scrivi_paragrafo(cr, 60, 150, 420, "Arial Bold 10", testo_preparazione_prescrizione(d).c_str());

    segno(cr, d.via_orale, 60, 274);
    segno(cr, d.via_inalatoria, 60, 307);
    segno(cr, d.sel_capsule || d.sel_cartine, 60, 378);
    segno(cr, d.sel_cartine, 317, 378);
    segno(cr, d.sel_capsule || d.sel_apribili, 425, 379);
    segno(cr, d.sel_olio, 60, 409);

    if (d.quantita_cn) {
        if (d.sel_olio)
            scrivi_riga_formato(cr, 245, 409, "%s/%s ml", d.quantita_cn, t(d.quantita_eccipiente));
        else if (d.sel_capsule || d.sel_apribili || d.sel_cartine)
            scrivi_riga_formato(cr, 245, 409, "g %s", d.quantita_cn);
    }

    const RigaDose dose = riga_dose_prescrizione(d);
    if (!dose.testo.empty()) scrivi_riga(cr, dose.x, 480, dose.testo.c_str());

    scrivi_riga(cr, 240, 510, d.posologia_frequenza);
    scrivi_riga(cr, 60, 575, d.scadenza_mesi);
    scrivi_riga(cr, 60, d.prima_prescrizione ? 612 : 632, "x");

    // An empty default doctor (no "default.bin") leaves the block out, as an absent one does.
    if (d.medico_nome && *d.medico_nome) scrivi_timbro(cr, 345, 665, d);

    scrivi_riga(cr, 100, 664, d.data_prescrizione);
    scrivi_riga(cr, 75, 765, d.data_scadenza);
}

EsitoDocumento crea_pdf_prescrizione(const DatiPaginaPrescrizione& dati, const char* modello_png) {
    return documento_su_modello("prescrizioneXXXXXX", modello_png, scala_modello_826,
                                std::string("Errore caricamento ") + modello_png, "Errore creazione PDF prescrizione",
                                [&](cairo_t* cr) { disegna_prescrizione(cr, dati); });
}
