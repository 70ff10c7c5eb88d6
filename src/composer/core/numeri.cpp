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
