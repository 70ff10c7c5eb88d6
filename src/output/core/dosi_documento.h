// How every document says a quantity: with its unit and with what it counts
// (one unit, the number of units, everything), and numbers with the decimal
// comma whatever the locale. A pharmacist reading "g 0,1" must know whether
// it is in each sachet or in all of them.
#pragma once

#include <string>

#include "composer/core/forma_farmaceutica.h"

// The unit-dose numbers of a document: grams in one unit, number of units,
// grams in all (units × grams per unit, as the composer shows and saves them).
struct UnitaDocumento {
    Forma forma;
    double grammi_unita;
    int unita;
    double totale() const { return grammi_unita * unita; }
};

// "per cartina", "per capsula": what a substance's grams count in a unit form.
std::string per_unita(Forma forma);
// "n° 30 cartine, in tutto g 3": the number of units and the grams in all;
// `aggettivo` follows the units' name ("n° 60 capsule decarbossilate, ...").
std::string unita_e_totale(const UnitaDocumento& u, const char* aggettivo = "");
// "g 3 in tutto (n° 30 × g 0,1)": the quantity box of the prescription page.
std::string quantita_unita(const UnitaDocumento& u);
// "g 0,1 a dose, g 0,2 al giorno": grams per administration and per day of a
// unit form, from units per administration and administrations per day.
std::string dose_unita(double grammi_unita, double posologia, double frequenza);
// The amount of an excipient with its unit: a number is millilitres ("ml 10");
// a word such as "q.b." stays as it is.
std::string quantita_eccipiente_documento(const char* testo);
// The drops figure the documents and the calculator share, as they print it.
std::string gocce_per_grammo_documento();
