// The data protection mode: the protection file "protezione_dati.cfg", the
// mode at start, and the conversion of the personal-data archives between
// plain and scrambled form.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "protect/core/riscrittura.h"
#include "protect/core/tracciati.h"
#include "protect/core/vlr_crypto.h"

inline constexpr const char* FILE_PROTEZIONE = "protezione_dati.cfg";
inline constexpr const char* MAGIA_PROTEZIONE = "VELARION_PROTEZIONE_V1";

// The archives converted when the mode changes, in this order: ARCHIVI_PROTETTI.

// The rule of the protection file's text: the magic, then a non-zero number.
bool testo_protezione_attiva(const std::string& testo);
// 1 when the protection file could be read (then *attiva is 1 only for the
// magic and a non-zero number on the second line), 0 when it cannot be read.
int leggi_config_protezione(int* attiva);
// Writes the file atomically, readable by its owner only.
bool scrivi_config_protezione(int attiva);
// The mode at start: the protection file's, or, without it, whether
// credentials exist (an installation with credentials starts protected).
bool protezione_attiva_all_avvio();

// The key of the file layer as it is now, to put back after a failed change.
struct StatoChiave {
    unsigned char chiave[VLR_CRYPTO_KEY_MAX];
    std::size_t lunghezza;
    int usa_password;
};
StatoChiave salva_chiave();
// Installs the saved key again and wipes the copy.
void ripristina_chiave(StatoChiave& stato);

// True when no personal-data archive is judged scrambled with another key
// (verifica_archivi.h: most sampled records read as nothing with the key now
// installed). A damaged record or an archive that is not a file is no
// evidence about the key.
bool archivi_leggibili_con_chiave_attuale();
// The archives of which that is not true, in the conversion's order.
std::vector<std::string> archivi_illeggibili_con_chiave_attuale();

// ---- archives that must not be rewritten ------------------------------------------
// An archive that does not read with the key in use (protected with a
// password while the program runs with another key, for instance after the
// protection file was lost) would be rewritten with its fields as zeros; one
// that is not a file or cannot be read would be replaced by what little a
// rewrite could read. Such an archive alone is never rewritten nor appended
// to (riscrivi_file and aggiungi_in_coda refuse); the others are saved as
// usual. A damaged record blocks nothing here: the rewrites that would lose
// it read every record and refuse by themselves.
// Checks every archive (at start and whenever the key changes) and returns
// those scrambled with another key.
const std::vector<std::string>& aggiorna_archivi_bloccati();
// Forgets the last check and every remembered verdict (tests).
void sblocca_archivi();
// True when the last check found an archive scrambled with another key.
bool archivi_bloccati();
// True when `percorso` names a personal-data archive that must not be
// written now (judged at the call, remembered while the file and key stay).
bool archivio_bloccato(const char* percorso);
// Which archives the last check found scrambled with another key, and how to
// recover them; empty when none.
std::string testo_archivi_bloccati();
// The same text for the archives named in `elenco`.
std::string testo_chiave_errata(const std::string& elenco);
// The message for a save of the archive `nome` that did not happen: why, as
// found on the archive, or `generico` when nothing explains it.
std::string testo_archivio_non_salvato(const char* nome, const char* generico);

// At start: removes the temporaries an interrupted rewrite or settings write
// left in the program folder (only the names the program itself makes).
void togli_temporanei_rimasti();

// Prepares the rewrite of one archive in the form `cifra` asks for: reads it
// whole, decoding field by field, and writes the new form into a synced
// temporary file beside it (which `temporaneo` receives; the caller renames
// it or removes it). False, with nothing left behind, when the archive cannot
// be read whole, a field cannot be decoded, or the temporary cannot be written.
// `spazio` is the working buffer, kept from one archive to the next (the
// caller wipes it: it holds personal data in plain form).
bool riscrivi_archivio_con_protezione(int cifra, const char* nome_file, RiscritturaPreparata& temporaneo,
                                      std::vector<unsigned char>& spazio);

// The whole conversion: every archive that exists is rewritten in the new
// form, all or none. The temporaries are all written before any is renamed;
// the protection file changes before the renames when switching on (a start
// with protection on reads plain and scrambled archives alike) and after
// them when switching off, so a crash at any point leaves every archive
// readable. Scrambling of writes is switched to the new mode for the
// temporaries. Returns true on success; `modo_in_vigore` receives the mode
// the protection file now holds (the old one after any failure but a rename
// failing once the file says "on"); the scrambling flag is left at that mode.
bool riscrivi_archivi_protetti(int cifra, int& modo_in_vigore);
// Test hook: called once every temporary is written, just before the
// protection file changes (where a kill leaves the most behind).
extern void (*prova_prima_del_file_protezione)();
