#include "composer/core/convertitore.h"

#include <glib.h>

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
