/*
 * Builds, for each part of a register record, the text the save will write, and compares its byte
 * length with its field's width. The parts that overflow are named (translated) and joined into
 * one warning. The excipient text is rebuilt the way the save joins it: "ml" for oil extracts,
 * "Unita posologiche" otherwise.
 */
#include "register/core/testi_accorciati.h"

#include <glib/gi18n.h>

#include <cstring>

#include "composer/core/forma_farmaceutica.h"

namespace {

// Null becomes empty, so the concatenations below never read a null pointer.
std::string t(const char* testo) { return testo ? testo : ""; }

}  // namespace

std::vector<std::string> testi_accorciati(const DatiRegistrazione& d) {
    // The form decides which excipient text the save joins, and so which one is measured.
    const bool olio = forma_da_testo(t(d.forma)) == Forma::olio;
    struct Parte {
        const char* nome;
        std::string testo;
        std::size_t larghezza;
    } const parti[] = {
        // The name gives way to the code: the code is said only when even it does not fit.
        {N_("nome del paziente"), t(d.nome_paziente) + " Cod. " + t(d.codice_paziente), 60},
        {N_("codice del paziente"), " Cod. " + t(d.codice_paziente), 60},
        {N_("ASP di residenza"), t(d.residenza_asp), 60},
        {N_("indirizzo del paziente"), t(d.indirizzo_paziente), 60},
        {N_("sostanze"), t(d.sostanze), 300},
        {N_("quantità"), t(d.totale), 60},
        {N_("eccipiente"),
         olio ? t(d.eccipiente) + " ml " + t(d.quantita_eccipiente)
              : t(d.eccipiente) + " - Unita posologiche " + t(d.unita),
         60},
        {N_("forma farmaceutica"), t(d.forma_farmaceutica), 60},
        {N_("metodo"), t(d.metodo), 60},
        {N_("posologia"), t(d.posologia), 60},
        {N_("via di somministrazione"), t(d.via), 60},
        {N_("data della prescrizione"), t(d.data_prescrizione), 60},
        {N_("durata del piano"), t(d.durata), 60},
        {N_("data di inizio terapia"), t(d.data_prima_prescrizione), 60},
    };
    std::vector<std::string> accorciati;
    // A part fits when it is at most larghezza - 1 bytes. With width 60, a 59-byte text fits and a
    // 60-byte one is listed. A 50-byte name with a 5-byte code gives 61 bytes, so "nome del
    // paziente" is listed.
    for (const Parte& p : parti)
        if (p.testo.size() > p.larghezza - 1) accorciati.emplace_back(_(p.nome));
    return accorciati;
}

std::string messaggio_testi_accorciati(const std::vector<std::string>& parti) {
    if (parti.empty()) return {};
    std::string elenco;
    // ", " goes only between names, never before the first.
    for (const std::string& p : parti) elenco += (elenco.empty() ? "" : ", ") + p;
    g_autofree gchar* testo =
        g_strdup_printf(_("Nel registro non entrano interi, e saranno accorciati: %s"), elenco.c_str());
    // The std::string is built from the text before g_autofree releases it at scope exit.
    return testo;
}
