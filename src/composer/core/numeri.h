// Numbers typed into the windows: quantities, densities, concentrations.
#pragma once

// The number at the start of a typed text. An absent text gives 0. Otherwise
// at most the first 59 bytes count; blanks at both ends are ignored, a comma
// is read as the decimal point, and the longest leading decimal number
// (optional sign, digits, optional fraction; no exponent) is read whatever
// the locale. No number gives 0: "1,5" → 1.5, " 2.25 g" → 2.25, "abc" → 0.
double numero_da_testo(const char* testo);
// Sum of numero_da_testo of every part of a text split at "+" (the grams of
// two substances, "1,5+0.5" → 2); 0 for an absent or empty text.
double somma_quantita_testo(const char* testo);
