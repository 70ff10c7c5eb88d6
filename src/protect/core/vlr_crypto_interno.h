// Shared between the files of the layer; not for callers.
#pragma once

#include <cstddef>

#include "protect/core/vlr_crypto.h"

// The default key as installed (valid when vlr_crypto_chiave_predefinita_presente()).
const unsigned char* vlr_crypto_chiave_predefinita();

// Decodes in place `n` bytes read at file position `offset` exactly as a read
// of a tracked stream does: best candidate, kept when the stream is sensitive
// or it looks like text; zero-filled when the result does not look like text.
void vlr_crypto_decodifica(unsigned char* buffer, std::size_t n, long offset, int sensitive);

// Registered slot of a stream, or nullptr.
VlrCryptoFileState* vlr_crypto_slot(FILE* stream);
