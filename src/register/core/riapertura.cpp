/*
 * Takes a stored register record apart again so that the composer can be reopened from it, and
 * builds the preview text of the reopened prescription. The posology, administration and excipient
 * texts are split back into their numbers and names, following the way the save composed them.
 * quantita_per_unita recovers the amount per unit from the stored total.
 * posizione_paziente_registrato finds the archived patient behind the register's "<name> Cod.
 * <code>" text. The functions keep no state between calls.
 */
#include "register/core/riapertura.h"

#include <glib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/core/archivi.h"
#include "composer/core/numeri.h"
#include "composer/core/quantita.h"
#include "platform/core/testo.h"

namespace {

// Only ASCII digits count, whatever the locale.
bool cifra(char c) { return c >= '0' && c <= '9'; }

std::string cifre_da(const char* t, bool solo_iniziali) {
    std::string r;
    // At most nine digits are kept; a null text gives an empty result.
    for (; t && *t && r.size() < 9; ++t) {
        // Example: "1,5 g" gives "15" when every digit is taken and "1" when only the leading ones
        // are; in that second mode a text that starts with a non-digit gives "".
        if (cifra(*t))
            r += *t;
        else if (solo_iniziali)
            break;
    }
    return r;
}

std::string formato(const char* modello, std::initializer_list<std::string> argomenti) {
    // The previews are fixed patterns of %s (and one %d, given as text):
    // substitute in order so that no stored text is ever read as a format.
    std::string r;
    auto a = argomenti.begin();
    for (const char* p = modello; *p; ++p) {
        // A marker with no argument left, or any other % sequence, is copied as it stands;
        // argument texts are appended without being scanned.
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && a != argomenti.end()) {
            r += *a++;
            // Skips the conversion letter that was just replaced.
            ++p;
        } else {
            r += *p;
        }
    }
    return r;
}

}  // namespace

void dividi_posologia(const char* posologia, std::string& quantita, std::string& frequenza) {
    quantita.clear();
    frequenza.clear();
    char prima[20] = "", terza[20] = "";
    if (!posologia || !*posologia) return;
    // Only the first and third words are taken, at most 19 bytes each: "2 capsule 3 volte al
    // giorno" gives dose "2" and frequency "3".
    std::sscanf(posologia, "%19s %*s %19s", prima, terza);
    quantita = prima;
    frequenza = terza;
}

std::string cifre_di(const char* testo) { return cifre_da(testo, false); }

void dividi_somministrazione(const char* testo, std::string& dose, std::string& frequenza) {
    const char* t = testo ? testo : "";
    dose = cifre_da(t, true);
    // The frequency's digits are collected from the third byte on: "2 x 3" gives dose "2" and
    // frequency "3", and a one-byte text is scanned whole.
    frequenza = cifre_da(std::strlen(t) > 1 ? t + 2 : t, false);
}

EccipienteRegistrato leggi_eccipiente(const char* eccipiente) {
    const std::string testo = eccipiente ? eccipiente : "";
    EccipienteRegistrato e;
    std::size_t fine_nome = std::string::npos, inizio_quantita = 0;
    // The unit separator is searched for before " ml ", and only the last occurrence of it counts,
    // so a name that itself contains the separator stays whole.
    for (const char* segno : {" - Unita posologiche ", " ml "}) {
        const std::size_t p = testo.rfind(segno);
        if (p == std::string::npos) continue;
        fine_nome = p;
        inizio_quantita = p + std::strlen(segno);
        break;
    }
    // Without a separator, the whole text is the name and its digits are the quantity.
    if (fine_nome == std::string::npos) {
        e.nome = testo.substr(0, taglio_utf8(testo.c_str(), 299));
        e.quantita = cifre_di(testo.c_str());
        return e;
    }
    // The name ends at the separator and is cut to at most 299 bytes on a character boundary;
    // "Olio di oliva ml 30" gives the name "Olio di oliva".
    e.nome = testo.substr(0, taglio_utf8(testo.c_str(), std::min<std::size_t>(fine_nome, 299)));
    std::string quantita = testo.substr(inizio_quantita);
    // A quantity of one to nine digits, commas or points is kept as written, so "2,5" stays "2,5";
    // anything else is reduced to its digits, for example "30 ml" to "30".
    const bool numero = !quantita.empty() && quantita.size() <= 9 &&
                        quantita.find_first_not_of("0123456789,.") == std::string::npos;
    e.quantita = numero ? quantita : cifre_di(quantita.c_str());
    return e;
}

std::string quantita_per_unita(const char* totale, const char* unita, int, int) {
    // A null unit text divides by one; a unit count that reads as zero gives an empty result
    // instead of a division by zero.
    const double n = unita ? numero_da_testo(unita) : 1.0;
    if (n == 0) return "";
    // The stored total of a unit form is its units times the grams in one
    // (the composer shows and saves that one set), so posology and frequency
    // do not divide it. Two decimals, a third when the amount has one (0.025).
    char testo[64];
    // Example: a total of 2.5 over 10 units gives 0.250, shown as 0.25; 0.25 over 10 gives 0.025,
    // which keeps its third decimal.
    std::snprintf(testo, sizeof testo, "%.3f", somma_quantita_testo(totale) / n);
    std::string risultato = testo;
    // Only one trailing zero is dropped, so 1.000 becomes 1.00.
    if (risultato.size() > 1 && risultato.back() == '0') risultato.pop_back();
    return risultato;
}

std::string diagnostica_riapertura(const DatiRiapertura& d, const std::string& totale, bool paziente_trovato) {
    return "Riapertura: forma " + d.forma + ", totale " + totale + ", unita " + d.unita + ", paziente " +
           (paziente_trovato ? "trovato" : "non trovato") + "\n";
}

std::string anteprima_riapertura(const DatiRiapertura& d) {
    // The dose chooses the singular or plural dose word and the frequency chooses volta or volte;
    // an unknown form gives no dose word and, below, an empty preview.
    const int dose = std::atoi(d.dose.c_str());
    const std::string volte = std::atoi(d.frequenza.c_str()) > 1 ? "volte" : "volta";
    const std::optional<Forma> forma = forma_da_testo(d.forma);
    const char* unita = forma ? (dose > 1 ? descrizione(*forma).dose_molte : descrizione(*forma).dose_una) : "";
    if (forma == Forma::cartine)
        return formato("Prepara %s cartine da g %s numero %s\n somministra %s %s %s %s al giorno per via %s\n"
                       " Validità 30 giorni %s",
                       {d.sostanze, d.quantita, d.unita, d.dose, unita, d.frequenza, volte,
                        d.via, d.motivo});
    if (forma == Forma::apribili)
        return formato("Prepara %s capsule apribili da g %s numero %s\n somministra %s %s %s %s al giorno per via %s\n"
                       " Validità 30 giorni %s",
                       {d.sostanze, d.quantita, d.unita, d.dose, unita, d.frequenza, volte,
                        d.via, d.motivo});
    // The capsule count is passed as text to fill the pattern's %d, and the vehicle amount is
    // always "qb".
    if (forma == Forma::capsule)
        return formato(" Prepara %s n° %d capsule decarbossilate da g %s\n in %s %s somministra %s %s %s %s al di per "
                       "via %s Validità 30 giorni\n%s ",
                       {d.sostanze, std::to_string(d.capsule), d.quantita, d.eccipiente, "qb", d.dose, unita,
                        d.frequenza, volte, d.via, d.motivo});
    if (forma == Forma::olio)
        return formato(" Prepara %s g %s in %s\n metodica %s somministra %s %s %s %s al di per via %s\n"
                       " Validità 30 giorni %s",
                       {d.sostanze, d.quantita, d.eccipiente, d.metodo, d.dose, unita,
                        d.frequenza, volte, d.via, d.motivo});
    return "";
}

namespace {

// The record's text split back into its name and its code; a record without
// " Cod. " has no code.
void dividi_paziente(const char* registrato, std::string& nome, std::string& codice) {
    const std::string testo = registrato ? registrato : "";
    // The last " Cod. " splits the text, so a name that contains it stays whole; 6 is the marker's
    // length.
    const std::size_t p = testo.rfind(" Cod. ");
    nome = p == std::string::npos ? testo : testo.substr(0, p);
    codice = p == std::string::npos ? "" : testo.substr(p + 6);
}

bool inizia_con(const char* testo, const std::string& inizio) {
    // ASCII case-insensitive comparison over the prefix's length; an empty prefix matches every
    // name.
    return g_ascii_strncasecmp(testo, inizio.c_str(), inizio.size()) == 0;
}

}  // namespace

int posizione_paziente_registrato(const char* nome_file, const char* paziente_registrato, std::string& codice) {
    int per_nome = -1, per_codice = -1;
    std::string nome_registrato, codice_registrato;
    dividi_paziente(paziente_registrato, nome_registrato, codice_registrato);
    const std::vector<scheda> pazienti = leggi_pazienti(nome_file);
    // Every patient is checked, and for each kind of match a later patient replaces an earlier
    // one.
    for (std::size_t i = 0; i < pazienti.size(); ++i) {
        const scheda& p = pazienti[i];
        // The code identifies the patient; the name may have been shortened
        // to leave the code whole, so it need only begin the patient's name.
        if (!codice_registrato.empty() && codice_registrato == p.codice && *p.nome &&
            inizia_con(p.nome, nome_registrato))
            per_codice = static_cast<int>(i);
        // per_nome takes any patient for whom Mystrcasestr succeeds on the register text and that
        // patient's name, whatever the code.
        if (Mystrcasestr(paziente_registrato, p.nome)) per_nome = static_cast<int>(i);
    }
    // A code match wins over a name match; -1 when neither was found, and then codice is left as
    // it was.
    const int posizione = per_codice >= 0 ? per_codice : per_nome;
    if (posizione >= 0) {
        const scheda& p = pazienti[static_cast<std::size_t>(posizione)];
        // The code is copied up to its first zero byte or LUNGHEZZA_CAMPO - 1 bytes, whichever
        // comes first.
        codice.assign(p.codice, strnlen(p.codice, LUNGHEZZA_CAMPO - 1));
    }
    return posizione;
}

bool codice_paziente_registrato(const char* nome_file, const char* paziente_registrato, std::string& codice) {
    return posizione_paziente_registrato(nome_file, paziente_registrato, codice) >= 0;
}
