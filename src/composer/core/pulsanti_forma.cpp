#include "composer/core/pulsanti_forma.h"

#include <iterator>

#include "platform/core/testo.h"

namespace {

struct RegolaForma {
    Forma forma;
    bool via_orale;          // cannot be inhaled: inhalation goes off when it is chosen
    bool accende_orale;      // also switches oral on
    bool capsule_sensibile;  // capsule_qt may be typed in
    Forma al_posto;          // the flag that stands when the user switches this button off
};

// Switching a button off by hand leaves no button on; the flag then names
// the oil extract, or the sachets when the oil extract itself went off.
constexpr RegolaForma REGOLE[] = {
    {Forma::cartine, false, false, true, Forma::olio},
    {Forma::olio, true, true, false, Forma::cartine},
    {Forma::capsule, true, false, true, Forma::olio},
    {Forma::apribili, false, false, true, Forma::olio},
};

constexpr bool in_ordine()
{
    for (std::size_t i = 0; i < std::size(REGOLE); ++i)
        if (indice(REGOLE[i].forma) != i) return false;
    return std::size(REGOLE) == std::tuple_size_v<PulsantiForma>;
}
static_assert(in_ordine(), "one rule per form, in the order of Forma");

}  // namespace

EsitoForma premi_forma(Forma premuto, const PulsantiForma& accesi)
{
    const RegolaForma& r = REGOLE[indice(premuto)];
    EsitoForma e{.selezionata = r.al_posto};
    if (!accesi[indice(premuto)]) {
        bool altra = false;
        for (const bool acceso : accesi) altra = altra || acceso;
        if (!altra) {
            e.riaccendi = true;
            e.selezionata = premuto;
            return e;
        }
        e.fuoco_ricerca = true;
        return e;
    }
    e.forma = premuto;
    e.selezionata = premuto;
    for (std::size_t i = 0; i < accesi.size(); ++i) {
        e.spegni[i] = accesi[i] && i != indice(premuto);
        // A button switched off gives the focus to the search.
        if (e.spegni[i]) e.fuoco_ricerca = true;
    }
    e.spegni_inalatoria = r.via_orale;
    e.accendi_orale = r.accende_orale;
    e.capsule_sensibile = r.capsule_sensibile;
    return e;
}

void scrivi_forma(SessionePrescrizione& sessione, const EsitoForma& esito)
{
    sessione.forma_selezionata = esito.selezionata;
    if (!esito.forma) return;
    const char* nome = descrizione(*esito.forma).nome;
    sessione.ricetta.forma_farmaceutica = nome;
    copia_campo(sessione.Global_ff, sizeof sessione.Global_ff, nome);
}
