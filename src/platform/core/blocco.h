// One program per data folder: an advisory lock on a file in the folder.
// Two programs on the same archives would each edit and delete records by
// positions the other has just moved, and their whole-file rewrites would
// keep only one side's records.
#pragma once

#include <string>

// Name of the lock file in the data folder.
inline constexpr const char* NOME_FILE_BLOCCO = "velarion.lock";

enum class EsitoBlocco {
    preso,        // this process holds the folder until it ends
    gia_aperto,   // another running program holds it
    impossibile,  // the lock file cannot be opened (a folder that is not writable)
};

// Takes the lock on `cartella`/velarion.lock for the life of the process. The
// lock belongs to the process: it ends with it, however it ends (a crashed
// program never blocks the next start), and a program the process starts
// does not inherit it. A second call in the same process reports `preso`.
EsitoBlocco blocca_cartella_dati(const std::string& cartella);
