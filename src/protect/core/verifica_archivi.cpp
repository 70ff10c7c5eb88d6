// The verdicts on the personal archives: a bounded sample of records per
// archive, remembered per file state so that an unchanged start reads none.
#include "protect/core/verifica_archivi.h"

#include <glib.h>
#include <glib/gi18n.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>

#include "platform/core/file_impostazioni.h"
#include "protect/core/credenziali.h"
#include "protect/core/flusso.h"
#include "protect/core/tracciati.h"
#include "protect/core/vlr_crypto.h"

namespace {

// Records sampled at each end of an archive: enough for "most of them" to
// mean something, few enough that the check costs the same for any size.
constexpr long CAMPIONE_PER_LATO = 4;

struct Disposizione {
    const std::size_t* larghezze;
    std::size_t n_campi;
    std::size_t per_record;
};

constexpr std::size_t SESSANTA[] = {60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60};

// The layouts an archive may have on disk. The register's is decided by its
// content elsewhere, reading it whole; here both are tried on the sample and
// the one that fits better is taken.
std::vector<Disposizione> disposizioni_di(const std::string& nome) {
    if (nome == FILE_REGISTRO)
        return {{LARGHEZZE_REGISTRO_ESTESO, CAMPI_REGISTRO, DIMENSIONE_REGISTRO_ESTESO},
                {LARGHEZZE_REGISTRO_LEGACY, CAMPI_REGISTRO, DIMENSIONE_REGISTRO_LEGACY}};
    if (nome == FILE_PAZIENTI) return {{SESSANTA, 10, 600}};
    if (nome == FILE_MEDICI || nome == FILE_MEDICO_DEFAULT) return {{SESSANTA, 12, 720}};
    if (nome == FILE_SOSTANZE) return {{SESSANTA, 2, 120}};
    return {{SESSANTA, 1, 60}};  // the region and the plan model: one field
}

std::string base_di(const char* percorso) {
    const char* barra = std::strrchr(percorso, '/');
    return barra ? barra + 1 : percorso;
}

struct Campione {
    long campionati = 0;
    long senza_chiave = 0;  // records of which most fields read as nothing
    std::vector<long> danneggiati;
};

// Decodes the first and the last CAMPIONE_PER_LATO records of the stream.
Campione campiona(FILE* f, std::int64_t dimensione, const Disposizione& d) {
    Campione c;
    const long n = static_cast<long>(dimensione / static_cast<std::int64_t>(d.per_record));
    std::vector<long> posizioni;
    for (long i = 0; i < std::min(n, CAMPIONE_PER_LATO); ++i) posizioni.push_back(i);
    for (long i = std::max(CAMPIONE_PER_LATO, n - CAMPIONE_PER_LATO); i < n; ++i) posizioni.push_back(i);
    unsigned char record[DIMENSIONE_REGISTRO_ESTESO];
    for (long p : posizioni) {
        std::size_t illeggibili = 0;
        if (::fseeko(f, static_cast<off_t>(p) * static_cast<off_t>(d.per_record), SEEK_SET) != 0 ||
            vlr_crypto_fread_campi_verificati(record, d.larghezze, d.n_campi, 1, f, &illeggibili) != d.per_record)
            break;
        ++c.campionati;
        if (illeggibili * 2 > d.n_campi) ++c.senza_chiave;
        if (illeggibili) c.danneggiati.push_back(p);
    }
    cancella_segreto(record, sizeof record);
    return c;
}

VerdettoArchivio giudica(const char* percorso, const std::string& nome, std::int64_t dimensione) {
    VerdettoArchivio v;
    Flusso flusso(percorso, "rb");
    if (!flusso) {
        v.stato = errno == EISDIR || errno == ENXIO ? StatoFileArchivio::non_file : StatoFileArchivio::non_leggibile;
        v.errore = errno;
        return v;
    }
    bool prima = true;
    Campione migliore;
    for (const Disposizione& d : disposizioni_di(nome)) {
        const Campione c = campiona(flusso.get(), dimensione, d);
        if (c.campionati == 0) continue;
        if (prima || c.danneggiati.size() < migliore.danneggiati.size()) migliore = c;
        prima = false;
    }
    if (migliore.campionati > 0 && migliore.senza_chiave * 2 > migliore.campionati)
        v.stato = StatoFileArchivio::chiave_errata;
    else if (!migliore.danneggiati.empty())
        v.stato = StatoFileArchivio::danneggiato, v.danneggiati = migliore.danneggiati;
    else
        v.stato = StatoFileArchivio::leggibile;
    return v;
}

// ---- the memory of verdicts ------------------------------------------------------
// A verdict holds for the file and the key it was given for.
struct Ricordo {
    std::string firma;  // size, times, inode, key fingerprint
    VerdettoArchivio verdetto;
};
std::map<std::string, Ricordo> ricordi;
bool ricordi_caricati = false;

// A fingerprint of the key in use, salted so that it is no other known hash
// of it; the key itself is never stored.
std::string impronta_chiave() {
    std::string dati = "velarion-verifica-archivi/";
    dati.append(reinterpret_cast<const char*>(vlr_crypto_key), vlr_crypto_key_len);
    g_autofree gchar* h = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(dati.data()),
                                                      dati.size());
    cancella_segreto(dati.data(), dati.size());
    return std::string(h).substr(0, 16);
}

std::string firma_di(const struct stat& st) {
    std::ostringstream s;
    s << st.st_size << ':' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec << ':' << st.st_ctim.tv_sec << '.'
      << st.st_ctim.tv_nsec << ':' << st.st_dev << ':' << st.st_ino << ':' << impronta_chiave();
    return s.str();
}

// One line per archive: name, signature, state number, damaged positions.
void carica_ricordi() {
    if (ricordi_caricati) return;
    ricordi_caricati = true;
    std::string testo;
    if (!leggi_file_impostazioni(FILE_VERIFICA_ARCHIVI, testo)) return;
    std::istringstream righe(testo);
    for (std::string riga; std::getline(righe, riga);) {
        std::istringstream r(riga);
        std::string nome, firma;
        int stato = -1;
        if (!(r >> nome >> firma >> stato)) continue;
        if (stato != static_cast<int>(StatoFileArchivio::leggibile) && stato != static_cast<int>(StatoFileArchivio::danneggiato) &&
            stato != static_cast<int>(StatoFileArchivio::chiave_errata))
            continue;
        Ricordo ricordo{firma, {static_cast<StatoFileArchivio>(stato), {}, 0}};
        for (long p; r >> p && ricordo.verdetto.danneggiati.size() < 2 * CAMPIONE_PER_LATO;)
            ricordo.verdetto.danneggiati.push_back(p);
        ricordi[nome] = ricordo;
    }
}

std::string testo_ricordi() {
    std::string testo;
    for (const auto& [nome, r] : ricordi) {
        testo += nome + " " + r.firma + " " + std::to_string(static_cast<int>(r.verdetto.stato));
        for (long p : r.verdetto.danneggiati) testo += " " + std::to_string(p);
        testo += "\n";
    }
    return testo;
}

std::map<std::string, VerdettoArchivio> ultimi;  // the verdicts of the last check at start

}  // namespace

VerdettoArchivio verifica_archivio(const char* percorso) {
    VerdettoArchivio v;
    struct stat st;
    if (::stat(percorso, &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) v.stato = StatoFileArchivio::non_leggibile, v.errore = errno;
        return v;
    }
    if (!S_ISREG(st.st_mode)) {
        v.stato = StatoFileArchivio::non_file;
        return v;
    }
    carica_ricordi();
    const std::string nome = base_di(percorso);
    const std::string firma = firma_di(st);
    if (const auto r = ricordi.find(nome); r != ricordi.end() && r->second.firma == firma) {
        // Remembered; the file must still open (its permissions may have changed).
        if (::access(percorso, R_OK) == 0) return r->second.verdetto;
        v.stato = StatoFileArchivio::non_leggibile;
        v.errore = errno;
        return v;
    }
    v = giudica(percorso, nome, st.st_size);
    if (v.stato == StatoFileArchivio::leggibile || v.stato == StatoFileArchivio::danneggiato ||
        v.stato == StatoFileArchivio::chiave_errata)
        ricordi[nome] = {firma, v};
    return v;
}

std::vector<long> record_danneggiati(const char* percorso, std::size_t massimo) {
    std::vector<long> trovati;
    Flusso flusso(percorso, "rb");
    if (!flusso) return trovati;
    FILE* f = flusso.get();
    const std::int64_t dimensione = ::fseeko(f, 0, SEEK_END) == 0 ? ::ftello(f) : -1;
    if (dimensione <= 0) return trovati;
    // The layout with fewer bad records in the sample is the archive's.
    const std::vector<Disposizione> disposizioni = disposizioni_di(base_di(percorso));
    Disposizione d = disposizioni.front();
    std::size_t meno = SIZE_MAX;
    for (const Disposizione& prova : disposizioni) {
        const Campione c = campiona(f, dimensione, prova);
        if (c.campionati > 0 && c.danneggiati.size() < meno) meno = c.danneggiati.size(), d = prova;
    }
    // Blocks of records, each bad block read again record by record.
    constexpr std::size_t PER_BLOCCO = 1024;
    std::vector<unsigned char> blocco(PER_BLOCCO * d.per_record);
    const long n = static_cast<long>(dimensione / static_cast<std::int64_t>(d.per_record));
    for (long inizio = 0; inizio < n && trovati.size() < massimo; inizio += PER_BLOCCO) {
        const std::size_t quanti = static_cast<std::size_t>(std::min<long>(PER_BLOCCO, n - inizio));
        std::size_t illeggibili = 0;
        if (::fseeko(f, static_cast<off_t>(inizio) * static_cast<off_t>(d.per_record), SEEK_SET) != 0 ||
            vlr_crypto_fread_campi_verificati(blocco.data(), d.larghezze, d.n_campi, quanti, f, &illeggibili) !=
                quanti * d.per_record)
            break;
        if (illeggibili == 0) continue;
        for (std::size_t i = 0; i < quanti && trovati.size() < massimo; ++i) {
            const long p = inizio + static_cast<long>(i);
            std::size_t uno = 0;
            if (::fseeko(f, static_cast<off_t>(p) * static_cast<off_t>(d.per_record), SEEK_SET) == 0 &&
                vlr_crypto_fread_campi_verificati(blocco.data(), d.larghezze, d.n_campi, 1, f, &uno) == d.per_record &&
                uno)
                trovati.push_back(p);
        }
    }
    cancella_segreto(blocco.data(), blocco.size());
    return trovati;
}

std::vector<std::string> verifica_archivi_all_avvio() {
    carica_ricordi();
    const std::string prima = testo_ricordi();
    std::vector<std::string> chiave_errata;
    ultimi.clear();
    for (const char* nome : ARCHIVI_PROTETTI) {
        const VerdettoArchivio v = verifica_archivio(nome);
        ultimi[nome] = v;
        if (v.stato == StatoFileArchivio::chiave_errata) chiave_errata.emplace_back(nome);
    }
    // Only what changed is written: an unchanged start writes nothing either.
    if (const std::string dopo = testo_ricordi(); dopo != prima) scrivi_file_impostazioni(FILE_VERIFICA_ARCHIVI, dopo);
    return chiave_errata;
}

std::string descrizione_verdetto(const char* nome, const VerdettoArchivio& v) {
    switch (v.stato) {
        case StatoFileArchivio::assente:
        case StatoFileArchivio::leggibile:
            return {};
        case StatoFileArchivio::non_file: {
            g_autofree gchar* t = g_strdup_printf(_("%s non è un file"), nome);
            return t;
        }
        case StatoFileArchivio::non_leggibile: {
            const char* causa = v.errore == EACCES || v.errore == EPERM ? _("permesso negato") : g_strerror(v.errore);
            g_autofree gchar* t = g_strdup_printf(_("%s non si può leggere: %s"), nome, causa);
            return t;
        }
        case StatoFileArchivio::chiave_errata: {
            g_autofree gchar* t = g_strdup_printf(_("%s non si può leggere con la chiave in uso"), nome);
            return t;
        }
        case StatoFileArchivio::danneggiato: {
            std::string posizioni;
            for (long p : v.danneggiati) posizioni += (posizioni.empty() ? "" : ", ") + std::to_string(p + 1);
            g_autofree gchar* t = g_strdup_printf(
                v.danneggiati.size() == 1 ? _("%s: il record %s è danneggiato") : _("%s: i record %s sono danneggiati"),
                nome, posizioni.c_str());
            return t;
        }
    }
    return {};
}

std::string testo_stato_archivi() {
    std::string testo;
    for (const char* nome : ARCHIVI_PROTETTI) {
        const auto v = ultimi.find(nome);
        if (v == ultimi.end()) continue;
        const std::string d = descrizione_verdetto(nome, v->second);
        if (!d.empty()) testo += (testo.empty() ? "" : "; ") + d;
    }
    return testo;
}

std::string causa_nell_archivio(const char* nome) {
    VerdettoArchivio v = verifica_archivio(nome);
    // The sample may have missed the record that stopped the rewrite: the
    // whole archive is read now, once, to name it.
    if (v.stato == StatoFileArchivio::leggibile || v.stato == StatoFileArchivio::danneggiato) {
        const std::vector<long> trovati = record_danneggiati(nome);
        if (!trovati.empty()) v.stato = StatoFileArchivio::danneggiato, v.danneggiati = trovati;
    }
    return descrizione_verdetto(base_di(nome).c_str(), v);
}

std::string testo_salvataggio_fallito(const char* nome, const char* generico) {
    const std::string causa = causa_nell_archivio(nome);
    if (causa.empty()) return generico;
    return causa + ". " + _("L'archivio non è stato modificato.");
}

void dimentica_verifiche() {
    ricordi.clear();
    ultimi.clear();
    ricordi_caricati = false;
}
