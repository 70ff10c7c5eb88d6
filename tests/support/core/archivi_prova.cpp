/*
 * Builds sample records for the core tests and writes them to files through the vlr_crypto layer,
 * so each file comes out in whatever mode the layer is set to when the test calls the writer. The
 * builders fill every field with fixed text and change only the fields passed in. The writers stop
 * at the first failed assertion, and stessi_testi compares two records field by field. The
 * templates are explicitly instantiated here for card, scheda and mt_prima only, so other record
 * types would not link.
 */
#include "support/core/archivi_prova.h"

#include <gtest/gtest.h>

#include <cstring>

#include "protect/core/vlr_crypto.h"

card medico_con(const char* nome, const char* cognome, const char* tel) {
    // The record is zero-initialised, then fields 0 to 11 are set in order; nome, cognome and tel
    // land in fields 0, 1 and 6.
    card m{};
    const char* testi[12] = {nome, cognome, "Via Roma 1", "Palermo", "PA", "90100",
                             tel,  "ENP123", "a@b.it",    "Centro", "ASP PA", "Neurologia"};
    for (int i = 0; i < 12; ++i) imposta_campo(campo(m, i), testi[i]);
    return m;
}

scheda paziente_con(const char* nome, const char* codice) {
    // nome goes to field 0 and codice to field 6; the other eight fields are fixed.
    scheda p{};
    const char* testi[10] = {nome, "Via Etnea 2", "Catania", "CT", "95100", "333", codice, "45", "F", "ASP CT"};
    for (int i = 0; i < 10; ++i) imposta_campo(campo(p, i), testi[i]);
    return p;
}

mt_prima sostanza_con(const char* nome, const char* eccipiente) {
    mt_prima s{};
    imposta_campo(s.nome, nome);
    imposta_campo(s.eccipiente, eccipiente);
    return s;
}

archivia registrazione_con(const char* nome_paziente, const char* sostanze) {
    // r{} zero-fills the record. Each strncpy then copies at most 59 bytes (299 for the
    // substances), and everything past the copied text stays zero.
    archivia r{};
    std::strncpy(r.nome_paziente, nome_paziente, 59);
    std::strncpy(r.asp_residenza_paziente, "ASP PA", 59);
    std::strncpy(r.indirizzo_paziente, "Via Roma 1", 59);
    std::strncpy(r.nome_cannabis_paziente, sostanze, 299);
    std::strncpy(r.quantita_cannabis_paziente, "10", 59);
    std::strncpy(r.eccipiente, "Nessuno - Unita posologiche 30", 59);
    std::strncpy(r.forma_farmaceutica_paziente, "Cartine", 59);
    std::strncpy(r.metodo_paziente, "Nessuno", 59);
    std::strncpy(r.posologia_paziente, "1 cartina 2 volte al giorno", 59);
    std::strncpy(r.via_somministrazione, "Orale", 59);
    std::strncpy(r.data_pres_paziente, "01/02/2024", 59);
    std::strncpy(r.fine_pres_paziente, "3", 59);
    std::strncpy(r.data_prima_prescrizione, "01/01/2024", 59);
    return r;
}

template <class R>
void scrivi_archivio(const char* nome, const std::vector<R>& record) {
    FILE* f = vlr_crypto_fopen(nome, "wb");
    ASSERT_NE(f, nullptr);
    // Each record is written as its raw bytes in one call. A failed ASSERT returns from the
    // function at once.
    for (const R& r : record) ASSERT_EQ(vlr_crypto_fwrite(&r, 1, sizeof r, f), sizeof r);
    ASSERT_EQ(vlr_crypto_fclose(f), 0);
}
template void scrivi_archivio(const char*, const std::vector<card>&);
template void scrivi_archivio(const char*, const std::vector<scheda>&);
template void scrivi_archivio(const char*, const std::vector<mt_prima>&);

void scrivi_registro_file(const char* nome, const std::vector<archivia>& record) {
    FILE* f = vlr_crypto_fopen(nome, "wb");
    ASSERT_NE(f, nullptr);
    // Records go through scrivi_registro, the register's own writer, rather than as raw bytes.
    for (const archivia& r : record) ASSERT_TRUE(scrivi_registro(f, &r));
    ASSERT_EQ(vlr_crypto_fclose(f), 0);
}

void scrivi_registro_legacy(const char* nome, const std::vector<archivia>& record) {
    FILE* f = vlr_crypto_fopen(nome, "wb");
    ASSERT_NE(f, nullptr);
    for (const archivia& r : record) {
        const char* b = reinterpret_cast<const char*>(&r);
        // Each record becomes 180 + 60 + 540 = 780 bytes: the first 180 bytes, then the first 60
        // bytes of nome_cannabis_paziente, then the 540 bytes starting at offset 480. Bytes 180 to
        // 479 are not written as they are.
        ASSERT_EQ(vlr_crypto_fwrite(b, 1, 180, f), 180u);
        ASSERT_EQ(vlr_crypto_fwrite(r.nome_cannabis_paziente, 1, 60, f), 60u);
        ASSERT_EQ(vlr_crypto_fwrite(b + 480, 1, 540, f), 540u);
    }
    ASSERT_EQ(vlr_crypto_fclose(f), 0);
}

template <class R>
bool stessi_testi(const R& a, const R& b) {
    // strncmp stops at the first zero, so bytes after a field's terminator do not count. At most
    // LUNGHEZZA_CAMPO bytes are compared per field.
    for (int i = 0; i < numero_campi<R>; ++i)
        if (std::strncmp(campo(a, i), campo(b, i), LUNGHEZZA_CAMPO) != 0) return false;
    return true;
}
template bool stessi_testi(const card&, const card&);
template bool stessi_testi(const scheda&, const scheda&);
template bool stessi_testi(const mt_prima&, const mt_prima&);
