// The preview texts of the composer and their word forms. Every text the
// label `label_anteprima` shows is composed here from plain values, so each
// blank and line break can be checked exactly; "\n" is a line break and the
// leading and doubled blanks belong to the texts.
#pragma once

#include <string>

#include "composer/core/prescrizione.h"

// Singular or plural of the words that follow a posology or a frequency.
struct Parole {
    const char* goccia;    // drops:    "goccia" / "gocce"
    const char* capsula;   // capsules: "capsula" / "capsule"
    const char* cartina;   // sachets:  "cartina" / "cartine"
    const char* volta;     // times:    "volta" / "volte"
    const char* capsula2;  // the capsule word the capsule forms use in the quantity entry
};

// The quantity entry compares numbers: a posology or frequency whose number
// is above 1 takes the plural; an absent text the singular. Its second capsule
// word (forms "Capsule decarbossilate" and "Capsule apribili") compares the
// posology text with "1" instead, so "1,0" gives "goccia" but "capsule".
Parole parole_per_numero(const testo_opzionale& posologia, const testo_opzionale& frequenza);
// The posology, frequency and method handlers compare texts: exactly "1" is
// singular, anything else plural ("1,0" gives "volte").
Parole parole_per_testo(const std::string& posologia, const std::string& frequenza);

// "Prepara %s" or, for decarboxylated capsules, "Prepara %s n. %d Capsule decarbossilate".
std::string anteprima_sostanza(const char* descrizione, const char* forma, int capsule);
// The limit of substances reached.
std::string anteprima_limite();
// Enter in the quantity entry before any substance was picked.
std::string anteprima_manca_sostanza();

// The inputs of the texts that complete a preparation.
struct DatiAnteprima {
    std::string descrizione;   // substances with their grams
    std::string nome;          // nome_can
    std::string grammi;        // quantita_cn
    std::string numero;        // quantita_crt (or Global_qt_apribili)
    std::string eccipiente;
    std::string quantita_eccipiente;
    std::string metodo;
    std::string posologia;
    std::string frequenza;
    std::string via;
    std::string motivo;
    int capsule = 0;           // Global_qt_cps
};

// Texts of the quantity entry when an excipient is recorded.
std::string anteprima_eccipiente_capsule(const DatiAnteprima& d, const Parole& p);
std::string anteprima_eccipiente_olio(const DatiAnteprima& d, const Parole& p);
// First step of the sachet / opening-capsule entry (grams typed).
std::string anteprima_cartine_grammi(const DatiAnteprima& d, const Parole& p, bool apribili);
// Second step (number typed).
std::string anteprima_cartine_numero(const DatiAnteprima& d, const Parole& p, bool apribili);

// Texts of the posology, frequency, method and capsule-count handlers.
std::string anteprima_combo_cartine(const DatiAnteprima& d, const Parole& p);
std::string anteprima_combo_apribili(const DatiAnteprima& d, const Parole& p);
std::string anteprima_combo_olio(const DatiAnteprima& d, const Parole& p);
// `blank_motivo`: the posology handler puts a blank after the last line
// break, the frequency and capsule-count handlers do not.
std::string anteprima_combo_capsule(const DatiAnteprima& d, const Parole& p, bool blank_motivo);
