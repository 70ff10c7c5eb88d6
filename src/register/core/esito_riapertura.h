// Reopening a registered prescription in the composer, without the windows:
// what the browser showed of the record goes in, and out comes everything the
// handler puts in place (the session's values, the texts of the composer's
// entries and combos, the form button, the patient, the message), in the
// order the handler must apply it.
#pragma once

#include <optional>
#include <string>

#include "composer/core/prescrizione.h"
#include "protect/core/tracciati.h"  // archivia
#include "register/core/riapertura.h"

// The record as the browser's detail entries show it (two of them may have
// been edited), and what the process knew before the composer opened.
struct RegistrazioneRiaperta {
    std::string tipo;          // entry_tipo: the substances
    std::string eccipiente;    // entry_eccipiente: "<name> ml <ml>" or "<name> - Unita posologiche <n>"
    std::string somministra;   // entry_somministra: the posology
    std::string forma;         // entry_forma_farm
    std::string quantita;      // entry_quantita: the total
    std::string via;           // entry_via
    std::string metodo;        // entry_method
    // The first prescription's date of the selected record: opening the
    // composer puts today's in its place, which must not win.
    std::string data_prima;
    int pazienti = 0;               // records of the patient archive
    bool composer_aperto = false;   // the composer is already open (iconified)
    int posizione_paziente = -1;    // the record's patient in the archive, -1 when no longer there
    std::string codice_paziente;    // that patient's code
};

// What the handler applies.
struct EsitoRiapertura {
    // False when nothing happens: no patient archive (or a damaged count),
    // or the browser is closed.
    bool riapri = false;
    // Said before the composer is used, when it was already open (the
    // untranslated text).
    const char* messaggio = nullptr;

    // The record's texts, split as the save joined them.
    std::string sostanze;          // Global_tipo and nome_can
    std::string cifre_eccipiente;  // units or millilitres: quantita_eccipiente, quantita_crt, Global_qt_ecp, Global_qt_crt
    std::string nome_eccipiente;   // Global_ecp, BUFFER_ECCIPIENTE, eccipiente
    std::string dose, frequenza;   // combo_posologia and combo_freq, and the session's posology
    std::string forma;             // Global_ff and forma_farmaceutica, as written in the record
    std::string totale;            // quantita_cn until the amount per unit replaces it; totale_cannabis
    std::string via;
    std::string metodo;
    std::string data_prima;        // DATA_PRIMA_PRESCRIZIONE and pp_data_init

    // The four forms' own part.
    std::optional<Forma> forma_nota;           // none for a form text the program does not know
    std::optional<std::string> quantita_unita; // the unit forms: grams per unit, the new quantita_cn
    bool metodo_in_combo = false;              // oil extracts: the method goes into combo_metodi
    const char* bottone_forma = nullptr;       // the form button switched on last, null for an unknown form

    // The patient: selected in the composer's list when found, else none.
    int posizione_paziente = -1;
    std::string codice_paziente;               // empty when not found
    std::string etichetta_codice;              // label_codice_paziente, empty when not found
};

// Whether a patient archive of `pazienti` records lets a reopening go on:
// none means nothing to choose from, too many a damaged count.
bool pazienti_per_riapertura(int pazienti);

// A record selected in the browser: what a double click would reopen goes
// ahead into the session (the first prescription's date, the posology's dose
// and frequency when the record has them, the form and the route).
void selezione_nella_sessione(const archivia& r, SessionePrescrizione& s);

// The outcome for the record; nothing is read or written here.
EsitoRiapertura esito_riapertura(const RegistrazioneRiaperta& r);

// What goes into the session once the composer is open and the record's
// patient is selected in its list (ARCHIVIO_IS_OPEN already set, so the
// list's handler leaves the plan's patient code alone), before the
// composer's own handlers see the combos change.
void riapri_nella_sessione(const EsitoRiapertura& e, SessionePrescrizione& s);
// The method of an oil extract, after the posology and frequency combos were
// written and before the method combo is.
void metodo_nella_sessione(const EsitoRiapertura& e, SessionePrescrizione& s);
// The form's part, after every combo was written and before the form button
// is switched on: the amount per unit, the form flags, the oral route, the
// capsules' "qb".
void forma_nella_sessione(const EsitoRiapertura& e, SessionePrescrizione& s);

// The preview's values; `motivo` and `capsule` are the session's as they stand
// after the combos were written (the combos' handlers count the capsules again).
DatiRiapertura dati_anteprima_riapertura(const EsitoRiapertura& e, const std::string& motivo, int capsule);
