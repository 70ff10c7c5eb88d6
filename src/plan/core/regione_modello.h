// The two settings of the plan that live in files of the program folder:
// the region ("regione.bin") and the plan model ("mod_pt.bin"). Each file is
// one 60-byte record of text, zero-padded, read through the archive layer and
// rewritten whole through the safe rewrite (scrambled like the archives when
// protection is on).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "protect/core/tracciati.h"  // FILE_REGIONE, FILE_MODELLO_PT

inline constexpr std::size_t LUNGHEZZA_IMPOSTAZIONE = 60;

// The twenty regions in the order of combo_regione, ended by a null.
extern const char* const Regioni_italia[21];
// The plan models: labels and template file names, in the order of the
// model window's combo, each ended by a null.
extern const char* const Etichette_modelli_pt[3];
extern const char* const Modelli_pt[3];

// The stored region: the item of Regioni_italia it names (ignoring ASCII
// case), or -1 with the text as stored (trimmed) for a name outside the
// table. A missing, empty or blank file gives item 0.
struct RegioneSalvata {
    int indice = 0;
    std::string testo;
};
RegioneSalvata leggi_regione(const char* file);
// The text to store for an entry text: at most 59 bytes (cut between
// characters), blanks trimmed at both ends; "" means nothing is stored.
std::string regione_da_salvare(const char* testo);
// Writes `testo` as the 60-byte record. False when the file could not be
// written (the old file then stays whole).
bool salva_impostazione(const char* file, const std::string& testo);

// The template file of a model text: "" or a missing text gives the standard
// model; a label or a file name of the table, ignoring ASCII case, gives that
// model's file; anything else the standard model.
std::string modello_pt_da_testo(const char* testo);
// The model stored in `file`, through modello_pt_da_testo; the standard model
// when the file is missing, empty or blank.
std::string leggi_modello_pt(const char* file);
// The model chosen in the model window's combo: item 0 or 1, or (for -1) the
// text typed into its entry.
std::string modello_pt_scelto(int indice, const char* testo);

// Where the plan document takes its template and writes its region line.
struct ModelloPiano {
    const char* png;    // relative to the program folder
    double y_regione;
    // The region a regional model is made for (its letterhead names it);
    // null for the standard model, which serves every region.
    const char* regione;
};
ModelloPiano modello_piano(const char* modello);

// A regional model printed with another region's name would be a form of one
// region filled in for another: the reason, naming both and the way out, when
// `regione` (the combo's text) is not the model's region (ignoring case and
// blanks at both ends); nothing when they agree or the model is standard.
std::optional<std::string> errore_regione_modello(const char* modello, const std::string& regione);
