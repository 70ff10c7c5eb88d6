// What each personal-data archive is, judged without reading it whole: a
// missing file, something that is not a file, a file the user cannot read, a
// file whose records do not decode with the key in use (scrambled with
// another password: any rewrite would store them as zeros), a file with a
// few damaged records, or a sound one.
//
// The key is judged wrong only on evidence: a sample of records (the first
// and the last few) is decoded, and the key is wrong when most sampled
// records read as nothing. One or a few records that do not decode are
// damage, reported with their positions: they stop only the rewrites that
// would lose them (those read every record and refuse), never the others.
//
// A verdict is remembered for the file as it is (size, times, inode and a
// fingerprint of the key, never the key itself), in memory and in
// FILE_VERIFICA_ARCHIVI, so an unchanged archive is not read again, not even
// at the next start.
#pragma once

#include <string>
#include <vector>

// Hidden: a cache of the program's, not data (never copied among the backups).
inline constexpr const char* FILE_VERIFICA_ARCHIVI = ".verifica_archivi";

enum class StatoFileArchivio {
    assente,        // no such file: an empty archive
    leggibile,      // the sampled records decode
    danneggiato,    // a few sampled records do not: `danneggiati` says which
    chiave_errata,  // most sampled records do not decode with the key in use
    non_file,       // a folder, a pipe, a device in place of the archive
    non_leggibile,  // a file that cannot be opened for reading (`errore` is the errno)
};

struct VerdettoArchivio {
    StatoFileArchivio stato = StatoFileArchivio::assente;
    std::vector<long> danneggiati;  // record positions (0 for the first), for `danneggiato`
    int errore = 0;                 // for `non_leggibile`
};

// The verdict for the archive `nome` (a file name in the working folder) now,
// with the key in use: from the memory when the file and the key are as
// they were, else from a bounded sample of its records.
VerdettoArchivio verifica_archivio(const char* nome);

// The records (positions) of the archive that are not empty on disk but that
// do not decode with the key in use, reading it whole: for saying which
// record stopped a rewrite. At most `massimo` of them, in file order.
std::vector<long> record_danneggiati(const char* nome, std::size_t massimo = 5);

// Every personal archive checked (as at start); the verdicts are written to
// FILE_VERIFICA_ARCHIVI when they changed. Returns the names whose key is wrong.
std::vector<std::string> verifica_archivi_all_avvio();

// The main window's status-bar text: what is wrong with which archive, one
// phrase per archive ("pazienti.bin non è un file", "pazienti.bin non si può
// leggere: permesso negato", ...); empty when every archive is sound. Uses
// the verdicts of the last verifica_archivi_all_avvio.
std::string testo_stato_archivi();

// One phrase for the verdict of `nome` (empty for a sound or missing archive).
std::string descrizione_verdetto(const char* nome, const VerdettoArchivio& v);

// What is wrong with the archive `nome`, as one phrase, reading it whole when
// the sample shows nothing (for a rewrite that was refused); empty when
// nothing is found.
std::string causa_nell_archivio(const char* nome);

// The message for a save of `nome` that did not happen: the cause found on
// the archive (not a file, unreadable, another key, the damaged record by
// position), or `generico` when none is found.
std::string testo_salvataggio_fallito(const char* nome, const char* generico);

// Forgets every verdict (tests; the file on disk stays).
void dimentica_verifiche();
