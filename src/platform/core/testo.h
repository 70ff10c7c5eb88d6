// Small text utilities on byte strings, shared by every window.
#pragma once

#include <cstddef>
#include <string>

// Upper case of every character, in place; returns its argument. Names are
// UTF-8: "Niccolò" becomes "NICCOLÒ". A character whose upper case takes a
// different number of bytes, and any byte that is not part of a valid
// character, is left as it is, so the text keeps its length and every
// character boundary (the fixed fields it goes into are cut on them).
char* upper_string(char* stringa);

// Case-insensitive substring test over the first 59 bytes of each text (cut
// back to a character boundary), accented letters included.
// Non-null (a pointer into an internal upper-cased copy) at the first match.
// An empty needle matches any non-empty text; an empty text never matches.
const char* Mystrcasestr(const char* s1, const char* s2);

// In place, up to 199 bytes: commas become full stops, single quotes spaces.
char* get_punto(char* str);
// In place, up to 199 bytes: full stops become commas, single quotes spaces.
char* get_float(char* str);

// Copies text into a fixed field of `larghezza` bytes, cut on a UTF-8
// character boundary so that the field always ends with a zero byte and never
// holds half a character.
void copia_campo(char* campo, std::size_t larghezza, const char* testo);

// Length of the longest prefix of `testo` of at most `massimo` bytes that ends
// on a UTF-8 character boundary.
std::size_t taglio_utf8(const char* testo, std::size_t massimo);

// Length of the first `n` bytes of `testo` without a character cut at their
// end (the valid beginning of a longer UTF-8 character): what a fixed field
// kept of a text that was too long for it.
std::size_t senza_carattere_tagliato(const char* testo, std::size_t n);

// The printf-style text as a string (the page texts are composed this way).
std::string formato_testo(const char* formato, ...) __attribute__((format(printf, 1, 2)));

// `testo` cut to at most `massimo` bytes, never in the middle of a character:
// the fixed buffers the pages were always composed in.
std::string taglia_utf8(std::string testo, std::size_t massimo);
