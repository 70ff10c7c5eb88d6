/*
 * Builds the texts of the magistral prescription from the composer's fields and draws them over
 * the prescription template. The form named in forma shapes the preparation text.
 * unita_prescrizione derives a unit form's grams and unit count, and both the preparation text and
 * quantita_prescrizione use it. The sel_* flags choose the marks, the oil quantity line and the
 * dose branch. disegna_prescrizione sets the face and then writes the code, preparation, marks,
 * quantity, dose, posology, validity, stamp and dates. crea_pdf_prescrizione hands that drawing to
 * documento_su_modello.
 */
#include "output/core/pagina_prescrizione.h"

#include <glib.h>

#include <cstring>
#include <optional>
#include <string_view>

#include "platform/core/testo.h"
#include "composer/core/forma_farmaceutica.h"
#include "composer/core/numeri.h"
#include "output/core/dosi_documento.h"
#include "output/core/pdf.h"
#include "output/core/timbro.h"

namespace {

// Null texts become empty ones, so formatting and comparisons never get a null pointer.
const char* t(const char* testo) { return testo ? testo : ""; }

// Draws an "x" at the given place only when the condition holds.
void segno(cairo_t* cr, bool condizione, double x, double y) {
    if (condizione) scrivi_riga(cr, x, y, "x");
}

}  // namespace

std::string sostanza_singola_prescrizione(const DatiPaginaPrescrizione& d) {
    // Name and grams cut to 359 bytes on a character boundary.
    return taglia_utf8(formato_testo("%s g %s", t(d.nome_can), t(d.quantita_cn)), 359);
}

std::optional<UnitaDocumento> unita_prescrizione(const DatiPaginaPrescrizione& d) {
    // An unknown form name, or a form that is not counted in units, gives no unit data.
    const std::optional<Forma> forma = forma_da_testo(t(d.forma));
    if (!forma || !descrizione(*forma).a_unita) return std::nullopt;
    // Cartine take their count from qt_crt, the other text-counted forms from qt_apribili.
    const char* numero = forma == Forma::cartine ? d.qt_crt : d.qt_apribili;
    // Capsules use the integer qt_cps instead; any count below 1 becomes 0, so -2 capsules yields
    // 0 units.
    const int unita = forma == Forma::capsule ? d.qt_cps : static_cast<int>(numero_da_testo(numero));
    // The grams per unit are the sum that somma_quantita_testo reads from quantita_cn.
    return UnitaDocumento{*forma, somma_quantita_testo(d.quantita_cn), unita > 0 ? unita : 0};
}

std::string testo_preparazione_prescrizione(const DatiPaginaPrescrizione& d) {
    const std::optional<Forma> forma = forma_da_testo(t(d.forma));
    // The substances with their grams: the recorded ones, else the one picked.
    const std::string sostanze = virgola_decimale(d.sostanze_count > 0 && forma != Forma::cartine && forma != Forma::apribili
                                                      ? t(d.sostanze_descrizione)
                                                      : formato_testo("%s g %s", forma == Forma::olio ? t(d.nome_can) : t(d.tipo),
                                                                      t(d.quantita_cn)));
    // May be empty; it is dereferenced only in the capsule, apribili and cartine branches below.
    const std::optional<UnitaDocumento> u = unita_prescrizione(d);
    std::string testo;
    // For oil: substances, excipient, millilitres with the decimal comma, and the method.
    if (forma == Forma::olio) {
        testo = formato_testo("%s in %s ml %s metodica %s", sostanze.c_str(), t(d.eccipiente),
                              virgola_decimale(t(d.quantita_eccipiente)).c_str(), t(d.metodo));
    } else if (forma == Forma::capsule) {
        // Without an excipient there is nothing to put the capsules "in".
        const bool eccipiente = *t(d.eccipiente) && std::string_view(t(d.eccipiente)) != "Nessuno";
        testo = eccipiente ? formato_testo("%s %s in %s %s; %s", sostanze.c_str(), per_unita(*forma).c_str(),
                                           t(d.eccipiente), quantita_eccipiente_documento(d.quantita_eccipiente).c_str(),
                                           unita_e_totale(*u, "decarbossilate").c_str())
                           : formato_testo("%s %s; %s", sostanze.c_str(), per_unita(*forma).c_str(),
                                           unita_e_totale(*u, "decarbossilate").c_str());
    } else if (forma == Forma::apribili) {
        // One unit takes the singular "apribile", any other count "apribili".
        testo = formato_testo("%s %s; %s", sostanze.c_str(), per_unita(*forma).c_str(),
                              unita_e_totale(*u, u->unita == 1 ? "apribile" : "apribili").c_str());
    } else if (forma == Forma::cartine) {
        testo = formato_testo("%s %s; %s", sostanze.c_str(), per_unita(*forma).c_str(), unita_e_totale(*u).c_str());
    }
    // Any other form leaves the text empty; the result is cut to 899 bytes between characters.
    return taglia_utf8(std::move(testo), 899);
}

std::string quantita_prescrizione(const DatiPaginaPrescrizione& d) {
    // Only a null quantita_cn yields nothing here; an empty string still goes on to the branches.
    if (!d.quantita_cn) return {};
    // The oil line is chosen by sel_olio, not by the form text, and shows grams and millilitres.
    if (d.sel_olio)
        return formato_testo("g %s in ml %s", quantita_documento(somma_quantita_testo(d.quantita_cn)).c_str(),
                             virgola_decimale(t(d.quantita_eccipiente)).c_str());
    const std::optional<UnitaDocumento> u = unita_prescrizione(d);
    // Forms without unit data yield an empty box.
    return u ? quantita_unita(*u) : std::string();
}

RigaDose riga_dose_prescrizione(const DatiPaginaPrescrizione& d) {
    // Unit forms are chosen by the sel_* flags; every other case takes the drops line.
    if (d.sel_capsule || d.sel_cartine || d.sel_apribili) {
        // Grams per unit times units per administration, and per day. Without
        // either quantity there is nothing to multiply: no line rather than a made-up 0.
        if (!d.quantita_cn || !d.posologia_quantita) return {330, {}};
        return {330, dose_unita(somma_quantita_testo(d.quantita_cn), numero_da_testo(d.posologia_quantita),
                                numero_da_testo(d.posologia_frequenza))};
    }
    // Milligrams per administration: the daily dose over the administrations
    // per day, with the drops it is in and the drops figure it comes from.
    const double frequenza = numero_da_testo(d.posologia_frequenza);
    const std::string gocce = virgola_decimale(t(d.posologia_quantita));
    const std::string figura = gocce_per_grammo_documento();
    // Zero administrations per day would divide by zero, so the milligrams are shown as "?".
    if (frequenza == 0) return {325, formato_testo("mg ? in %s gocce (%s)", gocce.c_str(), figura.c_str())};
    // The daily milligrams divided by the frequency: 30 mg a day over 3 administrations gives 10,
    // formatted by numero_documento with 2 as its second argument.
    return {325, formato_testo("mg %s in %s gocce (%s)", numero_documento(d.mg_giorno / frequenza, 2).c_str(), gocce.c_str(),
                               figura.c_str())};
}

void disegna_prescrizione(cairo_t* cr, const DatiPaginaPrescrizione& d, AvvisiDocumento* avvisi) {
    // Every later line of the page uses this colour and face.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "Arial Bold", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);

    // The code line is written only for a non-empty code and is bounded at x = 553.
    if (d.codice_paziente && *d.codice_paziente)
        scrivi_su_riga(cr, X_CODICE_PAZIENTE, Y_CODICE_PAZIENTE, 553,
                       formato_testo("Codice paziente: %s", d.codice_paziente).c_str(), avvisi, "Codice paziente");

    // The preparation wraps over the lines of its box, 420 points wide.
    StileTesto preparazione;
    // The preparation may shrink down to 8 points before it is cut.
    preparazione.corpo_minimo = 8;
    scrivi_nel_riquadro(cr, {60, 150, 480, 244}, testo_preparazione_prescrizione(d).c_str(), preparazione, avvisi,
                        "Preparazione");

    segno(cr, d.via_orale, 60, 274);
    segno(cr, d.via_inalatoria, 60, 307);
    // One "x" for every unit form; cartine add a mark at 317, and capsules and apribili share a
    // mark at 425.
    segno(cr, d.sel_capsule || d.sel_cartine || d.sel_apribili, 60, 378);
    segno(cr, d.sel_cartine, 317, 378);
    segno(cr, d.sel_capsule || d.sel_apribili, 425, 379);
    segno(cr, d.sel_olio, 60, 409);

    const std::string quantita = quantita_prescrizione(d);
    // The quantity goes on the oil line's baseline (409) whatever the form.
    if (!quantita.empty()) scrivi_riga(cr, 245, 409, quantita.c_str());

    const RigaDose dose = riga_dose_prescrizione(d);
    // dose.x is 330 for unit forms and 325 for drops.
    if (!dose.testo.empty()) scrivi_riga(cr, dose.x, 480, dose.testo.c_str());

    // The frequency is always written; a null one prints as empty through t.
    scrivi_riga(cr, 240, 510, virgola_decimale(t(d.posologia_frequenza)).c_str());
    scrivi_riga(cr, 60, 575, d.scadenza_mesi);
    // Exactly one of the two boxes is marked: 612 for a first prescription, 632 otherwise.
    scrivi_riga(cr, 60, d.prima_prescrizione ? 612 : 632, "x");

    // An empty default doctor (no "default.bin") leaves the block out, as an absent one does.
    if (d.medico_nome && *d.medico_nome) scrivi_timbro(cr, 345, 665, 552, d, avvisi);

    // The date shares the stamp's height (664 against 665) at x = 100.
    scrivi_riga(cr, 100, 664, d.data_prescrizione);
    scrivi_riga(cr, 75, 765, d.data_scadenza);
}

EsitoDocumento crea_pdf_prescrizione(const DatiPaginaPrescrizione& dati, const char* modello_png) {
    // Lives on the stack so the lambda can fill it and documento_su_modello can read it
    // afterwards.
    AvvisiDocumento avvisi;
    return documento_su_modello("prescrizioneXXXXXX", modello_png, scala_modello_826,
                                std::string("Errore caricamento ") + modello_png, "Errore creazione PDF prescrizione",
                                [&](cairo_t* cr) { disegna_prescrizione(cr, dati, &avvisi); }, &avvisi);
}
