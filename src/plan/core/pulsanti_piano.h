// The check buttons of the plan page and of the two pilot pages, as data:
// which flag each one mirrors, which buttons it excludes, which it brings
// along, and the texts it changes. A toggle of one button updates the flags
// and returns what the window must do next, in order; the window does it,
// and each button it ticks or unticks runs this again, nested, as the
// toolkit emits "toggled" only for a real change.
#pragma once

#include <string>
#include <vector>

#include "plan/core/stato_piano.h"

struct EffettoPulsante {
    enum class Tipo { spunta, togli, testo, fuoco };
    Tipo tipo;
    const char* widget;  // the button or entry of the composer
    std::string testo;   // Tipo::testo only
    bool operator==(const EffettoPulsante&) const = default;
};

// What the rules read besides the flags.
struct ContestoPulsanti {
    const char* specializzazione = nullptr;  // Special_start of the default doctor
    const char* nome_can = nullptr;          // ricetta.nome_can, null when absent
    int* prima_prescrizione = nullptr;       // Prima_prescrizione of the prescription document
};

// True for a button these rules know.
bool pulsante_del_piano(const char* nome);

// `nome` has just become ticked (`attivo`) or unticked. Unknown names do nothing.
std::vector<EffettoPulsante> pulsante_cambiato(const char* nome, bool attivo, StatoPiano& stato,
                                               const ContestoPulsanti& contesto);

// The starting state of every button, as the window is built.
struct StatoIniziale {
    const char* pulsante;
    bool attivo;
};
std::vector<StatoIniziale> pulsanti_iniziali();
