// The copies of the data when protection is switched on: a copy made with
// protection off holds every patient in plain form, so it is converted too.
// Each copy is converted whole or not at all: the converted copy is built
// aside (its personal archives scrambled with the key in use, the
// protection and access files of the folder as they now are, its list with
// the same number) and exchanged with the old one in one rename; the old
// one, now under a hidden name, is then removed (or, after a kill, by the
// next copy). Copies made with protection on are left as they are.
#pragma once

#include <string>
#include <vector>

struct EsitoProtezioneCopie {
    std::vector<std::string> convertite;
    std::vector<std::string> non_convertite;  // copies still holding plain data
};

// Called with protection on and the password key installed, once the data
// folder `cartella` is converted.
EsitoProtezioneCopie proteggi_copie(const std::string& cartella);

// Removes the copies named (for copies that could not be converted). False
// when one of them is still there.
bool togli_copie(const std::string& cartella, const std::vector<std::string>& nomi);
