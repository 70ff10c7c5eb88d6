#include "composer/core/controllo.h"

#include <glib/gi18n.h>

#include <cstring>

#include "app/core/date.h"
#include "composer/core/prescrizione.h"
#include "composer/core/quantita.h"

namespace {

const char* o_vuoto(const char* t) { return t ? t : ""; }

bool a_unita(const char* forma) { return forma_a_unita(o_vuoto(forma)); }

}  // namespace

std::optional<std::string> errore_prescrizione(const DatiControllo& d) {
    if (auto errore = errore_data(d.data_prescrizione)) return errore;
    // A posology of 0 (or of letters) prints "0 gocce" and divides by zero
    // on the document: refused like a quantity.
    if (!quantita_valida(d.posologia) || !quantita_valida(d.frequenza))
        return std::string(_("Posologia e frequenza devono essere numeri maggiori di zero"));
    if (a_unita(d.forma) && !quantita_valida(d.unita))
        return std::string(_("Il numero di capsule o cartine deve essere un numero maggiore di zero"));
    return std::nullopt;
}
