// The magistral prescription page: what it needs from the composer, its
// texts, and its drawing onto any Cairo context (the PDF and the tests share it).
#pragma once

#include <cairo.h>

#include <string>

#include "output/core/esito_documento.h"
#include "output/core/testo_adattato.h"

// What the page reads, taken from the composer's state when the button is
// pressed. A null text is an absent field (drawn as nothing, and some lines
// are left out when their field is absent).
struct DatiPaginaPrescrizione {
    const char* forma = nullptr;        // Global_ff
    const char* tipo = nullptr;         // Global_tipo
    const char* eccipiente = nullptr;   // Global_ecp
    int qt_cps = 1;                     // Global_qt_cps
    const char* qt_apribili = nullptr;  // Global_qt_apribili
    const char* qt_crt = nullptr;       // Global_qt_crt

    const char* nome_can = nullptr;             // ricetta.*
    const char* quantita_cn = nullptr;
    const char* quantita_eccipiente = nullptr;
    const char* posologia_quantita = nullptr;
    const char* posologia_frequenza = nullptr;
    const char* metodo = nullptr;

    int sostanze_count = 0;                      // Ricetta_sostanze_count
    const char* sostanze_descrizione = nullptr;  // Ricetta_sostanze_descrizione

    bool via_orale = false, via_inalatoria = false;
    bool sel_cartine = false, sel_capsule = false, sel_apribili = false, sel_olio = false;
    bool prima_prescrizione = false;

    // The default doctor (Nome_start ...); the block is left out without a name.
    const char* medico_nome = nullptr;
    const char* medico_cognome = nullptr;
    const char* medico_indirizzo = nullptr;
    const char* medico_citta = nullptr;
    const char* medico_prov = nullptr;
    const char* medico_cap = nullptr;
    const char* medico_tel = nullptr;
    const char* medico_enpam = nullptr;

    const char* scadenza_mesi = nullptr;      // entry scadenza_pt
    const char* data_prescrizione = nullptr;  // entry entry_data_sys2
    const char* data_scadenza = nullptr;      // entry entry_scadenza

    float mg_giorno = 0.0f;  // calcola_mg_goccia()

    // The chosen patient's code (Codice_paziente): the prescription refers to
    // the patient by it, never by name. Nothing is printed without one.
    const char* codice_paziente = nullptr;
};

// The single-substance text "%s g %s" (name, grams) used when no substance
// is recorded yet, at most 359 bytes.
std::string sostanza_singola_prescrizione(const DatiPaginaPrescrizione& dati);
// The preparation text of the form (at most 899 bytes, cut between characters).
std::string testo_preparazione_prescrizione(const DatiPaginaPrescrizione& dati);
// The quantity box: the oil's grams in its millilitres, a unit form's grams in
// all with the units and the grams in each; empty without grams.
std::string quantita_prescrizione(const DatiPaginaPrescrizione& dati);
// The dose line and where it goes; empty text when there is none: a unit
// form's grams per administration and per day, the oil's milligrams per
// administration with its drops. Numbers with the decimal comma.
struct RigaDose {
    double x;
    std::string testo;
};
RigaDose riga_dose_prescrizione(const DatiPaginaPrescrizione& dati);

// Where the patient's code is written: in its box under the heading.
inline constexpr double X_CODICE_PAZIENTE = 308;
inline constexpr double Y_CODICE_PAZIENTE = 119;

// Draws every text and mark of the page (not the template) on `cr`, in points
// from the top-left corner.
// Every text stays inside its box; the texts cut to fit are noted in `avvisi`
// (may be null).
void disegna_prescrizione(cairo_t* cr, const DatiPaginaPrescrizione& dati, AvvisiDocumento* avvisi = nullptr);

// The whole document: a temporary PDF with the template `modello_png` under
// the page; its path, or the reason with no file left.
EsitoDocumento crea_pdf_prescrizione(const DatiPaginaPrescrizione& dati, const char* modello_png);
