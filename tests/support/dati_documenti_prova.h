// The documents' sample data, one set per document: the page tests check
// their texts and the benchmarks measure the same pages. The stamp's doctor is
// timbro_di_prova (timbro_prova.h).
#pragma once

#include "output/core/pagina_consenso.h"
#include "output/core/pagina_non_ssn.h"
#include "output/core/pagina_pilota.h"
#include "output/core/pagina_piano.h"
#include "support/timbro_prova.h"

// timbro_di_prova fills the stamp's doctor first, and the document fields are set after it.
// sostanze holds a newline, so the substances span two lines.
inline DatiNonSsn non_ssn_di_prova() {
    DatiNonSsn d;
    timbro_di_prova(d);
    d.medico_specialita = "Neurologia";
    d.codice_paziente = "PZ0042";
    d.data = "14/12/26";
    d.forma = "Estratto oleoso";
    d.posologia_quantita = "5";
    d.posologia_frequenza = "3";
    d.via = "orale";
    d.metodo = "Romano";
    d.eccipiente = "Olio di oliva";
    d.qt_eccipiente = "10";
    d.sostanze = "FM2 g 1\ne FM19 g 0,5";
    return d;
}

// Sample data for the consent form. dottore keeps its two spaces between the names exactly as
// written.
inline DatiConsenso consenso_di_prova() {
    DatiConsenso d;
    d.nome = "Mario Rossi";
    d.nato = "Ferrara";
    d.citta = "Bologna";
    d.indirizzo = "Via Emilia 12";
    d.telefono = "051998877";
    d.emergenza = "3331234567";
    d.dottore = "Anna  Verdi";
    d.data = "14/12/26";
    return d;
}

// medico is built by riga_medico_piano from the name and surname rather than set as a literal
// text, so the page shows whatever that function makes of them.
inline DatiPianoTerapeutico piano_di_prova() {
    DatiPianoTerapeutico d;
    d.regione = "Sicilia";
    d.centro = "Centro Terapia Dolore";
    d.azienda = "ASP Palermo";
    d.medico = riga_medico_piano("Anna", "Verdi");
    d.telefono = "091555123";
    d.email = "anna@studio.it";
    d.codice = "RSSMRA80A01G273X";
    d.eta = "45";
    d.sesso = "M";
    d.asp = "ASP6";
    return d;
}

// Sample data for the first page of the pilot form. The doctor's name and surname are separate
// fields, and every date uses the day/month/two-digit-year form.
inline DatiPilotaPg1 pilota_pg1_di_prova() {
    DatiPilotaPg1 d;
    d.regione = "Lazio";
    d.asl = "ASL-Roma1";
    d.medico_nome = "Anna";
    d.medico_cognome = "Verdi";
    d.medico_tel = "051123456";
    d.medico_email = "anna@esempio.it";
    d.medico_specialita = "Neurologia";
    d.codice_paziente = "PZ0042";
    d.eta_paziente = "57";
    d.sesso_paziente = "F";
    d.varieta = "Bedrocan";
    d.data_inizio = "01/12/26";
    d.giorni = "90";
    d.dose_die = "g 0,75";
    d.somministrazioni = "1,5";
    d.altro = "Emicrania";
    d.data_sospensione = "31/12/26";
    return d;
}
