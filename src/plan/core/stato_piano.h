// The state of the composer's plan page and of the two pilot-project pages:
// the flags behind their check buttons, the texts kept from their entries, the
// plan's duration words, the region and the plan model. The page handlers
// write it; the plan and pilot documents read it through the const accessors.
//
// Each flag starts as its check button starts in the window, and
// azzera_stato_piano() gives that starting value back: the composer calls it
// every time it is built, so one patient's flags or observations never reach
// the next patient's forms. The region and the model are settings of the
// installation (their files), not of one prescription, and survive the reset;
// the duration words change only at page switches.
//
// Every handler runs on the user-interface thread, so nothing here is locked.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Flags of the plan page (1 = ticked).
struct FlagPiano {
    // "Scheda di eleggibilità e dati clinici": independent of each other.
    int No_Disturb = 1;
    int No_Terap = 1;
    int No_Gravid = 1;
    int Cons_Inf = 1;
    int Anm_Cardio = 1;
    int Trat_Altri_Farm = 1;
    // "Impiego della prescrizione": at most one of the three.
    int Rid_Dolore_Cronico = 1;
    int Rid_Dolore_Spasticita = 0;
    int Rid_Dolore_Neuropatico = 0;
};

// Flags of the two pilot-project pages (1 = ticked).
struct FlagPilota {
    int MMG = 0, SPECIAL = 1;                 // one of the two
    // One of FM2, FM19 or an imported variety, or none: the form marks only
    // the box the doctor ticked.
    int FM2 = 0, FM19 = 0, IMPORTAZIONE = 0;
    int PP_SPA = 0, PP_CRONIC = 1, PP_ANTIEMET = 0, PP_STIMOL = 0,  // one of the seven uses
        PP_GLAUC = 0, PP_GILLES = 0, PP_ALTRO = 0;
    int PP_PRIMA = 0, PP_PROSEC = 1, PP_STOP_TR = 0;
    int PP_PROSEC_SINT_PIU = 1, PP_PROSEC_SINT_STAB = 0;
    int PP_SOSP_PEG = 0, PP_SOSP_IND = 0, PP_SOSP_STAB = 0;
    int PP_SOSTITUISCE = 1, PP_INTEGRA = 0;   // one of the two
    int PP2_TR_PREC = 0, PP2_EF_IND = 0, PP2_INC = 0;                       // one of the three
    int PP2_MIN6 = 0, PP2_612 = 0, PP2_OVER12 = 0;                          // one of the three
    int PP2_MIGLIORATA = 0, PP2_NON_MDF = 0, PP2_PEGGIORATA = 0, PP2_OLD_EF_IND = 0;  // one of the four
    int PP2_TIMBRO = 1;                       // independent
};

// Texts kept from the pilot page-2 entries (the current text of each entry,
// empty until typed into since the composer opened).
struct TestiPilota {
    std::string TEXT_ALTRO;
    std::string TEXT_PRODOTTO;
    std::string TEXT_POSOLOGIA;
    std::string TEXT_OSSERVAZIONI;
};

inline constexpr const char* MODELLO_PT_STANDARD = "piano-terapeutico.png";

struct StatoPiano {
    FlagPiano piano;
    FlagPilota pilota;
    TestiPilota testi;
    char Durata_piano_txt[30] = "";    // the plan's validity in months as a word ("Uno" ... "Sei")
    char Durata_Piano_G[10] = "30";    // the plan's duration in days for the pilot form
    // The region as last taken from combo_regione (page switch, plan and pilot documents).
    std::string Regione;
    // The page template of the plan document, a file name of the png folder.
    char modello[60] = "piano-terapeutico.png";
    bool Modello_pt_letto = false;     // mod_pt.bin read, or a model chosen, in this run
    int MODELLO_PT_OPEN = 0;           // the model window exists
    // Raised while the program itself selects a combo item, so the change
    // handlers do not write the files back.
    int Caricamento_regione = 0;
    int Caricamento_modello_pt = 0;
    // A save of regione.bin / mod_pt.bin failed and the user was told: told
    // once (a typed name changes at every key), until a save succeeds again.
    bool regione_non_salvata_detto = false;
    bool modello_non_salvato_detto = false;
    // True while the composer holds a prescription reopened from the register
    // whose patient is no longer in the archive: the plan page says so and its
    // documents refuse to print until a patient is chosen.
    bool paziente_mancante = false;
    // "Prima prescrizione" is ticked: the prescription document marks its box.
    int Prima_prescrizione = 0;
};

// The one plan state of the process, for the page handlers that write it.
StatoPiano& stato_piano_scrivibile();
// The same, for the documents and every other reader.
inline const StatoPiano& stato_piano() { return stato_piano_scrivibile(); }

// Flags and kept texts back to their buttons' starting values, no missing
// patient; the duration words, region and model untouched. Called when the
// composer is built.
void azzera_stato_piano();

// The choices of one prescription on the plan and pilot pages (every flag,
// the pilot texts, the duration words, the region and the first-prescription
// mark), as named values ("p.<name>") and back, so that a prescription
// reopened from the register prints the same plan and pilot pages. The plan
// model is a setting of the installation and is not among them.
using VociPiano = std::vector<std::pair<std::string, std::string>>;
void voci_stato_piano(const StatoPiano& stato, VociPiano& voci);
// Puts back every value `voci` holds; the others stay as they are.
void applica_voci_stato_piano(const VociPiano& voci, StatoPiano& stato);
