/*
 * Turns a composer session into named string entries and back, using three tables built by the
 * same templates for a const and a mutable session, so both directions walk the same names in the
 * same order. Fixed-width texts and integer counters are stored under "s."-prefixed names, the
 * selected form as its enum number, and the prescription's optional fields under their own "r."
 * names only when present. Reading back bounds each text by its buffer, ignores an out-of-range
 * form number, clears optional fields that have no entry and zeroes the two-step entry counters.
 */
#include "register/core/composizione_sessione.h"

#include <cstdlib>
#include <span>
#include <type_traits>

#include "platform/core/testo.h"

namespace {

// The fixed-width texts of a session, by name.
template <class S>
auto testi(S& s) {
    using Span = std::span<std::remove_reference_t<decltype(s.Global_tipo[0])>>;
    using Campo = std::pair<const char*, Span>;
    // The span's element type follows the constness of S: read-only for voci_sessione, writable
    // for applica_voci_sessione. Each span's size is its array's full length, which later bounds
    // the copy into it.
    return std::vector<Campo>{
        {"nome1", Span(s.Ricetta_sostanze_nome[0])},
        {"nome2", Span(s.Ricetta_sostanze_nome[1])},
        {"grammi1", Span(s.Ricetta_sostanze_quantita[0])},
        {"grammi2", Span(s.Ricetta_sostanze_quantita[1])},
        {"descrizione", Span(s.Ricetta_sostanze_descrizione)},
        {"nomi", Span(s.Ricetta_sostanze_nomi)},
        {"grammi", Span(s.Ricetta_sostanze_quantita_txt)},
        {"stampa", Span(s.Ricetta_sostanze_stampa)},
        {"stampa_ssn", Span(s.Ricetta_sostanze_stampa_ssn)},
        {"sostanza_scelta", Span(s.Sostanza_selezionata_ricetta)},
        {"eccipiente_scelto", Span(s.Eccipiente_selezionato_ricetta)},
        {"tipo", Span(s.Global_tipo)},
        {"forma", Span(s.Global_ff)},
        {"eccipiente", Span(s.Global_ecp)},
        {"qt_eccipiente", Span(s.Global_qt_ecp)},
        {"qt_cartine", Span(s.Global_qt_crt)},
        {"qt_apribili", Span(s.Global_qt_apribili)},
        {"motivo", Span(s.Motivo)},
        {"buffer_eccipiente", Span(s.BUFFER_ECCIPIENTE)},
        {"data_prima", Span(s.DATA_PRIMA_PRESCRIZIONE)},
    };
}

// The pointer type comes from Via_Orale, so every counter listed here must have that same integer
// type.
template <class S>
auto interi(S& s) {
    using Campo = std::pair<const char*, decltype(&s.Via_Orale)>;
    return std::vector<Campo>{{"sostanze", &s.Ricetta_sostanze_count}, {"capsule", &s.Global_qt_cps},
                              {"via_orale", &s.Via_Orale},          {"via_inalatoria", &s.Via_Inalatoria},
                              {"durata_mesi", &s.Durata_Piano_T}};
}

// Every field listed must have nome_can's type, since each is tested, dereferenced and reset as an
// optional; these names already carry their "r." prefix.
template <class P>
auto opzionali(P& r) {
    using Campo = std::pair<const char*, decltype(&r.nome_can)>;
    return std::vector<Campo>{
        {"r.nome_can", &r.nome_can},
        {"r.quantita_cn", &r.quantita_cn},
        {"r.quantita_crt", &r.quantita_crt},
        {"r.eccipiente", &r.eccipiente},
        {"r.quantita_eccipiente", &r.quantita_eccipiente},
        {"r.forma_farmaceutica", &r.forma_farmaceutica},
        {"r.via_somministrazione", &r.via_somministrazione},
        {"r.posologia_quantita", &r.posologia_quantita},
        {"r.posologia_frequenza", &r.posologia_frequenza},
        {"r.metodo", &r.metodo},
        {"r.scadenza_mesi", &r.scadenza_mesi},
        {"r.data_prescrizione", &r.data_prescrizione},
    };
}

// The prefix of every session entry except the optional fields, whose table names carry their own.
const std::string S = "s.";

}  // namespace

// Appends after whatever voci already holds; each text is taken up to its first zero byte.
void voci_sessione(const SessionePrescrizione& s, VociComposizione& voci) {
    for (const auto& [nome, campo] : testi(s)) voci.emplace_back(S + nome, std::string(campo.data()));
    for (const auto& [nome, valore] : interi(s)) voci.emplace_back(S + nome, std::to_string(*valore));
    voci.emplace_back(S + "forma_scelta", std::to_string(static_cast<int>(s.forma_selezionata)));
    // An absent optional field writes no entry, and that missing entry is what makes it absent
    // again on reading back.
    for (const auto& [nome, campo] : opzionali(s.ricetta))
        if (*campo) voci.emplace_back(nome, **campo);
}

// Only names present in voci overwrite texts, counters and the form; all others keep their current
// session value. When a name repeats, voce returns its first value.
void applica_voci_sessione(const VociComposizione& voci, SessionePrescrizione& s) {
    for (const auto& [nome, campo] : testi(s))
        if (const auto v = voce(voci, S + nome)) copia_campo(campo.data(), campo.size(), v->c_str());
    // atoi turns a non-numeric text into 0 without reporting an error.
    for (const auto& [nome, valore] : interi(s))
        if (const auto v = voce(voci, S + nome)) *valore = std::atoi(v->c_str());
    if (const auto v = voce(voci, S + "forma_scelta")) {
        const int f = std::atoi(v->c_str());
        // A number outside 0 to Forma::apribili leaves the current form unchanged. A non-numeric
        // text reads as 0, which passes this check.
        if (f >= 0 && f <= static_cast<int>(Forma::apribili)) s.forma_selezionata = static_cast<Forma>(f);
    }
    // Unlike the session values, each optional field is either set or cleared, so the prescription
    // ends up matching the composition exactly.
    for (const auto& [nome, campo] : opzionali(s.ricetta)) {
        const auto v = voce(voci, nome);
        if (v) *campo = *v;
        else campo->reset();
    }
    s.NUM_SOSTANZE = 0;
    s.N_CARTINE = s.N_APRIBILI = 0;
}
