#include "composer/core/controllo.h"

#include <glib/gi18n.h>

#include <cstring>

#include "app/core/date.h"
#include "composer/core/numeri.h"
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

std::optional<std::string> dose_insolita(const DatiDoseControllo& d) {
    const double posologia = numero_da_testo(d.posologia);
    const double frequenza = numero_da_testo(d.frequenza);
    const double totale = numero_da_testo(d.totale);
    const bool unita = a_unita(d.forma);
    const bool olio = forma_da_testo(o_vuoto(d.forma)) == Forma::olio;
    auto motivo = [](const char* formato, double valore, double limite) {
        g_autofree gchar* t = g_strdup_printf(_(formato), quantita_documento(valore).c_str(),
                                              quantita_documento(limite).c_str());
        return std::string(t);
    };
    if (totale > MASSIMO_GRAMMI_MESE)
        return motivo(N_("%s g di cannabis in una prescrizione (di solito non più di %s g al mese)"), totale,
                      MASSIMO_GRAMMI_MESE);
    if (olio && posologia > MASSIMO_GOCCE_DOSE)
        return motivo(N_("%s gocce a dose (di solito non più di %s)"), posologia, MASSIMO_GOCCE_DOSE);
    if (unita && posologia > MASSIMO_UNITA_DOSE)
        return motivo(N_("%s unità a dose (di solito non più di %s)"), posologia, MASSIMO_UNITA_DOSE);
    if (frequenza > MASSIMO_DOSI_GIORNO)
        return motivo(N_("%s somministrazioni al giorno (di solito non più di %s)"), frequenza, MASSIMO_DOSI_GIORNO);
    return std::nullopt;
}
