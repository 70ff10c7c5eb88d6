// One program per data folder: an advisory lock on a file in the folder.
// Two programs on the same archives would each edit and delete records by
// positions the other has just moved, and their whole-file rewrites would
// keep only one side's records.
#pragma once

#include <string>

// Name of the lock file in the data folder.
inline constexpr const char* NOME_FILE_BLOCCO = "velarion.lock";

enum class EsitoBlocco {
    preso,         // this process holds the folder until it ends
    gia_aperto,    // another running program holds it (this user's or another's)
    sola_lettura,  // the folder cannot be written: no program can change the archives
    impossibile,   // no lock can be had for another reason: a second program would go unseen
};

// Takes the lock on `cartella`/velarion.lock for the life of the process. The
// lock belongs to the process: it ends with it, however it ends (a crashed
// program never blocks the next start), and a program the process starts
// does not inherit it. A second call in the same process reports `preso`.
// The lock file is used only as a regular file of its own (never through a
// link, never a folder, a device or a file with other names); with
// `impossibile`, `motivo` says why in words the user can act on.
EsitoBlocco blocca_cartella_dati(const std::string& cartella, std::string& motivo);
EsitoBlocco blocca_cartella_dati(const std::string& cartella);

// Tests: makes the next lock attempts fail with `errore` (e.g. ENOLCK, as a
// network file system without a lock service); 0 ends it.
void simula_errore_blocco(int errore);
