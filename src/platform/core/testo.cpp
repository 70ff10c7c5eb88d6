#include "platform/core/testo.h"

#include <glib.h>

#include <cctype>
#include <cstring>

char* upper_string(char* stringa) {
    if (!stringa) return stringa;
    for (char* p = stringa; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return stringa;
}

const char* Mystrcasestr(const char* s1, const char* s2) {
    // The copies live as long as the caller needs the (boolean) answer.
    static thread_local char testo[60];
    char ago[60];
    std::strncpy(ago, s2 ? s2 : "", sizeof ago - 1);
    ago[sizeof ago - 1] = '\0';
    std::strncpy(testo, s1 ? s1 : "", sizeof testo - 1);
    testo[sizeof testo - 1] = '\0';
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
