// The four pharmaceutical forms of a prescription, and in one table what
// each form's texts and rules need: the name the record and the documents
// write, whether it is a unit dose, whether its number of units is typed
// apart from its grams, and the words of one dose.
//
// The form travels as its name (the register's field, the composer's state);
// forma_da_testo() tells which of the four a name is. A name that is none of
// them (a record written by hand, an empty field) gives no form, and every
// text built from it keeps its no-form branch.
#pragma once

#include <optional>
#include <string_view>

enum class Forma { cartine, olio, capsule, apribili };

// The form names as the record and the documents write them.
inline constexpr const char* FORMA_CARTINE = "Cartine";
inline constexpr const char* FORMA_OLIO = "Estratto oleoso";
inline constexpr const char* FORMA_CAPSULE = "Capsule decarbossilate";
inline constexpr const char* FORMA_APRIBILI = "Capsule apribili";

struct DescrizioneForma {
    Forma forma;
    const char* nome;
    bool a_unita;         // a unit dose: sachets and both kinds of capsule
    bool numero_a_parte;  // grams first, then the number of units (sachets, opening capsules)
    // One dose and more doses in the documents' posology.
    const char* dose_una;
    const char* dose_molte;
    // The same in the register's posology, and what the register writes as
    // excipient and method: "Nessuno" always, or only for a dose of 1 or less.
    const char* registro_una;
    const char* registro_molte;
    bool eccipiente_nessuno;
    bool metodo_nessuno_sempre;
    bool metodo_nessuno_singola;
};

inline constexpr DescrizioneForma FORME[] = {
    {Forma::capsule, FORMA_CAPSULE, true, false, "capsula", "capsule", "capsula", "capsule", true, false, true},
    {Forma::apribili, FORMA_APRIBILI, true, true, "capsula", "capsule", "capsula apribile", "Capsule apribili", true,
     true, true},
    {Forma::cartine, FORMA_CARTINE, true, true, "cartina", "cartine", "cartina", "cartine", true, true, true},
    {Forma::olio, FORMA_OLIO, false, false, "goccia", "gocce", "goccia", "gocce", false, false, false},
};

// The row of a form.
const DescrizioneForma& descrizione(Forma forma);

// The row whose name is `nome` exactly, or nullptr.
const DescrizioneForma* descrizione_da_testo(std::string_view nome);

// Which of the four forms `nome` is, if any.
std::optional<Forma> forma_da_testo(std::string_view nome);
inline std::optional<Forma> forma_da_testo(const char* nome)
{
    return nome ? forma_da_testo(std::string_view(nome)) : std::nullopt;
}

// Whether `nome` names a unit-dose form.
inline bool forma_a_unita(std::string_view nome)
{
    const DescrizioneForma* d = descrizione_da_testo(nome);
    return d && d->a_unita;
}
