// The list a copy keeps of itself is read back from a folder another
// program could have written: any bytes must be refused or read, never
// crash; what is read writes back to a text that reads again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "archive/core/elenco_copia.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    const std::string_view testo(reinterpret_cast<const char*>(dati), n);
    const auto elenco = leggi_testo_elenco(testo);
    if (!elenco) return 0;
    const std::string scritto = testo_elenco(*elenco);
    const auto riletto = leggi_testo_elenco(scritto);
    if (!riletto || !(*riletto == *elenco)) std::abort();
    for (const VoceElenco& v : elenco->presenti)
        if (!nome_di_dato(v.nome) || !dimensione_plausibile(v.nome, v.byte)) std::abort();
    return 0;
}
