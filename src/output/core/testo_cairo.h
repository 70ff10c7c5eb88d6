// The one way a text reaches Cairo or Pango. Both take only valid UTF-8
// without Unicode noncharacters (U+FFFE, U+FFFF, U+FDD0 to U+FDEF and the
// last two code points of every plane): one such character puts the context
// in an error state in which the rest of the page draws nothing, so no PDF
// could be made while any field holds one. Every drawing entry point passes
// its texts through here first.
#pragma once

#include <string>

// `testo` as Cairo and Pango accept it: invalid byte sequences and
// noncharacters become U+FFFD. Null gives an empty text.
std::string testo_per_cairo(const char* testo);
