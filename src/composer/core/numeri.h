// Numbers typed into the windows: quantities, densities, concentrations.
#pragma once

#include <string>

// The number at the start of a typed text. An absent text gives 0. Otherwise
// at most the first 59 bytes count; blanks at both ends are ignored, a comma
// is read as the decimal point, and the longest leading decimal number
// (optional sign, digits, optional fraction; no exponent) is read whatever
// the locale. No number gives 0: "1,5" → 1.5, " 2.25 g" → 2.25, "abc" → 0.
double numero_da_testo(const char* testo);
// Sum of numero_da_testo of every part of a text split at "+" (the grams of
// two substances, "1,5+0.5" → 2); 0 for an absent or empty text.
double somma_quantita_testo(const char* testo);

// Numbers as every document prints them, whatever the locale of the session:
// `decimali` digits after a decimal comma ("17,86", "5,00").
std::string numero_documento(double valore, int decimali);
// An amount as the documents print it: at most three decimals after a comma,
// the zeros at the end dropped ("3", "0,75", "0,025").
std::string quantita_documento(double valore);
// A typed text as the documents print it: a full stop between two digits is
// a decimal point and becomes the comma ("FM2 g 0.5" → "FM2 g 0,5").
std::string virgola_decimale(std::string testo);
