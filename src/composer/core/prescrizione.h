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

// The text of a field, or "" when it is absent (for texts that print absent as empty).
inline const char* testo_o_vuoto(const testo_opzionale& campo) { return campo ? campo->c_str() : ""; }

// The routes as the record and the documents write them (the forms: forma_farmaceutica.h).
inline constexpr const char* VIA_ORALE = "orale";
inline constexpr const char* VIA_INALATORIA = "Inalatoria tramite specifico inalatore";

// ---- the session -----------------------------------------------------------------------

inline constexpr int LIMIT_SOSTANZE = 2;           // at most two substances per prescription
inline constexpr std::size_t LARGHEZZA_NOME = 60;  // a substance name, as in the archive record

struct piano_t {
    char codice_paziente[61];  // left alone while a reopened prescription is shown
    char eta_paziente[61];
    char sesso_paziente[61];
    char asp_paziente[200];
};

// Everything the composer keeps for one prescription, in one place. The
// composer and the reopening write it through sessione_prescrizione_scrivibile();
// the documents and the register read it through sessione_prescrizione().
struct SessionePrescrizione {
    // The one prescription of the process.
    prescrizione ricetta{};

    // ---- the substances of the prescription -----------------------------------------------
    // Only the non-excipient substances of the oil and decarboxylated-capsule forms
    // are recorded here; sachets and opening capsules carry their one substance in
    // ricetta.nome_can and Global_tipo.

    char Ricetta_sostanze_nome[LIMIT_SOSTANZE][LARGHEZZA_NOME] = {};      // names, in the order recorded
    char Ricetta_sostanze_quantita[LIMIT_SOSTANZE][LARGHEZZA_NOME] = {};  // their grams, as typed
    int Ricetta_sostanze_count = 0;                                     // how many are recorded, 0 to 2
    char Ricetta_sostanze_descrizione[300] = {};    // "%s g %s" (name, grams) per substance, joined by " + "
    char Ricetta_sostanze_nomi[300] = {};           // names joined by " + "
    char Ricetta_sostanze_quantita_txt[120] = {};   // grams joined by " + "
    char Ricetta_sostanze_stampa[360] = {};         // "%s g %s" of the picked substance when none is recorded
    char Ricetta_sostanze_stampa_ssn[360] = {};     // substance lines of the SSN form and the non-SSN document
    char Sostanza_selezionata_ricetta[LARGHEZZA_NOME] = {};    // substance picked in the list
    char Eccipiente_selezionato_ricetta[LARGHEZZA_NOME] = {};  // excipient picked in the list

    // ---- copies kept for the register and the documents ----------------------------------
    // They survive the closing of the composer; the next composer overwrites what it sets.

    char Global_tipo[300] = {};         // substance names (joined) or the one sachet / capsule substance
    // The pharmaceutical form as the composer last set it. Not derived from
    // ricetta.forma_farmaceutica: picking a row of the register browser
    // changes that text alone, and what the composer shows stays.
    char Global_ff[200] = {};
    char Global_ecp[300] = {};          // excipient name ("Nessuno" for forms without one, set on save)
    char Global_qt_ecp[10] = {};        // quantity entry text at the last key press in it
    char Global_qt_crt[10] = {};        // number of sachets or opening capsules, as typed
    char Global_qt_apribili[10] = {};   // number of opening capsules, as typed
    int Global_qt_cps = 1;             // number of decarboxylated capsules (integer of capsule_qt), initially 1
    char Motivo[120] = {};              // indication line appended to every preview, composed by the plan page
    // The excipient name the posology, frequency and method handlers put back
    // while a reopened prescription is shown (ARCHIVIO_IS_OPEN); the reopening
    // fills it with the reopened excipient name.
    char BUFFER_ECCIPIENTE[LARGHEZZA_NOME] = {};

    // ---- flags and counters ---------------------------------------------------------------

    int PRESCRIZIONE_OPEN = 0;    // the composer window exists (the main window's launcher reads it too)
    int Salva_prescrizione = 0;   // the composer holds a prescription that may be saved or printed
    int ARCHIVIO_IS_OPEN = 0;     // the composer holds a prescription reopened from the register
    // The reopened record had no composition beside it: its quantities were
    // rebuilt from the record's texts and wait for the doctor's confirmation;
    // until then no document prints and nothing is saved.
    bool quantita_ricostruite = false;
    // The composition shown was saved and has not changed since: it stays for
    // its documents; the next change, "Cancella" or another patient starts a
    // new prescription, and a second "Salva" asks first.
    int Prescrizione_salvata = 0;
    // The form whose flag is on: the form button on, or, when the user has
    // switched the last one off, the form that button leaves in its place
    // (pulsanti_forma.h). Exactly one flag is ever on, so one value holds
    // them; it is not the form's text, which the register browser may change
    // while the buttons stay.
    Forma forma_selezionata = Forma::olio;
    int Via_Orale = 1, Via_Inalatoria = 0;                         // which route button is on (1, 0)
    int Cerca_in_ricetta = 0;     // the composer's substance list shows search results
    int N_CARTINE = 0, N_APRIBILI = 0;  // two-step sachet / opening-capsule entry: 0 grams expected, 1 number expected
    int NUM_SOSTANZE = 0;         // substance counter of that entry, compared with LIMIT_SOSTANZE
    int Indice_elemento = 0;      // reset when the composer opens and when its patient list is reloaded
    int Durata_Piano_T = 1;       // duration of the therapeutic plan in months, initially 1

    // Which form button's flag is on.
    bool Sel_Cartine() const { return forma_selezionata == Forma::cartine; }
    bool Sel_Olio() const { return forma_selezionata == Forma::olio; }
    bool Sel_Capsule() const { return forma_selezionata == Forma::capsule; }
    bool Sel_Apribili() const { return forma_selezionata == Forma::apribili; }

    // ---- the selected patient (copies made at each patient selection) ----------------------

    std::string Nome_paziente;        // nome
    std::string Indirizzo_paziente;   // indirizzo
    std::string Citta_paziente;       // citta
    std::string Telefono_paziente;    // tel
    std::string Codice_paziente;      // codice
    std::string Eta_paziente;         // eta
    std::string Sesso_paziente;       // sesso
    std::string Residenza_asp;        // asp_res
    char Asp_Residenza[200] = {};          // asp_res

    piano_t piano{};

    // ---- dates ------------------------------------------------------------------------------

    // Today as "dd/mm/yy" when the composer opens; the plan page, the save and the
    // reopening change it.
    char DATA_PRIMA_PRESCRIZIONE[60] = {};
};

// The one session of the process, for the composer and the reopening that write it.
SessionePrescrizione& sessione_prescrizione_scrivibile();
// The same, for the documents, the register and every other reader.
inline const SessionePrescrizione& sessione_prescrizione() { return sessione_prescrizione_scrivibile(); }

// A fresh session, as at the start of the process: no prescription, no
// patient, the oil form and the oral route, every copy and counter at its
// starting value. The composer must not be open.
void azzera_sessione_prescrizione();


// Which of the four forms the prescription is, if any.
inline std::optional<Forma> forma_ricetta()
{
    const testo_opzionale& forma = sessione_prescrizione().ricetta.forma_farmaceutica;
    return forma ? forma_da_testo(*forma) : std::nullopt;
}

// What the composer says, and the documents' gate answers, while the
// quantities of a reopened record wait for the doctor's confirmation.
inline constexpr const char* TESTO_QUANTITA_RICOSTRUITE =
    "Quantità ricostruite dal registro: controllarle prima di stampare";

// ---- lifecycle -------------------------------------------------------------------------

// The state part of closing the composer (every exit calls it before the
// window is destroyed):
// - Cerca_in_ricetta, PRESCRIZIONE_OPEN, ARCHIVIO_IS_OPEN,
//   Prescrizione_salvata and the two-step entry's counters (NUM_SOSTANZE,
//   N_CARTINE, N_APRIBILI) become 0;
// - in `ricetta` every field becomes absent except forma_farmaceutica and
//   via_somministrazione, which keep their values;
// - nothing of the composition is left: the substances, the excipient and
//   their copies for the register and the documents (nuova_composizione_stato).
// The patient copies, `piano`, the form and route flags survive into the next
// composer, which sets them again as it opens.
void chiudi_prescrizione_stato();

// The substance part of "Cancella": the joined texts, the picked names and the
// arrays emptied; Cerca_in_ricetta, NUM_SOSTANZE, N_CARTINE, N_APRIBILI,
// Ricetta_sostanze_count and Salva_prescrizione 0, no quantities waiting for
// confirmation; quantita_cn a new empty text, and nome_can empty too, since
// the names it showed are gone.
void pulisci_sostanze_stato();

// The composer holds a composition that was never saved: what closing the
// program would lose. A reopened record is in the register already.
bool composizione_non_salvata();

// No patient chosen: the patient copies empty, `piano` and Asp_Residenza
// too. A new composer starts so, so that neither the register nor a document
// takes the patient of an earlier prescription for this one.
void nessun_paziente_scelto();

// Every new prescription ("Cancella", the first change after a save, a new
// composer) starts from nothing: the substance part, and also the quantities
// and the excipient (quantita_crt, quantita_eccipiente and eccipiente absent;
// Global_tipo, Global_qt_crt, Global_qt_apribili, Global_qt_ecp, Global_ecp
// and the reopened excipient name empty; Prescrizione_salvata 0), so no
// substance, excipient or number of an earlier prescription reaches this
// one's texts or total. The form, the route and the patient stay.
void nuova_composizione_stato();

// Puts the state of the oil form and the oral route in place, as the composer
// opens with those two buttons on.
void imposta_forma_iniziale();
