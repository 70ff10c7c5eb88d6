/*
 * Date helpers for typed and printed dates. Today comes from the clock unless fissa_oggi has fixed
 * it. Typed dates are read in slash form or as six bare digits and checked against real month
 * lengths. Output is built in several fixed text forms, and durata_piano counts the months of a
 * plan from its start date.
 */
#include "app/core/date.h"

#include <glib/gi18n.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// While set, oggi returns this value instead of the clock; fissa_oggi(std::nullopt) goes back to
// the clock.
std::optional<Data> oggi_fissato;

// The value of two characters read as digits, the way the typed dates have
// always been read: no check that they are digits, so a separator gives a
// number out of range and the date fails.
int due_cifre(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

bool cifra(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<Data> oggi() {
    if (oggi_fissato) return oggi_fissato;
    const std::time_t adesso = std::time(nullptr);
    std::tm locale{};
    // Gives no date if the clock or the local-time conversion fails. tm_mon counts from 0 and
    // tm_year from 1900.
    if (adesso == static_cast<std::time_t>(-1) || !localtime_r(&adesso, &locale)) return std::nullopt;
    return Data{locale.tm_mday, locale.tm_mon + 1, locale.tm_year + 1900};
}

void fissa_oggi(std::optional<Data> data) { oggi_fissato = data; }

int giorni_del_mese(int mese, int anno) {
    switch (mese) {
        case 4: case 6: case 9: case 11:
            return 30;
        case 2:
            // Gregorian rule: 2024 and 2000 give 29, 2100 gives 28.
            return (anno % 4 == 0 && anno % 100 != 0) || anno % 400 == 0 ? 29 : 28;
        default:
            // Any other value, even one outside 1-12, gives 31.
            return 31;
    }
}

std::string data_corta(const Data& data) {
    char testo[32];
    // For example, 14/12/2026 gives "14/12/26".
    std::snprintf(testo, sizeof testo, "%02d/%02d/%02d", data.giorno, data.mese, data.anno % 100);
    return testo;
}

// One month later, with the day held to that month's last day: 31/1/2024 gives "29/2/24" and
// 15/12/2026 gives "15/1/27". No zero padding.
std::string scadenza_predefinita(const Data& data) {
    int mese = data.mese + 1;
    int anno = data.anno;
    if (mese > 12) {
        mese = 1;
        ++anno;
    }
    const int ultimo = giorni_del_mese(mese, anno);
    const int giorno = data.giorno > ultimo ? ultimo : data.giorno;
    char testo[32];
    std::snprintf(testo, sizeof testo, "%d/%d/%d", giorno, mese, anno % 100);
    return testo;
}

std::optional<std::string> normalizza_data(const char* testo, int anno_corrente) {
    // Slash form: the date must parse and fall in anno_corrente. For example, "5/3/26" with 2026
    // gives "05/03/2026".
    if (testo && std::strchr(testo, '/')) {
        const auto data = data_con_barre(testo);
        if (!data || data->anno != anno_corrente) return std::nullopt;
        char uscita[32];
        std::snprintf(uscita, sizeof uscita, "%02d/%02d/%04d", data->giorno, data->mese, data->anno);
        return uscita;
    }
    // Six-digit form ddmmyy with year 2000+yy; characters after the sixth are ignored. For
    // example, "140226" with 2026 gives "14/02/2026".
    if (!testo || std::strlen(testo) < 6) return std::nullopt;
    const int anno = 2000 + due_cifre(testo + 4);
    const int mese = due_cifre(testo + 2);
    const int giorno = due_cifre(testo);
    if (anno != anno_corrente || mese < 1 || mese > 12) return std::nullopt;
    if (giorno < 1 || giorno > giorni_del_mese(mese, anno)) return std::nullopt;
    char uscita[32];
    std::snprintf(uscita, sizeof uscita, "%02d/%02d/%04d", giorno, mese, anno);
    return uscita;
}

// Only the month is padded: 5/3/2026 gives "5/03/26" and 5/11/2026 gives "5/11/26".
std::string data_calendario(const Data& data) {
    char testo[32];
    std::snprintf(testo, sizeof testo, data.mese > 9 ? "%d/%d/%02d" : "%d/0%d/%02d", data.giorno, data.mese,
                  data.anno % 100);
    return testo;
}

// Month difference, at least 1. It becomes month + 12 − start month when the start's two-digit
// year is below the chosen one: start "15/11/25" and a date in February 2026 give 2 + 12 − 11 = 3.
std::optional<int> durata_piano(const char* inizio, const Data& scelta) {
    if (!inizio || std::strlen(inizio) < 8) return std::nullopt;
    const int mese_inizio = due_cifre(inizio + 3);
    // "dd/mm/yyyy" keeps the century in characters 7-8: the year that counts
    // is the last two digits, as in the two-digit form.
    const bool quattro_cifre = std::strlen(inizio) >= 10 && cifra(inizio[6]) && cifra(inizio[7]) &&
                               cifra(inizio[8]) && cifra(inizio[9]);
    // Both "01/06/2026" and "01/06/26" read year 26.
    const int anno_inizio = quattro_cifre ? due_cifre(inizio + 8) : due_cifre(inizio + 6);
    int durata = scelta.mese - mese_inizio;
    if (durata < 1) durata = 1;
    if (anno_inizio < scelta.anno % 100) durata = scelta.mese + 12 - mese_inizio;
    return durata;
}

namespace {

// A run of one to `massimo` digits from *p, its value in `valore`; the run's
// length, 0 when there is none or it is longer.
int numero(const char*& p, int massimo, int& valore) {
    // A run longer than `massimo` gives 0, so "123/4/26" fails at the day.
    int n = 0;
    valore = 0;
    while (cifra(*p)) {
        if (++n > massimo) return 0;
        valore = valore * 10 + (*p++ - '0');
    }
    return n;
}

}  // namespace

std::optional<Data> data_con_barre(const char* testo) {
    if (!testo) return std::nullopt;
    const char* p = testo;
    Data d;
    if (!numero(p, 2, d.giorno) || *p++ != '/') return std::nullopt;
    if (!numero(p, 2, d.mese) || *p++ != '/') return std::nullopt;
    // The year needs exactly 2 or 4 digits with nothing after. Two digits get 2000 added: "5/3/26"
    // is 2026.
    const int cifre_anno = numero(p, 4, d.anno);
    if (*p != '\0' || (cifre_anno != 2 && cifre_anno != 4)) return std::nullopt;
    if (cifre_anno == 2) d.anno += 2000;
    // The day is checked against the real month length, so 29/02/2025 is refused while 29/02/2024
    // passes.
    if (d.mese < 1 || d.mese > 12 || d.giorno < 1 || d.giorno > giorni_del_mese(d.mese, d.anno)) return std::nullopt;
    return d;
}

// Gives no message for a valid date, the "missing" text for null or empty input, and otherwise a
// translated message quoting what was typed.
std::optional<std::string> errore_data(const char* testo) {
    if (data_con_barre(testo)) return std::nullopt;
    if (!testo || !*testo) return std::string(_("Manca la data: scrivila nella forma GG/MM/AA"));
    g_autofree gchar* messaggio = g_strdup_printf(_("La data \"%s\" non è una data valida: scrivila nella forma GG/MM/AA"), testo);
    std::string risultato = messaggio;
    return risultato;
}
