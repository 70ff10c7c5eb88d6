// Counting, reading and changing the archives of doctors, patients and
// substances, and the default doctor.
#include <gtest/gtest.h>
#include <glib.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "archive/core/archivi.h"
#include "protect/core/vlr_crypto.h"
#include "support/core/archivi_prova.h"
#include "support/core/cartella_lavoro.h"

namespace {

using Archivi = CartellaLavoro;

// Reads the doctors' archive through leggi_medici and keeps only the names, in file order, so
// tests can check sort order with one comparison.
std::vector<std::string> nomi_medici() {
    std::vector<std::string> n;
    for (const card& m : leggi_medici(FILE_MEDICI)) n.push_back(m.nome);
    return n;
}
std::vector<std::string> nomi_pazienti() {
    std::vector<std::string> n;
    for (const scheda& p : leggi_pazienti(FILE_PAZIENTI)) n.push_back(p.nome);
    return n;
}
// Unlike the two helpers above, this one takes no file name: leggi_sostanze reads its archive on
// its own.
std::vector<std::string> nomi_sostanze() {
    std::vector<std::string> n;
    for (const mt_prima& s : leggi_sostanze()) n.push_back(s.nome);
    return n;
}

// Builds an edit that changes nothing: "X" in a field tells medico_modifica to keep that field.
// Tests copy in only the fields they want changed. campo(m, i) walks the 12 fields of a card.
card tutte_x() {
    card m{};
    for (int i = 0; i < 12; ++i) std::strcpy(campo(m, i), "X");
    return m;
}

// Clears the process-wide default doctor so one test cannot see another's. g_free ignores nullptr,
// and resetting each pointer to nullptr keeps a second call from freeing the same string twice.
void libera_stringhe_predefinite() {
    imposta_medico_predefinito(card{});
    for (char** s : {&Nome_start, &Cognome_start, &Indi_start, &City_start, &Prov_start, &Codr_start, &Tel_start,
                     &Enpam_start, &Email_start, &Centro_start, &Azienda_start, &Special_start}) {
        g_free(*s);
        *s = nullptr;
    }
}

}  // namespace

// Counts are whole records: size / record size, with the remainder dropped. Doctors take 720 bytes
// (12 fields of 60) and patients 600 (10 fields of 60). So 599 gives 0, 1441 gives 2 for both, and
// 6000 gives 8 doctors (6000/720) but 10 patients (6000/600).
TEST_F(Archivi, Contatori) {
    struct Caso {
        const char* nome;
        long lunghezza;  // -1: no file
        int medici, pazienti;
    } casi[] = {
        {"a.bin", -1, 0, 0}, {"b.bin", 0, 0, 0},     {"c.bin", 599, 0, 0},
        {"d.bin", 720, 1, 1}, {"e.bin", 1441, 2, 2}, {"f.bin", 6000, 8, 10},
    };
    for (const Caso& c : casi) {
        // The content is irrelevant, since the counters look only at the length.
        if (c.lunghezza >= 0) scrivi_byte_file(c.nome, Byte(c.lunghezza, 'a'));
        EXPECT_EQ(elementi_file12(c.nome), c.medici) << c.nome;
        EXPECT_EQ(elementi_file(c.nome), c.pazienti) << c.nome;
    }
    // No substances file exists yet, so the count is 0 rather than an error.
    EXPECT_EQ(elementi_sostanze(), 0);
    // Substance records are 120 bytes, so 250 bytes hold two whole records and a 10-byte tail that
    // is not counted.
    scrivi_byte_file("sostanze.bin", Byte(250, 'a'));
    EXPECT_EQ(elementi_sostanze(), 2);
}

TEST_F(Archivi, PrimoMedicoCreaIlFile) {
    EXPECT_EQ(elementi_file12(FILE_MEDICI), 0);
    ASSERT_TRUE(medico_aggiungi(medico_con("Mario", "Verdi")));
    // One doctor record, 12 fields × 60 bytes, appended to a file that did not exist.
    EXPECT_EQ(dimensione_file(FILE_MEDICI), 720);
    card letto;
    ASSERT_TRUE(leggi_medico(FILE_MEDICI, 0, letto));
    EXPECT_TRUE(stessi_testi(letto, medico_con("Mario", "Verdi")));
}

TEST_F(Archivi, LetturaPerPosizioneEFileRovinati) {
    scrivi_archivio<scheda>(FILE_PAZIENTI, {paziente_con("ANNA"), paziente_con("BRUNO"), paziente_con("CARLA")});
    scheda p;
    // Three records fill indices 0..2, so a negative index, the first index past the end and one
    // far past it are all refused.
    for (int indice : {-1, 3, 100}) EXPECT_FALSE(leggi_paziente(FILE_PAZIENTI, indice, p)) << indice;
    ASSERT_TRUE(leggi_paziente(FILE_PAZIENTI, 2, p));
    EXPECT_STREQ(p.nome, "CARLA");
    // A missing archive is a failed read, not a crash.
    EXPECT_FALSE(leggi_paziente("manca.bin", 0, p));

    // Truncated in the middle of the third record: two records, the tail ignored.
    Byte b = byte_del_file(FILE_PAZIENTI);
    // 1500 = two full records of 600 plus 300 bytes of the third; the partial record is neither
    // listed nor readable by index.
    b.resize(1500);
    scrivi_byte_file(FILE_PAZIENTI, b);
    EXPECT_EQ(nomi_pazienti(), (std::vector<std::string>{"ANNA", "BRUNO"}));
    EXPECT_FALSE(leggi_paziente(FILE_PAZIENTI, 2, p));

    // Garbage: whole records of fields that do not look like text read as empty fields.
    Byte rumore = byte_casuali(1800 + 17, 3);
    // Offset 600 starts the second record, whose first field is the name. "DARIO" plus its
    // terminator takes 6 bytes, and bytes 606..659 are zeroed, so that whole 60-byte field is
    // well-formed text.
    std::memcpy(rumore.data() + 600, "DARIO", 6);
    std::memset(rumore.data() + 606, 0, 54);
    scrivi_byte_file(FILE_PAZIENTI, rumore);
    const auto letti = leggi_pazienti(FILE_PAZIENTI);
    ASSERT_EQ(letti.size(), 3u);
    EXPECT_STREQ(letti[1].nome, "DARIO");
    // Whatever the random bytes were, every field comes back with byte 59 forced to '\0', so no
    // field can run into the next.
    for (const scheda& s : letti)
        for (int i = 0; i < 10; ++i) EXPECT_EQ(campo(s, i)[59], '\0');

    // Fields without a terminator are read as their first 59 bytes.
    scrivi_byte_file(FILE_PAZIENTI, Byte(600, 'Q'));
    ASSERT_TRUE(leggi_paziente(FILE_PAZIENTI, 0, p));
    EXPECT_EQ(std::string(p.tel), std::string(59, 'Q'));
}

TEST_F(Archivi, AccodamentoFallitoNonLasciaRecordParziali) {
    ASSERT_TRUE(medico_aggiungi(medico_con("Anna")));
    // 330 bytes = five 60-byte fields plus half of the sixth, so the write stops partway through
    // the record; -1 on the next line switches the limit off.
    vlr_crypto_simula_guasto_scrittura(330);  // the disk fills up in the sixth field
    EXPECT_FALSE(medico_aggiungi(medico_con("Bruno")));
    vlr_crypto_simula_guasto_scrittura(-1);
    // The failed append rolled the file back to Anna's 720 bytes: no partial 330-byte record sits
    // between Anna and the next doctor.
    EXPECT_EQ(dimensione_file(FILE_MEDICI), 720);
    ASSERT_TRUE(medico_aggiungi(medico_con("Carlo")));  // the next append works
    EXPECT_EQ(nomi_medici(), (std::vector<std::string>{"Anna", "Carlo"}));
}

TEST_F(Archivi, MediciAggiuntaModificaOrdine) {
    // Each add sorts by name: Zeno then Anna reads back as Anna, Zeno.
    ASSERT_TRUE(medico_aggiungi(medico_con("Zeno")));
    ASSERT_TRUE(medico_aggiungi(medico_con("Anna")));
    EXPECT_EQ(nomi_medici(), (std::vector<std::string>{"Anna", "Zeno"}));

    card modifiche = tutte_x();
    std::strcpy(modifiche.nome, "Zoe");
    // Index 0 is Anna. Only the name changes, and Zoe stays at index 0 ahead of Zeno because an
    // edit writes in place without sorting.
    ASSERT_TRUE(medico_modifica(0, modifiche));
    EXPECT_EQ(nomi_medici(), (std::vector<std::string>{"Zoe", "Zeno"}));  // an edit does not sort
    card zoe;
    ASSERT_TRUE(leggi_medico(FILE_MEDICI, 0, zoe));
    EXPECT_TRUE(stessi_testi(zoe, [] { card m = medico_con("Anna"); std::strcpy(m.nome, "Zoe"); return m; }()));

    // The next add sorts the whole archive, which moves Zoe behind Zeno.
    ASSERT_TRUE(medico_aggiungi(medico_con("Bice")));
    EXPECT_EQ(nomi_medici(), (std::vector<std::string>{"Bice", "Zeno", "Zoe"}));

    // "X" keeps a field; a text longer than 59 bytes is cut.
    modifiche = tutte_x();
    // Only 60 of the 70 bytes are copied, filling the email field with no terminator; the stored
    // field keeps 59 of them.
    const std::string lungo(70, 'e');
    std::memcpy(modifiche.email, lungo.data(), 60);
    ASSERT_TRUE(medico_modifica(2, modifiche));
    card letto;
    ASSERT_TRUE(leggi_medico(FILE_MEDICI, 2, letto));
    EXPECT_STREQ(letto.nome, "Zoe");
    EXPECT_EQ(std::string(letto.email), std::string(59, 'e'));

    // With three doctors, index 3 and -1 are refused and the file stays at 3 × 720 bytes.
    EXPECT_FALSE(medico_modifica(3, modifiche));
    EXPECT_FALSE(medico_modifica(-1, modifiche));
    EXPECT_EQ(dimensione_file(FILE_MEDICI), 3 * 720);
}

TEST_F(Archivi, MedicoPredefinito) {
    libera_stringhe_predefinite();
    scrivi_archivio<card>(FILE_MEDICI, {medico_con("Anna", "Zeta", "111"), medico_con("Mario", "Verdi", "222")});
    card m;
    // An index outside 0..1 or a null output pointer returns 0 without reading.
    EXPECT_EQ(medico_leggi_da_indice(-1, &m), 0);
    EXPECT_EQ(medico_leggi_da_indice(2, &m), 0);
    EXPECT_EQ(medico_leggi_da_indice(0, nullptr), 0);
    ASSERT_EQ(medico_leggi_da_indice(1, &m), 1);
    EXPECT_STREQ(m.cognome, "Verdi");

    // m holds Mario's record, but with no default.bin nothing can match it.
    EXPECT_EQ(medico_is_default(&m), 0);  // no default.bin
    // open_def fills the global strings; with no file they become empty strings, not nullptr, so
    // callers can print them directly.
    open_def();
    ASSERT_NE(Nome_start, nullptr);  // without the file: no default doctor
    EXPECT_STREQ(Nome_start, "");

    // Writes one 720-byte record to default.bin and loads its fields into the globals; "222" is
    // the telephone given to medico_con above.
    ASSERT_TRUE(medico_rendi_predefinito(1));
    EXPECT_EQ(dimensione_file(FILE_MEDICO_DEFAULT), 720);
    EXPECT_EQ(medico_is_default(&m), 1);
    ASSERT_NE(Nome_start, nullptr);
    EXPECT_STREQ(Nome_start, "Mario");
    EXPECT_STREQ(Special_start, "Neurologia");
    EXPECT_STREQ(Tel_start, "222");

    // Bytes after a field's terminator carry no meaning.
    card con_resti = m;
    // "222" ends at byte 3, so bytes 4..59 are after the terminator. The comparison stops there
    // and still matches; changing the first character does not.
    std::memset(con_resti.tel + 4, 'x', 56);
    EXPECT_EQ(medico_is_default(&con_resti), 1);
    con_resti.tel[0] = '9';
    EXPECT_EQ(medico_is_default(&con_resti), 0);

    // Editing the default doctor's telephone updates default.bin; another doctor leaves it.
    card modifiche = tutte_x();
    std::strcpy(modifiche.tel, "333");
    // Doctor 1 is the default, so editing its telephone rewrites both default.bin and Tel_start.
    ASSERT_TRUE(medico_modifica(1, modifiche));
    EXPECT_STREQ(Tel_start, "333");
    card predefinito;
    {
        // Read through vlr_crypto_fread so the check works whether or not the file is stored
        // ciphered.
        FILE* f = vlr_crypto_fopen(FILE_MEDICO_DEFAULT, "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(vlr_crypto_fread(&predefinito, 1, 720, f), 720u);
        vlr_crypto_fclose(f);
    }
    EXPECT_STREQ(predefinito.tel, "333");
    // Editing doctor 0, who is not the default, must leave default.bin byte for byte the same.
    const Byte prima = byte_del_file(FILE_MEDICO_DEFAULT);
    std::strcpy(modifiche.tel, "444");
    ASSERT_TRUE(medico_modifica(0, modifiche));
    EXPECT_EQ(byte_del_file(FILE_MEDICO_DEFAULT), prima);

    // A short default.bin is not a default doctor: the strings do not keep
    // the last one read, which a document would mix with blank fields.
    Byte corto = prima;
    // 700 bytes is less than one 720-byte record.
    corto.resize(700);
    scrivi_byte_file(FILE_MEDICO_DEFAULT, corto);
    EXPECT_EQ(medico_is_default(&predefinito), 0);
    open_def();
    EXPECT_STREQ(Nome_start, "");
    // No default.bin any more (the last doctor deleted): no default doctor,
    // not the last one read.
    scrivi_byte_file(FILE_MEDICO_DEFAULT, prima);
    open_def();
    ASSERT_STREQ(Nome_start, "Mario");
    ASSERT_EQ(::unlink(FILE_MEDICO_DEFAULT), 0);
    open_def();
    for (const char* stringa : {Nome_start, Cognome_start, Indi_start, Codr_start, City_start, Enpam_start})
        EXPECT_STREQ(stringa, "");
    // With no default.bin there is nothing to write, so the call reports 0.
    EXPECT_EQ(medico_scrivi_default(nullptr), 0);
    libera_stringhe_predefinite();
}

TEST_F(Archivi, EliminazioneMedici) {
    scrivi_archivio<card>(FILE_MEDICI, {medico_con("Anna"), medico_con("Bruno"), medico_con("Carlo")});
    ASSERT_TRUE(medico_rendi_predefinito(0));
    // Three doctors: index 3 is past the end.
    EXPECT_FALSE(medico_elimina(3));
    ASSERT_TRUE(medico_elimina(0));  // deleting the default doctor while others remain keeps default.bin
    EXPECT_EQ(nomi_medici(), (std::vector<std::string>{"Bruno", "Carlo"}));
    EXPECT_TRUE(esiste(FILE_MEDICO_DEFAULT));
    ASSERT_TRUE(medico_elimina(1));
    ASSERT_TRUE(medico_elimina(0));
    // Once all records are deleted the archive is 0 bytes long. Unlike the archive, default.bin is
    // removed outright.
    EXPECT_EQ(dimensione_file(FILE_MEDICI), 0);
    EXPECT_FALSE(esiste(FILE_MEDICO_DEFAULT));  // the last doctor takes the default with it
    // No temporary file from the rewrite is left behind.
    EXPECT_FALSE(esiste("anagrafica.tmp"));
    EXPECT_FALSE(medico_elimina(0));
}

TEST_F(Archivi, Pazienti) {
    ASSERT_TRUE(paziente_aggiungi(paziente_con("ZANCA LUCIA")));
    scheda modifiche{};
    // Patients have 10 fields. All are "X", so the edit keeps each field except the name set on
    // the next line.
    for (int i = 0; i < 10; ++i) std::strcpy(campo(modifiche, i), "X");
    std::strcpy(modifiche.nome, "Abate Rosa");  // stored as typed
    ASSERT_TRUE(paziente_modifica(0, modifiche));
    EXPECT_EQ(nomi_pazienti(), (std::vector<std::string>{"Abate Rosa"}));
    scheda p;
    ASSERT_TRUE(leggi_paziente(FILE_PAZIENTI, 0, p));
    // The code given at the add survived the edit because its field was "X".
    EXPECT_STREQ(p.codice, "P1");

    ASSERT_TRUE(paziente_aggiungi(paziente_con("BIANCHI")));
    ASSERT_TRUE(paziente_aggiungi(paziente_con("ROSSI")));
    // Both adds sorted the archive, and "Abate Rosa" stays ahead of "BIANCHI".
    EXPECT_EQ(nomi_pazienti(), (std::vector<std::string>{"Abate Rosa", "BIANCHI", "ROSSI"}));
    std::strcpy(modifiche.nome, "VERDI");
    // Renaming index 0 (Abate Rosa) to VERDI moves it to the end, because with more than one
    // patient an edit also sorts.
    ASSERT_TRUE(paziente_modifica(0, modifiche));  // with more than one patient an edit sorts
    EXPECT_EQ(nomi_pazienti(), (std::vector<std::string>{"BIANCHI", "ROSSI", "VERDI"}));
    EXPECT_FALSE(paziente_modifica(3, modifiche));

    // Index 1 is ROSSI; after it goes, only indices 0..1 exist, so 2 is refused.
    ASSERT_TRUE(paziente_elimina(1));
    EXPECT_EQ(nomi_pazienti(), (std::vector<std::string>{"BIANCHI", "VERDI"}));
    EXPECT_FALSE(paziente_elimina(2));
    ASSERT_TRUE(paziente_elimina(0));
    ASSERT_TRUE(paziente_elimina(0));
    // The patients' archive is kept as a 0-byte file rather than removed.
    EXPECT_TRUE(esiste(FILE_PAZIENTI));
    EXPECT_EQ(dimensione_file(FILE_PAZIENTI), 0);  // the only patient deleted: an empty archive
    EXPECT_FALSE(esiste(FILE_PAZIENTI_TMP));
}

TEST_F(Archivi, Sostanze) {
    // The second argument is the excipient flag and is stored as text: "1" for Olive oil, read
    // back below.
    ASSERT_TRUE(sostanza_aggiungi("THC", 0));
    ASSERT_TRUE(sostanza_aggiungi("Olio di oliva", 1));
    ASSERT_TRUE(sostanza_aggiungi("Caff\xC3\xA8", 0));   // an accented name is a name
    // The add itself succeeds; the control byte only makes the later sort drop the record. The
    // same holds for the Latin-1 byte on the next line.
    ASSERT_TRUE(sostanza_aggiungi("Cannabis\x01", 0));    // appended, then removed by the sort
    ASSERT_TRUE(sostanza_aggiungi("Cannabis \xE8", 0));   // not UTF-8: removed too
    EXPECT_FALSE(sostanza_aggiungi("", 0));
    EXPECT_FALSE(sostanza_aggiungi(nullptr, 0));
    // Only the three valid names survive, sorted; the two invalid ones appended above are gone.
    EXPECT_EQ(nomi_sostanze(), (std::vector<std::string>{"Caff\xC3\xA8", "Olio di oliva", "THC"}));
    ASSERT_TRUE(sostanza_elimina(0));
    EXPECT_EQ(nomi_sostanze(), (std::vector<std::string>{"Olio di oliva", "THC"}));
    mt_prima s;
    ASSERT_TRUE(leggi_sostanza(0, s));
    EXPECT_STREQ(s.eccipiente, "1");
    EXPECT_EQ(sostanza_is_eccipiente(s), 1);

    // Index 1 is THC. The 60-byte name is cut to 59 bytes, and the sort after the edit keeps it
    // behind "Olio di oliva".
    ASSERT_TRUE(sostanza_modifica(1, std::string(60, 'b').c_str(), 1));
    EXPECT_EQ(nomi_sostanze(), (std::vector<std::string>{"Olio di oliva", std::string(59, 'b')}));
    // An empty name counts as invalid, so the sort that follows the edit drops the record.
    ASSERT_TRUE(sostanza_modifica(0, "", 0));  // renamed to nothing: gone at the sort
    EXPECT_EQ(nomi_sostanze(), (std::vector<std::string>{std::string(59, 'b')}));
    EXPECT_FALSE(sostanza_modifica(5, "Y", 0));

    ASSERT_TRUE(sostanza_elimina(0));
    EXPECT_EQ(dimensione_file(FILE_SOSTANZE), 0);  // the only substance deleted: an empty archive
    EXPECT_FALSE(esiste(FILE_SOSTANZE_TMP));
    EXPECT_FALSE(sostanza_elimina(0));

    // Editing index 0 of an existing but empty archive reports success and writes no record.
    ASSERT_TRUE(sostanza_modifica(0, "Nuova", 0));  // no record: the archive is created empty
    EXPECT_EQ(dimensione_file(FILE_SOSTANZE), 0);
    ::unlink(FILE_SOSTANZE);
    // With no file at all the edit fails and creates nothing.
    EXPECT_FALSE(sostanza_modifica(0, "Nuova", 0));  // no archive: nothing written
    EXPECT_FALSE(esiste(FILE_SOSTANZE));
}

TEST_F(Archivi, ArchiviCifratiConLaProtezione) {
    // From here on the archives are written ciphered with this password.
    vlr_crypto_set_password("segreta");
    vlr_crypto_set_enabled(1);
    ASSERT_TRUE(paziente_aggiungi(paziente_con("ROSSI MARIO")));
    ASSERT_TRUE(paziente_aggiungi(paziente_con("BIANCHI ANNA")));
    ASSERT_TRUE(medico_aggiungi(medico_con("Giulia", "Ferri")));
    ASSERT_TRUE(medico_rendi_predefinito(0));
    ASSERT_TRUE(sostanza_aggiungi("Bedrocan", 0));
    // Patients, doctors and default.bin must hold no name in clear text.
    for (const char* nome : {FILE_PAZIENTI, FILE_MEDICI, FILE_MEDICO_DEFAULT}) {
        const Byte b = byte_del_file(nome);
        EXPECT_FALSE(contiene(b, "ROSSI") || contiene(b, "BIANCHI") || contiene(b, "Giulia")) << nome;
    }
    // The substances archive is not ciphered: the name is readable in the raw bytes.
    EXPECT_TRUE(contiene(byte_del_file(FILE_SOSTANZE), "Bedrocan"));
    // Reads decrypt, and the sort worked on the decrypted names.
    EXPECT_EQ(nomi_pazienti(), (std::vector<std::string>{"BIANCHI ANNA", "ROSSI MARIO"}));
    ASSERT_TRUE(paziente_elimina(0));
    EXPECT_EQ(nomi_pazienti(), (std::vector<std::string>{"ROSSI MARIO"}));
    // The rewrite after a delete stays ciphered.
    EXPECT_FALSE(contiene(byte_del_file(FILE_PAZIENTI), "ROSSI"));
    card m;
    ASSERT_EQ(medico_leggi_da_indice(0, &m), 1);
    // Matching against the default doctor works on decrypted records.
    EXPECT_EQ(medico_is_default(&m), 1);
}
