// Record layouts of the archives: rows of 60-byte text fields, each a text
// ended by a zero byte. Readers force byte 59 of every field to zero.
#pragma once

#include <cstddef>

// The field width and the file names are in the plain description below.
#include "protect/core/tracciati.h"

// Doctor: "anagrafica.bin" and "default.bin", 720 bytes.
struct card {
    char nome[60];
    char cognome[60];
    char indirizzo[60];
    char citta[60];
    char prov[60];
    char cap[60];
    char tel[60];
    char enpam[60];
    char email[60];
    char centro_pres[60];
    char azienda_san[60];
    char special[60];
};

// Patient: "pazienti.bin", 600 bytes.
struct scheda {
    char nome[60];
    char indirizzo[60];
    char citta[60];
    char prov[60];
    char cap[60];
    char tel[60];
    char codice[60];
    char eta[60];
    char sesso[60];
    char asp_res[60];
};

// Substance: "sostanze.bin", 120 bytes; `eccipiente` "1" = excipient.
struct mt_prima {
    char nome[60];
    char eccipiente[60];
};

static_assert(sizeof(card) == 720 && sizeof(scheda) == 600 && sizeof(mt_prima) == 120);

template <class R>
inline constexpr int numero_campi = static_cast<int>(sizeof(R) / LUNGHEZZA_CAMPO);

// Field `i` (0-based, in file order) of a record.
template <class R>
inline char* campo(R& record, int i) { return reinterpret_cast<char*>(&record) + i * LUNGHEZZA_CAMPO; }
template <class R>
inline const char* campo(const R& record, int i) {
    return reinterpret_cast<const char*>(&record) + i * LUNGHEZZA_CAMPO;
}

// Forces byte 59 of a field / of every field of a record to zero.
inline void chiudi_campo(char* c) { c[LUNGHEZZA_CAMPO - 1] = '\0'; }
template <class R>
inline void chiudi_campi(R& record) {
    for (int i = 0; i < numero_campi<R>; ++i) chiudi_campo(campo(record, i));
}

// Copies a text into a field: at most 59 bytes, cut on a UTF-8 character
// boundary, the rest of the field zero-filled.
void imposta_campo(char* c, const char* testo);

// The one rule for names, used by every list, the substance sort and the
// substance reads of the composer: 1 when the field's text (up to its zero, at
// most 59 bytes) is not empty, is well-formed UTF-8 and holds no control
// character (C0, DEL, C1); a character cut by the 59-byte end of the field is
// left out, not held against the name. Otherwise 0: such records are hidden
// from the lists and dropped by the substance sort.
int nome_valido(const char* c);
// Length of the name as shown: the field's text without a character cut by
// the 59-byte end of the field.
std::size_t lunghezza_nome(const char* c);
// The same rule under the name the substance code has always used.
inline int campo_sostanza_valido(const char* c) { return nome_valido(c); }

// 1 when the excipient field says "1" (an all-zero field is not an excipient).
int sostanza_is_eccipiente(const mt_prima& sostanza);
