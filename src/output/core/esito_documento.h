// What making a document gives back: where it is, or why it is not there.
#pragma once

#include <glib.h>

#include <cstddef>
#include <string>

// What making a document (or the folder or file under it) gave: the path of
// what was made, or, with an empty path, why it was not made, in Italian. An
// empty reason leaves the caller's own general text to be shown.
struct EsitoDocumento {
    std::string percorso;
    std::string errore;
    // Made, but with texts its boxes could not hold whole: what to tell the
    // doctor before the document is shown ("" when nothing was cut).
    std::string avviso;
    explicit operator bool() const { return !percorso.empty(); }
};
// The longest reason kept, in bytes: it goes into a message window.
inline constexpr std::size_t MASSIMO_ERRORE_DOCUMENTO = 1023;
// A failure: the reason formatted, cut at MASSIMO_ERRORE_DOCUMENTO bytes on a
// character boundary, and printed with a line feed on standard error.
EsitoDocumento documento_fallito(const char* formato, ...) G_GNUC_PRINTF(1, 2);
