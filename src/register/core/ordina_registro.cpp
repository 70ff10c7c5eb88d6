// The register's sort: by the patient's name in byte order, equal names
// keeping their file order.
#include <cstdio>

#include "archive/core/archivi_interni.h"
#include "protect/core/riscrittura.h"
#include "register/core/registro.h"
#include "register/core/registro_interno.h"

using namespace archivi_interni;

bool ordina_struct_13(const char* nome_file) {
    if (!nome_file || elementi_file13(nome_file) < 2) return false;
    Vettore<archivia> record;
    // A register that cannot be read whole is left as it is.
    if (!registro_leggi_tutti_in(nome_file, record) || record.size() < 2) return false;
    const auto ordine = ordine_stabile(
        record.size(), LUNGHEZZA_CAMPO, [&](std::size_t i) { return record[i].nome_paziente; }, false);
    // Every record is written in the 1020-byte layout, whatever the file held.
    return riscrivi_file(nome_file, [&](FILE* f) { return scrivi_in_ordine(f, record.data(), ordine); });
}

