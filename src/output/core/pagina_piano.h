// The therapeutic plan page: what it needs, and its drawing onto any Cairo
// context (the PDF and the tests share it).
#pragma once

#include <cairo.h>

#include <string>

#include "output/core/esito_documento.h"
#include "plan/core/stato_piano.h"

// What the page reads, taken from the composer and the default doctor when
// the button is pressed.
struct DatiPianoTerapeutico {
    std::string regione;
    std::string centro, azienda;  // Centro_start, Azienda_start
    std::string medico;           // riga_medico_piano
    std::string telefono, email;  // Tel_start, Email_start
    std::string codice, eta, sesso, asp;  // the composer's patient
    FlagPiano flag;
    double y_regione = 128;       // the model's region line
};

// "Dott. nome cognome" as the form has always held it: at most 39 bytes, cut
// between characters.
std::string riga_medico_piano(const char* nome, const char* cognome);

// Draws every text and "x" of the page (not the template) on `cr`, in points
// from the top-left corner.
void disegna_piano_terapeutico(cairo_t* cr, const DatiPianoTerapeutico& dati);

// The whole document over the template `modello_png`: its path, or the reason
// with no file left.
EsitoDocumento crea_pdf_piano_terapeutico(const DatiPianoTerapeutico& dati, const char* modello_png);
