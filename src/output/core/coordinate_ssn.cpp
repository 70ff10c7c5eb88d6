#include "output/core/coordinate_ssn.h"

#include <glib.h>
#include <glib/gi18n.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "protect/core/riscrittura.h"
#include "protect/core/flusso.h"
#include "protect/core/vlr_crypto.h"

const CalibrazioneBlocco blocchi_ssn[NUMERO_BLOCCHI_SSN] = {
    {"coordinate.bin", false, {138, 75}, {130, 65}, "Timbro"},
    {"coordinate_testo.bin", false, {30, 30}, {5, 45}, "Testo"},
    {"coordinate_data.bin", false, {92, 87}, {97, 81}, "Data"},
    {"coordinate_asp.bin", true, {45, 150}, {110, 36}, "Asp residenza"},
};

namespace {

// The two raw fields of a file, each zero-terminated (a field may fill all
// its 10 bytes).
struct CampiGrezzi {
    char primo[LARGHEZZA_CAMPO_COORDINATA + 1] = {};
    char secondo[LARGHEZZA_CAMPO_COORDINATA + 1] = {};
};

// Empty when the file does not open.
std::optional<CampiGrezzi> leggi_campi(const char* nome_file) {
    const Flusso f(nome_file, "rb");
    if (!f) return std::nullopt;
    CampiGrezzi campi;
    // Short reads leave the zeros in place: a file cut after the first field
    // still gives that field.
    vlr_crypto_fread(campi.primo, 1, LARGHEZZA_CAMPO_COORDINATA, f.get());
    vlr_crypto_fread(campi.secondo, 1, LARGHEZZA_CAMPO_COORDINATA, f.get());
    return campi;
}

// What an entry of 4 characters shows of a stored field.
std::string testo_per_entry(const char* campo) {
    g_autofree gchar* valido = g_utf8_make_valid(campo, -1);
    const char* fine = g_utf8_offset_to_pointer(valido, std::min<glong>(4, g_utf8_strlen(valido, -1)));
    return std::string(static_cast<const char*>(valido), fine);
}

PuntoMm applica(BloccoSsn blocco, std::optional<int> primo, std::optional<int> secondo) {
    const CalibrazioneBlocco& b = blocchi_ssn[blocco];
    PuntoMm p = b.stampa;
    const std::optional<int>& x = b.riga_prima ? secondo : primo;
    const std::optional<int>& y = b.riga_prima ? primo : secondo;
    if (x) p.x = *x;
    if (y) p.y = *y;
    return p;
}

// A file written before the window checked its values may place a block off
// the form (over the patient code, off the sheet): its default stands instead.
PuntoMm in_area(BloccoSsn blocco, PuntoMm p) {
    if (dentro_area_ssn(p)) return p;
    g_warning("Coordinate di %s fuori dal modulo (%d, %d): uso la posizione predefinita", blocchi_ssn[blocco].file, p.x,
              p.y);
    return blocchi_ssn[blocco].stampa;
}

}  // namespace

std::optional<int> valore_coordinata(const char* testo) {
    if (!testo) return std::nullopt;
    while (g_ascii_isspace(*testo)) ++testo;
    std::size_t n = std::strlen(testo);
    while (n > 0 && g_ascii_isspace(testo[n - 1])) --n;
    if (n == 0) return std::nullopt;
    // atoi's reading, without its undefined result for a number too large
    // for an int (a field holds 10 digits).
    const long valore = std::strtol(std::string(testo, n).c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(valore, INT_MIN, INT_MAX));
}

bool leggi_coppia_coordinate_ssn(const char* nome_file, int* prima, int* seconda) {
    const std::optional<CampiGrezzi> campi = leggi_campi(nome_file);
    if (!campi) return false;
    if (const auto v = valore_coordinata(campi->primo)) *prima = *v;
    if (const auto v = valore_coordinata(campi->secondo)) *seconda = *v;
    return true;
}

std::optional<TestiCoordinate> leggi_testi_coordinate(const char* nome_file) {
    const std::optional<CampiGrezzi> campi = leggi_campi(nome_file);
    if (!campi) return std::nullopt;
    return TestiCoordinate{testo_per_entry(campi->primo), testo_per_entry(campi->secondo)};
}

bool salva_coordinate(BloccoSsn blocco, const char* x, const char* y) {
    const CalibrazioneBlocco& b = blocchi_ssn[blocco];
    char dati[DIMENSIONE_FILE_COORDINATE] = {};
    const char* primo = b.riga_prima ? y : x;
    const char* secondo = b.riga_prima ? x : y;
    // strncpy fills the rest of each field with zeros and never writes past it.
    std::strncpy(dati, primo ? primo : "", LARGHEZZA_CAMPO_COORDINATA);
    std::strncpy(dati + LARGHEZZA_CAMPO_COORDINATA, secondo ? secondo : "", LARGHEZZA_CAMPO_COORDINATA);
    return riscrivi_file(b.file, [&](FILE* f) { return vlr_crypto_fwrite(dati, 1, sizeof dati, f) == sizeof dati; });
}

PosizioniSsn posizioni_ssn_salvate() {
    PosizioniSsn posizioni{};
    for (int i = 0; i < NUMERO_BLOCCHI_SSN; ++i) {
        const CalibrazioneBlocco& b = blocchi_ssn[i];
        PuntoMm& p = posizioni[i];
        p = b.stampa;
        if (b.riga_prima)
            leggi_coppia_coordinate_ssn(b.file, &p.y, &p.x);
        else
            leggi_coppia_coordinate_ssn(b.file, &p.x, &p.y);
        p = in_area(static_cast<BloccoSsn>(i), p);
    }
    return posizioni;
}

PuntoMm posizione_da_testi(BloccoSsn blocco, const char* x, const char* y) {
    const bool riga_prima = blocchi_ssn[blocco].riga_prima;
    return applica(blocco, valore_coordinata(riga_prima ? y : x), valore_coordinata(riga_prima ? x : y));
}

std::optional<int> millimetri_validi(const char* testo, int massimo) {
    if (!testo) return std::nullopt;
    std::string t = testo;
    g_strstrip(t.data());
    t.resize(std::strlen(t.c_str()));
    if (t.empty() || t.size() > 4) return std::nullopt;
    for (char c : t)
        if (!g_ascii_isdigit(c)) return std::nullopt;
    const int valore = std::atoi(t.c_str());
    if (valore > massimo) return std::nullopt;
    return valore;
}

const char* errore_coordinate(const char* x, const char* y) {
    if (millimetri_validi(x, LARGHEZZA_AREA_SSN_MM) && millimetri_validi(y, ALTEZZA_AREA_SSN_MM)) return nullptr;
    return N_("Le coordinate sono millimetri interi: X da 0 a %d, Y da 0 a %d");
}

bool dentro_area_ssn(PuntoMm p) {
    return p.x >= 0 && p.x <= LARGHEZZA_AREA_SSN_MM && p.y >= 0 && p.y <= ALTEZZA_AREA_SSN_MM;
}
