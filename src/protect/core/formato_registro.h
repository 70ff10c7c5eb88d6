// Which layout a prescription register holds: 1020-byte records (the
// substance field 300 bytes wide) or legacy 780-byte records (every field 60
// bytes). The length alone cannot tell: 17 legacy records are as long as 13
// extended ones, and an extended register cut field by field by an
// interrupted append may be a whole number of legacy records. So the content
// decides, and every reader and rewriter of the register (and the protection
// conversion) asks here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "protect/core/tracciati.h"

enum class FormatoRegistro { esteso, legacy, irriconoscibile };


// The layout of the register `nome_file` (read through the file layer, so a
// scrambled register is judged on its decoded fields). A layout fits when,
// read that way, every whole field of the file (the whole fields of a partial
// last record too) is a well-formed text field. Only one fits: that one. Both fit: the extended one (an
// extended register read as legacy always looks well formed, its wide field
// falling into short empty ones, while a legacy register read as extended
// never does, its quantity, excipient, form and method swallowed by the wide
// field). None fits: not recognisable, and nothing may rewrite it. A missing
// or empty register is extended. The answer is remembered for the file as it
// is (same file, size, times and key), so asking again costs nothing.
FormatoRegistro formato_registro(const char* nome_file);

// Remembers `formato` for the register as it is now on disk: for the one
// who has just written it whole (a rewrite of the register writes extended
// records only), so the next question needs no reading.
void ricorda_formato_registro(const char* nome_file, FormatoRegistro formato);

// The same for a stream already open (its position is kept), `lunghezza` its size.
FormatoRegistro formato_registro_flusso(FILE* f, std::int64_t lunghezza);

// The message for a register that is not recognisable.
inline constexpr const char* TESTO_REGISTRO_IRRICONOSCIBILE =
    "Il formato del registro non è riconoscibile: il registro non è stato modificato.";
