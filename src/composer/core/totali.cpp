#include "composer/core/totali.h"

#include <glib.h>

#include <cstring>

#include "composer/core/numeri.h"
#include "composer/core/prescrizione.h"
#include "composer/core/quantita.h"

namespace {

std::string due_decimali(double valore)
{
    char testo[G_ASCII_DTOSTR_BUF_SIZE];
    g_ascii_formatd(testo, sizeof testo, "%.2f", valore);
    return std::string(testo, strnlen(testo, 31));
}

}  // namespace

Totali calcola_totali(const char* posologia, const char* frequenza, const char* forma, double grammi,
                      const char* numero)
{
    const double p = numero_da_testo(posologia);
    const double f = numero_da_testo(frequenza);
    const std::string tipo = forma ? forma : "";
    Totali totali;
    const std::optional<Forma> forma_scelta = forma_da_testo(tipo);
    if (forma_scelta && descrizione(*forma_scelta).numero_a_parte) {
        totali.totale = due_decimali(p * grammi * f * numero_da_testo(numero));
    } else if (forma_scelta == Forma::capsule) {
        totali.totale = due_decimali(p * grammi * f * GIORNI_RICETTA);
        totali.capsule = due_decimali(p * f * GIORNI_RICETTA);
    } else {
        totali.totale = due_decimali(grammi);
    }
    return totali;
}

float calcola_mg_goccia()
{
    const SessionePrescrizione& s = sessione_prescrizione();
    if (!s.ricetta.quantita_cn || !s.ricetta.quantita_eccipiente || !s.ricetta.posologia_quantita ||
        !s.ricetta.posologia_frequenza)
        return 0;
    const float grammi = static_cast<float>(totale_quantita_sostanze_ricetta());
    const float millilitri = static_cast<float>(numero_da_testo(s.ricetta.quantita_eccipiente->c_str()));
    if (!(millilitri > 0)) return 0;
    const float mg_goccia = grammi / millilitri / GOCCE_PER_ML * MILLIGRAMMI_PER_GRAMMO;
    const double gocce_al_giorno =
        numero_da_testo(s.ricetta.posologia_frequenza->c_str()) * numero_da_testo(s.ricetta.posologia_quantita->c_str());
    return static_cast<float>(gocce_al_giorno) * mg_goccia;
}
