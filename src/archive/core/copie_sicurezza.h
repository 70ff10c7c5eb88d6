// Automatic copies of the data folder: at start, when the data files changed
// since the newest copy, every data file is copied byte for byte (scrambled
// archives stay scrambled) into backup/AAAA-MM-GG_hhmmss/, and only the ten
// newest copies are kept. A copy is built aside and renamed into place with
// its list (elenco_copia.h) written last, so a copy is either whole or not
// there; copies are ordered by the number in their list, not by their date.
//
// "Changed" is decided from names, sizes and modification times only (a
// copy keeps the times of its originals), so a start with unchanged data
// reads no archive, however large.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "archive/core/elenco_copia.h"

inline constexpr const char* CARTELLA_COPIE = "backup";
inline constexpr std::size_t COPIE_TENUTE = 10;

// The data files of `cartella`: the regular files among the program's own
// (nomi_dei_dati) whose size is plausible, sorted by name. Links are never data.
std::vector<std::string> file_di_dati(const std::string& cartella);

// A complete copy. Copies made before copies kept a list have none
// (`con_elenco` false): `elenco` then holds the data files found in them,
// sequence 0, no file known to have been absent.
struct InfoCopia {
    std::string nome;
    bool con_elenco = false;
    ElencoCopia elenco;
};
// The complete copies in `cartella`/backup, in the order they were made
// (those without a list first, by date). A copy whose list does not match
// its files, or one without a list that holds no data file, is not one.
std::vector<InfoCopia> copie_complete(const std::string& cartella);
// Their folder names (AAAA-MM-GG_hhmmss, with _2, _3... when two copies fall
// in one second), in the same order.
std::vector<std::string> elenco_copie(const std::string& cartella);
// True for a name of that shape.
bool nome_di_copia(const std::string& nome);

struct DescrizioneCopia {
    std::string nome;       // folder name
    bool con_elenco = true; // false for a copy made before copies kept a list
    int protezione = 0;     // the protection mode the copy was made in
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
// The same without removing any copy (the restore keeps them all).
RisultatoCopia copia_se_serve(const std::string& cartella, std::time_t adesso);

// Puts copy `nome` back, all or nothing: first a copy of the current state
// (when it differs from the newest copy), then every file of the copy is
// written beside its data file as a synced temporary; only then, with a
// journal of the renames written and synced, are they all renamed into
// place, and the data files the copy's list says did not exist are removed.
// A failure before the renames changes nothing; one during them (a kill, a
// crash) is finished at the next start from the journal
// (completa_ripristino_interrotto). A copy without a list removes nothing.
// False with `errore` set on failure.
bool ripristina_copia(const std::string& cartella, const std::string& nome, std::time_t adesso, std::string& errore);

// At start, before any copy is made: finishes a restore a kill interrupted
// during its renames, then removes the temporaries a restore left. False
// with `errore` set when a journal is there that cannot be carried out (it
// stays, and so does the copy it names).
bool completa_ripristino_interrotto(const std::string& cartella, std::string& errore);
// The copy an unfinished restore is putting back; empty when none.
std::string copia_in_ripristino(const std::string& cartella);

// The protection mode of the copy `nome` and the one the folder will be in
// once it is restored (-1 each when the copy is not there).
struct ModiRipristino {
    int copia = -1;
    int dopo = -1;
};
ModiRipristino modi_del_ripristino(const std::string& cartella, const std::string& nome);
