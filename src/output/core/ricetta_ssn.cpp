/*
 * Builds the three texts the SSN form prints: the date laid out for its boxes, the prescription
 * text and the doctor's stamp. The date is read by small helpers that share a position in the
 * trimmed text and move it forward past each part, failing without consuming anything. The
 * prescription text fills one of five templates, chosen by the form parsed from its name (capsules
 * have two, with and without an excipient). Both the prescription and the stamp are then cut to
 * their byte limits with taglia_utf8.
 */
#include "output/core/ricetta_ssn.h"

#include <glib.h>

#include <cstdarg>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "composer/core/forma_farmaceutica.h"
#include "composer/core/numeri.h"
#include "output/core/dosi_documento.h"
#include "platform/core/testo.h"

namespace {

// A run of `minimo` to `massimo` digits at `pos`, advancing past it.
std::optional<std::string_view> cifre(std::string_view testo, std::size_t& pos, std::size_t minimo,
                                      std::size_t massimo) {
    // The whole digit run is counted before checking its length, so "123/4/24" fails for the day
    // instead of being split after two digits.
    std::size_t fine = pos;
    while (fine < testo.size() && g_ascii_isdigit(testo[fine])) ++fine;
    const std::size_t n = fine - pos;
    // `pos` is moved only on success, so a failed part leaves the position where it was.
    if (n < minimo || n > massimo) return std::nullopt;
    const std::string_view parte = testo.substr(pos, n);
    pos = fine;
    return parte;
}

bool separatore(std::string_view testo, std::size_t& pos) {
    // Exactly one of '/', '-' or '.' is taken, and the two separators need not match: "5-3/2024"
    // is accepted.
    if (pos >= testo.size() || std::string_view("/-.").find(testo[pos]) == std::string_view::npos) return false;
    ++pos;
    return true;
}

// "05" -> "0   5": the two boxes of one part of the date.
std::string caselle(std::string_view due_cifre) {
    // Expects exactly two characters; callers pass the output of due_cifre or the last two digits
    // of the year.
    return std::string(1, due_cifre[0]) + "   " + due_cifre[1];
}

// A one-digit part gets a leading zero: "5" becomes "05".
std::string due_cifre(std::string_view parte) { return parte.size() == 1 ? "0" + std::string(parte) : std::string(parte); }

// The Motivo line starts where its text does: leading blanks and line breaks
// would push it off its line on the form.
const char* senza_inizio_vuoto(const std::string& testo) {
    const char* p = testo.c_str();
    while (*p == ' ' || *p == '\r' || *p == '\n') ++p;
    return p;
}

const char* singolare_plurale(const std::string& numero, const char* uno, const char* piu) {
    // The singular is chosen when the number's leading integer is at most 1: "1" and "0,5" (atoi
    // reads 0) give `uno`, while "2" gives `piu`; empty or non-numeric text reads as 0, so it is
    // singular.
    return std::atoi(numero.c_str()) <= 1 ? uno : piu;
}

}  // namespace

std::string testo_data_ssn(const std::string& data) {
    std::string_view testo(data);
    while (!testo.empty() && g_ascii_isspace(testo.front())) testo.remove_prefix(1);
    while (!testo.empty() && g_ascii_isspace(testo.back())) testo.remove_suffix(1);
    // Example: "5/3/2024" gives day "5", month "3", year "2024", hence "0   5     0   3     2
    // 4".
    std::size_t pos = 0;
    const auto giorno = cifre(testo, pos, 1, 2);
    if (!giorno || !separatore(testo, pos)) return {};
    const auto mese = cifre(testo, pos, 1, 2);
    if (!mese || !separatore(testo, pos)) return {};
    const auto anno = cifre(testo, pos, 2, 4);
    // A three-digit year is rejected, and so is anything left after the year.
    if (!anno || anno->size() == 3 || pos != testo.size()) return {};
    return caselle(due_cifre(*giorno)) + "     " + caselle(due_cifre(*mese)) + "     " +
           caselle(anno->substr(anno->size() - 2));
}

std::string testo_ricetta_ssn(const DatiRicettaSsn& d) {
    const std::string q = virgola_decimale(d.posologia_quantita);
    const std::string frequenza = virgola_decimale(d.posologia_frequenza);
    const std::string sostanze = virgola_decimale(d.sostanze);
    // "volta"/"volte" agrees with the frequency's number, while the dose word in `unita` agrees
    // with the quantity `q`.
    const char* volte = singolare_plurale(d.posologia_frequenza, "volta", "volte");
    const char* nota = senza_inizio_vuoto(d.motivo);
    // An unknown form gives nullopt, and no comparison below matches an empty optional, so the
    // text stays empty.
    const std::optional<Forma> forma = forma_da_testo(d.forma);
    const auto unita = [&](Forma f) { return singolare_plurale(q, descrizione(f).dose_una, descrizione(f).dose_molte); };
    // A unit form's substances are in each unit; the count says how many and the grams in all.
    const auto conteggio = [&](Forma f, int n, const char* aggettivo) {
        // A negative count becomes 0.
        return unita_e_totale(UnitaDocumento{f, d.grammi_unita, n > 0 ? n : 0}, aggettivo);
    };
    std::string testo;
    if (forma == Forma::cartine)
        testo = formato_testo("Prepara %s %s\n%s somministra %s %s %s %s al giorno\nper via %s validita 30 giorni\n%s",
                              sostanze.c_str(), per_unita(*forma).c_str(),
                              conteggio(*forma, std::atoi(d.qt_crt.c_str()), "").c_str(), q.c_str(),
                              unita(Forma::cartine), frequenza.c_str(), volte, d.via.c_str(), nota);
    else if (forma == Forma::capsule && (d.eccipiente.empty() || d.eccipiente == "Nessuno"))
        // Without an excipient there is nothing to put the capsules "in".
        testo = formato_testo("Prepara %s %s\n%s\nsomministra %s %s %s %s al di per via %s "
                              "Validita 30 giorni\n%s",
                              sostanze.c_str(), per_unita(*forma).c_str(), conteggio(*forma, d.qt_cps, "decarbossilate").c_str(),
                              q.c_str(), unita(Forma::capsule), frequenza.c_str(), volte, d.via.c_str(), nota);
    else if (forma == Forma::capsule)
        testo = formato_testo("Prepara %s %s\n%s\nin %s %s somministra %s %s %s %s al di per via %s "
                              "Validita 30 giorni\n%s",
                              sostanze.c_str(), per_unita(*forma).c_str(), conteggio(*forma, d.qt_cps, "decarbossilate").c_str(),
                              d.eccipiente.c_str(), quantita_eccipiente_documento(d.quantita_eccipiente.c_str()).c_str(),
                              q.c_str(), unita(Forma::capsule), frequenza.c_str(), volte, d.via.c_str(), nota);
    else if (forma == Forma::apribili)
        testo = formato_testo("Prepara %s %s\n%s somministra %s %s %s %s al giorno\nper via %s validita 30 giorni\n%s",
                              sostanze.c_str(), per_unita(*forma).c_str(),
                              conteggio(*forma, std::atoi(d.qt_apribili.c_str()), "apribili").c_str(), q.c_str(),
                              unita(Forma::apribili), frequenza.c_str(), volte, d.via.c_str(), nota);
    else if (forma == Forma::olio)
        testo = formato_testo("Prepara %s\nin %s ml %s metodica %s\nsomministra %s %s %s %s al giorno\nper via %s validita 30 "
                              "giorni\n%s",
                              sostanze.c_str(), d.ecp.c_str(), virgola_decimale(d.qt_ecp).c_str(), d.metodo.c_str(), q.c_str(),
                              unita(Forma::olio), frequenza.c_str(), volte, d.via.c_str(), nota);
    // The 1399-byte limit is applied to the whole text, the Motivo note included.
    return taglia_utf8(std::move(testo), 1399);
}

std::string testo_timbro_ssn(const DatiRicettaSsn& d) {
    // The five leading spaces indent every line of the stamp except the first line's "Dott."
    // prefix position, which is indented the same way.
    return taglia_utf8(formato_testo("     Dott. %s %s\n     %s\n     %s   %s (%s)\n     COD.%s Tl.%s", d.medico_nome.c_str(),
                           d.medico_cognome.c_str(), d.medico_indirizzo.c_str(), d.medico_cap.c_str(),
                           d.medico_citta.c_str(), d.medico_prov.c_str(), d.medico_enpam.c_str(), d.medico_tel.c_str()),
                  499);
}
