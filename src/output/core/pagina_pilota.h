// The two pages of the regional pilot-project form: what each page needs
// from the composer, and its drawing onto any Cairo context (the PDF and the
// tests share it). Each page is its own one-page PDF over its own template.
#pragma once

#include <cairo.h>

#include "output/core/esito_documento.h"
#include "output/core/testo_adattato.h"

// Page 1: region, doctor, patient, prescription, use and kind of therapy.
// A null text is drawn as nothing.
struct DatiPilotaPg1 {
    const char* regione = nullptr;      // entry text of combo_regione
    const char* asl = nullptr;          // the patient's health authority
    const char* medico_nome = nullptr;  // the default doctor
    const char* medico_cognome = nullptr;
    const char* medico_tel = nullptr;
    const char* medico_email = nullptr;
    const char* medico_specialita = nullptr;
    const char* codice_paziente = nullptr;
    const char* eta_paziente = nullptr;
    const char* sesso_paziente = nullptr;
    const char* varieta = nullptr;         // entry pp_varieta, as the window shows it
    const char* giorni = nullptr;          // entry pp_giorni_ter ("Durata /gg")
    const char* data_inizio = nullptr;     // entry pp_data_init
    const char* dose_die = nullptr;        // entry pp_dose_die
    const char* somministrazioni = nullptr;  // entry pp_somm_num
    const char* altro = nullptr;           // entry entry_pp_altro, written after its mark
    const char* data_sospensione = nullptr;  // entry pp_data_sosp

    bool special = false, mmg = false;
    bool fm2 = false, fm19 = false, importazione = false;
    bool via_orale = false, via_inalatoria = false;
    bool spasticita = false, cronico = false, antiemetico = false, stimolante = false, glaucoma = false,
         gilles = false, uso_altro = false;
    bool prima = false, prosecuzione = false, sospensione = false;
    bool prosecuzione_migliorata = false, prosecuzione_stabile = false;
    bool sospensione_peggiorata = false, sospensione_indesiderati = false, sospensione_stabile = false;
    bool sostituisce = false, integra = false;
};

// Page 2: reasons, current therapy, outcome, remarks, stamp, place and date.
struct DatiPilotaPg2 {
    bool nessun_effetto = false, effetti_indesiderati = false, incrementi = false;
    bool meno_6_mesi = false, da_6_a_12_mesi = false, oltre_12_mesi = false;
    bool migliorata = false, non_modificata = false, peggiorata = false, comparsa_effetti = false;
    bool timbro = false;

    const char* altro = nullptr;        // kept text of entry_altro: mark and text only when not empty
    const char* prodotto = nullptr;     // kept texts, drawn when not empty
    const char* posologia = nullptr;
    const char* osservazioni = nullptr;
    const char* data_ultima = nullptr;  // entries entry_data_ultima, entry_luogo, entry_data_prescrizione
    const char* luogo = nullptr;
    const char* data = nullptr;

    // The default doctor for the stamp; no stamp without a name.
    const char* medico_nome = nullptr;
    const char* medico_cognome = nullptr;
    const char* medico_indirizzo = nullptr;
    const char* medico_cap = nullptr;
    const char* medico_citta = nullptr;
    const char* medico_prov = nullptr;
    const char* medico_enpam = nullptr;
    const char* medico_tel = nullptr;
};

// The templates of the two pages, relative to the program's folder.
inline constexpr const char* MODELLO_PILOTA_PG1 = "../png/progetto-pilota-pg1.png";
inline constexpr const char* MODELLO_PILOTA_PG2 = "../png/progetto-pilota-pg2-300dpi.png";

// Every text and "x" of the page (not the template), in points from the
// top-left corner, baselines at the given y.
// Every text stays inside its field (the remarks on their ruled lines); the
// texts cut to fit are noted in `avvisi` (may be null).
void disegna_pilota_pg1(cairo_t* cr, const DatiPilotaPg1& dati, AvvisiDocumento* avvisi = nullptr);
void disegna_pilota_pg2(cairo_t* cr, const DatiPilotaPg2& dati, AvvisiDocumento* avvisi = nullptr);

// The whole page as a temporary PDF over the template `modello_png`: its path
// or the reason with no file left.
EsitoDocumento crea_pdf_pilota_pg1(const DatiPilotaPg1& dati, const char* modello_png);
EsitoDocumento crea_pdf_pilota_pg2(const DatiPilotaPg2& dati, const char* modello_png);
