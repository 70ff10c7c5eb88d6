#include "archive/core/record.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/testo.h"

void imposta_campo(char* c, const char* testo) { copia_campo(c, LUNGHEZZA_CAMPO, testo); }

int campo_sostanza_valido(const char* c) {
    if (!c || c[0] == '\0') return 0;
    for (std::size_t i = 0; i < LUNGHEZZA_CAMPO - 1 && c[i]; ++i) {
        const auto b = static_cast<unsigned char>(c[i]);
        if (b < 0x20 || b > 0x7E) return 0;
    }
    return 1;
}

int sostanza_is_eccipiente(const mt_prima& sostanza) {
    char flag[LUNGHEZZA_CAMPO];
    std::memcpy(flag, sostanza.eccipiente, sizeof flag);
    chiudi_campo(flag);
    return std::atoi(flag) == 1;
}
