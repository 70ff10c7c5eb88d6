// The archives of doctors, the default doctor, patients and substances:
// counting, reading by position, appending, changing and deleting records,
// and the default-doctor strings. Every access goes through the file layer
// (protect/core/vlr_crypto.h); every whole-file rewrite goes through
// riscrivi_file (protect/core/riscrittura.h), so a failure leaves the old
// file whole. Main thread only; no file stays open between two calls.
#pragma once

#include <cstdio>
#include <vector>

#include "archive/core/record.h"

// ---- counters: whole records in the file (size / record size, 64-bit, so
// archives past 2 GiB count whole); 0 when the file is missing, empty, cannot
// be opened or is not a regular file.
long elementi_file(const char* nome_file);    // patients, 600 bytes
long elementi_file12(const char* nome_file);  // doctors, 720 bytes
long elementi_sostanze();                     // "sostanze.bin", 120 bytes
static_assert(sizeof(long) == 8, "record counts and file sizes are 64-bit");

// ---- one record at the stream's position, field by field (60 bytes per
// call, in field order), byte 59 of every field forced to zero. True when
// every field was read / written whole.
bool leggi_record(FILE* f, card& r);
bool leggi_record(FILE* f, scheda& r);
bool leggi_record(FILE* f, mt_prima& r);
bool scrivi_record(FILE* f, const card& r);
bool scrivi_record(FILE* f, const scheda& r);
bool scrivi_record(FILE* f, const mt_prima& r);

// ---- one record by position (seek to position x record size). False for a
// position outside the archive, a missing file or a short read.
bool leggi_medico(const char* nome_file, int indice, card& medico);
bool leggi_paziente(const char* nome_file, int indice, scheda& paziente);
bool leggi_sostanza(int indice, mt_prima& sostanza);

// ---- every record, in file order, stopping at the first short read (a
// trailing partial record is never returned). Empty when the file is missing.
std::vector<card> leggi_medici(const char* nome_file);
std::vector<scheda> leggi_pazienti(const char* nome_file);
std::vector<mt_prima> leggi_sostanze();

// ---- what an add did ----------------------------------------------------------------
// Nothing (the file could not be opened or the append failed: 0, so callers
// may test it as false), the record appended and the archive in order, or the
// record appended and kept but the sort after it could not rewrite the
// archive (a full disk): the archive stays whole but out of order, and the
// user is told (TESTO_ARCHIVIO_NON_ORDINATO).
enum EsitoAggiunta { AGGIUNTA_FALLITA = 0, AGGIUNTA_ORDINATA = 1, AGGIUNTA_NON_ORDINATA = 2 };
inline constexpr const char* TESTO_ARCHIVIO_NON_ORDINATO =
    "Dati salvati, ma non è stato possibile riordinare l'archivio (disco pieno?). "
    "Verrà riordinato al prossimo salvataggio.";

// ---- doctors, "anagrafica.bin" ----------------------------------------------------
// Appends (mode "a+b"); when the archive then holds more than one doctor it is
// sorted (ordina_struct_medici). AGGIUNTA_FALLITA when the file cannot be
// opened or the append fails (the window says "Errore nell'apertura del
// file"); a failed append is cut back and leaves no partial record.
EsitoAggiunta medico_aggiungi(const card& medico);
// Merges the edits into record `indice` and writes it back in place: every
// field of `modifiche` that is not exactly "X" replaces the stored field (at
// most 59 bytes). When the record was the default doctor, "default.bin" is
// rewritten with the edited record. Then the default-doctor strings are
// reloaded (open_def). Not sorted. False (nothing changed) for a position
// outside the archive or an unopenable file.
bool medico_modifica(int indice, const card& modifiche);
// Rewrites the archive without record `indice`; when the archive becomes
// empty "default.bin" is deleted. False when nothing was deleted (position
// outside, unreadable archive, failed rewrite: the old file stays whole).
bool medico_elimina(int indice);
// Makes the stored doctor `indice` the default: writes it to "default.bin"
// and reloads the default-doctor strings. False when nothing changed.
bool medico_rendi_predefinito(int indice);

// ---- the default doctor, "default.bin" ---------------------------------------------
// 1 when "default.bin" was written whole with the 12 fields of `medico`, else 0
// (the old file, if any, stays whole).
int medico_scrivi_default(const card* medico);
// 1 when "default.bin" holds 12 complete fields equal to those of `medico`
// (compared after forcing byte 59 to zero on both sides), else 0.
int medico_is_default(const card* medico);
// 1 when doctor `indice` of "anagrafica.bin" was read whole into `medico`
// (byte 59 of each field forced to zero), else 0.
int medico_leggi_da_indice(int indice, card* medico);
// Loads "default.bin" into the default-doctor strings. Without the file, or
// when it does not hold 12 whole fields, there is no default doctor: every
// string becomes the empty text.
void open_def();
// Releases the twelve default-doctor strings and replaces them with copies of
// the fields of `medico` (each cut at byte 59).
void imposta_medico_predefinito(const card& medico);

// The default doctor's fields, owned heap strings (g_strdup / g_free),
// replaced as a set; nullptr until a default doctor is loaded. Loaded and
// replaced here; the documents and the windows read them.
struct MedicoPredefinito {
    char* Nome_start = nullptr;     // nome
    char* Cognome_start = nullptr;  // cognome
    char* Indi_start = nullptr;     // indirizzo
    char* City_start = nullptr;     // citta
    char* Prov_start = nullptr;     // prov
    char* Codr_start = nullptr;     // cap
    char* Tel_start = nullptr;      // tel
    char* Enpam_start = nullptr;    // enpam
    char* Email_start = nullptr;    // email
    char* Centro_start = nullptr;   // centro_pres
    char* Azienda_start = nullptr;  // azienda_san
    char* Special_start = nullptr;  // special
};
MedicoPredefinito& medico_predefinito_scrivibile();
inline const MedicoPredefinito& medico_predefinito() { return medico_predefinito_scrivibile(); }
// No default doctor loaded, as when the process starts (the strings freed).
void azzera_medico_predefinito();
// The readers keep the fields' names: each is the member of the one default doctor.
inline char*& Nome_start = medico_predefinito_scrivibile().Nome_start;
inline char*& Cognome_start = medico_predefinito_scrivibile().Cognome_start;
inline char*& Indi_start = medico_predefinito_scrivibile().Indi_start;
inline char*& City_start = medico_predefinito_scrivibile().City_start;
inline char*& Prov_start = medico_predefinito_scrivibile().Prov_start;
inline char*& Codr_start = medico_predefinito_scrivibile().Codr_start;
inline char*& Tel_start = medico_predefinito_scrivibile().Tel_start;
inline char*& Enpam_start = medico_predefinito_scrivibile().Enpam_start;
inline char*& Email_start = medico_predefinito_scrivibile().Email_start;
inline char*& Centro_start = medico_predefinito_scrivibile().Centro_start;
inline char*& Azienda_start = medico_predefinito_scrivibile().Azienda_start;
inline char*& Special_start = medico_predefinito_scrivibile().Special_start;

// ---- patients, "pazienti.bin" -----------------------------------------------------
// Appends; sorts (struct_order) when the archive then holds more than one
// patient. AGGIUNTA_FALLITA when the file cannot be opened or the append fails.
EsitoAggiunta paziente_aggiungi(const scheda& paziente);
// Every field of `modifiche` that is not exactly "X" replaces the field of
// record `indice` (at most 59 bytes); the archive is rewritten whole and,
// unless it holds exactly one patient, sorted. False when nothing changed.
bool paziente_modifica(int indice, const scheda& modifiche);
// Copies every record but `indice` to "pazienti.tmp", which then replaces
// "pazienti.bin" atomically (no ".tmp" is left). False when nothing changed.
bool paziente_elimina(int indice);

// ---- substances, "sostanze.bin" -------------------------------------------------
// Appends the name (cut to 59 bytes, zero-filled) with the flag "1" or "0",
// then sorts and cleans the archive (ordina_sostanze). AGGIUNTA_FALLITA when
// the name is empty or the file cannot be opened / written.
EsitoAggiunta sostanza_aggiungi(const char* nome, int eccipiente);
// Replaces record `indice` (name and flag, each cut to 59 bytes and
// zero-filled), rewrites the archive, then sorts and cleans it. An archive
// with no record is created empty. False when nothing was written.
bool sostanza_modifica(int indice, const char* nome, int eccipiente);
// Copies every record but `indice` to "sostanze.tmp", which then replaces
// "sostanze.bin" atomically, then sorts and cleans. False when nothing changed.
bool sostanza_elimina(int indice);
