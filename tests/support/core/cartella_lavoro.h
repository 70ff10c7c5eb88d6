// A fresh working folder per test: the test chdirs into it, the archive
// layer starts from a known state (test default key, no password, protection
// off, no simulated failure), and the folder is removed at the end.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

inline constexpr char CHIAVE_DI_PROVA[] = "Prova-chiave.di.test/29bytes!";
static_assert(sizeof CHIAVE_DI_PROVA - 1 == 29);

// Installs the test default key and resets the layer's key and mode.
void prepara_strato_di_prova();

class CartellaLavoro : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string cartella;  // absolute path of the working folder

private:
    std::string precedente;
};

// Runs `prova` as an ordinary user who owns the working folder: root writes
// into any folder, so then it runs in a child process that gives up root.
// Returns what `prova` returns (0 when it passed), or a number above 100
// when the child could not be run.
int come_utente_comune(const std::function<int()>& prova);

using Byte = std::vector<unsigned char>;

// Raw bytes of a file as on disk (empty when missing).
Byte byte_del_file(const std::string& nome);
void scrivi_byte_file(const std::string& nome, const Byte& contenuto);
bool esiste(const std::string& nome);
long dimensione_file(const std::string& nome);
// True when `testo` appears anywhere in the bytes.
bool contiene(const Byte& b, const std::string& testo);
// The names in a folder, sorted.
std::vector<std::string> file_in(const std::string& cartella);
// Deterministic pseudo-random bytes.
Byte byte_casuali(std::size_t n, unsigned seme);
// The bytes XORed with `chiave` by file position starting at `offset`.
Byte con_chiave(Byte b, const unsigned char* chiave, std::size_t lunghezza, std::size_t offset = 0);
