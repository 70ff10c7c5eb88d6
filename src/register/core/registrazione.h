// Saving a prescription into the register and changing the register as a
// whole: the posology text confirmed at save time, the record built field by
// field from the composer's texts, the append, deleting one record, emptying
// the register and upgrading a legacy register to 1020-byte records.
//
// Every change other than the append rewrites the file safely (riscrivi_file)
// and only from a complete reading, so a record that cannot be read never
// costs the records after it.
#pragma once

#include <string>

#include "register/core/registro.h"

// ---- save, first step: the posology text -------------------------------------------
struct PosologiaConferma {
    std::string unita;         // unit word, empty for a form the program does not know
    std::string testo;         // "%s %s %s %s al giorno", at most 599 bytes
    bool eccipiente_nessuno;   // Global_ecp becomes "Nessuno"
    bool metodo_nessuno;       // metodo of the prescription becomes "Nessuno"
};
// `quantita` and `frequenza` are the composer's dose and frequency texts (null
// counts as empty); `forma` the pharmaceutical form.
PosologiaConferma componi_posologia(const char* forma, const char* quantita, const char* frequenza);

// ---- save, second step: the record ---------------------------------------------------
// The texts a record is made of; a null text counts as empty.
struct DatiRegistrazione {
    const char* nome_paziente;
    const char* codice_paziente;
    const char* residenza_asp;
    const char* indirizzo_paziente;
    const char* sostanze;              // Global_tipo
    const char* totale;                // entry totale_cannabis
    const char* forma;                 // the form that chooses the excipient text
    const char* eccipiente;            // Global_ecp
    const char* quantita_eccipiente;   // ml of excipient (oil extracts)
    const char* unita;                 // entry capsule_qt (unit forms)
    const char* forma_farmaceutica;    // Global_ff
    const char* metodo;
    const char* posologia;             // Posologia_conferma
    const char* via;
    const char* data_prescrizione;     // Inizio_conferma
    const char* durata;                // Durata_conferma
    const char* data_prima_prescrizione;
};
// The register's patient text "<name> Cod. <code>" within its field (59
// bytes): when it does not fit, the name is shortened (between characters),
// never the code, which is the legal reference to the patient; only a code
// that cannot fit even alone is cut.
std::string paziente_registrato(const char* nome, const char* codice);

// A zero-filled record, every text cut to its field's width - 1 bytes on a
// character boundary (the patient's text as paziente_registrato makes it).
archivia componi_registrazione(const DatiRegistrazione& dati);

// Appends the record and sorts the register by patient. A legacy register
// (or one with a partial record at its end) is first rewritten as whole
// 1020-byte records, so the new record never lands out of step with the
// others. False, with the file as it was, when that rewrite or the append
// fails, or the register's layout is not recognisable.
enum class EsitoRegistrazione {
    ordinata,         // saved, the register sorted
    accodata,         // the register could not be rewritten: the record appended unsorted
    irriconoscibile,  // the layout is not recognisable: nothing written
    fallita,          // nothing written
};
bool registro_aggiungi(const char* nome_file, const archivia& record, EsitoRegistrazione* esito = nullptr);

// ---- the browser ---------------------------------------------------------------------
// Reads record `indice` alone (seeking to it). False when it is not a whole
// record of the file or cannot be read.
bool registro_leggi_record(const char* nome_file, int indice, archivia& record);
// Removes record `indice`, the others kept in order as 1020-byte records.
// False, with the file untouched, for an index outside the register or a
// register that cannot be read whole or rewritten.
bool registro_elimina(const char* nome_file, int indice);
// Leaves the register present and empty. False when it cannot be rewritten.
bool registro_svuota(const char* nome_file);

// ---- the format upgrade ----------------------------------------------------------------
// Rewrites a legacy register as 1020-byte records, same texts, same order;
// nothing to do for a register already in that layout. True when the file now
// holds 1020-byte records; false, with the file untouched, when the legacy
// register could not be read whole or rewritten.
bool converti_registro_esteso(const char* nome_file);

enum class EsitoAggiornamento { non_trovato, vuoto, gia_aggiornato, aggiornato, non_riuscito, irriconoscibile };
// The upgrade requested by the user, with the checks it reports on, in order.
EsitoAggiornamento aggiorna_registro(const char* nome_file);
// The message of each outcome (the untranslated text).
const char* testo_aggiornamento(EsitoAggiornamento esito);
