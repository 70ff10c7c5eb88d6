// Counting and reading the archives.
#include "archive/core/archivi.h"

#include "archive/core/archivi_interni.h"

using namespace archivi_interni;

// Each counter passes the in-memory struct size as the record size, so each struct must match the
// record's size on disk.
long elementi_file(const char* nome_file) { return conta_record(nome_file, sizeof(scheda)); }
long elementi_file12(const char* nome_file) { return conta_record(nome_file, sizeof(card)); }
long elementi_sostanze() { return conta_record(FILE_SOSTANZE, sizeof(mt_prima)); }

namespace {

template <class R>
bool leggi_uno(FILE* f, R& r) {
    // A null stream returns false. Otherwise one record is read through leggi_n, and the result is
    // false when it returns none.
    if (!f) return false;
    const Vettore<R> uno = leggi_n<R>(f, 1);
    if (uno.empty()) return false;
    r = uno.front();
    return true;
}

template <class R>
bool scrivi_uno(FILE* f, const R& r) {
    if (!f) return false;
    // Writes each field as a separate LUNGHEZZA_CAMPO-byte block, in field order. The first short
    // write returns false, and earlier fields stay written.
    for (int i = 0; i < numero_campi<R>; ++i)
        if (vlr_crypto_fwrite(campo(r, i), 1, LUNGHEZZA_CAMPO, f) != LUNGHEZZA_CAMPO) return false;
    return true;
}

}  // namespace

bool leggi_record(FILE* f, card& r) { return leggi_uno(f, r); }
bool leggi_record(FILE* f, scheda& r) { return leggi_uno(f, r); }
bool leggi_record(FILE* f, mt_prima& r) { return leggi_uno(f, r); }
bool scrivi_record(FILE* f, const card& r) { return scrivi_uno(f, r); }
bool scrivi_record(FILE* f, const scheda& r) { return scrivi_uno(f, r); }
bool scrivi_record(FILE* f, const mt_prima& r) { return scrivi_uno(f, r); }

bool leggi_medico(const char* nome_file, int indice, card& medico) {
    // Each positional reader hands the file, position and record to leggi_a_posizione, and returns
    // its result unchanged.
    return leggi_a_posizione(nome_file, indice, medico);
}
bool leggi_paziente(const char* nome_file, int indice, scheda& paziente) {
    return leggi_a_posizione(nome_file, indice, paziente);
}
bool leggi_sostanza(int indice, mt_prima& sostanza) { return leggi_a_posizione(FILE_SOSTANZE, indice, sostanza); }

namespace {
template <class R>
std::vector<R> come_vector(const Vettore<R>& v) {
    return std::vector<R>(v.begin(), v.end());
}
}  // namespace

std::vector<card> leggi_medici(const char* nome_file) { return come_vector(leggi_archivio<card>(nome_file)); }
std::vector<scheda> leggi_pazienti(const char* nome_file) { return come_vector(leggi_archivio<scheda>(nome_file)); }
std::vector<mt_prima> leggi_sostanze() { return come_vector(leggi_archivio<mt_prima>(FILE_SOSTANZE)); }
