#include "composer/core/numeri.h"

#include <glib.h>

#include <cstddef>
#include <cstring>

namespace {

constexpr std::size_t massimo_caratteri = 59;

bool cifra(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double numero_da_testo(const char* testo)
{
    if (!testo) return 0;
    char copia[massimo_caratteri + 1];
    const std::size_t lunghezza = strnlen(testo, massimo_caratteri);
    std::memcpy(copia, testo, lunghezza);
    copia[lunghezza] = '\0';
    g_strstrip(copia);

    // Only the decimal number itself (sign, digits, one decimal point, digits)
    // is handed to the locale-independent conversion: no exponent, no
    // hexadecimal, no "inf" or "nan" can slip through into a dose.
    char* p = copia;
    if (*p == '+' || *p == '-') ++p;
    bool cifre = false;
    for (; cifra(*p); ++p) cifre = true;
    if (*p == ',' || *p == '.') {
        *p++ = '.';
        for (; cifra(*p); ++p) cifre = true;
    }
    if (!cifre) return 0;
    *p = '\0';
    return g_ascii_strtod(copia, nullptr);
}

double somma_quantita_testo(const char* testo)
{
    if (!testo || !*testo) return 0;
    double somma = 0;
    g_auto(GStrv) parti = g_strsplit(testo, "+", -1);
    for (gchar** p = parti; *p; ++p) somma += numero_da_testo(*p);
    return somma;
}

std::string numero_documento(double valore, int decimali)
{
    char formato[16];
    g_snprintf(formato, sizeof formato, "%%.%df", decimali < 0 ? 0 : decimali > 9 ? 9 : decimali);
    char testo[G_ASCII_DTOSTR_BUF_SIZE + 16];
    // g_ascii_formatd ignores the locale; the comma is then put in by hand.
    std::string risultato = g_ascii_formatd(testo, sizeof testo, formato, valore);
    for (char& c : risultato)
        if (c == '.') c = ',';
    if (risultato == "-0" || risultato.rfind("-0,", 0) == 0) {
        // A rounded zero has no sign on a prescription.
        bool zero = true;
        for (char c : risultato) zero = zero && (c == '-' || c == '0' || c == ',');
        if (zero) risultato.erase(0, 1);
    }
    return risultato;
}

std::string quantita_documento(double valore)
{
    std::string testo = numero_documento(valore, 3);
    const std::size_t virgola = testo.find(',');
    if (virgola == std::string::npos) return testo;
    while (testo.back() == '0') testo.pop_back();
    if (testo.back() == ',') testo.pop_back();
    return testo;
}

std::string virgola_decimale(std::string testo)
{
    for (std::size_t i = 1; i + 1 < testo.size(); ++i)
        if (testo[i] == '.' && cifra(testo[i - 1]) && cifra(testo[i + 1])) testo[i] = ',';
    return testo;
}
