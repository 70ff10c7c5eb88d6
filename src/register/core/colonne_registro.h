// What the register browser shows beside a row's patient: the date of the
// prescription and its substances, read from the row's record only when the
// row is drawn (only the rows on screen are), each record once.
#pragma once

#include <string>

struct ColonneRegistro {
    std::string data, sostanze;
};

// The columns of record `posizione` of the register, as a widget may show
// them (valid UTF-8); empty texts for a position that is not a whole record.
// Kept until dimentica_colonne_registro().
const ColonneRegistro& colonne_registro(int posizione);
// Forgets what was read: the list is loaded again (a deletion moves the
// records after it).
void dimentica_colonne_registro();
