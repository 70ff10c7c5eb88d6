// Shared between the files of the layer; not for callers.
#pragma once

#include <cstddef>

#include "protect/core/vlr_crypto.h"

// The default key as installed (valid when vlr_crypto_chiave_predefinita_presente()).
const unsigned char* vlr_crypto_chiave_predefinita();

// One way of reading the bytes: XORed with key k1, then with k2 (a length of
// 0: no key).
struct VlrCandidato {
    const unsigned char* k1;
    std::size_t l1;
    const unsigned char* k2;
    std::size_t l2;
    const unsigned char* f1;  // the keys written out (see the scoring file)
    const unsigned char* f2;
};

// The decoding of reads with the keys installed when it is made: made once
// for a read of many fields, then applied to each field.
class VlrDecodificatore {
public:
    VlrDecodificatore();
    // Decodes in place `n` bytes read at file position `offset` (see below);
    // false when no candidate looked like text and the bytes were cleared.
    bool operator()(unsigned char* buffer, std::size_t n, long offset, int sensitive) const;

private:
    using Candidato = VlrCandidato;
    const unsigned char* classi_;
    Candidato candidati_[3] = {};
    int n_candidati_ = 0;
};

// Decodes in place `n` bytes read at file position `offset` exactly as a read
// of a tracked stream does: best candidate, kept when the stream is sensitive
// or it looks like text; zero-filled when the result does not look like text.
void vlr_crypto_decodifica(unsigned char* buffer, std::size_t n, long offset, int sensitive);

// Registered slot of a stream, or nullptr.
VlrCryptoFileState* vlr_crypto_slot(FILE* stream);
