// The archive sorts: the order of the bubble sort they replace, the cleaning
// of the substance archive, and files that are never lost to a bad read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/core/archivi.h"
#include "archive/core/ordina.h"
#include "protect/core/vlr_crypto.h"
#include "register/core/registro.h"
#include "support/core/archivi_prova.h"
#include "support/core/cartella_lavoro.h"

namespace {

using Ordinamento = CartellaLavoro;

// Collects each record's nome in file order, so a test can compare the order after a sort with a
// short list of expected names.
template <class R>
std::vector<std::string> nomi(const std::vector<R>& r) {
    std::vector<std::string> n;
    for (const R& x : r) n.push_back(x.nome);
    return n;
}

// ---- the reference: the literal bubble sort -------------------------------------
int confronta_ascii_senza_maiuscole(const char* a, const char* b) {
    // Walks both strings together and folds only ASCII A–Z to lower case by adding 32. Other bytes
    // compare as unsigned values, so a UTF-8 lead byte such as 0xC3 (195) sorts after 'z' (122).
    for (;; ++a, ++b) {
        int x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        // A zero x with x equal to y means both strings ended together, giving 0. Otherwise the
        // result is the raw difference: "_" (95) against "A", folded to 97, returns -2.
        if (x != y || !x) return x - y;
    }
}
// Plain byte order, so every upper case letter sorts before every lower case one: 'T' (84) comes
// before 'c' (99).
int confronta_byte(const char* a, const char* b) { return std::strcmp(a, b); }

template <class R, class Chiave>
void bolle(std::vector<R>& r, Chiave chiave, int (*confronta)(const char*, const char*)) {
    // Each pass carries the largest of the first passo records to position passo-1. Records swap
    // only on a strictly positive comparison, so equal keys keep their written order. Without
    // that, the duplicate keys drawn by chiave_casuale would make the expected files ambiguous.
    for (std::size_t passo = r.size(); passo > 1; --passo)
        for (std::size_t i = 0; i + 1 < passo; ++i)
            if (confronta(chiave(r[i]), chiave(r[i + 1])) > 0) std::swap(r[i], r[i + 1]);
}

// Keys drawn from a small alphabet of letters in both cases, a digit,
// punctuation between the upper and lower case letters, and spaces: many
// duplicates and case variants.
std::string chiave_casuale(std::mt19937& g) {
    // sizeof alfabeto - 1 leaves out the terminating null, so only the 11 visible characters are
    // drawn.
    static const char alfabeto[] = "aAbB_[ 0zZ`";
    // Some keys share a long beginning, so that they differ only after
    // sixteen bytes or end right there.
    static const char* const inizi[] = {"", "", "Rossi Maria Gra", "ROSSI MARIA GRA", "Rossi Maria Grazia "};
    // Two of the five beginnings are empty, so roughly two keys in five are short.
    std::string k = inizi[g() % 5];
    // The key gets 0 to 3 more characters. An empty beginning with length 0 gives an empty key.
    const int lunghezza = static_cast<int>(g() % 4);
    for (int i = 0; i < lunghezza; ++i) k += alfabeto[g() % (sizeof alfabeto - 1)];
    return k;
}

// The whole file as the layer would write it for `classe`.
template <class R>
Byte come_scritto(const std::vector<R>& record, const char* classe) {
    // Writes through the protection layer as if the file were `classe`, so the bytes are scrambled
    // the way the archive of that name would be. The sorted file can then be compared byte for
    // byte, protected or not.
    FILE* f = vlr_crypto_fopen_come("atteso.bin", "wb", classe);
    for (const R& r : record) vlr_crypto_fwrite(&r, 1, sizeof r, f);
    vlr_crypto_fclose(f);
    Byte b = byte_del_file("atteso.bin");
    ::unlink("atteso.bin");
    return b;
}

}  // namespace

// Patients sort without case and keep the written order of "rossi anna" and "ROSSI ANNA".
// Substances sort by byte, so "THC" comes before "cbd".
TEST_F(Ordinamento, CasiEsemplari) {
    scrivi_archivio<scheda>(FILE_PAZIENTI, {paziente_con("rossi anna", "1"), paziente_con("ROSSI ANNA", "2"),
                                            paziente_con("Bianchi", "3")});
    ASSERT_TRUE(struct_order(FILE_PAZIENTI));
    const auto pazienti = leggi_pazienti(FILE_PAZIENTI);
    EXPECT_EQ(nomi(pazienti), (std::vector<std::string>{"Bianchi", "rossi anna", "ROSSI ANNA"}));

    scrivi_archivio<mt_prima>(FILE_SOSTANZE, {sostanza_con("cbd"), sostanza_con("THC")});
    ASSERT_TRUE(ordina_sostanze());
    EXPECT_EQ(nomi(leggi_sostanze()), (std::vector<std::string>{"THC", "cbd"}));

    scrivi_archivio<card>(FILE_MEDICI, {medico_con("Mario", "Verdi"), medico_con("Anna", "Zeta")});
    ASSERT_TRUE(ordina_struct_medici(FILE_MEDICI));
    EXPECT_EQ(nomi(leggi_medici(FILE_MEDICI)), (std::vector<std::string>{"Anna", "Mario"}));
}

TEST_F(Ordinamento, PulituraDelleSostanze) {
    mt_prima resti = sostanza_con("Bediol", "1");
    // "Bediol" fills bytes 0–5 and byte 6 stays the terminator. The 40 'r' bytes start after it.
    std::memset(resti.nome + 7, 'r', 40);  // remains after the terminator are cleared
    mt_prima flag_rovinato = sostanza_con("Olio");
    flag_rovinato.eccipiente[0] = '\x01';
    scrivi_archivio<mt_prima>(FILE_SOSTANZE, {sostanza_con("Cannabis \xE8"), resti, sostanza_con(""),
                                              flag_rovinato, sostanza_con("Caff\xC3\xA8"),
                                              sostanza_con("Bedrocan"), sostanza_con("Olio\x1B")});
    Byte b = byte_del_file(FILE_SOSTANZE);
    b.resize(b.size() + 10, 'z');  // a trailing partial record
    scrivi_byte_file(FILE_SOSTANZE, b);
    ASSERT_TRUE(ordina_sostanze());
    // Only four records survive. "Cannabis \xE8" (Latin-1), the empty name and "Olio\x1B" are
    // dropped, and the damaged flag comes back empty. The survivors are in byte order, with
    // "Bediol" before "Bedrocan" because 'i' < 'r'.
    const Byte atteso = come_scritto<mt_prima>(
        {sostanza_con("Bediol", "1"), sostanza_con("Bedrocan"), sostanza_con("Caff\xC3\xA8"), sostanza_con("Olio", "")},
        FILE_SOSTANZE);
    EXPECT_EQ(byte_del_file(FILE_SOSTANZE), atteso);

    // A 250-byte archive: two records kept, the last 10 bytes dropped.
    Byte due = come_scritto<mt_prima>({sostanza_con("B"), sostanza_con("A")}, FILE_SOSTANZE);
    due.resize(250, 'q');
    scrivi_byte_file(FILE_SOSTANZE, due);
    ASSERT_TRUE(ordina_sostanze());
    // A substance record is 120 bytes: 2 × 120 = 240, so the 10 extra bytes are gone.
    EXPECT_EQ(dimensione_file(FILE_SOSTANZE), 240);
    EXPECT_EQ(nomi(leggi_sostanze()), (std::vector<std::string>{"A", "B"}));
}

// Each case must fail and leave every byte in place. 119 bytes hold no 120-byte substance record,
// 700 is one 600-byte patient plus a remainder, and 720 is a single doctor record.
TEST_F(Ordinamento, FileLasciatiComeSono) {
    struct Caso {
        const char* descrizione;
        const char* file;
        Byte contenuto;
        bool (*ordina)();
    } casi[] = {
        {"sostanze tutte rovinate", FILE_SOSTANZE,
         come_scritto<mt_prima>({sostanza_con("\xE8"), sostanza_con(""), sostanza_con("\xC3\xA8\x7F")}, FILE_SOSTANZE),
         [] { return ordina_sostanze(); }},
        {"sostanze sotto 120 byte", FILE_SOSTANZE, Byte(119, 'a'), [] { return ordina_sostanze(); }},
        {"un paziente e un resto", FILE_PAZIENTI, Byte(700, 'a'), [] { return struct_order(FILE_PAZIENTI); }},
        {"un medico", FILE_MEDICI, Byte(720, 'a'), [] { return ordina_struct_medici(FILE_MEDICI); }},
        {"una prescrizione", "registro.bin", Byte(1020 + 5, 'a'), [] { return ordina_struct_13("registro.bin"); }},
    };
    for (const Caso& c : casi) {
        scrivi_byte_file(c.file, c.contenuto);
        EXPECT_FALSE(c.ordina()) << c.descrizione;
        EXPECT_EQ(byte_del_file(c.file), c.contenuto) << c.descrizione;
    }
    // With no substance archive, the sort reports failure rather than creating a file.
    EXPECT_FALSE(ordina_sostanze());  // missing file
    EXPECT_FALSE(struct_order("manca.bin"));
}

// If leggibili counts bytes, then 1500 falls inside the third 600-byte patient, 700 inside the
// first 720-byte doctor and 300 inside the third 120-byte substance.
TEST_F(Ordinamento, LetturaInterrottaNonPerdeRecord) {
    // An input error in the middle of the file: the sort must not rewrite the
    // file with the records read before it.
    scrivi_archivio<scheda>(FILE_PAZIENTI, {paziente_con("C"), paziente_con("B"), paziente_con("A")});
    scrivi_archivio<card>(FILE_MEDICI, {medico_con("C"), medico_con("B"), medico_con("A")});
    scrivi_archivio<mt_prima>(FILE_SOSTANZE, {sostanza_con("C"), sostanza_con("B"), sostanza_con("A")});
    scrivi_registro_file("registro.bin", {registrazione_con("C"), registrazione_con("B"), registrazione_con("A")});
    struct Caso {
        const char* file;
        long leggibili;
        bool (*ordina)();
    } casi[] = {
        {FILE_PAZIENTI, 1500, [] { return struct_order(FILE_PAZIENTI); }},
        {FILE_MEDICI, 700, [] { return ordina_struct_medici(FILE_MEDICI); }},
        {FILE_SOSTANZE, 300, [] { return ordina_sostanze(); }},
        {"registro.bin", 2100, [] { return ordina_struct_13("registro.bin"); }},
        {"registro.bin", 0, [] { return ordina_struct_13("registro.bin"); }},
    };
    for (const Caso& c : casi) {
        const Byte prima = byte_del_file(c.file);
        vlr_crypto_simula_guasto_lettura(c.leggibili);
        EXPECT_FALSE(c.ordina()) << c.file;
        // -1 turns the simulated fault off again before the file is read back.
        vlr_crypto_simula_guasto_lettura(-1);
        EXPECT_EQ(byte_del_file(c.file), prima) << c.file;
        // The same file now sorts, so the earlier failure came from the fault alone.
        EXPECT_TRUE(c.ordina()) << c.file;  // and sorts once the file reads whole
    }
}

TEST_F(Ordinamento, UgualeAllaBollaSuArchiviCasuali) {
    // A fixed seed makes every failing round repeatable.
    std::mt19937 g(20240611);
    for (int giro = 0; giro < 24; ++giro) {
        const bool protetto = giro % 2 == 1;
        // Odd rounds are protected. Rounds 3, 7, 11… also use the password, and rounds 1, 5, 9…
        // run protected without one.
        vlr_crypto_set_password(giro % 4 == 3 ? "segreta" : nullptr);
        vlr_crypto_set_enabled(protetto);
        // Between 2 and 61 records, 60 possible sizes.
        const std::size_t n = 2 + g() % 60;
        SCOPED_TRACE("giro " + std::to_string(giro) + ", " + std::to_string(n) + " record");

        std::vector<scheda> pazienti;
        std::vector<card> medici;
        std::vector<mt_prima> sostanze;
        std::vector<archivia> registro;
        for (std::size_t i = 0; i < n; ++i) {
            const std::string k = chiave_casuale(g), numero = std::to_string(i);
            pazienti.push_back(paziente_con(k.c_str(), numero.c_str()));
            medici.push_back(medico_con(k.c_str(), numero.c_str()));
            // One name in eight gets a valid two-byte "è" appended. The flag is drawn separately
            // as "1" or "0".
            sostanze.push_back(sostanza_con((g() % 8 ? k : k + "\xC3\xA8").c_str(), g() % 2 ? "1" : "0"));
            registro.push_back(registrazione_con(k.c_str(), numero.c_str()));
        }
        scrivi_archivio(FILE_PAZIENTI, pazienti);
        scrivi_archivio(FILE_MEDICI, medici);
        scrivi_archivio(FILE_SOSTANZE, sostanze);
        scrivi_registro_file("registro.bin", registro);
        struct_order(FILE_PAZIENTI);
        ordina_struct_medici(FILE_MEDICI);
        const bool sostanze_riscritte = ordina_sostanze();
        ASSERT_TRUE(ordina_struct_13("registro.bin"));

        bolle(pazienti, [](const scheda& r) { return r.nome; }, confronta_ascii_senza_maiuscole);
        bolle(medici, [](const card& r) { return r.nome; }, confronta_ascii_senza_maiuscole);
        bolle(registro, [](const archivia& r) { return r.nome_paziente; }, confronta_byte);
        std::vector<mt_prima> valide;
        for (const mt_prima& s : sostanze)
            if (campo_sostanza_valido(s.nome)) valide.push_back(s);
        // Invalid names are removed before the reference sort, matching the archive dropping them.
        bolle(valide, [](const mt_prima& r) { return r.nome; }, confronta_byte);

        EXPECT_EQ(byte_del_file(FILE_PAZIENTI), come_scritto(pazienti, FILE_PAZIENTI));
        EXPECT_EQ(byte_del_file(FILE_MEDICI), come_scritto(medici, FILE_MEDICI));
        EXPECT_EQ(sostanze_riscritte, !valide.empty());
        if (!valide.empty()) {
            EXPECT_EQ(byte_del_file(FILE_SOSTANZE), come_scritto(valide, FILE_SOSTANZE));
        }
        // The expected register is built with scrivi_registro under the register's name rather
        // than with come_scritto.
        FILE* f = vlr_crypto_fopen_come("atteso.bin", "wb", "registro.bin");
        for (const archivia& r : registro) scrivi_registro(f, &r);
        vlr_crypto_fclose(f);
        EXPECT_EQ(byte_del_file("registro.bin"), byte_del_file("atteso.bin"));
    }
}

// The library comparators must return exactly -1, 0 or 1, not a difference like the reference
// comparator above.
TEST(ConfrontoChiavi, MaiuscoleEByte) {
    struct Caso {
        const char *a, *b;
        int senza_maiuscole, byte;
    } casi[] = {
        {"rossi", "ROSSI", 0, 1}, {"a", "B", -1, 1}, {"_", "a", -1, -1},
        {"_", "A", -1, 1},        {"", "a", -1, -1}, {"\xC3\xA8", "z", 1, 1},
    };
    for (const Caso& c : casi) {
        // Zeroed 60-byte buffers mirror a name field, so every key is terminated within it.
        char a[60] = {}, b[60] = {};
        std::strcpy(a, c.a);
        std::strcpy(b, c.b);
        EXPECT_EQ(confronta_chiave_senza_maiuscole(a, b), c.senza_maiuscole) << c.a << " " << c.b;
        EXPECT_EQ(confronta_chiave_byte(a, b), c.byte) << c.a << " " << c.b;
    }
}
