/*
 * Writes and parses the text list each copy of the data keeps of itself, and decides which names
 * count as data files and what size each may have. The DATI table is the only source for these
 * answers: the name list, the name check and the size check all look names up in it, so the parser
 * refuses any name the table lacks. testo_elenco emits the magic line, the sequence, the
 * protection mode, one line per present or absent file and a closing "fine". leggi_testo_elenco
 * accepts only text of that shape, checking each line with leggi_riga. The flags and seen names it
 * passes along stop any key or name from appearing twice, in whatever order the lines come.
 */
#include "archive/core/elenco_copia.h"

#include <algorithm>
#include <charconv>

#include "platform/core/file_impostazioni.h"
#include "protect/core/credenziali.h"
#include "protect/core/protezione_dati.h"
#include "protect/core/tracciati.h"

namespace {

// One data file: its name, and whether dimensione_plausibile caps its size at
// MASSIMO_FILE_IMPOSTAZIONI.
struct FileDiDati {
    const char* nome;
    bool impostazione;  // a small settings file: its size is bounded
};

// The archives first, then the settings and calibration files.
constexpr FileDiDati DATI[] = {
    {FILE_MEDICI, false},          {FILE_MEDICO_DEFAULT, true},    {FILE_PAZIENTI, false},
    {FILE_SOSTANZE, false},        {FILE_REGISTRO, false},         {FILE_COMPOSIZIONI, false},
    {FILE_REGIONE, true},
    {FILE_MODELLO_PT, true},       {"coordinate.bin", true},       {"coordinate_testo.bin", true},
    {"coordinate_data.bin", true}, {"coordinate_asp.bin", true},   {FILE_PROTEZIONE, true},
    {FILE_ACCESSO, true},
};

// Linear search of DATI by exact name; null for any other name, which is how every unknown name
// gets refused.
const FileDiDati* trova(std::string_view nome) {
    for (const FileDiDati& f : DATI)
        if (nome == f.nome) return &f;
    return nullptr;
}

// A size or sequence: decimal digits only, at most 18 of them.
bool numero(std::string_view t, long long& n) {
    // The 18-digit cap keeps any accepted value below 10^18, inside long long, so from_chars
    // cannot overflow here.
    if (t.empty() || t.size() > 18) return false;
    const auto [fine, errore] = std::from_chars(t.data(), t.data() + t.size(), n);
    // from_chars would accept a leading minus, so the digits-only check refuses "-5"; the end
    // check refuses trailing text such as "12x".
    return errore == std::errc() && fine == t.data() + t.size() && t.find_first_not_of("0123456789") == t.npos;
}

// One line of the list into `elenco`; false when it is not one of ours.
bool leggi_riga(std::string_view riga, ElencoCopia& elenco, bool& sequenza, bool& protezione,
                std::vector<std::string_view>& visti) {
    // A line is a key plus the rest after the first space, e.g. "file <name> 1200" gives key
    // "file" and rest "<name> 1200".
    const std::size_t spazio = riga.find(' ');
    if (spazio == riga.npos) return false;
    const std::string_view chiave = riga.substr(0, spazio), resto = riga.substr(spazio + 1);
    // The flag refuses a second sequenza line; the value must be positive, so "sequenza 0" is
    // refused.
    if (chiave == "sequenza") return !sequenza && (sequenza = true) && numero(resto, elenco.sequenza) && elenco.sequenza > 0;
    if (chiave == "protezione") {
        // Exactly "0" or "1", and only once.
        if (protezione || (resto != "0" && resto != "1")) return false;
        protezione = true;
        elenco.protezione = resto == "1";
        return true;
    }
    // For a file line the name ends at the next space; otherwise the whole rest is the name, and
    // any key other than assente then fails below because it is not "file".
    const std::string_view nome = chiave == "file" ? resto.substr(0, resto.find(' ')) : resto;
    // visti holds views into the caller's text, which outlives the parse; a name already seen as
    // present or absent rejects the list.
    if (!nome_di_dato(nome) || std::find(visti.begin(), visti.end(), nome) != visti.end()) return false;
    visti.push_back(nome);
    if (chiave == "assente") {
        elenco.assenti.emplace_back(nome);
        return true;
    }
    long long byte = 0;
    // Equal sizes mean no space after the name, so no size; the size must then be pure digits and
    // plausible for that file, so "file X 12 34" fails.
    if (chiave != "file" || nome.size() == resto.size() || !numero(resto.substr(nome.size() + 1), byte) ||
        !dimensione_plausibile(nome, byte))
        return false;
    elenco.presenti.push_back({std::string(nome), byte});
    return true;
}

}  // namespace

const std::vector<std::string>& nomi_dei_dati() {
    // Built once, on first call, from DATI in its order; the initialisation of a function-local
    // static runs only once, even across threads.
    static const std::vector<std::string> nomi = [] {
        std::vector<std::string> n;
        for (const FileDiDati& f : DATI) n.emplace_back(f.nome);
        return n;
    }();
    return nomi;
}

bool nome_di_dato(std::string_view nome) { return trova(nome) != nullptr; }

bool dimensione_plausibile(std::string_view nome, long long byte) {
    const FileDiDati* f = trova(nome);
    // Archives take any non-negative size, settings files only up to MASSIMO_FILE_IMPOSTAZIONI,
    // and an unknown name is never plausible.
    return f && byte >= 0 && (!f->impostazione || byte <= static_cast<long long>(MASSIMO_FILE_IMPOSTAZIONI));
}

std::string testo_elenco(const ElencoCopia& e) {
    std::string t = std::string(MAGIA_ELENCO_COPIA) + "\nsequenza " + std::to_string(e.sequenza) + "\nprotezione " +
                    std::to_string(e.protezione) + "\n";
    for (const VoceElenco& v : e.presenti) t += "file " + v.nome + " " + std::to_string(v.byte) + "\n";
    for (const std::string& n : e.assenti) t += "assente " + n + "\n";
    // The closing line is how the reader knows the list is complete.
    return t + "fine\n";
}

std::optional<ElencoCopia> leggi_testo_elenco(std::string_view testo) {
    // A list is bounded like a settings file, so an oversized text is refused before any scanning.
    if (testo.size() > MASSIMO_FILE_IMPOSTAZIONI) return std::nullopt;
    ElencoCopia elenco;
    bool sequenza = false, protezione = false, finito = false, primo = true;
    std::vector<std::string_view> visti;
    while (!testo.empty() && !finito) {
        const std::size_t a_capo = testo.find('\n');
        // Every line, the last included, must end in a newline, so a text cut mid-line fails.
        if (a_capo == testo.npos) return std::nullopt;
        const std::string_view riga = testo.substr(0, a_capo);
        testo.remove_prefix(a_capo + 1);
        if (primo) {
            if (riga != MAGIA_ELENCO_COPIA) return std::nullopt;
            primo = false;
        } else if (riga == "fine") {
            finito = true;
        } else if (!leggi_riga(riga, elenco, sequenza, protezione, visti)) {
            return std::nullopt;
        }
    }
    // A missing "fine", anything after it, or a missing sequenza or protezione line rejects the
    // list; an empty text fails because finito stays false.
    if (!finito || !testo.empty() || !sequenza || !protezione) return std::nullopt;
    return elenco;
}

int modo_da_impostazioni(const std::string* protezione, const std::string* accesso) {
    // When the protection file is present its content alone decides; the access file counts only
    // when it is absent.
    if (protezione) return testo_protezione_attiva(*protezione) ? 1 : 0;
    return accesso && testo_accesso_valido(*accesso) ? 1 : 0;
}
