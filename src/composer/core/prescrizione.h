// The prescription being composed: the process-wide state that the composer
// writes and the register and the documents read. It lives for the whole
// process and outlives the composer window; closing the window resets only
// part of it (chiudi_prescrizione_stato).
//
// Every handler runs on the user-interface thread, so nothing here is locked.
//
// Kinds of storage, chosen so that readers stay simple:
// - the twelve fields of `ricetta` are std::optional<std::string>: several
//   handlers ask whether a field is there at all, so an absent field
//   (std::nullopt) and an empty text ("") are different things. Read them with
//   `testo_o_vuoto(ricetta.nome_can)` when absent should print as empty.
// - the fixed-width texts are zero-terminated char arrays of the width the
//   record and the documents expect (the width counts the zero byte); write
//   them with copia_campo (platform/core/testo.h) so they are cut on a character
//   boundary and always terminated.
// - the patient copies are std::string, empty until a patient is selected.
//
// Kept elsewhere and only referred to here: `Eccipiente` (shared with the substance archive
// window, registry/MateriePrime.h), `Ricerca_Paziente` (shared with the patient
// registry, registry/pazienti.h), `Item_lista` (app/liste.h) and the
// default-doctor texts Nome_start, Cognome_start, Tel_start, Email_start,
// Special_start (archive/core/archivi.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "composer/core/forma_farmaceutica.h"

// ---- the prescription record --------------------------------------------------------

using testo_opzionale = std::optional<std::string>;

struct prescrizione {
    testo_opzionale nome_can;              // substance name(s)
    testo_opzionale quantita_cn;           // grams
    testo_opzionale quantita_crt;          // number of sachets / opening capsules
    testo_opzionale eccipiente;            // excipient name
    testo_opzionale quantita_eccipiente;   // quantity entry text / excipient millilitres
    testo_opzionale forma_farmaceutica;    // "Cartine", "Estratto oleoso", "Capsule decarbossilate", "Capsule apribili"
    testo_opzionale via_somministrazione;  // "orale" or "Inalatoria tramite specifico inalatore"
    testo_opzionale posologia_quantita;    // text of combo_posologia
    testo_opzionale posologia_frequenza;   // text of combo_freq
    testo_opzionale metodo;                // text of combo_metodi
    testo_opzionale scadenza_mesi;         // text of scadenza_pt
    testo_opzionale data_prescrizione;     // text of entry_data_sys2
};

// The one prescription of the process.
extern prescrizione ricetta;

// The text of a field, or "" when it is absent (for texts that print absent as empty).
inline const char* testo_o_vuoto(const testo_opzionale& campo) { return campo ? campo->c_str() : ""; }

// Which of the four forms the prescription is, if any.
inline std::optional<Forma> forma_ricetta()
{
    return ricetta.forma_farmaceutica ? forma_da_testo(*ricetta.forma_farmaceutica) : std::nullopt;
}

// The routes as the record and the documents write them (the forms: forma_farmaceutica.h).
inline constexpr const char* VIA_ORALE = "orale";
inline constexpr const char* VIA_INALATORIA = "Inalatoria tramite specifico inalatore";

// ---- the substances of the prescription -----------------------------------------------
// Only the non-excipient substances of the oil and decarboxylated-capsule forms
// are recorded here; sachets and opening capsules carry their one substance in
// ricetta.nome_can and Global_tipo.

inline constexpr int LIMIT_SOSTANZE = 2;           // at most two substances per prescription
inline constexpr std::size_t LARGHEZZA_NOME = 60;  // a substance name, as in the archive record

extern char Ricetta_sostanze_nome[LIMIT_SOSTANZE][LARGHEZZA_NOME];      // names, in the order recorded
extern char Ricetta_sostanze_quantita[LIMIT_SOSTANZE][LARGHEZZA_NOME];  // their grams, as typed
extern int Ricetta_sostanze_count;                                     // how many are recorded, 0 to 2
extern char Ricetta_sostanze_descrizione[300];    // "%s g %s" (name, grams) per substance, joined by " + "
extern char Ricetta_sostanze_nomi[300];           // names joined by " + "
extern char Ricetta_sostanze_quantita_txt[120];   // grams joined by " + "
extern char Ricetta_sostanze_stampa[360];         // "%s g %s" of the picked substance when none is recorded
extern char Ricetta_sostanze_stampa_ssn[360];     // substance lines of the SSN form and the non-SSN document
extern char Sostanza_selezionata_ricetta[LARGHEZZA_NOME];    // substance picked in the list
extern char Eccipiente_selezionato_ricetta[LARGHEZZA_NOME];  // excipient picked in the list

// ---- copies kept for the register and the documents ----------------------------------
// They survive the closing of the composer; the next composer overwrites what it sets.

extern char Global_tipo[300];         // substance names (joined) or the one sachet / capsule substance
extern char Global_ff[200];           // pharmaceutical form
extern char Global_ecp[300];          // excipient name ("Nessuno" for forms without one, set on save)
extern char Global_qt_ecp[10];        // quantity entry text at the last key press in it
extern char Global_qt_crt[10];        // number of sachets or opening capsules, as typed
extern char Global_qt_apribili[10];   // number of opening capsules, as typed
extern int Global_qt_cps;             // number of decarboxylated capsules (integer of capsule_qt), initially 1
extern char Motivo[120];              // indication line appended to every preview, composed by the plan page
// The excipient name the posology, frequency and method handlers put back
// while a reopened prescription is shown (ARCHIVIO_IS_OPEN); the reopening
// fills it with the reopened excipient name.
extern char BUFFER_ECCIPIENTE[LARGHEZZA_NOME];

// ---- flags and counters ---------------------------------------------------------------

extern int PRESCRIZIONE_OPEN;    // the composer window exists (the main window's launcher reads it too)
extern int Salva_prescrizione;   // the composer holds a prescription that may be saved or printed
extern int ARCHIVIO_IS_OPEN;     // the composer holds a prescription reopened from the register
extern int Sel_Cartine, Sel_Olio, Sel_Capsule, Sel_Apribili;  // which form button is on (0, 1, 0, 0)
extern int Via_Orale, Via_Inalatoria;                         // which route button is on (1, 0)
extern int Cerca_in_ricetta;     // the composer's substance list shows search results
extern int N_CARTINE, N_APRIBILI;  // two-step sachet / opening-capsule entry: 0 grams expected, 1 number expected
extern int NUM_SOSTANZE;         // substance counter of that entry, compared with LIMIT_SOSTANZE
extern int Indice_elemento;      // reset when the composer opens and when its patient list is reloaded
extern int Durata_Piano_T;       // duration of the therapeutic plan in months, initially 1

// ---- the selected patient (copies made at each patient selection) ----------------------

extern std::string Nome_paziente;        // nome
extern std::string Indirizzo_paziente;   // indirizzo
extern std::string Citta_paziente;       // citta
extern std::string Telefono_paziente;    // tel
extern std::string Codice_paziente;      // codice
extern std::string Eta_paziente;         // eta
extern std::string Sesso_paziente;       // sesso
extern std::string Residenza_asp;        // asp_res
extern char Asp_Residenza[200];          // asp_res

struct piano_t {
    char codice_paziente[61];  // left alone while a reopened prescription is shown
    char eta_paziente[61];
    char sesso_paziente[61];
    char asp_paziente[200];
};
extern piano_t piano;

// ---- dates ------------------------------------------------------------------------------

// Today as "dd/mm/yy" when the composer opens; the plan page, the save and the
// reopening change it.
extern char DATA_PRIMA_PRESCRIZIONE[60];

// ---- lifecycle -------------------------------------------------------------------------

// The state part of closing the composer (every exit calls it before the
// window is destroyed):
// - Cerca_in_ricetta, PRESCRIZIONE_OPEN, ARCHIVIO_IS_OPEN and the two-step
//   entry's counters (NUM_SOSTANZE, N_CARTINE, N_APRIBILI) become 0;
// - in `ricetta` every field becomes absent except eccipiente,
//   forma_farmaceutica and via_somministrazione, which keep their values;
// - Ricetta_sostanze_count becomes 0 and the joined texts, the picked names and
//   both entries of the name and quantity arrays become empty.
// The copies for the register and the documents, the patient copies, `piano`,
// the form and route flags survive into the next composer.
void chiudi_prescrizione_stato();

// The substance part of "Cancella": the joined texts, the picked names and the
// arrays emptied; Cerca_in_ricetta, NUM_SOSTANZE, N_CARTINE, N_APRIBILI,
// Ricetta_sostanze_count and Salva_prescrizione 0; quantita_cn a new empty
// text, and nome_can empty too, since the names it showed are gone. The form,
// the route, the excipient name and the copies for the documents stay.
void pulisci_sostanze_stato();

// No patient chosen: the patient copies empty, `piano` and Asp_Residenza
// too. A new composer starts so, so that neither the register nor a document
// takes the patient of an earlier prescription for this one.
void nessun_paziente_scelto();

// After a confirmed save the next prescription starts from nothing: the
// substance part of "Cancella", and also the quantities and the excipient
// that "Cancella" keeps (quantita_crt, quantita_eccipiente and eccipiente
// absent; Global_qt_crt, Global_qt_apribili, Global_qt_ecp and Global_ecp
// empty), so no number of the saved prescription reaches the next total.
// The form, the route and the patient stay.
void nuova_composizione_stato();

// Puts the state of the oil form and the oral route in place, as the composer
// opens with those two buttons on.
void imposta_forma_iniziale();
