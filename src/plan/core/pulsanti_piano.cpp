/*
 * A table with one Regola per check button of the plan and pilot pages. It ties each button by
 * pointer-to-member to a flag in the plan or pilot part of StatoPiano, and records its starting
 * tick, its group, and the buttons it clears or ticks. pulsante_cambiato finds the rule by name
 * and writes the flag. On a tick it also sets the companion flags and clears the other members of
 * the group, and in every case it returns the effects (untick, tick, text, focus) in the order the
 * window must apply them. The toggles the window then causes come back through here, nested.
 * pulsanti_iniziali returns the starting states in table order.
 */
#include "plan/core/pulsanti_piano.h"

#include <cstring>
#include <variant>

namespace {

using Flag = std::variant<std::monostate, int FlagPiano::*, int FlagPilota::*>;

// The empty alternative of the variant yields null, so the two prescription-page buttons, which
// carry no flag, change only Prima_prescrizione.
int* flag_in(StatoPiano& s, const Flag& f) {
    if (auto p = std::get_if<int FlagPiano::*>(&f)) return &(s.piano.**p);
    if (auto p = std::get_if<int FlagPilota::*>(&f)) return &(s.pilota.**p);
    return nullptr;
}

// Texts a button changes besides the flags.
enum class Testo { nessuno, svuota_specialista, specialista_del_medico, svuota_varieta, varieta_della_ricetta };
// The two buttons of the prescription page that say first prescription or continuation.
enum class Pagina1 { no, prima, prosecuzione };

// REGOLE initialises this aggregate by position, so the field order is the column order of the
// table, and rows that stop early take the defaults below.
struct Regola {
    const char* pulsante;
    Flag flag;
    bool iniziale;                        // ticked when the window is built
    int gruppo = 0;                       // the buttons of a group exclude each other
    std::vector<const char*> spegni = {}; // unticked when this is ticked, after the group
    std::vector<const char*> accendi = {};
    std::vector<std::pair<Flag, int>> anche = {};  // other flags set when this is ticked
    Testo testo_spuntato = Testo::nessuno;
    Testo testo_tolto = Testo::nessuno;
    // False only for pp_mmg and pp_special. Unticking either one leaves its flag set; the pair
    // instead clear each other through `anche` when one is ticked.
    bool tolto_azzera = true;             // unticking clears the flag
    Pagina1 pagina1 = Pagina1::no;
};

using P = FlagPiano;
using L = FlagPilota;

// NESSUNO is 0, the default of `gruppo`, so rows that name no group join none.
enum Gruppo { NESSUNO, IMPIEGO, MEDICO, VARIETA, USO, TERAPIA, MOTIVO_PREC, DURATA, ESITO };

// One row per button of the plan pages, in the order the window builds them.
const Regola REGOLE[] = {
    {"checkbutton_disturbi", &P::No_Disturb, true},
    {"checkbutton_terapia_psc", &P::No_Terap, true},
    {"checkbutton_gravidanza", &P::No_Gravid, true},
    {"checkbutton_cons_informato", &P::Cons_Inf, true},
    {"checkbutton_anamnesi_cardio", &P::Anm_Cardio, true},
    {"checkbutton_tempo_sufficiente_altri_farmaci", &P::Trat_Altri_Farm, true},
    {"checkbutton_riduzione_dolore_cronico", &P::Rid_Dolore_Cronico, true, IMPIEGO},
    {"checkbutton_riduzione_dolore_spasticita", &P::Rid_Dolore_Spasticita, false, IMPIEGO},
    {"checkbutton_riduzione_dolore_neuropatico", &P::Rid_Dolore_Neuropatico, false, IMPIEGO},

    {"prima_prescrizione", {}, false, NESSUNO, {"prosecuzione", "pp_prosecuzione"}, {"pp_prima"}, {},
     Testo::nessuno, Testo::nessuno, true, Pagina1::prima},
    {"prosecuzione", {}, true, NESSUNO, {"prima_prescrizione"}, {"pp_prosecuzione"}, {},
     Testo::nessuno, Testo::nessuno, true, Pagina1::prosecuzione},

    {"pp_mmg", &L::MMG, false, MEDICO, {}, {}, {{&L::SPECIAL, 0}}, Testo::svuota_specialista, Testo::nessuno, false},
    {"pp_special", &L::SPECIAL, true, MEDICO, {}, {}, {{&L::MMG, 0}}, Testo::specialista_del_medico, Testo::nessuno,
     false},
    {"pp_fm2", &L::FM2, false, VARIETA, {}, {}, {}, Testo::svuota_varieta, Testo::varieta_della_ricetta},
    {"pp_fm19", &L::FM19, false, VARIETA, {}, {}, {}, Testo::svuota_varieta, Testo::varieta_della_ricetta},
    {"pp_importazione", &L::IMPORTAZIONE, false, VARIETA, {}, {}, {}, Testo::varieta_della_ricetta},

    {"pp_spasticita", &L::PP_SPA, false, USO},
    {"pp_cronico", &L::PP_CRONIC, true, USO},
    {"pp_anti_cinet", &L::PP_ANTIEMET, false, USO},
    {"pp_stimol", &L::PP_STIMOL, false, USO},
    {"pp_ipoten", &L::PP_GLAUC, false, USO},
    {"pp_gilles", &L::PP_GILLES, false, USO},
    {"pp_altro", &L::PP_ALTRO, false, USO},

    {"pp_prima", &L::PP_PRIMA, false, NESSUNO,
     {"pp_migliorata", "pp_stabile", "pp_peggiorata", "pp_indesiderati_effetti", "pp_sosp_stabile",
      "pp_prosecuzione", "pp_sospensione", "prosecuzione"},
     {"prima_prescrizione"}},
    {"pp_prosecuzione", &L::PP_PROSEC, true, NESSUNO, {"pp_prima", "pp_sospensione", "prima_prescrizione"},
     {"prosecuzione", "pp_migliorata"}},
    {"pp_sospensione", &L::PP_STOP_TR, false, NESSUNO, {"pp_prosecuzione", "pp_prima"}, {"pp_peggiorata"}},
    {"pp_migliorata", &L::PP_PROSEC_SINT_PIU, true, NESSUNO,
     {"pp_peggiorata", "pp_indesiderati_effetti", "pp_stabile", "pp_sosp_stabile"}, {"pp_prosecuzione"},
     {{&L::PP_PROSEC_SINT_STAB, 0}}},
    {"pp_stabile", &L::PP_PROSEC_SINT_STAB, false, NESSUNO, {"pp_migliorata", "pp_peggiorata", "pp_indesiderati_effetti"},
     {"pp_prosecuzione"}},
    {"pp_peggiorata", &L::PP_SOSP_PEG, false, NESSUNO,
     {"pp_indesiderati_effetti", "pp_sosp_stabile", "pp_migliorata", "pp_stabile"}, {"pp_sospensione"}},
    {"pp_indesiderati_effetti", &L::PP_SOSP_IND, false, NESSUNO,
     {"pp_peggiorata", "pp_sosp_stabile", "pp_migliorata", "pp_stabile"}, {"pp_sospensione"}},
    {"pp_sosp_stabile", &L::PP_SOSP_STAB, false, NESSUNO,
     {"pp_indesiderati_effetti", "pp_stabile", "pp_migliorata", "pp_peggiorata"}, {"pp_sospensione"}},
    {"pp_check_sosp", &L::PP_SOSTITUISCE, true, TERAPIA},
    {"pp_check_integra", &L::PP_INTEGRA, false, TERAPIA},

    {"check_no_ind", &L::PP2_TR_PREC, false, MOTIVO_PREC},
    {"check_ef_ind", &L::PP2_EF_IND, false, MOTIVO_PREC},
    {"check_inc_pos", &L::PP2_INC, false, MOTIVO_PREC},
    {"check_minore6", &L::PP2_MIN6, false, DURATA},
    {"check_612", &L::PP2_612, false, DURATA},
    {"check_maggiore12", &L::PP2_OVER12, false, DURATA},
    {"check_migliorata2", &L::PP2_MIGLIORATA, false, ESITO},
    {"check_non_mdf", &L::PP2_NON_MDF, false, ESITO},
    {"check_peggiorata2", &L::PP2_PEGGIORATA, false, ESITO},
    {"check_si_effetti", &L::PP2_OLD_EF_IND, false, ESITO},
    {"check_timbro_ssn", &L::PP2_TIMBRO, true},
};

// A linear, case-sensitive search that returns the first row with that exact name; a null name
// finds nothing.
const Regola* regola(const char* nome) {
    if (!nome) return nullptr;
    for (const Regola& r : REGOLE)
        if (std::strcmp(r.pulsante, nome) == 0) return &r;
    return nullptr;
}

// specialista_del_medico adds nothing when the specialisation is null or empty, so the entry keeps
// its text. varieta_della_ricetta writes "" when nome_can is null.
void aggiungi_testo(std::vector<EffettoPulsante>& e, Testo testo, const ContestoPulsanti& c) {
    switch (testo) {
    case Testo::nessuno: break;
    case Testo::svuota_specialista: e.push_back({EffettoPulsante::Tipo::testo, "pp_specialista", ""}); break;
    case Testo::specialista_del_medico:
        if (c.specializzazione && *c.specializzazione)
            e.push_back({EffettoPulsante::Tipo::testo, "pp_specialista", c.specializzazione});
        break;
    case Testo::svuota_varieta: e.push_back({EffettoPulsante::Tipo::testo, "pp_varieta", ""}); break;
    case Testo::varieta_della_ricetta:
        e.push_back({EffettoPulsante::Tipo::testo, "pp_varieta", c.nome_can ? c.nome_can : ""});
        break;
    }
}

}  // namespace

// True exactly for the names listed in REGOLE.
bool pulsante_del_piano(const char* nome) { return regola(nome) != nullptr; }

// Trace of ticking pp_special: SPECIAL becomes 1, `anche` sets MMG to 0, pp_mmg's flag survives
// the group step because of tolto_azzera, an untick of pp_mmg is queued, and then the
// specialisation text. The nested untick of pp_mmg leaves MMG as it is and adds no text. For the
// prescription-page pair, ticking prima gives 1, unticking it gives 0, ticking prosecuzione gives
// 0 and unticking it gives 1.
std::vector<EffettoPulsante> pulsante_cambiato(const char* nome, bool attivo, StatoPiano& s, const ContestoPulsanti& c) {
    std::vector<EffettoPulsante> effetti;
    const Regola* r = regola(nome);
    if (!r) return effetti;
    // A tick always writes 1. An untick writes 0 unless the rule keeps its flag.
    if (int* flag = flag_in(s, r->flag); flag && (attivo || r->tolto_azzera)) *flag = attivo ? 1 : 0;
    // The prescription page's pair: each button answers for its own state
    // (a nested untick is not a tick of the other one).
    if (r->pagina1 != Pagina1::no && c.prima_prescrizione)
        *c.prima_prescrizione = (r->pagina1 == Pagina1::prima) == attivo ? 1 : 0;
    if (attivo) {
        // Companion flags are set before the group is cleared. For example, pp_migliorata sets
        // PP_PROSEC_SINT_STAB to 0.
        for (const auto& [altro, valore] : r->anche)
            if (int* f = flag_in(s, altro)) *f = valore;
        // Every other member of the group gets an untick effect, even one already unticked. The
        // toolkit emits "toggled" only for a real change, so those cause no nested call.
        if (r->gruppo != NESSUNO) {
            for (const Regola& altra : REGOLE) {
                if (altra.gruppo != r->gruppo || &altra == r) continue;
                if (int* f = flag_in(s, altra.flag); f && altra.tolto_azzera) *f = 0;
                effetti.push_back({EffettoPulsante::Tipo::togli, altra.pulsante, {}});
            }
        }
        // Order matters because the window applies the effects in sequence: first the group's
        // unticks, then `spegni`, then `accendi`.
        for (const char* b : r->spegni) effetti.push_back({EffettoPulsante::Tipo::togli, b, {}});
        for (const char* b : r->accendi) effetti.push_back({EffettoPulsante::Tipo::spunta, b, {}});
    }
    // The text follows the new state. For example, ticking pp_fm2 empties pp_varieta, and
    // unticking it writes the prescription's nome_can.
    aggiungi_testo(effetti, attivo ? r->testo_spuntato : r->testo_tolto, c);
    // For the prescription-page pair the focus effect comes last, after every tick, untick and
    // text effect.
    if (r->pagina1 != Pagina1::no) effetti.push_back({EffettoPulsante::Tipo::fuoco, "cerca_sostanze", {}});
    return effetti;
}

// Returned in table order, which is the order the window builds its buttons.
std::vector<StatoIniziale> pulsanti_iniziali() {
    std::vector<StatoIniziale> v;
    for (const Regola& r : REGOLE) v.push_back({r.pulsante, r.iniziale});
    return v;
}
