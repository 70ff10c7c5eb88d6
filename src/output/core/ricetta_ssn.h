// The SSN prescription printed onto the pre-printed red form: its texts, and
// their drawing onto any Cairo context whose unit is the millimetre with the
// origin at the top-left corner of the printable area. The print operation
// and the tests share the drawing; the calibration test page is drawn here
// too, from the same positions.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "output/core/coordinate_ssn.h"

// What the form prints, copied from the composer's state when the button is
// pressed. Absent texts are empty.
struct DatiRicettaSsn {
    std::string forma;                 // ricetta.forma_farmaceutica
    std::string posologia_quantita;    // ricetta.posologia_quantita
    std::string posologia_frequenza;   // ricetta.posologia_frequenza
    std::string via;                   // ricetta.via_somministrazione
    std::string metodo;                // ricetta.metodo
    std::string eccipiente;            // ricetta.eccipiente
    std::string quantita_eccipiente;   // ricetta.quantita_eccipiente
    std::string qt_crt;                // Global_qt_crt
    int qt_cps = 1;                    // Global_qt_cps
    std::string qt_apribili;           // Global_qt_apribili
    std::string ecp;                   // Global_ecp
    std::string qt_ecp;                // Global_qt_ecp
    std::string sostanze;              // sostanze_con_quantita_ricetta_ssn()
    double grammi_unita = 0;           // totale_quantita_sostanze_ricetta(): grams in one unit of a unit form
    std::string motivo;                // Motivo
    std::string codice_paziente;       // Codice_paziente
    std::string asp;                   // Residenza_asp
    // The default doctor (Nome_start ...).
    std::string medico_nome, medico_cognome, medico_indirizzo, medico_cap, medico_citta, medico_prov,
        medico_enpam, medico_tel;
    std::string data;                  // text of entry_data_sys2
};

// The date as the form's boxes take it: day, month and the last two digits of
// the year, each as its two digits with three spaces between ("0   5"), the
// three groups joined by five spaces. The date is read from its text: one or
// two digits for the day and the month, two or four for the year, separated
// by '/', '-' or '.', blanks around it ignored. Empty when the text is not
// such a date.
std::string testo_data_ssn(const std::string& data);

// The prescription text of the form (at most 1399 bytes, cut between
// characters); empty for a form other than the four known ones.
std::string testo_ricetta_ssn(const DatiRicettaSsn& dati);

// The doctor's stamp (at most 499 bytes).
std::string testo_timbro_ssn(const DatiRicettaSsn& dati);

// Draws the five blocks: the patient code at its fixed place, the health
// authority, the prescription text, the stamp and the date at `posizioni`.
// `cr` is in millimetres from the top-left corner of the printable area,
// `larghezza` x `altezza` millimetres (A4 with the default margins unless
// said): no block runs past it; a block too long for the room between its
// position and the area's edge is written smaller, then wrapped, then cut.
inline constexpr double LARGHEZZA_AREA_SSN = 210 - 2 * 6.35;
inline constexpr double ALTEZZA_AREA_SSN = 297 - 2 * 6.35;
void disegna_ricetta_ssn(cairo_t* cr, const DatiRicettaSsn& dati, const PosizioniSsn& posizioni,
                         double larghezza = LARGHEZZA_AREA_SSN, double altezza = ALTEZZA_AREA_SSN);

// The calibration test page on plain paper: a millimetre grid over
// `larghezza` x `altezza` millimetres from the origin, and at each of the
// blocks' positions (and the patient code's fixed one) a small red cross
// centred exactly there, with the block's name and its millimetres beside it.
// A position off the sheet is drawn at the nearest point of its edge, named
// "FUORI DAL FOGLIO"; the names of those blocks are returned, for a warning.
std::vector<std::string> disegna_pagina_prova_ssn(cairo_t* cr, const PosizioniSsn& posizioni, double larghezza,
                                                  double altezza);

// Half the length of a cross's arm on the test page, in millimetres.
inline constexpr double BRACCIO_CROCE_PROVA = 2.0;
