// Where "Print to File" of the SSN form proposes to write. The form carries
// the patient's data: a file written into the data folder would sit beside
// the archives and go into every backup copy, so the proposal is the user's
// documents folder, else their home, never the data folder or a folder in it.
#pragma once

#include <string>

// The file URI the print dialog proposes. `attuale` is the URI of the last
// print of this session (or null): kept when its folder is outside the data
// folder, otherwise only its file name is kept. The folder is the first of
// `documenti`, `casa`, `temporanea` that is an existing folder outside
// `cartella_dati` (each may be null).
std::string uri_stampa_su_file(const char* attuale, const char* documenti, const char* casa, const char* temporanea,
                               const std::string& cartella_dati);

// True when `percorso` is `cartella` or lies inside it (both resolved, links included).
bool dentro_la_cartella(const std::string& percorso, const std::string& cartella);
