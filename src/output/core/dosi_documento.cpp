/*
 * Builds the quantity phrases the documents print, from a form's unit names (descrizione) and
 * grams formatted by quantita_documento; each function keeps no state, so they can be called in
 * any order.
 */
#include "output/core/dosi_documento.h"

#include "composer/core/numeri.h"
#include "composer/core/totali.h"
#include "platform/core/testo.h"

std::string per_unita(Forma forma)
{
    return std::string("per ") + descrizione(forma).dose_una;
}

std::string unita_e_totale(const UnitaDocumento& u, const char* aggettivo)
{
    const DescrizioneForma& d = descrizione(u.forma);
    // The unit name is singular only when exactly one unit is counted, and the blank before
    // `aggettivo` is added only when it is not empty, so the default adds no doubled space.
    return formato_testo("n° %d %s%s%s, in tutto g %s", u.unita, u.unita == 1 ? d.dose_una : d.dose_molte,
                         *aggettivo ? " " : "", aggettivo, quantita_documento(u.totale()).c_str());
}

std::string quantita_unita(const UnitaDocumento& u)
{
    return formato_testo("g %s in tutto (n° %d × g %s)", quantita_documento(u.totale()).c_str(), u.unita,
                         quantita_documento(u.grammi_unita).c_str());
}

std::string dose_unita(double grammi_unita, double posologia, double frequenza)
{
    const double dose = grammi_unita * posologia;
    // The negated test also catches NaN, so a zero, negative or missing frequency gives only the
    // dose: 0.1 g per unit and posology 2 give 0.2 g per dose.
    if (!(frequenza > 0)) return "g " + quantita_documento(dose) + " a dose";
    return formato_testo("g %s a dose, g %s al giorno", quantita_documento(dose).c_str(),
                         quantita_documento(dose * frequenza).c_str());
}

std::string quantita_eccipiente_documento(const char* testo)
{
    const std::string t = testo ? testo : "";
    if (t.empty()) return t;
    // Only a text read as a positive number gets the millilitre unit; "0" or "q.b." comes back
    // unchanged.
    if (numero_da_testo(t.c_str()) > 0) return "ml " + virgola_decimale(t);
    return t;
}

std::string gocce_per_grammo_documento()
{
    return formato_testo("%d gocce/g", GOCCE_PER_GRAMMO);
}
