#include "archive/core/record.h"

#include <glib.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/testo.h"

void imposta_campo(char* c, const char* testo) { copia_campo(c, LUNGHEZZA_CAMPO, testo); }

namespace {

// Only a text that fills the field (no zero before byte 59) can have a
// character cut by its end.
std::size_t senza_taglio(const char* c, std::size_t n) {
    return n < LUNGHEZZA_CAMPO - 1 ? n : senza_carattere_tagliato(c, n);
}

}  // namespace

std::size_t lunghezza_nome(const char* c) {
    if (!c) return 0;
    return senza_taglio(c, strnlen(c, LUNGHEZZA_CAMPO - 1));
}

int nome_valido(const char* c) {
    if (!c || c[0] == '\0') return 0;
    const std::size_t n = strnlen(c, LUNGHEZZA_CAMPO - 1);
    std::size_t i = 0;
    // Most names are ASCII: printable bytes only, as the rule always was.
    for (; i < n; ++i) {
        const auto b = static_cast<unsigned char>(c[i]);
        if (b >= 0x80) break;
        if (b < 0x20 || b == 0x7F) return 0;
    }
    if (i == n) return 1;
    const std::size_t fine = senza_taglio(c, n);
    // Before byte i all is printable ASCII; the cut character starts at or after it.
    if (!g_utf8_validate(c + i, static_cast<gssize>(fine - i), nullptr)) return 0;
    for (const char* p = c + i; p < c + fine; p = g_utf8_next_char(p))
        if (g_unichar_iscntrl(g_utf8_get_char(p))) return 0;
    return 1;
}

int sostanza_is_eccipiente(const mt_prima& sostanza) {
    char flag[LUNGHEZZA_CAMPO];
    std::memcpy(flag, sostanza.eccipiente, sizeof flag);
    chiudi_campo(flag);
    return std::atoi(flag) == 1;
}
