#include "platform/core/testo.h"

#include <glib.h>

#include <cstdarg>
#include <cstring>

char* upper_string(char* stringa) {
    if (!stringa) return stringa;
    for (char* p = stringa; *p;) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x80) {
            // ASCII as toupper of the C locale: the same in every locale.
            if (byte >= 'a' && byte <= 'z') *p = static_cast<char>(byte - 'a' + 'A');
            ++p;
            continue;
        }
        const gunichar c = g_utf8_get_char_validated(p, -1);
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
            ++p;  // not a character: left alone
            continue;
        }
        const int lunghezza = g_unichar_to_utf8(c, nullptr);
        char maiuscola[6];
        if (g_unichar_to_utf8(g_unichar_toupper(c), maiuscola) == lunghezza) std::memcpy(p, maiuscola, lunghezza);
        p += lunghezza;
    }
    return stringa;
}

const char* Mystrcasestr(const char* s1, const char* s2) {
    // The copies live as long as the caller needs the (boolean) answer.
    static thread_local char testo[60];
    char ago[60];
    copia_campo(ago, sizeof ago, s2);
    copia_campo(testo, sizeof testo, s1);
    if (testo[0] == '\0') return nullptr;
    upper_string(testo);
    upper_string(ago);
    return std::strstr(testo, ago);
}

static char* sostituisci(char* str, char da, char a) {
    if (!str) return str;
    for (std::size_t i = 0; i < 199 && str[i]; ++i) {
        if (str[i] == da) str[i] = a;
        else if (str[i] == '\'') str[i] = ' ';
    }
    return str;
}

char* get_punto(char* str) { return sostituisci(str, ',', '.'); }
char* get_float(char* str) { return sostituisci(str, '.', ','); }

std::size_t taglio_utf8(const char* testo, std::size_t massimo) {
    std::size_t n = strnlen(testo, massimo);
    if (n < massimo || testo[n] == '\0') return n;
    // testo[n] is the first byte left out: never leave half a character behind.
    while (n > 0 && (static_cast<unsigned char>(testo[n]) & 0xC0) == 0x80) --n;
    return n;
}

void copia_campo(char* campo, std::size_t larghezza, const char* testo) {
    if (!campo || larghezza == 0) return;
    const std::size_t n = taglio_utf8(testo ? testo : "", larghezza - 1);
    std::memcpy(campo, testo ? testo : "", n);
    std::memset(campo + n, 0, larghezza - n);
}

std::size_t senza_carattere_tagliato(const char* testo, std::size_t n) {
    std::size_t inizio = n;
    while (inizio > 0 && n - inizio < 3 && (static_cast<unsigned char>(testo[inizio - 1]) & 0xC0) == 0x80) --inizio;
    if (inizio == 0) return n;
    --inizio;  // the byte that would lead the last character
    // GLib answers (gunichar)-2 for the valid beginning of a longer character.
    return g_utf8_get_char_validated(testo + inizio, static_cast<gssize>(n - inizio)) == static_cast<gunichar>(-2)
               ? inizio
               : n;
}

std::string formato_testo(const char* formato, ...) {
    va_list argomenti;
    va_start(argomenti, formato);
    g_autofree gchar* testo = g_strdup_vprintf(formato, argomenti);
    va_end(argomenti);
    return testo ? testo : "";
}

std::string taglia_utf8(std::string testo, std::size_t massimo) {
    testo.resize(taglio_utf8(testo.c_str(), massimo));
    return testo;
}
