// Reading a registered prescription back: the texts of the browser's detail
// entries turned into the composer's numbers and names, the amount per unit
// and the preview text of each form.
#pragma once

#include <string>

#include "composer/core/forma_farmaceutica.h"  // forma_a_unita: the forms whose records hold an amount per unit

// The dose and the frequency stored in a posology ("2 capsule 3 volte al
// giorno"): its first and third words, at most 19 bytes each, empty when absent.
void dividi_posologia(const char* posologia, std::string& quantita, std::string& frequenza);

// The digits of `testo` in order, other characters skipped, at most 9
// ("Olio ml 10,5" -> "105").
std::string cifre_di(const char* testo);
// Dose: the digits at the very start, at most 9. Frequency: the digits from
// the third byte on (all digits of a text of one byte), at most 9. "100 gocce
// 2 volte al giorno" -> "100" and "02".
void dividi_somministrazione(const char* testo, std::string& dose, std::string& frequenza);
// The excipient text of a record split back into what the save joined: oil
// extracts store "<name> ml <millilitres>", the unit forms "<name> - Unita
// posologiche <units>". The name is the whole text before the last of these
// markers (spaces and digits included, at most 299 bytes, cut between
// characters); the quantity the text after it, kept as written ("10,5")
// when it is a number, else its digits (at most 9). A text without either
// marker (edited in the browser) is all name, its quantity its digits.
struct EccipienteRegistrato {
    std::string nome;
    std::string quantita;
};
EccipienteRegistrato leggi_eccipiente(const char* eccipiente);


// Grams per unit, S / N with two decimals (three when the third is not 0):
// S the sum of the "+"-separated quantities of `totale`, N the number in
// `unita` (1 when null). The saved total of a unit form is units × grams per
// unit, whatever dose and frequenza (kept for the callers) say. Empty when N
// is 0: there is no amount per unit to write when the record holds no unit count.
std::string quantita_per_unita(const char* totale, const char* unita, int dose, int frequenza);

// What the preview of a reopened prescription is made of.
struct DatiRiapertura {
    std::string forma;           // Global_ff
    std::string sostanze;        // nome_can (Global_tipo for oil extracts)
    std::string quantita;        // amount per unit; the total for oil extracts
    std::string unita;           // quantita_crt
    std::string dose, frequenza; // as read from the posology
    std::string via, motivo;
    std::string eccipiente;      // the excipient name
    std::string metodo;          // oil extracts
    int capsule = 0;             // Global_qt_cps
};
// The preview text for the four forms; empty for any other form text.
std::string anteprima_riapertura(const DatiRiapertura& d);
// The diagnostic line of a reopening: the form, the totals and whether the
// patient was found, never a name, a code or an address.
std::string diagnostica_riapertura(const DatiRiapertura& dati, const std::string& totale, bool paziente_trovato);

// The patient of a register record: the code of the last patient of
// `nome_file` whose name the record's patient text contains, ignoring case
// (the record holds "name Cod. code"). Patients are read up to the first that
// cannot be read. False when none matches or the file cannot be opened.
bool codice_paziente_registrato(const char* nome_file, const char* paziente_registrato, std::string& codice);
// The same, giving that patient's position in the file; -1 when none matches.
int posizione_paziente_registrato(const char* nome_file, const char* paziente_registrato, std::string& codice);
