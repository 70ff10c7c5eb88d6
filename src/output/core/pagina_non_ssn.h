// The prescription for preparations the patient pays privately: a page of its
// own with no template (letterhead with the caduceus, patient box, sections,
// stamp, footer), drawn with Cairo and Pango.
#pragma once

#include <cairo.h>

#include <string>

#include "output/core/esito_documento.h"
#include "output/core/testo_adattato.h"

// What the page reads, taken from the composer's state when the button is
// pressed. A null text is used as the empty text.
struct DatiNonSsn {
    // The default doctor.
    const char* medico_nome = nullptr;
    const char* medico_cognome = nullptr;
    const char* medico_indirizzo = nullptr;
    const char* medico_cap = nullptr;
    const char* medico_citta = nullptr;
    const char* medico_prov = nullptr;
    const char* medico_enpam = nullptr;
    const char* medico_tel = nullptr;
    const char* medico_specialita = nullptr;

    // The chosen patient's code; empty or null when no patient is chosen, and
    // then the patient box names nobody.
    const char* codice_paziente = nullptr;
    const char* data = nullptr;  // entry entry_data_sys2

    const char* forma = nullptr;                // ricetta.forma_farmaceutica
    const char* posologia_quantita = nullptr;   // ricetta.*
    const char* posologia_frequenza = nullptr;
    const char* via = nullptr;
    const char* metodo = nullptr;
    const char* qt_crt = nullptr;       // Global_qt_crt
    const char* qt_apribili = nullptr;  // Global_qt_apribili
    int qt_cps = 1;                     // Global_qt_cps
    const char* eccipiente = nullptr;   // Global_ecp
    const char* qt_eccipiente = nullptr;  // Global_qt_ecp
    const char* sostanze = nullptr;     // the substance lines of the SSN form
    double grammi_unita = 0;            // grams in one unit of a unit form (totale_quantita_sostanze_ricetta)
};

// The texts of the page, each cut between characters to the size the page
// has always given it.
struct TestiNonSsn {
    std::string medico;         // "Dott. %s %s"
    std::string indirizzo;      // "%s - %s %s (%s)"
    std::string registrazione;  // "Cod. ENPAM %s  |  Tel. %s"
    std::string data;           // "Data: %s"
    std::string corpo;          // the prescription, by form
    std::string posologia;      // "%s %s %s %s al giorno per via %s"
};
TestiNonSsn testi_non_ssn(const DatiNonSsn& dati);

// The caduceus of the letterhead, relative to the program's folder.
inline constexpr const char* CADUCEO_NON_SSN = "../img/mt_caduceo.png";

// Draws the whole page on `cr` (points from the top-left corner). `caduceo`
// may be null: the letterhead is then drawn without it.
// Every text keeps to its box (smaller, wrapped, else cut and noted in
// `avvisi`, which may be null).
void disegna_non_ssn(cairo_t* cr, const DatiNonSsn& dati, cairo_surface_t* caduceo, AvvisiDocumento* avvisi = nullptr);

// The document as a temporary PDF; the caduceus is read from `caduceo_png`
// and left out when it does not load. Its path, or the reason with no file
// left.
EsitoDocumento crea_pdf_non_ssn(const DatiNonSsn& dati, const char* caduceo_png);
