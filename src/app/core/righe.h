// What the list views read from an archive: the leading text fields of every
// record, in file order, read in large chunks through the file layer. No GTK.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include "archive/core/record.h"

// The layout of an archive as a list reads it.
struct FormaElenco {
    std::size_t dimensione_record;  // bytes per record (600, 720, 120, 1020 or 780)
    std::size_t campi;              // leading 60-byte fields a row needs (1 or 2)
};

inline constexpr FormaElenco ELENCO_PAZIENTI{sizeof(scheda), 1};
inline constexpr FormaElenco ELENCO_MEDICI{sizeof(card), 2};
inline constexpr FormaElenco ELENCO_SOSTANZE{sizeof(mt_prima), 2};
// The register: its record size depends on the file (registro_record_size).
inline constexpr FormaElenco elenco_registro(int dimensione_record) {
    return {static_cast<std::size_t>(dimensione_record), 1};
}

using RigaLetta = void (*)(void* contesto, int posizione, const char* campi);

// Reads the whole records of `nome_file` in file order, at most `conteggio`
// of them (all of them when negative), and calls `riga(contesto, posizione,
// campi)` for each: `campi` points to `forma.campi` consecutive 60-byte fields,
// each decoded exactly as a separate 60-byte read of the layer at that
// position would decode it, byte 59 of each forced to zero. Reading stops at
// the first short read. False (nothing called) when the file cannot be opened.
bool leggi_righe(const char* nome_file, const FormaElenco& forma, long conteggio, RigaLetta riga,
                 void* contesto);

// The same with any callable taking (int posizione, const char* campi).
template <class F>
bool leggi_righe(const char* nome_file, const FormaElenco& forma, long conteggio, F&& azione) {
    using Tipo = std::remove_reference_t<F>;
    return leggi_righe(
        nome_file, forma, conteggio,
        [](void* c, int posizione, const char* campi) { (*static_cast<Tipo*>(c))(posizione, campi); },
        static_cast<void*>(&azione));
}

// Row text of a doctor: first name and surname joined by one space, cut to
// 127 bytes on a character boundary.
std::string testo_riga_medico(const char* nome, const char* cognome);

// `testo` when it is valid UTF-8; otherwise the text with every invalid byte
// sequence replaced, so that no widget ever receives broken UTF-8.
std::string testo_mostrabile(const char* testo);
// True when `testo` is valid UTF-8 (nothing needs replacing).
bool testo_gia_mostrabile(const char* testo);

// The first name and surname of "default.bin" when both fields are there
// whole (byte 59 of each forced to zero); false otherwise.
bool leggi_nome_predefinito(char nome[60], char cognome[60]);
