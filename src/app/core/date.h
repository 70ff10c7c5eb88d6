// Date rules of the composer and the plan pages: today's date, the typed-date
// check, the default plan expiry, the texts the calendar pop-ups write and
// the plan duration in months derived from a picked date. No widgets here:
// every rule takes and returns plain values, so it is tested without a display.
#pragma once

#include <optional>
#include <string>

// A calendar date: day 1-31, month 1-12, four-digit year.
struct Data {
    int giorno = 1;
    int mese = 1;
    int anno = 2000;
    bool operator==(const Data&) const = default;
};

// Today's local date. A test may fix it with fissa_oggi, so the rules that
// start from today can be tried on the last day of a month or of a year.
// Empty only when the local clock cannot be read.
std::optional<Data> oggi();
// Fixes today's date (std::nullopt gives the clock back).
void fissa_oggi(std::optional<Data> data);

// Days of `mese` (1-12) in `anno`: 30 for April, June, September and November,
// 29 or 28 for February by the Gregorian leap rule, 31 otherwise.
int giorni_del_mese(int mese, int anno);

// "dd/mm/yy", each part in two digits: how the composer shows today.
std::string data_corta(const Data& data);

// The default expiry of a plan opened on `data`: the same day of the following
// month (January of the next year after December), "%d/%d/%d" with a two-digit
// year and no leading zeros. A day that the following month does not have
// becomes that month's last day (31 January gives the end of February).
std::string scadenza_predefinita(const Data& data);

// The typed-date check. A text holding "/" is read as a date written with
// slashes (data_con_barre); any other text by its first six characters as
// DDMMYY, each taken as its character code minus '0'. Valid when the year is
// `anno_corrente`, the month is 1-12 and the day exists in that month. The
// normalised text is "dd/mm/yyyy"; empty when not valid.
std::optional<std::string> normalizza_data(const char* testo, int anno_corrente);

// A date written with slashes as the program writes and shows them: day and
// month of one or two digits, the year of two (20YY) or four, nothing else
// ("5/03/25", "05/03/25", "05/03/2025"). Empty when the text has another
// shape or is not a day of the calendar (31/02/25, 29/02/25).
std::optional<Data> data_con_barre(const char* testo);

// The check a document or the register makes on a date it is about to write
// (the prescription date, the plan dates): nothing when `testo` is a real
// calendar date written with slashes (data_con_barre); otherwise the message
// to show, which names the text and the expected form, e.g.
// "La data "31/02/25" non è una data valida: scrivila nella forma GG/MM/AA"
// ("Manca la data: scrivila nella forma GG/MM/AA" for an empty one), already
// translated.
std::optional<std::string> errore_data(const char* testo);

// What a calendar pop-up writes for a picked date: the day without a leading
// zero, the month always in two digits, the year in two ("5/03/25", "12/11/25").
std::string data_calendario(const Data& data);

// The plan duration in months when `scelta` is picked as the plan expiry and
// `inizio` is the text of the plan date: the picked month minus the month of
// `inizio`, at least 1; when the year of `inizio` is before the picked year,
// the picked month + 12 minus the month of `inizio`. The month of `inizio` is
// read from its characters 4-5 and its year from 7-8, or from 7-10 when it
// holds a four-digit year (the form the typed-date check writes).
// Empty when `inizio` is shorter than 8 characters.
std::optional<int> durata_piano(const char* inizio, const Data& scelta);
