// What a copy of the data is made of. Only the program's own data files are
// copied and put back, by name: never whatever else lies in the folder (a
// stray file, a huge sparse file in place of a settings file). Each copy
// keeps a list of itself, written last: the files it holds with their sizes,
// the data files that did not exist when it was made, the protection mode
// the data were in, and the number of the copy in the order copies were
// made (the clock may go back; the order may not).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* FILE_ELENCO_COPIA = "elenco.txt";
inline constexpr const char* MAGIA_ELENCO_COPIA = "VELARION_COPIA 1";

// The program's data files, in a fixed order.
const std::vector<std::string>& nomi_dei_dati();
bool nome_di_dato(std::string_view nome);
// False for a settings file larger than any the program writes (the
// archives have no such limit).
bool dimensione_plausibile(std::string_view nome, long long byte);

struct VoceElenco {
    std::string nome;
    long long byte = 0;
    bool operator==(const VoceElenco&) const = default;
};

struct ElencoCopia {
    long long sequenza = 0;  // 1 for the first copy made, then one more each time
    int protezione = 0;      // 1 when the data were protected
    std::vector<VoceElenco> presenti;
    std::vector<std::string> assenti;  // data files that did not exist
    bool operator==(const ElencoCopia&) const = default;
};

std::string testo_elenco(const ElencoCopia& elenco);
// The list read from its text; nothing for a text that is not exactly one
// (unknown lines, names that are not data files, a name twice, sizes out of
// range, a missing end).
std::optional<ElencoCopia> leggi_testo_elenco(std::string_view testo);

// The protection mode of a folder holding these settings files (null when
// absent): the protection file decides when there is one, otherwise valid
// credentials mean "on", as at start.
int modo_da_impostazioni(const std::string* protezione, const std::string* accesso);
