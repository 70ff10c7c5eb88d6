// Where the SSN print puts its blocks on the pre-printed form, and the four
// small files in which each practice keeps its own positions for its printer.
//
// Each file is 20 bytes, stored plain: two fields of 10 bytes, each a decimal
// integer written as text and padded with zero bytes. The stamp, text and
// date files hold X then Y; the health-authority file holds Y then X. The
// values are millimetres from the top-left corner of the printable area. A
// missing file or an empty field means the block's default position.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

struct PuntoMm {
    int x = 0;  // column
    int y = 0;  // row
    bool operator==(const PuntoMm&) const = default;
};

// The four movable blocks, in the order of the window's pages.
enum BloccoSsn { BLOCCO_TIMBRO = 0, BLOCCO_TESTO, BLOCCO_DATA, BLOCCO_ASP, NUMERO_BLOCCHI_SSN };

struct CalibrazioneBlocco {
    const char* file;    // in the working folder
    bool riga_prima;     // the file holds Y (the row) in its first field
    PuntoMm stampa;      // where the print puts the block without a stored value
    PuntoMm finestra;    // what the window's defaults button writes into the entries
    const char* nome;    // the block's name on the test page
};

extern const CalibrazioneBlocco blocchi_ssn[NUMERO_BLOCCHI_SSN];

// The patient code is not movable.
inline constexpr PuntoMm POSIZIONE_CODICE_PAZIENTE{5, 0};

using PosizioniSsn = std::array<PuntoMm, NUMERO_BLOCCHI_SSN>;

// Bytes of one file and of one of its fields.
inline constexpr std::size_t LARGHEZZA_CAMPO_COORDINATA = 10;
inline constexpr std::size_t DIMENSIONE_FILE_COORDINATE = 2 * LARGHEZZA_CAMPO_COORDINATA;

// The number a stored or typed field stands for: leading and trailing white
// space ignored, then its decimal value as atoi reads it (so "12a" is 12 and
// "abc" is 0). Empty when nothing is left: the caller keeps its default.
std::optional<int> valore_coordinata(const char* testo);

// Reads one file through the file layer: when it opens, the decimal value of
// its first field goes into *prima and of the second into *seconda, each only
// when the field is not empty. A missing or short file leaves what it does
// not hold untouched. Returns whether the file opened.
bool leggi_coppia_coordinate_ssn(const char* nome_file, int* prima, int* seconda);

// The two fields of a file as texts, in the file's order, for the window's
// entries: each up to its first zero byte, made valid UTF-8 and cut to the
// 4 characters an entry shows. Empty when the file does not open; a short
// file gives what it holds.
struct TestiCoordinate {
    std::string prima;
    std::string seconda;
};
std::optional<TestiCoordinate> leggi_testi_coordinate(const char* nome_file);

// Writes the pair as the block's file expects it: a zeroed 20-byte buffer,
// each text copied into its 10-byte field (cut at 10 bytes), the fields in the
// file's order, through a temporary file renamed over the old one. Returns
// false, leaving the old file whole, when anything fails.
bool salva_coordinate(BloccoSsn blocco, const char* x, const char* y);

// The four positions the print uses now: the defaults, moved by what the
// calibration files hold.
PosizioniSsn posizioni_ssn_salvate();

// The position a block would print at if the texts `x` and `y` were saved
// (an empty text keeps the default), for the test page.
PuntoMm posizione_da_testi(BloccoSsn blocco, const char* x, const char* y);

// The area a block may be placed in: whole millimetres from 0 to these
// limits, inside the printable area of an A4 sheet with any printer's margins.
inline constexpr int LARGHEZZA_AREA_SSN_MM = 200;
inline constexpr int ALTEZZA_AREA_SSN_MM = 275;

// A typed coordinate: whole millimetres (digits only, blanks around them
// ignored) from 0 to `massimo`; nothing otherwise ("abc", "-10", "12,5", "").
std::optional<int> millimetri_validi(const char* testo, int massimo);
// Nothing when the pair may be saved; otherwise the message (untranslated,
// with "%d" for the two limits in X then Y order) that refuses it.
const char* errore_coordinate(const char* x, const char* y);

// Whether a position lies inside the area; a stored one outside it is not
// used by the print, which keeps the block's default instead.
bool dentro_area_ssn(PuntoMm p);
