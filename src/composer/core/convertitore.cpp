#include "composer/core/convertitore.h"

#include <glib.h>
#include <glib/gi18n.h>

#include <cstring>

#include "composer/core/numeri.h"
#include "composer/core/quantita.h"

std::optional<float> converti_concentrazione(float concentrazione, float densita, bool da_grammo_a_ml)
{
    if (da_grammo_a_ml) return concentrazione * densita;
    // Grams per cm³ to milligrams per millilitre and back again: the same
    // steps as ever, so results keep their last digit.
    const float milligrammi_per_ml = densita * 1000.0f;
    if (milligrammi_per_ml == 0.0f) return std::nullopt;
    return concentrazione / milligrammi_per_ml * 1000.0f;
}

std::optional<float> thc_per_goccia(float mg_per_grammo, float gocce_per_grammo)
{
    if (gocce_per_grammo == 0.0f) return std::nullopt;
    return mg_per_grammo / gocce_per_grammo;
}

std::string testo_risultato(float valore, const char* formato)
{
    // The largest float takes 39 digits before the point.
    char testo[64];
    return g_ascii_formatd(testo, sizeof testo, formato, valore);
}

namespace {

// The number in a typed text, or nothing when the text is not a plain
// number (letters, two separators). Blanks alone read as 0.
std::optional<double> numero_scritto(const char* testo)
{
    std::string t = testo ? testo : "";
    g_strstrip(t.data());
    t.resize(std::strlen(t.c_str()));
    if (t.empty()) return 0.0;
    const ValoreNumero v = valuta_quantita(t.c_str());
    if (v == ValoreNumero::non_numerico || v == ValoreNumero::separatori_misti) return std::nullopt;
    return numero_da_testo(t.c_str());
}

EsitoConvertitore errore(const char* messaggio)
{
    EsitoConvertitore e;
    e.errore = messaggio;
    return e;
}

const char* const ERRORE_GOCCE = N_("Le gocce per grammo devono essere un numero maggiore di zero");

}  // namespace

EsitoConvertitore solo_goccia(const char* mg_per_grammo, const char* gocce)
{
    const std::optional<double> g = numero_scritto(gocce);
    if (!g || !(*g > 0)) return errore(ERRORE_GOCCE);
    const std::optional<double> mg = numero_scritto(mg_per_grammo);
    if (!mg) return errore(N_("I mg di THC in 1 g devono essere un numero"));
    EsitoConvertitore e;
    e.mg_per_grammo = mg_per_grammo ? mg_per_grammo : "";
    e.per_goccia = testo_risultato(*thc_per_goccia(static_cast<float>(*mg), static_cast<float>(*g)), "%3.2f");
    return e;
}

EsitoConvertitore converti_e_goccia(const char* densita, const char* concentrazione, const char* gocce,
                                    bool da_grammo_a_ml)
{
    const std::optional<double> d = numero_scritto(densita);
    if (!d || !(*d > 0)) return errore(N_("La densità deve essere un numero maggiore di zero"));
    const std::optional<double> x = numero_scritto(concentrazione);
    if (!x) return errore(N_("La concentrazione di THC deve essere un numero"));
    const std::optional<double> g = numero_scritto(gocce);
    if (!g || !(*g > 0)) return errore(ERRORE_GOCCE);
    const float y = *converti_concentrazione(static_cast<float>(*x), static_cast<float>(*d), da_grammo_a_ml);
    // The drop is always reckoned from the milligrams in one gram of oil.
    const float per_grammo = da_grammo_a_ml ? static_cast<float>(*x) : y;
    EsitoConvertitore e;
    e.convertito = testo_risultato(y, "%5.3f");
    e.mg_per_grammo = testo_risultato(per_grammo, "%5.3f");
    e.per_goccia = testo_risultato(*thc_per_goccia(per_grammo, static_cast<float>(*g)), "%3.2f");
    return e;
}
