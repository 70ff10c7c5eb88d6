// The register's sort: by the patient's name in byte order, equal names
// keeping their file order.
#include <cstddef>
#include <cstdio>

#include "archive/core/flusso_archivio.h"
#include "protect/core/formato_registro.h"
#include "register/core/registro.h"
#include "register/core/registro_interno.h"

namespace {

// Sorts the records (equal names keep their order) and rewrites the register
// with them, in the 1020-byte layout whatever the file held.
bool riscrivi_ordinato(const char* nome_file, const VettoreArchivio<archivia>& record) {
    if (!riscrivi_in_ordine(nome_file, record.data(), record.size(), sizeof(archivia), offsetof(archivia, nome_paziente),
                            false))
        return false;
    // Whole extended records, just written: no need to read them to know it.
    ricorda_formato_registro(nome_file, FormatoRegistro::esteso);
    return true;
}

}  // namespace

bool ordina_struct_13(const char* nome_file) {
    if (!nome_file || elementi_file13(nome_file) < 2) return false;
    VettoreArchivio<archivia> record;
    // A register that cannot be read whole is left as it is.
    if (!registro_leggi_tutti_in(nome_file, record) || record.size() < 2) return false;
    return riscrivi_ordinato(nome_file, record);
}

bool registro_aggiungi_ordinato(const char* nome_file, const archivia& nuova) {
    if (!nome_file) return false;
    VettoreArchivio<archivia> record;
    // Room for the new record from the start: growing a register-sized buffer
    // afterwards would copy it whole.
    record.reserve(static_cast<std::size_t>(elementi_file13(nome_file)) + 1);
    if (!registro_leggi_tutti_in(nome_file, record)) return false;
    record.push_back(nuova);
    return riscrivi_ordinato(nome_file, record);
}
