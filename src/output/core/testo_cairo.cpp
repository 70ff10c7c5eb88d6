/*
 * Makes a text acceptable to Cairo and Pango: the result of testo_mostrabile is walked one UTF-8
 * character at a time and each noncharacter is replaced.
 */
#include "output/core/testo_cairo.h"

#include <glib.h>

#include "app/core/righe.h"

namespace {

// The mask matches the last two code points of any plane: 0x1FFFF & 0xFFFE = 0xFFFE.
bool noncarattere(gunichar c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

}  // namespace

std::string testo_per_cairo(const char* testo) {
    const std::string valido = testo_mostrabile(testo);
    std::string risultato;
    risultato.reserve(valido.size());
    for (const char* p = valido.c_str(); *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (noncarattere(c))
            risultato += "\xEF\xBF\xBD";
        else
            risultato.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
    }
    return risultato;
}
