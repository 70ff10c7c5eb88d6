/*
 * Holds the one plan state of the process and turns its choices into named "p." values and back.
 * Each row of the FLAG table pairs a flag's name with a member pointer into either FlagPiano or
 * FlagPilota, and flag_di follows whichever pointer is set. testi_di lists the four pilot texts
 * together with the region under their names. voci_stato_piano appends an entry for every flag,
 * text, both duration fields and the first-prescription mark. applica_voci_stato_piano looks each
 * of those names up and overwrites only the members whose name it finds.
 */
#include "plan/core/stato_piano.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

StatoPiano& stato_piano_scrivibile()
{
    // A function-local static, so it is built on the first call and every caller shares the same
    // object.
    static StatoPiano stato;
    return stato;
}

void azzera_stato_piano()
{
    StatoPiano& s = stato_piano_scrivibile();
    // A default-built StatoPiano supplies the member initialisers as the starting values. Only
    // piano, pilota and testi are copied from it, because assigning the whole struct would also
    // reset the region, the model, the duration words and the loading and "told" flags.
    const StatoPiano nuovo;
    s.piano = nuovo.piano;
    s.pilota = nuovo.pilota;
    s.testi = nuovo.testi;
    s.paziente_mancante = false;
    s.Prima_prescrizione = 0;
}

namespace {

// Each row sets exactly one of the two member pointers, as the PIANO and PILOTA macros show;
// flag_di relies on this to choose the struct.
struct FlagNominato {
    const char* nome;
    int FlagPiano::*piano;
    int FlagPilota::*pilota;
};

#define PIANO(m) {#m, &FlagPiano::m, nullptr}
#define PILOTA(m) {#m, nullptr, &FlagPilota::m}
// The order of this table is the order in which voci_stato_piano appends the flag entries.
const FlagNominato FLAG[] = {
    PIANO(No_Disturb), PIANO(No_Terap), PIANO(No_Gravid), PIANO(Cons_Inf), PIANO(Anm_Cardio),
    PIANO(Trat_Altri_Farm), PIANO(Rid_Dolore_Cronico), PIANO(Rid_Dolore_Spasticita), PIANO(Rid_Dolore_Neuropatico),
    PILOTA(MMG), PILOTA(SPECIAL), PILOTA(FM2), PILOTA(FM19), PILOTA(IMPORTAZIONE), PILOTA(PP_SPA),
    PILOTA(PP_CRONIC), PILOTA(PP_ANTIEMET), PILOTA(PP_STIMOL), PILOTA(PP_GLAUC), PILOTA(PP_GILLES),
    PILOTA(PP_ALTRO), PILOTA(PP_PRIMA), PILOTA(PP_PROSEC), PILOTA(PP_STOP_TR), PILOTA(PP_PROSEC_SINT_PIU),
    PILOTA(PP_PROSEC_SINT_STAB), PILOTA(PP_SOSP_PEG), PILOTA(PP_SOSP_IND), PILOTA(PP_SOSP_STAB),
    PILOTA(PP_SOSTITUISCE), PILOTA(PP_INTEGRA), PILOTA(PP2_TR_PREC), PILOTA(PP2_EF_IND), PILOTA(PP2_INC),
    PILOTA(PP2_MIN6), PILOTA(PP2_612), PILOTA(PP2_OVER12), PILOTA(PP2_MIGLIORATA), PILOTA(PP2_NON_MDF),
    PILOTA(PP2_PEGGIORATA), PILOTA(PP2_OLD_EF_IND), PILOTA(PP2_TIMBRO),
};
#undef PIANO
#undef PILOTA

template <class S>
int& flag_di(S& s, const FlagNominato& f) {
    // The const_cast lets one template serve both the const state read by voci_stato_piano and the
    // writable state filled by applica_voci_stato_piano.
    return f.piano ? const_cast<int&>(s.piano.*f.piano) : const_cast<int&>(s.pilota.*f.pilota);
}

template <class S>
auto testi_di(S& s) {
    // With a const S the pointers are const std::string*, and otherwise they are writable. The
    // region lives outside testi but is listed here so that it travels as "p.regione".
    return std::vector<std::pair<const char*, decltype(&s.testi.TEXT_ALTRO)>>{
        {"altro", &s.testi.TEXT_ALTRO}, {"prodotto", &s.testi.TEXT_PRODOTTO},
        {"posologia", &s.testi.TEXT_POSOLOGIA}, {"osservazioni", &s.testi.TEXT_OSSERVAZIONI},
        {"regione", &s.Regione}};
}

const std::string P = "p.";

// A linear search in which the first entry with the name wins, so with duplicate names the later
// ones are ignored; it returns null when the name is absent.
const std::string* cerca(const VociPiano& voci, const std::string& nome) {
    for (const auto& [n, v] : voci)
        if (n == nome) return &v;
    return nullptr;
}

}  // namespace

void voci_stato_piano(const StatoPiano& s, VociPiano& voci) {
    // For example, the default Rid_Dolore_Cronico gives the pair ("p.Rid_Dolore_Cronico", "1").
    for (const FlagNominato& f : FLAG) voci.emplace_back(P + f.nome, std::to_string(flag_di(s, f)));
    for (const auto& [nome, testo] : testi_di(s)) voci.emplace_back(P + nome, *testo);
    voci.emplace_back(P + "durata_parola", s.Durata_piano_txt);
    voci.emplace_back(P + "durata_giorni", s.Durata_Piano_G);
    voci.emplace_back(P + "prima_prescrizione", std::to_string(s.Prima_prescrizione));
}

void applica_voci_stato_piano(const VociPiano& voci, StatoPiano& s) {
    for (const FlagNominato& f : FLAG)
        if (const std::string* v = cerca(voci, P + f.nome)) flag_di(s, f) = std::atoi(v->c_str());
    for (const auto& [nome, testo] : testi_di(s))
        if (const std::string* v = cerca(voci, P + nome)) *testo = *v;
    if (const std::string* v = cerca(voci, P + "durata_parola"))
        std::snprintf(s.Durata_piano_txt, sizeof s.Durata_piano_txt, "%s", v->c_str());
    if (const std::string* v = cerca(voci, P + "durata_giorni"))
        std::snprintf(s.Durata_Piano_G, sizeof s.Durata_Piano_G, "%s", v->c_str());
    if (const std::string* v = cerca(voci, P + "prima_prescrizione")) s.Prima_prescrizione = std::atoi(v->c_str());
}
