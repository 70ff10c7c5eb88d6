// The button rules of the plan and pilot pages, run as the window runs them:
// a toggle's effects applied in order, and each button that really changes
// running its own rules, nested.
#include "plan/core/pulsanti_piano.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {

// The buttons and the two entries the rules write, standing in for the window.
class Pagine {
public:
    // The buttons start as pulsanti_iniziali lists them, on a fresh StatoPiano, so every test
    // begins from the window's opening state.
    Pagine() {
        stato = StatoPiano{};
        for (const StatoIniziale& s : pulsanti_iniziali()) attivi[s.pulsante] = s.attivo;
        contesto.specializzazione = "Anestesia";
        contesto.nome_can = "Bedrocan";
        // The rules write the first-prescription mark through this pointer, so the tests read it
        // back from the member prima.
        contesto.prima_prescrizione = &prima;
    }
    // Mirrors the window's toggled signal: the state is stored before the rules run, and the
    // effects are applied in the order they are returned.
    void imposta(const std::string& nome, bool attivo) {
        // On an unknown name the ASSERT fails the test and returns from imposta before anything
        // changes.
        ASSERT_TRUE(attivi.count(nome)) << nome;
        if (attivi[nome] == attivo) return;  // "toggled" comes only with a change
        attivi[nome] = attivo;
        for (const EffettoPulsante& e : pulsante_cambiato(nome.c_str(), attivo, stato, contesto)) {
            switch (e.tipo) {
            // Ticks and unticks recurse into imposta; the early return on no change is what ends
            // chains where two buttons untick each other.
            case EffettoPulsante::Tipo::spunta: imposta(e.widget, true); break;
            case EffettoPulsante::Tipo::togli: imposta(e.widget, false); break;
            case EffettoPulsante::Tipo::testo: testi[e.widget] = e.testo; break;
            // Only the last focus request is kept, as a window would end up.
            case EffettoPulsante::Tipo::fuoco: fuoco = e.widget; break;
            }
        }
    }
    std::set<std::string> spuntati(const std::string& prefisso) const {
        std::set<std::string> s;
        for (const auto& [nome, attivo] : attivi)
            if (attivo && nome.rfind(prefisso, 0) == 0) s.insert(nome);
        return s;
    }
    StatoPiano stato;
    std::map<std::string, bool> attivi;
    std::map<std::string, std::string> testi;
    std::string fuoco;
    int prima = 0;
    ContestoPulsanti contesto;
};

// Each of the nine buttons is flipped from its starting state, whatever that is, so the reset must
// undo changes in both directions.
TEST(PulsantiDelPiano, LAperturaRimetteBandiereETestiIniziali) {
    // One patient's choices, then a new composer: everything back as its buttons start.
    Pagine p;
    for (const char* b : {"checkbutton_gravidanza", "checkbutton_riduzione_dolore_spasticita", "pp_mmg", "pp_fm2",
                          "pp_altro", "pp_prima", "check_ef_ind", "check_612", "check_peggiorata2"})
        p.imposta(b, !p.attivi[b]);
    p.imposta("check_timbro_ssn", false);
    // The shared state is the one azzera_stato_piano clears, so this test's flags are copied into
    // it first.
    StatoPiano& s = stato_piano_scrivibile();
    s.piano = p.stato.piano;
    s.pilota = p.stato.pilota;
    s.testi.TEXT_OSSERVAZIONI = "osservazioni del paziente precedente";
    s.paziente_mancante = true;
    s.Regione = "Lazio";
    s.modello[0] = 'x';
    azzera_stato_piano();
    const StatoPiano nuovo;
    // The flag blocks are compared byte for byte with a default StatoPiano, so every flag must be
    // back at its default value.
    EXPECT_EQ(std::memcmp(&s.piano, &nuovo.piano, sizeof nuovo.piano), 0);
    EXPECT_EQ(std::memcmp(&s.pilota, &nuovo.pilota, sizeof nuovo.pilota), 0);
    EXPECT_EQ(s.testi.TEXT_OSSERVAZIONI, "");
    EXPECT_FALSE(s.paziente_mancante);
    // Settings of the installation survive.
    EXPECT_EQ(s.Regione, "Lazio");
    EXPECT_EQ(s.modello[0], 'x');
    // The shared state is put back to default so later tests do not inherit the installation
    // settings.
    s = StatoPiano{};

    // The flags start as their buttons start.
    Pagine q;
    EXPECT_TRUE(q.attivi["pp_cronico"] && q.attivi["pp_special"] && q.attivi["pp_prosecuzione"] &&
                q.attivi["pp_migliorata"] && q.attivi["pp_check_sosp"] && q.attivi["check_timbro_ssn"] &&
                q.attivi["prosecuzione"] && !q.attivi["prima_prescrizione"]);
    // Seven checkbutton_ boxes start ticked, one more than the reduction boxes this test leaves
    // out.
    EXPECT_EQ(q.spuntati("checkbutton_").size(), 7u);
}

TEST(PulsantiDelPiano, IdoneitaIndipendentiImpiegoEsclusivo) {
    Pagine p;
    // Eligibility flags do not affect one another: unticking pregnancy clears No_Gravid while
    // No_Disturb stays 1.
    p.imposta("checkbutton_gravidanza", false);
    EXPECT_EQ(p.stato.piano.No_Gravid, 0);
    EXPECT_EQ(p.stato.piano.No_Disturb, 1);
    p.imposta("checkbutton_riduzione_dolore_neuropatico", true);
    // Ticking one reduction reason unticks the others through nested effects, so only one reason
    // flag stays set.
    EXPECT_EQ(p.spuntati("checkbutton_riduzione"), std::set<std::string>{"checkbutton_riduzione_dolore_neuropatico"});
    EXPECT_EQ((std::array<int, 3>{p.stato.piano.Rid_Dolore_Cronico, p.stato.piano.Rid_Dolore_Spasticita,
                                  p.stato.piano.Rid_Dolore_Neuropatico}),
              (std::array<int, 3>{0, 0, 1}));
    p.imposta("checkbutton_riduzione_dolore_neuropatico", false);
    EXPECT_EQ(p.stato.piano.Rid_Dolore_Neuropatico, 0);
    EXPECT_TRUE(p.spuntati("checkbutton_riduzione").empty());
}

TEST(PulsantiDelPiano, GruppiUnoSolo) {
    struct Caso {
        const char* spunta;
        std::vector<std::string> gruppo;
    };
    const Caso casi[] = {
        {"pp_gilles", {"pp_spasticita", "pp_cronico", "pp_anti_cinet", "pp_stimol", "pp_ipoten", "pp_gilles", "pp_altro"}},
        {"pp_check_integra", {"pp_check_sosp", "pp_check_integra"}},
        {"check_612", {"check_minore6", "check_612", "check_maggiore12"}},
        {"check_si_effetti", {"check_migliorata2", "check_non_mdf", "check_peggiorata2", "check_si_effetti"}},
    };
    for (const Caso& c : casi) {
        // Every member of the group is tried as the one ticked first; when it is the same button,
        // the second tick is a no-op.
        for (const std::string& prima : c.gruppo) {
            Pagine p;
            p.imposta(prima, true);
            p.imposta(c.spunta, true);
            for (const std::string& b : c.gruppo) EXPECT_EQ(p.attivi[b], b == c.spunta) << prima << " -> " << c.spunta << ": " << b;
        }
    }
    Pagine p;
    p.imposta("pp_altro", true);
    const FlagPilota& f = p.stato.pilota;
    // The seven pilot indications add up to 1, so exactly one flag is set after pp_altro.
    EXPECT_EQ(f.PP_ALTRO + f.PP_CRONIC + f.PP_SPA + f.PP_ANTIEMET + f.PP_STIMOL + f.PP_GLAUC + f.PP_GILLES, 1);
    p.imposta("check_no_ind", true);
    p.imposta("check_inc_pos", true);
    EXPECT_EQ((std::array<int, 3>{f.PP2_TR_PREC, f.PP2_EF_IND, f.PP2_INC}), (std::array<int, 3>{0, 0, 1}));
    p.imposta("check_migliorata2", true);
    p.imposta("check_non_mdf", true);
    // The weight 10 makes the sum tell which flag is set: 10 means PP2_NON_MDF alone, 1 would mean
    // PP2_MIGLIORATA.
    EXPECT_EQ(f.PP2_MIGLIORATA + f.PP2_NON_MDF * 10, 10);
    p.imposta("check_timbro_ssn", false);
    EXPECT_EQ(f.PP2_TIMBRO, 0);
    p.imposta("check_timbro_ssn", true);
    EXPECT_EQ(f.PP2_TIMBRO, 1);
}

TEST(PulsantiDelPiano, MedicoEVarieta) {
    Pagine p;
    p.imposta("pp_mmg", true);
    EXPECT_EQ((std::array<int, 2>{p.stato.pilota.MMG, p.stato.pilota.SPECIAL}), (std::array<int, 2>{1, 0}));
    EXPECT_FALSE(p.attivi["pp_special"]);
    // The specialist text is cleared for the family doctor and filled from
    // contesto.specializzazione when pp_special is ticked.
    EXPECT_EQ(p.testi["pp_specialista"], "");
    p.imposta("pp_special", true);
    EXPECT_EQ((std::array<int, 2>{p.stato.pilota.MMG, p.stato.pilota.SPECIAL}), (std::array<int, 2>{0, 1}));
    EXPECT_EQ(p.testi["pp_specialista"], "Anestesia");
    // Rules act on ticking here, so SPECIAL keeps its value when its own box is unticked.
    p.imposta("pp_special", false);  // unticking changes nothing
    EXPECT_EQ(p.stato.pilota.SPECIAL, 1);

    p.imposta("pp_fm2", true);
    EXPECT_EQ((std::array<int, 3>{p.stato.pilota.FM2, p.stato.pilota.FM19, p.stato.pilota.IMPORTAZIONE}),
              (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(p.testi["pp_varieta"], "");
    // From one straight to the other: still no import, and no variety name.
    p.imposta("pp_fm19", true);
    EXPECT_EQ((std::array<int, 3>{p.stato.pilota.FM2, p.stato.pilota.FM19, p.stato.pilota.IMPORTAZIONE}),
              (std::array<int, 3>{0, 1, 0}));
    EXPECT_FALSE(p.attivi["pp_fm2"]);
    EXPECT_EQ(p.testi["pp_varieta"], "");
    // Neither box ticked: no import either, until its own box is ticked.
    p.imposta("pp_fm19", false);
    EXPECT_EQ(p.stato.pilota.IMPORTAZIONE, 0);
    // Only with neither FM box ticked does the variety come from contesto.nome_can, while
    // IMPORTAZIONE waits for its own box.
    EXPECT_EQ(p.testi["pp_varieta"], "Bedrocan");
    p.imposta("pp_importazione", true);
    EXPECT_EQ((std::array<int, 3>{p.stato.pilota.FM2, p.stato.pilota.FM19, p.stato.pilota.IMPORTAZIONE}),
              (std::array<int, 3>{0, 0, 1}));
    p.imposta("pp_fm2", true);
    EXPECT_FALSE(p.attivi["pp_importazione"]);
    EXPECT_EQ((std::array<int, 3>{p.stato.pilota.FM2, p.stato.pilota.FM19, p.stato.pilota.IMPORTAZIONE}),
              (std::array<int, 3>{1, 0, 0}));
}

TEST(PulsantiDelPiano, EsitoDellaTerapia) {
    Pagine p;
    p.imposta("pp_stabile", true);
    // pp_migliorata, ticked at start, is missing from the set, so ticking pp_stabile unticked it.
    EXPECT_EQ(p.spuntati("pp_"), (std::set<std::string>{"pp_check_sosp", "pp_cronico", "pp_prosecuzione", "pp_special",
                                                         "pp_stabile"}));
    EXPECT_EQ(p.stato.pilota.PP_PROSEC_SINT_PIU, 0);
    EXPECT_EQ(p.stato.pilota.PP_PROSEC_SINT_STAB, 1);

    // A worsening ticks suspension and unticks continuation and stable, which sets PP_STOP_TR and
    // PP_SOSP_PEG and clears PP_PROSEC.
    p.imposta("pp_peggiorata", true);
    EXPECT_TRUE(p.attivi["pp_sospensione"]);
    EXPECT_FALSE(p.attivi["pp_prosecuzione"] || p.attivi["pp_stabile"]);
    EXPECT_EQ((std::array<int, 3>{p.stato.pilota.PP_STOP_TR, p.stato.pilota.PP_PROSEC, p.stato.pilota.PP_SOSP_PEG}),
              (std::array<int, 3>{1, 0, 1}));

    // An improvement reverses that and reaches across pages: both continuation buttons come back
    // ticked.
    p.imposta("pp_migliorata", true);
    EXPECT_TRUE(p.attivi["pp_prosecuzione"] && p.attivi["prosecuzione"]);
    EXPECT_FALSE(p.attivi["pp_peggiorata"] || p.attivi["pp_sospensione"]);
    EXPECT_EQ(p.stato.pilota.PP_SOSP_PEG, 0);
}

TEST(PulsantiDelPiano, PrimaPrescrizioneEProsecuzione) {
    Pagine p;
    // The pilot page's first-prescription button ticks the plan page's and unticks every
    // continuation button on both pages; it also moves focus to the search entry.
    p.imposta("pp_prima", true);
    EXPECT_TRUE(p.attivi["prima_prescrizione"]);
    EXPECT_FALSE(p.attivi["prosecuzione"] || p.attivi["pp_prosecuzione"] || p.attivi["pp_migliorata"]);
    // The prescription document marks what the page shows.
    EXPECT_EQ(p.prima, 1);
    EXPECT_EQ(p.stato.pilota.PP_PRIMA, 1);
    EXPECT_EQ(p.fuoco, "cerca_sostanze");

    // The plan page's continuation unticks both first-prescription buttons and ticks the pilot's
    // continuation and improvement, setting prima to 0.
    p.imposta("prosecuzione", true);
    EXPECT_FALSE(p.attivi["prima_prescrizione"] || p.attivi["pp_prima"]);
    EXPECT_TRUE(p.attivi["pp_prosecuzione"] && p.attivi["pp_migliorata"]);
    EXPECT_EQ(p.prima, 0);

    p.imposta("prima_prescrizione", true);
    EXPECT_FALSE(p.attivi["prosecuzione"] || p.attivi["pp_prosecuzione"]);
    EXPECT_TRUE(p.attivi["pp_prima"]);
    EXPECT_EQ(p.prima, 1);

    p.imposta("pp_prosecuzione", true);
    EXPECT_TRUE(p.attivi["prosecuzione"]);
    EXPECT_FALSE(p.attivi["prima_prescrizione"]);
    EXPECT_EQ(p.prima, 0);
    // Unticking the page's own button leaves the other mark.
    p.imposta("prosecuzione", false);
    // prima is 1 again although no first-prescription button is ticked.
    EXPECT_EQ(p.prima, 1);
}

TEST(PulsantiDelPiano, NomiSconosciuti) {
    StatoPiano s;
    // An unknown name and a null name both give no effects, even with a default context.
    EXPECT_TRUE(pulsante_cambiato("check_olio", true, s, {}).empty());
    EXPECT_TRUE(pulsante_cambiato(nullptr, true, s, {}).empty());
    // pulsante_del_piano tells whether a widget name belongs to these rules.
    EXPECT_FALSE(pulsante_del_piano("check_olio"));
    EXPECT_TRUE(pulsante_del_piano("pp_gilles"));
}

}  // namespace
