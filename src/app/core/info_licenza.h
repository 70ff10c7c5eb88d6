// The licence text as the licence window shows it: its lines and their styles.
#pragma once

#include <string>
#include <vector>

enum class StileLicenza { nessuno, titolo, avviso, sezione, elenco };

struct RigaLicenza {
    std::string testo;
    StileLicenza stile;
};

// The lines of `testo` (split at every line feed) with the style of each: the
// first line that is not blank is the title; then "ATTENZIONE:" a warning, a
// digit, a full stop and a blank a section, "- " a list item.
std::vector<RigaLicenza> righe_licenza(const std::string& testo);

// The licence file candidates, in the order they are tried (relative to the
// program's folder).
inline constexpr const char* FILE_LICENZA[] = {"Licenza/LICENZA", "../Licenza/LICENZA", "COPYING", "../COPYING"};
