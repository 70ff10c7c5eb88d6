// Safe rewrite of a whole file: the new content goes to a temporary file in
// the folder of the real target (a symbolic link is resolved first), through
// the file layer and classified as the target (so it is scrambled exactly as
// the target would be), every write checked, flushed and synced, the
// original's permissions kept, then renamed over the target. On any failure
// the temporary file is removed and the old file stays whole.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

// Writes the new content into the open temporary stream (position 0) with
// vlr_crypto_fwrite; returns false on any short write or other failure.
using ScriviContenuto = std::function<bool(FILE* temporaneo)>;

// `nome_temporaneo`: base name of the temporary file in the target's folder;
// nullptr chooses the target's name with its extension replaced by ".tmp"
// ("pazienti.bin" -> "pazienti.tmp"). Returns true when the target holds the
// new content.
bool riscrivi_file(const char* percorso, const ScriviContenuto& scrivi,
                   const char* nome_temporaneo = nullptr);

// The rewrite in two steps, for several files that must all change or none:
// prepara_riscrittura writes and syncs the temporary file (as riscrivi_file
// does) and leaves it there; completa_riscrittura renames it over the target
// and syncs the folder (false when the rename fails, the temporary then
// removed, or when the folder's sync fails: the new content may not survive
// a crash); annulla_riscrittura removes it. A
// preparation that goes out of scope (or is assigned over) unfinished removes
// its temporary too, so no early return or exception leaves one behind.
struct RiscritturaPreparata {
    std::string temporaneo;  // empty once renamed or removed
    std::string reale;

    RiscritturaPreparata() = default;
    RiscritturaPreparata(std::string temporaneo_, std::string reale_)
        : temporaneo(std::move(temporaneo_)), reale(std::move(reale_)) {}
    RiscritturaPreparata(RiscritturaPreparata&& altra) noexcept;
    RiscritturaPreparata& operator=(RiscritturaPreparata&& altra) noexcept;
    RiscritturaPreparata(const RiscritturaPreparata&) = delete;
    RiscritturaPreparata& operator=(const RiscritturaPreparata&) = delete;
    ~RiscritturaPreparata();
};
bool prepara_riscrittura(const char* percorso, const ScriviContenuto& scrivi, RiscritturaPreparata& preparata,
                         const char* nome_temporaneo = nullptr);
bool completa_riscrittura(RiscritturaPreparata& preparata);
void annulla_riscrittura(RiscritturaPreparata& preparata);

// The folder and base name the rewrite works on: `percorso` with symbolic
// links resolved (the path itself when it does not exist yet).
std::string percorso_reale(const char* percorso);

// Appends through the layer (mode "a+b"): `scrivi` writes the new records;
// when it fails the file is cut back to its previous length, so a failed
// append never leaves a partial record. Returns false when the file cannot be
// opened or a write fails.
bool aggiungi_in_coda(const char* percorso, const ScriviContenuto& scrivi);

// Test hook: while set, syncing the folder after a rename fails as with an
// input/output error.
void simula_guasto_sincronizzazione_cartella(bool attivo);
