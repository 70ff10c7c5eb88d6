// Automatic copies of the data folder: at start, when the data files changed
// since the newest copy, every data file is copied byte for byte (scrambled
// archives stay scrambled) into backup/AAAA-MM-GG_hhmmss/, and only the ten
// newest copies are kept. A copy can be put back, file by file.
//
// "Changed" is decided from names, sizes and modification times only (a
// copy keeps the times of its originals), so a start with unchanged data
// reads no archive, however large.
#pragma once

#include <ctime>
#include <string>
#include <vector>

inline constexpr const char* CARTELLA_COPIE = "backup";
inline constexpr std::size_t COPIE_TENUTE = 10;

// The data files of `cartella`: its regular files, without the programs, the
// lock file and temporary files, sorted by name. Links are never data.
std::vector<std::string> file_di_dati(const std::string& cartella);

// The copies in `cartella`/backup, oldest first (folder names
// AAAA-MM-GG_hhmmss, with _2, _3... when two copies fall in one second).
std::vector<std::string> elenco_copie(const std::string& cartella);

struct DescrizioneCopia {
    std::string nome;       // folder name
    std::string quando;     // "15/12/2026 01:02:03"
    std::size_t file = 0;   // data files in the copy
    long long byte = 0;     // their total size
    std::string dimensione; // that size for people: "600 byte", "1,2 kB", "3,4 MB"
};
// The copies newest first, as the restore window lists them.
std::vector<DescrizioneCopia> descrivi_copie(const std::string& cartella);

enum class EsitoCopia { fatta, invariata, fallita };
struct RisultatoCopia {
    EsitoCopia esito = EsitoCopia::invariata;
    std::string nome;    // the copy made
    std::string errore;  // Italian text when it failed
};

// Copies the data files of `cartella` when they differ from the newest copy
// (no copy is made of a folder without data files), then keeps the
// COPIE_TENUTE newest copies. `adesso` names the copy (local time). A failed
// copy leaves no partial folder behind and changes no data file.
RisultatoCopia copia_se_cambiati(const std::string& cartella, std::time_t adesso);

// Puts copy `nome` back: first a copy of the current state (when it differs
// from the newest copy), then every file of the copy replaces its data file
// through a temporary file and a rename, and data files the copy does not
// hold are removed (they are in the copy just made). Nothing changes when
// that first copy fails. False with `errore` set on failure.
bool ripristina_copia(const std::string& cartella, const std::string& nome, std::time_t adesso, std::string& errore);
