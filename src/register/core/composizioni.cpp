/*
 * Stores each saved prescription's composition in a companion file of fixed-width scrambled fields
 * that sits beside the register, and finds it again for a register record. Writing goes from voci
 * through testo_composizione (escaped name=value lines) and campi_composizione (a header field
 * plus pieces cut between UTF-8 characters) to vlr_crypto_fwrite. Reading goes through
 * leggi_composizioni, dividi_voci and voci_da_testo. A record is matched by key and occurrence:
 * the k-th record with given bytes takes the k-th entry with their key, with k counted by
 * ricorrenza. The save, delete and empty functions pair each register operation with an append,
 * rewrite or truncation of the companion.
 */
#include "register/core/composizioni.h"

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "archive/core/flusso_archivio.h"
#include "platform/core/testo.h"
#include "protect/core/flusso.h"
#include "protect/core/riscrittura.h"
#include "protect/core/vlr_crypto.h"

namespace {

// Every field's width with its terminator included, so a field holds at most CAMPO - 1 text bytes.
constexpr std::size_t CAMPO = LUNGHEZZA_CAMPO;
constexpr const char* MARCA = "VC";
// Both must match when reading; otherwise intestazione rejects the header and dividi_voci stops
// there.
constexpr int VERSIONE = 1;
// An entry holds a few thousand bytes; a header promising more is damage.
constexpr long MASSIMO_CAMPI = 100000;

// Only backslash and line feed are escaped, because a raw line feed would split the value in
// voci_da_testo. An '=' needs no escape, since only the first '=' of a line separates name from
// value.
std::string escape(const std::string& v) {
    std::string r;
    for (const char c : v) {
        if (c == '\\') r += "\\\\";
        else if (c == '\n') r += "\\n";
        else r += c;
    }
    return r;
}

// Reverses escape: a backslash followed by n gives a line feed, and followed by any other byte
// gives that byte. A lone trailing backslash is kept as it is.
std::string unescape(const std::string& v) {
    std::string r;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            r += v[i + 1] == 'n' ? '\n' : v[i + 1];
            ++i;
        } else {
            r += v[i];
        }
    }
    return r;
}

// Pads to exactly CAMPO bytes; a text longer than CAMPO - 1 bytes is cut, so the last byte always
// stays zero.
void aggiungi_campo(std::string& campi, const std::string& testo) {
    std::string c(CAMPO, '\0');
    std::memcpy(c.data(), testo.data(), std::min(testo.size(), CAMPO - 1));
    campi += c;
}

// The header of an entry, or false when `campo` is not one.
bool intestazione(const char* campo, long& campi, long& sequenza, std::string& chiave) {
    char marca[3] = "", hex[33] = "";
    int versione = 0;
    if (std::sscanf(campo, "%2s %d %ld %ld %32s", marca, &versione, &campi, &sequenza, hex) != 5) return false;
    chiave = hex;
    // The lower bound matters: a header claiming 0 fields would leave dividi_voci adding 0 to i
    // and never advancing.
    return std::strcmp(marca, MARCA) == 0 && versione == VERSIONE && campi >= 1 && campi <= MASSIMO_CAMPI &&
           chiave.size() == 32;
}

// Whole entries of the decoded fields, and where they end.
void dividi_voci(const std::string& byte, ArchivioComposizioni& a) {
    // Trailing bytes shorter than a whole field are ignored here.
    const std::size_t n = byte.size() / CAMPO;
    std::size_t i = 0;
    while (i < n) {
        long campi = 0, sequenza = 0;
        std::string chiave;
        // Parsing stops at the first field that is not a valid header, so everything after it is
        // left out of both voci and byte_interi.
        if (!intestazione(byte.c_str() + i * CAMPO, campi, sequenza, chiave)) break;
        // An entry whose fields run past the data is an unfinished tail. For example, with 10
        // fields read, an entry at field 8 claiming 4 fields (8 + 4 > 10) ends the scan.
        if (i + static_cast<std::size_t>(campi) > n) break;
        std::string testo;
        // Each piece is read as a C string up to its first zero byte, which leggi_composizioni
        // guarantees by zeroing every field's last byte; this rejoins the pieces that
        // campi_composizione cut.
        for (long c = 1; c < campi; ++c) testo += byte.c_str() + (i + c) * CAMPO;
        a.voci.push_back({sequenza, chiave, voci_da_testo(testo)});
        i += static_cast<std::size_t>(campi);
        // Updated only after a whole entry; prepara_aggiunta compares it with dimensione to detect
        // a leftover piece.
        a.byte_interi = static_cast<std::int64_t>(i * CAMPO);
    }
}

bool stesso_record(const archivia& a, const archivia& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// How many records before `indice` have its bytes.
std::size_t ricorrenza(const std::vector<archivia>& registro, std::size_t indice) {
    std::size_t k = 0;
    // For example, with records A, B, A, index 2 gives 1, so that record takes the second entry
    // with A's key.
    for (std::size_t j = 0; j < indice; ++j) k += stesso_record(registro[j], registro[indice]);
    return k;
}

// Rewrites the companion with `voci` only.
bool riscrivi_composizioni(const char* nome_file, const std::vector<ComposizioneArchiviata>& voci) {
    // Kept entries are written with their original sequence numbers, not renumbered.
    std::string campi;
    for (const ComposizioneArchiviata& v : voci) campi += campi_composizione(v.sequenza, v.chiave, v.voci);
    return riscrivi_file(nome_file, [&](FILE* f) {
        // With no entries nothing is written and the lambda reports success, so the companion is
        // rewritten empty.
        return campi.empty() || vlr_crypto_fwrite(campi.data(), 1, campi.size(), f) == campi.size();
    });
}

// Before an entry of `chiave` is appended: a piece left by a crash is cut
// off, and entries of `chiave` beyond the `presenti` records that carry it
// (entries whose record never arrived) are dropped.
bool prepara_aggiunta(const char* nome_file, ArchivioComposizioni& a, const std::string& chiave, std::size_t presenti) {
    std::vector<ComposizioneArchiviata> tenute;
    std::size_t viste = 0;
    for (ComposizioneArchiviata& v : a.voci)
        if (v.chiave != chiave || viste++ < presenti) tenute.push_back(std::move(v));
    // When nothing was dropped and the file holds only whole entries, it is left untouched.
    const bool da_riscrivere = tenute.size() != a.voci.size() || a.byte_interi != a.dimensione;
    a.voci = std::move(tenute);
    return !da_riscrivere || riscrivi_composizioni(nome_file, a.voci);
}

}  // namespace

// A linear search; when a name repeats, its first entry wins.
std::optional<std::string> voce(const VociComposizione& voci, const std::string& nome) {
    for (const auto& [n, v] : voci)
        if (n == nome) return v;
    return std::nullopt;
}

std::string chiave_registrazione(const archivia& record) {
    g_autofree gchar* sha = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(&record),
                                                         sizeof record);
    // Keeps the first 32 of the 64 hexadecimal digits, the key length that intestazione requires.
    return std::string(sha, 32);
}

std::string testo_composizione(const VociComposizione& voci) {
    std::string t;
    // Names are written unescaped, so a name must contain neither '=' nor a line feed to read back
    // unchanged.
    for (const auto& [nome, valore] : voci) t += nome + "=" + escape(valore) + "\n";
    return t;
}

VociComposizione voci_da_testo(const std::string& testo) {
    VociComposizione voci;
    std::size_t p = 0;
    while (p < testo.size()) {
        std::size_t fine = testo.find('\n', p);
        // A final line without a line feed is still read.
        if (fine == std::string::npos) fine = testo.size();
        const std::string riga = testo.substr(p, fine - p);
        if (const std::size_t uguale = riga.find('='); uguale != std::string::npos && uguale > 0)
            voci.emplace_back(riga.substr(0, uguale), unescape(riga.substr(uguale + 1)));
        p = fine + 1;
    }
    return voci;
}

std::string campi_composizione(long sequenza, const std::string& chiave, const VociComposizione& voci) {
    const std::string testo = testo_composizione(voci);
    std::vector<std::string> pezzi;
    for (std::size_t p = 0; p < testo.size();) {
        // taglio_utf8 keeps each character whole within one field, with room left for the
        // terminator.
        std::size_t n = taglio_utf8(testo.c_str() + p, CAMPO - 1);
        if (n == 0) n = 1;  // never stuck on a broken byte
        pezzi.push_back(testo.substr(p, n));
        p += n;
    }
    std::string campi;
    char testa[CAMPO];
    // The count includes the header field, so 3 pieces give 4.
    std::snprintf(testa, sizeof testa, "%s %d %zu %ld %s", MARCA, VERSIONE, pezzi.size() + 1, sequenza, chiave.c_str());
    aggiungi_campo(campi, testa);
    for (const std::string& p : pezzi) aggiungi_campo(campi, p);
    return campi;
}

bool leggi_composizioni(const char* nome_file, ArchivioComposizioni& a) {
    // Reset first, so a failed read leaves the archive empty.
    a = ArchivioComposizioni{};
    if (!nome_file) return false;
    Flusso f(nome_file, "rb");
    // If access succeeds, the file exists but could not be opened, which counts as a failure.
    if (!f) return ::access(nome_file, F_OK) != 0;  // a missing companion is an empty one
    const std::int64_t l = dimensione_flusso(f.get());
    if (l < 0) return false;
    a.dimensione = l;
    std::rewind(f.get());
    // Only whole fields are read; a partial trailing field counts in dimensione but not in
    // byte_interi, so the next save rewrites it away.
    const std::size_t n = static_cast<std::size_t>(l) / CAMPO;
    std::string byte(n * CAMPO, '\0');
    static constexpr std::size_t LARGHEZZA[] = {CAMPO};
    std::size_t illeggibili = 0;
    if (n && vlr_crypto_fread_campi_verificati(byte.data(), LARGHEZZA, 1, n, f.get(), &illeggibili) != byte.size())
        return false;
    // Forces a terminator into every field, so reading fields as C strings stays within each field
    // even when its bytes are damaged.
    for (std::size_t i = 0; i < n; ++i) byte[i * CAMPO + CAMPO - 1] = '\0';
    dividi_voci(byte, a);
    return true;
}

std::optional<VociComposizione> composizione_del_record(const ArchivioComposizioni& a,
                                                        const std::vector<archivia>& registro, std::size_t indice) {
    if (indice >= registro.size()) return std::nullopt;
    const std::string chiave = chiave_registrazione(registro[indice]);
    // k counts down through the entries carrying this key; the entry reached at zero belongs to
    // the record.
    std::size_t k = ricorrenza(registro, indice);
    for (const ComposizioneArchiviata& v : a.voci)
        if (v.chiave == chiave && k-- == 0) return v.voci;
    return std::nullopt;
}

std::optional<VociComposizione> composizione_registrata(const char* registro, const char* composizioni,
                                                        std::size_t indice) {
    std::vector<archivia> record;
    ArchivioComposizioni a;
    if (!registro_leggi_tutti(registro, record) || !leggi_composizioni(composizioni, a)) return std::nullopt;
    return composizione_del_record(a, record, indice);
}

bool registra_con_composizione(const char* registro, const char* composizioni, const archivia& record,
                               const VociComposizione& voci, EsitoRegistrazione* esito, bool* composizione_salvata) {
    const std::string chiave = chiave_registrazione(record);
    ArchivioComposizioni a;
    std::vector<archivia> presenti;
    bool salvata = false;
    std::int64_t prima = -1;
    // Without a whole reading of both files nothing is dropped: the record is
    // saved as older records were.
    if (leggi_composizioni(composizioni, a) && registro_leggi_tutti(registro, presenti)) {
        // prepara_aggiunta keeps as many entries of this key as identical records already exist,
        // so the new entry becomes the next occurrence, which the record added below takes.
        const auto uguali = static_cast<std::size_t>(std::count_if(
            presenti.begin(), presenti.end(), [&](const archivia& r) { return stesso_record(r, record); }));
        long sequenza = 0;
        // The new sequence number is one above the highest read, so it is 1 for an empty
        // companion.
        for (const ComposizioneArchiviata& v : a.voci) sequenza = std::max(sequenza, v.sequenza);
        if (prepara_aggiunta(composizioni, a, chiave, uguali)) {
            // The size to cut back to if the register write fails; 0 when the file does not exist
            // yet.
            prima = ::access(composizioni, F_OK) == 0 ? dimensione_archivio(composizioni) : 0;
            const std::string campi = campi_composizione(sequenza + 1, chiave, voci);
            salvata = aggiungi_in_coda(composizioni, [&](FILE* f) {
                return vlr_crypto_fwrite(campi.data(), 1, campi.size(), f) == campi.size();
            });
        }
    }
    // The register is written whether or not the entry was appended.
    const bool ok = registro_aggiungi(registro, record, esito);
    // No record, no entry: the one just appended is cut off again.
    if (!ok && salvata && prima >= 0) {
        // salvata becomes false when the truncation succeeds; if the truncation fails, the entry
        // stays behind with no matching record.
        salvata = ::truncate(percorso_reale(composizioni).c_str(), prima) != 0;
    }
    if (composizione_salvata) *composizione_salvata = ok && salvata;
    return ok;
}

bool elimina_con_composizione(const char* registro, const char* composizioni, int indice) {
    std::vector<archivia> record;
    if (!registro || indice < 0 || !registro_leggi_tutti(registro, record) ||
        static_cast<std::size_t>(indice) >= record.size())
        return false;
    const std::string chiave = chiave_registrazione(record[indice]);
    // Key and occurrence are taken before the deletion, which shifts the indices that ricorrenza
    // counts.
    std::size_t k = ricorrenza(record, static_cast<std::size_t>(indice));
    if (!registro_elimina(registro, indice)) return false;
    ArchivioComposizioni a;
    // The record is already gone, so the result is true from here on, whatever happens to the
    // companion.
    if (!leggi_composizioni(composizioni, a) || a.voci.empty()) return true;
    const auto via = std::find_if(a.voci.begin(), a.voci.end(),
                                  [&](const ComposizioneArchiviata& v) { return v.chiave == chiave && k-- == 0; });
    if (via == a.voci.end()) return true;
    a.voci.erase(via);
    // When this rewrite fails the entry stays behind its missing record, and is never used.
    riscrivi_composizioni(composizioni, a.voci);
    return true;
}

bool svuota_con_composizioni(const char* registro, const char* composizioni) {
    if (!registro_svuota(registro)) return false;
    // Only an existing companion is rewritten; a missing one already reads as empty.
    if (composizioni && ::access(composizioni, F_OK) == 0) riscrivi_composizioni(composizioni, {});
    return true;
}
