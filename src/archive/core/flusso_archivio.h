// What an archive kept by another subsystem (the prescription register)
// needs of this folder's file handling: the size of an open archive, a buffer
// for a whole archive read at once, and the safe rewrite in key order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

// Size of an open stream (seek to the end and tell), 64-bit: an archive past
// 2 GiB is counted whole, so no sort believes a partial read complete. The
// position is left at the end. 0 when it cannot be taken, and for anything
// but a regular file (a folder's "end" is a huge number).
std::int64_t dimensione_flusso(FILE* f);
// The same for the file `nome_file`, opened through the file layer; 0 when
// it cannot be opened.
std::int64_t dimensione_archivio(const char* nome_file);

// Allocator that leaves records uninitialised: the whole archive is about to
// be read over them, so clearing tens of megabytes first is wasted work.
template <class T>
struct SenzaAzzerare : std::allocator<T> {
    using value_type = T;
    SenzaAzzerare() = default;
    template <class U>
    SenzaAzzerare(const SenzaAzzerare<U>&) noexcept {}
    template <class U>
    struct rebind {
        using other = SenzaAzzerare<U>;
    };
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
// The records of a whole archive.
template <class T>
using VettoreArchivio = std::vector<T, SenzaAzzerare<T>>;

// Asks that `byte` bytes from `dati` live in huge pages (see dimensiona_grande).
void consiglia_pagine_grandi(void* dati, std::size_t byte);

// Sizes a vector for a whole archive. Large archives (a 100,000-patient
// archive is 60 MB) are asked to live in huge pages: touching fresh memory a
// small page at a time costs more than reading the file. Sorting 100,000
// patients took 230 ms with huge pages and 560 ms without (320 and 1,140 ms
// scrambled; BM_Archivi_OrdinaPazienti/record:100000).
template <class V>
void dimensiona_grande(V& v, std::size_t n) {
    v.reserve(n);
    consiglia_pagine_grandi(v.data(), n * sizeof(typename V::value_type));
    v.resize(n);
}

// Rewrites `nome_file` safely (riscrivi_file) with the `n` records of
// `dimensione` bytes at `record`, in the order of the zero-terminated key of
// each (at most 59 bytes, at `scostamento_chiave` in the record): byte order,
// or ASCII case-insensitive with `senza_maiuscole`; equal keys keep their
// order. Each record is written as it is in memory. True on success.
bool riscrivi_in_ordine(const char* nome_file, const void* record, std::size_t n, std::size_t dimensione,
                        std::size_t scostamento_chiave, bool senza_maiuscole);
