// For the sorts and rewrites of the data core; not for callers.
#pragma once

#include "archive/core/flusso_archivio.h"
#include "register/core/registro.h"

// registro_leggi_tutti into a vector whose records are not cleared first.
bool registro_leggi_tutti_in(const char* nome_file, VettoreArchivio<archivia>& record);
// The register with `nuova` after its last record, sorted as ordina_struct_13
// would sort it, written by one safe rewrite. False, with the file untouched,
// when the register cannot be read whole or rewritten.
bool registro_aggiungi_ordinato(const char* nome_file, const archivia& nuova);
