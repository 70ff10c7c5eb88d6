/*
 * Builds register records from the composer's texts and carries out the changes that affect the
 * whole register. componi_posologia and paziente_registrato produce the texts that
 * componi_registrazione copies into a zeroed record. registro_aggiungi first brings the file to
 * whole 1020-byte records, then tries a sorted rewrite, and appends only if that rewrite fails.
 * Deleting and upgrading read the whole register before rewriting it, and they refuse a layout
 * that formato_registro does not recognise; emptying rewrites the register with nothing.
 */
#include "register/core/registrazione.h"

#include <glib/gi18n.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/core/flusso_archivio.h"
#include "composer/core/forma_farmaceutica.h"
#include "platform/core/testo.h"
#include "protect/core/flusso.h"
#include "protect/core/formato_registro.h"
#include "protect/core/riscrittura.h"
#include "protect/core/vlr_crypto.h"
#include "register/core/registro_interno.h"

namespace {

// A null text reads as the empty text, so every builder below accepts null parts.
const char* o_vuoto(const char* t) { return t ? t : ""; }

// "%s %s %s ..." of the parts into a field of `larghezza` bytes.
void componi_campo(char* campo, std::size_t larghezza, std::initializer_list<const char*> parti) {
    std::string testo;
    // Parts are joined with nothing between them, so all spacing comes from separator parts such
    // as " ml "; a null part adds nothing.
    for (const char* p : parti) testo += o_vuoto(p);
    copia_campo(campo, larghezza, testo.c_str());
}

}  // namespace

PosologiaConferma componi_posologia(const char* forma, const char* quantita, const char* frequenza) {
    PosologiaConferma p{"", "", false, false};
    const char* q = o_vuoto(quantita);
    const char* f = o_vuoto(frequenza);
    // One unit when the dose is empty or its leading number is at most 1: "0" and "1,5" both pick
    // the singular word, because atoi stops at the comma.
    const bool una = !*q || std::atoi(q) <= 1;
    // An unknown form leaves unita empty and both flags false.
    if (const DescrizioneForma* w = descrizione_da_testo(o_vuoto(forma))) {
        p.unita = una ? w->registro_una : w->registro_molte;
        p.eccipiente_nessuno = w->eccipiente_nessuno;
        // The method becomes "Nessuno" either for every dose of the form or, when the form marks
        // it, only for a single unit.
        p.metodo_nessuno = w->metodo_nessuno_sempre || (una && w->metodo_nessuno_singola);
    }
    // Example: dose "2", frequency "3" and a form whose plural word is "capsule" give "2 capsule 3
    // volte al giorno"; a frequency of "1" or an empty one gives "volta".
    const std::string testo =
        std::string(q) + " " + p.unita + " " + f + " " + (std::atoi(f) >= 2 ? "volte" : "volta") + " al giorno";
    // The cut falls on a UTF-8 character boundary, so no multibyte character is split.
    p.testo = testo.substr(0, taglio_utf8(testo.c_str(), 599));
    return p;
}

std::string paziente_registrato(const char* nome, const char* codice) {
    const std::string n = o_vuoto(nome);
    const std::string coda = std::string(" Cod. ") + o_vuoto(codice);
    // SPAZIO leaves the field's last byte for the terminator.
    constexpr std::size_t SPAZIO = sizeof(archivia::nome_paziente) - 1;
    if (n.size() + coda.size() <= SPAZIO) return n + coda;
    // Example: a 60-byte name with code ABC123 makes the 12-byte tail " Cod. ABC123", so the name
    // keeps 46 bytes (fewer if that would split a character) and the result is 58 bytes. A tail of
    // 58 bytes or more leaves no room for the name.
    const std::size_t resto = coda.size() < SPAZIO ? SPAZIO - coda.size() : 0;
    const std::string unito = n.substr(0, taglio_utf8(n.c_str(), resto)) + coda;
    // This last cut only takes effect when the tail alone is longer than the space.
    return unito.substr(0, taglio_utf8(unito.c_str(), SPAZIO));
}

archivia componi_registrazione(const DatiRegistrazione& d) {
    archivia r;
    // Zero-filling first makes every byte after each text zero in the written record, not leftover
    // stack contents.
    std::memset(&r, 0, sizeof r);
    copia_campo(r.nome_paziente, sizeof r.nome_paziente, paziente_registrato(d.nome_paziente, d.codice_paziente).c_str());
    copia_campo(r.asp_residenza_paziente, sizeof r.asp_residenza_paziente, o_vuoto(d.residenza_asp));
    copia_campo(r.indirizzo_paziente, sizeof r.indirizzo_paziente, o_vuoto(d.indirizzo_paziente));
    copia_campo(r.nome_cannabis_paziente, sizeof r.nome_cannabis_paziente, o_vuoto(d.sostanze));
    copia_campo(r.quantita_cannabis_paziente, sizeof r.quantita_cannabis_paziente, o_vuoto(d.totale));
    // The two separators written here, " ml " for oil and " - Unita posologiche " otherwise, are
    // the ones leggi_eccipiente searches for when a record is reopened.
    if (forma_da_testo(d.forma) == Forma::olio)
        componi_campo(r.eccipiente, sizeof r.eccipiente, {d.eccipiente, " ml ", d.quantita_eccipiente});
    else
        componi_campo(r.eccipiente, sizeof r.eccipiente, {d.eccipiente, " - Unita posologiche ", d.unita});
    copia_campo(r.forma_farmaceutica_paziente, sizeof r.forma_farmaceutica_paziente, o_vuoto(d.forma_farmaceutica));
    copia_campo(r.metodo_paziente, sizeof r.metodo_paziente, o_vuoto(d.metodo));
    copia_campo(r.posologia_paziente, sizeof r.posologia_paziente, o_vuoto(d.posologia));
    copia_campo(r.via_somministrazione, sizeof r.via_somministrazione, o_vuoto(d.via));
    copia_campo(r.data_pres_paziente, sizeof r.data_pres_paziente, o_vuoto(d.data_prescrizione));
    copia_campo(r.fine_pres_paziente, sizeof r.fine_pres_paziente, o_vuoto(d.durata));
    copia_campo(r.data_prima_prescrizione, sizeof r.data_prima_prescrizione, o_vuoto(d.data_prima_prescrizione));
    return r;
}

namespace {

// Rewrites the register as whole 1020-byte records when it is legacy or ends
// in a partial record (which every reader ignores, but which an append would
// put out of step). True when the file needs nothing or was rewritten.
bool a_record_interi(const char* nome_file) {
    const std::int64_t l = dimensione_archivio(nome_file);
    // A missing or empty file has nothing to align.
    if (l <= 0) return true;
    const FormatoRegistro formato = formato_registro(nome_file);
    if (formato == FormatoRegistro::irriconoscibile) return false;
    if (formato == FormatoRegistro::esteso && l % REGISTRO_RECORD_ESTESO == 0) return true;
    std::vector<archivia> record;
    // Reading stops at the last whole record, so the rewrite drops a partial tail: an extended
    // register of 2050 bytes is rewritten as its two records, without the trailing 10 bytes.
    return registro_leggi_tutti(nome_file, record) && registro_riscrivi(nome_file, record);
}

}  // namespace

bool registro_aggiungi(const char* nome_file, const archivia& record, EsitoRegistrazione* esito) {
    EsitoRegistrazione e = EsitoRegistrazione::fallita;
    // An unrecognised layout is checked before any rewrite and reported apart from other failures,
    // so nothing is written to such a file.
    if (nome_file && formato_registro(nome_file) == FormatoRegistro::irriconoscibile)
        e = EsitoRegistrazione::irriconoscibile;
    else if (!nome_file || !a_record_interi(nome_file))
        e = EsitoRegistrazione::fallita;
    // Appending and then sorting would write the register twice; the same
    // final register comes from one safe rewrite with the record in place.
    else if (registro_aggiungi_ordinato(nome_file, record))
        e = EsitoRegistrazione::ordinata;
    // A register that cannot be rewritten (full disk, read-only folder) is
    // not sorted: the record is appended, and the caller says so.
    else if (aggiungi_in_coda(nome_file, [&](FILE* f) { return scrivi_registro(f, &record); }))
        e = EsitoRegistrazione::accodata;
    // esito is optional; the boolean alone separates saved (sorted or appended) from not saved.
    if (esito) *esito = e;
    return e == EsitoRegistrazione::ordinata || e == EsitoRegistrazione::accodata;
}

bool registro_leggi_record(const char* nome_file, int indice, archivia& record) {
    if (!nome_file || indice < 0) return false;
    Flusso f(nome_file, "rb");
    if (!f) return false;
    const long l = dimensione_flusso(f.get());
    // The record size is taken from the open stream itself; an unrecognised layout is read as
    // 1020-byte records.
    const long dimensione = formato_registro_flusso(f.get(), l) == FormatoRegistro::legacy ? REGISTRO_RECORD_LEGACY
                                                                                        : REGISTRO_RECORD_ESTESO;
    // Only whole records count: in a 2000-byte extended file, index 1 would end past the end of
    // the file and is refused.
    if (l <= 0 || indice >= l / dimensione) return false;
    // Example: index 3 of a legacy register starts at byte 2340.
    if (std::fseek(f.get(), indice * dimensione, SEEK_SET) != 0) return false;
    // The substance width has to match the record size, so the fields after it are read from their
    // real offsets.
    return leggi_registro(f.get(), &record,
                          dimensione == REGISTRO_RECORD_ESTESO ? REGISTRO_SOSTANZA_ESTESA : REGISTRO_SOSTANZA_LEGACY) == 1;
}

bool registro_elimina(const char* nome_file, int indice) {
    if (!nome_file || indice < 0 || indice >= elementi_file13(nome_file)) return false;
    std::vector<archivia> record;
    // The index is checked again against the records actually read before erase uses it.
    if (!registro_leggi_tutti(nome_file, record) || indice >= static_cast<int>(record.size())) return false;
    // erase shifts the following records down, so their order is kept.
    record.erase(record.begin() + indice);
    return registro_riscrivi(nome_file, record);
}

bool registro_svuota(const char* nome_file) {
    // A writer that writes nothing leaves an empty file in place of the register.
    return nome_file && riscrivi_file(nome_file, [](FILE*) { return true; });
}

bool converti_registro_esteso(const char* nome_file) {
    if (!nome_file) return false;
    const FormatoRegistro formato = formato_registro(nome_file);
    // An extended register counts as success without any write; an unrecognised one is refused.
    if (formato != FormatoRegistro::legacy) return formato == FormatoRegistro::esteso;
    std::vector<archivia> record;
    // Rewriting what was read is the conversion itself: reading widens legacy records to the
    // 1020-byte layout, and every write uses that layout.
    return registro_leggi_tutti(nome_file, record) && registro_riscrivi(nome_file, record);
}

EsitoAggiornamento aggiorna_registro(const char* nome_file) {
    struct stat st;
    // The checks run in the order their outcomes are reported: missing, no whole record,
    // unrecognised, already extended.
    if (!nome_file || ::stat(nome_file, &st) != 0) return EsitoAggiornamento::non_trovato;
    // A file shorter than one record counts as empty here.
    if (elementi_file13(nome_file) <= 0) return EsitoAggiornamento::vuoto;
    const FormatoRegistro formato = formato_registro(nome_file);
    if (formato == FormatoRegistro::irriconoscibile) return EsitoAggiornamento::irriconoscibile;
    if (formato == FormatoRegistro::esteso) return EsitoAggiornamento::gia_aggiornato;
    return converti_registro_esteso(nome_file) ? EsitoAggiornamento::aggiornato : EsitoAggiornamento::non_riuscito;
}

const char* testo_aggiornamento(EsitoAggiornamento esito) {
    switch (esito) {
        // N_ only marks the texts for translation; the caller translates the text returned.
        case EsitoAggiornamento::non_trovato: return N_("Registro prescrizioni non trovato");
        case EsitoAggiornamento::vuoto: return N_("Registro prescrizioni vuoto");
        case EsitoAggiornamento::gia_aggiornato: return N_("Registro gia' aggiornato");
        case EsitoAggiornamento::aggiornato: return N_("Registro aggiornato");
        case EsitoAggiornamento::irriconoscibile: return TESTO_REGISTRO_IRRICONOSCIBILE;
        // non_riuscito, and any value outside the enumeration, fall through to the message below.
        case EsitoAggiornamento::non_riuscito: break;
    }
    return N_("Registro non aggiornato: impossibile leggere o riscrivere il registro");
}
