/*
 * Reads and writes the stored region and plan-template choices as fixed-size records through
 * vlr_crypto streams, and matches texts against the list of regions and the two plan templates.
 * leggi_regione and leggi_modello_pt share leggi_testo, and salva_impostazione writes a whole
 * zero-padded record through riscrivi_file. modello_piano maps a template file to its image, a
 * number and the region it requires, and errore_regione_modello checks that region against the one
 * chosen.
 */
#include "plan/core/regione_modello.h"

#include <glib.h>
#include <glib/gi18n.h>

#include <cstring>

#include "plan/core/stato_piano.h"
#include "platform/core/testo.h"
#include "protect/core/riscrittura.h"
#include "protect/core/flusso.h"
#include "protect/core/vlr_crypto.h"

// Twenty regions followed by a null that ends every loop over the list.
const char* const Regioni_italia[21] = {
    "Abruzzo",  "Basilicata", "Calabria", "Campania", "Emilia-Romagna", "Friuli-Venezia Giulia", "Lazio",
    "Liguria",  "Lombardia",  "Marche",   "Molise",   "Piemonte",       "Puglia",                "Sardegna",
    "Sicilia",  "Toscana",    "Trentino-Alto Adige",  "Umbria",         "Valle d'Aosta",         "Veneto",
    nullptr};
// Kept in parallel with Modelli_pt: label i names file i, with index 0 standard and index 1
// Orvenza.
const char* const Etichette_modelli_pt[3] = {"Piano Terapeutico Standard", "Piano Terapeutico Orvenza", nullptr};
const char* const Modelli_pt[3] = {MODELLO_PT_STANDARD, "pt_orvenza.png", nullptr};

namespace {

// The stored text: up to 60 bytes, the last forced to zero, blanks trimmed.
// Empty for a missing or empty file.
std::string leggi_testo(const char* file) {
    // Zero-filled, so a short read still leaves the text terminated.
    char record[LUNGHEZZA_IMPOSTAZIONE] = {};
    Flusso f(file, "rb");
    if (!f) return {};
    const std::size_t letti = vlr_crypto_fread(record, 1, sizeof record, f.get());
    // The stream is closed before the text is parsed.
    f.chiudi();
    if (letti == 0) return {};
    record[LUNGHEZZA_IMPOSTAZIONE - 1] = '\0';
    g_strstrip(record);
    return record;
}

}  // namespace

// An empty or missing record gives the first region of the list. A case-insensitive match takes
// the list's spelling and index, so "lazio" becomes "Lazio" with index 6. Any other text is kept
// as read, with index -1.
RegioneSalvata leggi_regione(const char* file) {
    RegioneSalvata r;
    r.testo = leggi_testo(file);
    if (r.testo.empty()) {
        r.testo = Regioni_italia[0];
        return r;
    }
    for (int i = 0; Regioni_italia[i]; ++i) {
        if (g_ascii_strcasecmp(r.testo.c_str(), Regioni_italia[i]) == 0) {
            r.indice = i;
            r.testo = Regioni_italia[i];
            return r;
        }
    }
    r.indice = -1;
    return r;
}

std::string regione_da_salvare(const char* testo) {
    if (!testo) return {};
    std::string copia(testo, taglio_utf8(testo, LUNGHEZZA_IMPOSTAZIONE - 1));
    // g_strstrip trims in place and writes a new terminator; the resize then drops the bytes left
    // after it.
    g_strstrip(copia.data());
    copia.resize(std::strlen(copia.c_str()));
    return copia;
}

// The whole record is written, zero-padded after the text, and the result is false when fewer
// bytes than the record's size were written.
bool salva_impostazione(const char* file, const std::string& testo) {
    char record[LUNGHEZZA_IMPOSTAZIONE] = {};
    copia_campo(record, sizeof record, testo.c_str());
    return riscrivi_file(file, [&](FILE* f) { return vlr_crypto_fwrite(record, 1, sizeof record, f) == sizeof record; });
}

// Labels are tried before file names, so "piano terapeutico orvenza" and "PT_ORVENZA.PNG" both
// give "pt_orvenza.png". Null, empty or unknown text gives the standard template.
std::string modello_pt_da_testo(const char* testo) {
    if (!testo || !*testo) return MODELLO_PT_STANDARD;
    for (int i = 0; Modelli_pt[i]; ++i)
        if (g_ascii_strcasecmp(testo, Etichette_modelli_pt[i]) == 0) return Modelli_pt[i];
    for (int i = 0; Modelli_pt[i]; ++i)
        if (g_ascii_strcasecmp(testo, Modelli_pt[i]) == 0) return Modelli_pt[i];
    return MODELLO_PT_STANDARD;
}

std::string leggi_modello_pt(const char* file) { return modello_pt_da_testo(leggi_testo(file).c_str()); }

// Index 0 or 1 from the combo wins over the text; any other index, such as -1, falls back to
// matching the text.
std::string modello_pt_scelto(int indice, const char* testo) {
    if (indice == 1) return Modelli_pt[1];
    if (indice == 0) return Modelli_pt[0];
    return modello_pt_da_testo(testo);
}

// Only the exact name "pt_orvenza.png" selects the Orvenza image and its region; any other name,
// null included, gives the standard page with no region.
ModelloPiano modello_piano(const char* modello) {
    if (modello && std::strcmp(modello, "pt_orvenza.png") == 0) return {"../png/pt_orvenza.png", 155, "Orvenza"};
    return {"../png/piano-terapeutico-300dpi.png", 128, nullptr};
}

// The standard template has no region and accepts any region. Otherwise the chosen region is
// trimmed and compared ignoring ASCII case, and only a mismatch returns a message.
std::optional<std::string> errore_regione_modello(const char* modello, const std::string& regione) {
    const ModelloPiano m = modello_piano(modello);
    if (!m.regione) return std::nullopt;
    std::string scelta = regione;
    g_strstrip(scelta.data());
    scelta.resize(std::strlen(scelta.c_str()));
    if (g_ascii_strcasecmp(scelta.c_str(), m.regione) == 0) return std::nullopt;
    g_autofree gchar* testo = g_strdup_printf(
        _("Il modello di piano terapeutico scelto è quello della regione %s, ma la regione indicata è \"%s\": "
          "scegli la regione %s oppure il modello standard (Seleziona Modello Piano Terapeutico)"),
        m.regione, scelta.c_str(), m.regione);
    return std::string(testo);
}
