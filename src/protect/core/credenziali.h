// The one user's credentials: the access file "velarion_access.cfg" (user
// name, random salt, salted and iterated 64-bit hash of the password; the
// password itself is never stored), and the secrets' handling in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr const char* FILE_ACCESSO = "velarion_access.cfg";
inline constexpr const char* MAGIA_ACCESSO = "VELARION_ACCESS_V1";
// A valid access file is a few dozen bytes; anything larger is not ours.
inline constexpr std::size_t MASSIMO_FILE_ACCESSO = 64 * 1024;

// ---- the hash's fixed constant: a setting of the installation ----------------------
// Kept beside the archives' default key (share/velarion/chiave.cfg), group
// [accesso]: the stored hashes depend on it, so it never changes for an
// installation. False (and nothing installed) when missing or damaged.
bool carica_costante_accesso(const char* percorso);
void imposta_costante_accesso(std::uint64_t costante);
bool costante_accesso_presente();
// "Impostazione della costante di accesso mancante o danneggiata: <percorso>"
// after a failed load, empty otherwise.
const char* errore_costante_accesso();

// h = sale ^ constant; 4096 rounds of FNV-1a over user, ':', password and the
// round number. Null texts count as empty.
std::uint64_t hash_password_accesso(const char* utente, const char* password, std::uint64_t sale);

// The shape of a valid access file's text (four lines, the first the magic).
bool testo_accesso_valido(const std::string& testo);
// 1 when the access file exists and is valid (four lines, the first the magic),
// else 0. Each output may be null; `utente` receives a g_malloc'ed copy.
int leggi_config_accesso(char** utente, std::uint64_t* sale, std::uint64_t* hash);
inline bool accesso_configurato() { return leggi_config_accesso(nullptr, nullptr, nullptr) == 1; }

// Makes a fresh salt from the system's random source and writes the access
// file atomically, readable by its owner only. False when nothing could be
// written (or no random salt could be had).
bool scrivi_config_accesso(const char* utente, const char* password);

// The stored name and hash against the ones given, in a time that does not
// depend on where they differ.
bool credenziali_corrispondono(const char* utente_dato, const char* utente_salvato, std::uint64_t hash_dato,
                               std::uint64_t hash_salvato);

// A user name goes on one line of the access file: no control character.
bool nome_utente_accettabile(const char* utente);

// Overwrites a secret before its memory is released (not optimised away).
void cancella_segreto(void* memoria, std::size_t n);

// A copy of a secret text, wiped (all of it, also what trimming moved away
// from) and freed when it goes.
class TestoSegreto {
public:
    explicit TestoSegreto(const char* origine);
    TestoSegreto(const TestoSegreto&) = delete;
    TestoSegreto& operator=(const TestoSegreto&) = delete;
    ~TestoSegreto();
    // Removes blanks at both ends.
    void togli_spazi();
    const char* c_str() const { return testo_; }

private:
    char* testo_;
    std::size_t lunghezza_;  // as copied, before trimming
};
