// The therapeutic plan page: what it needs, and its drawing onto any Cairo
// context (the PDF and the tests share it).
#pragma once

#include <cairo.h>

#include <string>

#include "output/core/esito_documento.h"
#include "output/core/testo_adattato.h"
#include "plan/core/stato_piano.h"

// What the page reads, taken from the composer and the default doctor when
// the button is pressed.
struct DatiPianoTerapeutico {
    std::string regione;
    std::string centro, azienda;  // Centro_start, Azienda_start
    std::string medico;           // riga_medico_piano
    std::string telefono, email;  // Tel_start, Email_start
    std::string codice, eta, sesso, asp;  // the composer's patient
    // The therapy the plan covers: the preparation (substances and form),
    // the posology, the validity, and the plan's date under the statements.
    std::string preparazione, posologia, validita, data;
    FlagPiano flag;
    double y_regione = 128;       // the model's region line
};

// "Dott. nome cognome" as the form has always held it: at most 39 bytes, cut
// between characters.
std::string riga_medico_piano(const char* nome, const char* cognome);

// "Tre mesi, dal 14/12/26 al 14/03/27" from the validity word of the
// composer ("Uno" ... "Sei"), the plan's date and its expiry; the parts that
// are empty are left out.
std::string validita_piano(const char* mesi, const char* dal, const char* al);

// Draws every text and "x" of the page (not the template) on `cr`, in points
// from the top-left corner, each inside its field; the texts cut to fit are
// noted in `avvisi` (may be null).
void disegna_piano_terapeutico(cairo_t* cr, const DatiPianoTerapeutico& dati, AvvisiDocumento* avvisi = nullptr);

// The whole document over the template `modello_png`: its path, or the reason
// with no file left.
EsitoDocumento crea_pdf_piano_terapeutico(const DatiPianoTerapeutico& dati, const char* modello_png);
