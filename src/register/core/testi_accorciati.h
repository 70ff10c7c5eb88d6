// Which texts of a prescription do not fit whole into their register fields.
#pragma once

#include <string>
#include <vector>

#include "register/core/registrazione.h"

// The names of the record's parts whose text is longer than its field keeps
// (width - 1 bytes: the patient's name, shortened so that the code stays
// whole, the excipient with its quantity, the posology, ...), in field order,
// as the save message lists them ("nome del paziente", "eccipiente", ...); empty when
// everything fits. The entries already hold each typed text to its field; the
// texts the save joins can still grow past it.
std::vector<std::string> testi_accorciati(const DatiRegistrazione& dati);

// "Nel registro non entrano interi, e saranno accorciati: <parts>", joined by
// ", " (translated); empty for no part.
std::string messaggio_testi_accorciati(const std::vector<std::string>& parti);
