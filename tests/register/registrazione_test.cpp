// Saving into the register and changing it as a whole: the posology text, the
// record's bytes, the append onto every kind of register, deleting, emptying
// and the format upgrade with its outcomes, failures included.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "protect/core/vlr_crypto.h"
#include "protect/core/formato_registro.h"
#include "register/core/registrazione.h"
#include "register/core/registro.h"
#include "support/core/archivi_prova.h"
#include "support/core/cartella_lavoro.h"

namespace {

using Salvataggio = CartellaLavoro;
// Relative file name of the register that every test in this file writes, reads and checks,
// including through campi_paziente.
constexpr const char* REG = "registro.bin";

// `n` records of different patients, every field filled as a save fills it.
std::vector<archivia> registrazioni(int n, const char* prefisso = "PAZIENTE") {
    std::vector<archivia> r;
    for (int i = 0; i < n; ++i) {
        char nome[60];
        // The %03d keeps name order equal to index order up to 999, for example "PAZIENTE 009"
        // before "PAZIENTE 010". A sorted register therefore returns these records in creation
        // order, which the content-format test compares against.
        std::snprintf(nome, sizeof nome, "%s %03d Cod. %d", prefisso, i, i);
        r.push_back(registrazione_con(nome));
    }
    return r;
}

// Reads the whole register and joins each patient name to its substance with "/". A failed read
// marks the test failed, but the function still returns whatever list the read left.
std::vector<std::string> campi_paziente() {
    std::vector<archivia> r;
    EXPECT_TRUE(registro_leggi_tutti(REG, r));
    std::vector<std::string> n;
    for (const archivia& a : r) n.push_back(std::string(a.nome_paziente) + "/" + a.nome_cannabis_paziente);
    return n;
}

// The bytes a field holds at its offset of a 1020-byte record.
std::string campo_a(const Byte& b, std::size_t offset, std::size_t larghezza) {
    // Copies the raw bytes, terminator and padding included, so a comparison also checks that
    // everything after the text is zero.
    return std::string(reinterpret_cast<const char*>(&b[offset]), larghezza);
}
// Pads with NULs up to the field width, so the expected bytes match a zero-filled field. The text
// must not be longer than larghezza.
std::string riempito(const std::string& testo, std::size_t larghezza) {
    return testo + std::string(larghezza - testo.size(), '\0');
}

// A complete "Cartine" prescription with every text set. The layout test uses it as is, and the
// truncation test uses it as a base to change.
DatiRegistrazione dati_cartine() {
    DatiRegistrazione d{};
    d.nome_paziente = "ROSSI MARIO";
    d.codice_paziente = "RSSMRA80";
    d.residenza_asp = "ASP PA";
    d.indirizzo_paziente = "Via Roma 1";
    d.sostanze = "Bedrocan";
    d.totale = "15";
    d.forma = "Cartine";
    d.eccipiente = "Nessuno";
    d.quantita_eccipiente = "20";
    d.unita = "30";
    d.forma_farmaceutica = "Cartine";
    d.metodo = "Nessuno";
    d.posologia = "1 cartina 2 volte al giorno";
    d.via = "orale";
    d.data_prescrizione = "14/12/2026";
    d.durata = "3";
    d.data_prima_prescrizione = "01/06/2026";
    return d;
}

}  // namespace

// The text is quantity, space, unit, space, frequency, then " volta al giorno" when the frequency
// is "1" or empty, and " volte al giorno" otherwise. For example, "2","3" gives "2 capsule 3 volte
// al giorno". An empty quantity takes the singular unit, and "Altro" has no unit word, which
// leaves a double space.
TEST(PosologiaConfermata, ParolaEffettiETesto) {
    struct Caso {
        const char *forma, *q, *f, *unita, *testo;
        bool ecp, metodo;
    } casi[] = {
        {"Capsule decarbossilate", "2", "3", "capsule", "2 capsule 3 volte al giorno", true, false},
        {"Capsule decarbossilate", "1", "1", "capsula", "1 capsula 1 volta al giorno", true, true},
        {"Capsule decarbossilate", "", "2", "capsula", " capsula 2 volte al giorno", true, true},
        {"Capsule apribili", "3", "2", "Capsule apribili", "3 Capsule apribili 2 volte al giorno", true, true},
        {"Capsule apribili", "1", "", "capsula apribile", "1 capsula apribile  volta al giorno", true, true},
        {"Cartine", "1", "2", "cartina", "1 cartina 2 volte al giorno", true, true},
        {"Cartine", "4", "1", "cartine", "4 cartine 1 volta al giorno", true, true},
        {"Estratto oleoso", "1", "1", "goccia", "1 goccia 1 volta al giorno", false, false},
        {"Estratto oleoso", "5", "2", "gocce", "5 gocce 2 volte al giorno", false, false},
        {"Estratto oleoso", "10", "3", "gocce", "10 gocce 3 volte al giorno", false, false},
        {"Altro", "2", "2", "", "2  2 volte al giorno", false, false},
    };
    for (const Caso& c : casi) {
        // The trailing message names the form and quantity, so a failing row can be found among
        // the cases.
        const PosologiaConferma p = componi_posologia(c.forma, c.q, c.f);
        EXPECT_EQ(p.unita, c.unita) << c.forma << c.q;
        EXPECT_EQ(p.testo, c.testo) << c.forma << c.q;
        EXPECT_EQ(p.eccipiente_nessuno, c.ecp) << c.forma << c.q;
        EXPECT_EQ(p.metodo_nessuno, c.metodo) << c.forma << c.q;
    }
    // Null inputs act as empty strings: only the three separating spaces and the singular "volta"
    // remain.
    EXPECT_EQ(componi_posologia(nullptr, nullptr, nullptr).testo, "   volta al giorno");
}

// Thirteen fields of 60 bytes, except the 300-byte substance field at 180, give 12*60+300 = 1020
// bytes. The name field joins name and code with " Cod. ", and for Cartine the excipient field
// appends " - Unita posologiche " and the unit count.
TEST(Registrazione, ByteDeiCampi) {
    const archivia r = componi_registrazione(dati_cartine());
    // The buffer must hold the full 1020 bytes, because campo_a reads up to offset 960+60.
    Byte b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    struct Campo {
        std::size_t offset, larghezza;
        const char* testo;
    } campi[] = {
        {0, 60, "ROSSI MARIO Cod. RSSMRA80"}, {60, 60, "ASP PA"},   {120, 60, "Via Roma 1"},
        {180, 300, "Bedrocan"},               {480, 60, "15"},       {540, 60, "Nessuno - Unita posologiche 30"},
        {600, 60, "Cartine"},                 {660, 60, "Nessuno"},  {720, 60, "1 cartina 2 volte al giorno"},
        {780, 60, "orale"},                   {840, 60, "14/12/2026"}, {900, 60, "3"},
        {960, 60, "01/06/2026"},
    };
    // Comparing the whole field width makes stray bytes after a terminator fail as well.
    for (const Campo& c : campi) EXPECT_EQ(campo_a(b, c.offset, c.larghezza), riempito(c.testo, c.larghezza)) << c.offset;
}

// For "Estratto oleoso" the excipient field becomes "Olio ml " and the quantity, instead of the
// unit-count suffix.
TEST(Registrazione, TestiTagliatiEEccipienteDelloOlio) {
    DatiRegistrazione d = dati_cartine();
    d.forma = "Estratto oleoso";
    d.eccipiente = "Olio";
    d.quantita_eccipiente = "20";
    EXPECT_STREQ(componi_registrazione(d).eccipiente, "Olio ml 20");

    const std::string lungo(80, 'e'), sostanze(299, 's'), troppe(400, 't');
    // 27 characters plus 50 dots make 77, so the 60-byte posology field keeps the first 59 and its
    // terminator.
    const std::string posologia = "1 cartina 2 volte al giorno" + std::string(50, '.');
    d.forma = "Capsule apribili";
    d.eccipiente = lungo.c_str();
    d.sostanze = sostanze.c_str();
    d.posologia = posologia.c_str();
    archivia r = componi_registrazione(d);
    EXPECT_EQ(std::string(r.eccipiente), lungo.substr(0, 59));
    // 299 characters fit the 300-byte substance field whole, while 400 are cut to 299.
    EXPECT_EQ(std::string(r.nome_cannabis_paziente), sostanze);
    EXPECT_EQ(std::string(r.posologia_paziente), posologia.substr(0, 59));
    d.sostanze = troppe.c_str();
    r = componi_registrazione(d);
    EXPECT_EQ(std::string(r.nome_cannabis_paziente), troppe.substr(0, 299));

    // Cut between characters, never inside one: 58 ASCII bytes then "è".
    const std::string accento = std::string(58, 'a') + "\xC3\xA8";
    // 58 bytes plus the two-byte "è" make 60. Only 59 fit, so cutting there would split the
    // character, and the whole character is dropped instead, leaving 58 bytes.
    d.residenza_asp = accento.c_str();
    EXPECT_EQ(std::string(componi_registrazione(d).asp_residenza_paziente), std::string(58, 'a'));

    // Every text absent: empty fields, only the fixed words.
    const archivia vuoto = componi_registrazione(DatiRegistrazione{});
    EXPECT_STREQ(vuoto.nome_paziente, " Cod. ");
    EXPECT_STREQ(vuoto.eccipiente, " - Unita posologiche ");
    EXPECT_STREQ(vuoto.via_somministrazione, "");
}

TEST_F(Salvataggio, AggiuntaSuOgniRegistro) {
    // Starting from a missing register, the file becomes exactly this record's 1020 bytes.
    const archivia nuova = registrazione_con("MARINO Cod. 3", "Nuova");
    // Missing register: one record.
    ASSERT_TRUE(registro_aggiungi(REG, nuova));
    EXPECT_EQ(dimensione_file(REG), 1020);
    const Byte uno = byte_del_file(REG);
    EXPECT_EQ(std::memcmp(uno.data(), &nuova, 1020), 0);

    // A legacy register of two records: converted, then the new record, sorted.
    scrivi_registro_legacy(REG, {registrazione_con("ZETA Cod. 1", std::string(60, 'z').c_str()),
                                 registrazione_con("ALFA Cod. 2", "Alfa")});
    // Two legacy records of 780 bytes are 1560. After the append, three extended records are
    // 3*1020 = 3060, sorted by patient name.
    ASSERT_EQ(dimensione_file(REG), 1560);
    ASSERT_TRUE(registro_aggiungi(REG, nuova));
    EXPECT_EQ(dimensione_file(REG), 3060);
    EXPECT_EQ(campi_paziente(), (std::vector<std::string>{"ALFA Cod. 2/Alfa", "MARINO Cod. 3/Nuova",
                                                           "ZETA Cod. 1/" + std::string(60, 'z')}));

    // A partial record at the end is dropped before appending, so the new
    // record lands whole at a record boundary.
    scrivi_registro_file(REG, {registrazione_con("BETA Cod. 4")});
    Byte b = byte_del_file(REG);
    // One 1020-byte record plus 480 bytes of 'x' leaves a partial tail. Dropping it and appending
    // gives 2*1020 = 2040.
    b.resize(1500, 'x');
    scrivi_byte_file(REG, b);
    ASSERT_TRUE(registro_aggiungi(REG, nuova));
    EXPECT_EQ(dimensione_file(REG), 2040);
    EXPECT_EQ(campi_paziente(), (std::vector<std::string>{"BETA Cod. 4/Bedrocan", "MARINO Cod. 3/Nuova"}));
}

TEST_F(Salvataggio, AggiuntaScrambledEStessoPaziente) {
    // With scrambling on, three saves for the same patient keep their save order after the sort,
    // so the sort is stable on equal names.
    vlr_crypto_set_enabled(1);
    for (const char* s : {"primo", "secondo", "terzo"}) ASSERT_TRUE(registro_aggiungi(REG, registrazione_con("ROSSI Cod. 1", s)));
    ASSERT_TRUE(registro_aggiungi(REG, registrazione_con("BIANCHI Cod. 2", "b")));
    EXPECT_EQ(campi_paziente(), (std::vector<std::string>{"BIANCHI Cod. 2/b", "ROSSI Cod. 1/primo",
                                                           "ROSSI Cod. 1/secondo", "ROSSI Cod. 1/terzo"}));
}

TEST_F(Salvataggio, AggiuntaFallitaLasciaIlRegistro) {
    scrivi_registro_legacy(REG, {registrazione_con("B Cod. 1"), registrazione_con("A Cod. 2")});
    // Each failure below must leave these bytes unchanged.
    const Byte prima = byte_del_file(REG);
    // The legacy register cannot be read whole: no conversion, no append.
    vlr_crypto_simula_guasto_lettura(900);
    // The simulated read failure falls inside the legacy data, so the conversion that must precede
    // the append cannot read the register, and nothing is written.
    EXPECT_FALSE(registro_aggiungi(REG, registrazione_con("C Cod. 3")));
    // -1 switches the simulated failure off before the bytes are checked.
    vlr_crypto_simula_guasto_lettura(-1);
    EXPECT_EQ(byte_del_file(REG), prima);

    scrivi_registro_file(REG, {registrazione_con("B Cod. 1"), registrazione_con("A Cod. 2")});
    const Byte esteso = byte_del_file(REG);
    // A write that stops mid-record must not leave a partial record behind: the file keeps its
    // previous two records.
    vlr_crypto_simula_guasto_scrittura(500);  // full disk in the middle of the record
    EXPECT_FALSE(registro_aggiungi(REG, registrazione_con("C Cod. 3")));
    vlr_crypto_simula_guasto_scrittura(-1);
    EXPECT_EQ(byte_del_file(REG), esteso);

    // A directory with the register's name cannot be opened for appending, so the save reports
    // failure.
    ASSERT_EQ(::mkdir("cartella.bin", 0700), 0);  // cannot be opened for appending
    EXPECT_FALSE(registro_aggiungi("cartella.bin", registrazione_con("C Cod. 3")));
}

TEST_F(Salvataggio, RegistroIlleggibileRiceveLaRegistrazioneInCoda) {
    // The register cannot be read whole, so it cannot be sorted: the new
    // record is still kept, after the others, which stay as they were.
    scrivi_registro_file(REG, {registrazione_con("B Cod. 1"), registrazione_con("A Cod. 2")});
    const Byte prima = byte_del_file(REG);
    // The read fails inside the 2040-byte register, so sorting is impossible. The append still
    // succeeds and only adds 1020 bytes at the end.
    vlr_crypto_simula_guasto_lettura(1500);
    EXPECT_TRUE(registro_aggiungi(REG, registrazione_con("C Cod. 3")));
    vlr_crypto_simula_guasto_lettura(-1);
    const Byte dopo = byte_del_file(REG);
    ASSERT_EQ(dopo.size(), 3060u);
    // The first 2040 bytes are compared one for one, so the existing records were not rewritten.
    EXPECT_TRUE(std::equal(prima.begin(), prima.end(), dopo.begin()));
    // Unsorted: the new record follows B and A in file order.
    EXPECT_EQ(campi_paziente(), (std::vector<std::string>{"B Cod. 1/Bedrocan", "A Cod. 2/Bedrocan", "C Cod. 3/Bedrocan"}));
}

// Reading by index must give the same 1020-byte record whether the register is extended, legacy or
// scrambled. These substances fit in a legacy field, so the memcmp also holds for the legacy case.
TEST_F(Salvataggio, LetturaDiUnSoloRecord) {
    const std::vector<archivia> tre = {registrazione_con("A Cod. 1", "uno"), registrazione_con("B Cod. 2", "due"),
                                       registrazione_con("C Cod. 3", std::string(60, 't').c_str())};
    struct Caso {
        const char* nome;
        bool legacy, scrambled;
    } casi[] = {{"esteso", false, false}, {"legacy", true, false}, {"scrambled", false, true}};
    for (const Caso& c : casi) {
        vlr_crypto_set_enabled(c.scrambled);
        if (c.legacy)
            scrivi_registro_legacy(REG, tre);
        else
            scrivi_registro_file(REG, tre);
        for (int i = 0; i < 3; ++i) {
            archivia r;
            ASSERT_TRUE(registro_leggi_record(REG, i, r)) << c.nome << i;
            EXPECT_EQ(std::memcmp(&r, &tre[i], sizeof r), 0) << c.nome << i;
        }
        archivia r;
        // Index 3 equals the count and -1 is negative, so both are outside the register.
        EXPECT_FALSE(registro_leggi_record(REG, 3, r)) << c.nome;
        EXPECT_FALSE(registro_leggi_record(REG, -1, r)) << c.nome;
    }
    vlr_crypto_set_enabled(0);
    archivia r;
    scrivi_registro_file(REG, {tre[0]});
    Byte b = byte_del_file(REG);
    // 1020 + 480 bytes: index 0 reads, and the 480-byte tail does not count as index 1.
    b.resize(1500, 'x');
    scrivi_byte_file(REG, b);
    EXPECT_TRUE(registro_leggi_record(REG, 0, r));
    EXPECT_FALSE(registro_leggi_record(REG, 1, r));  // a partial record is not a record
    ::unlink(REG);
    EXPECT_FALSE(registro_leggi_record(REG, 0, r));
}

TEST_F(Salvataggio, EliminaUnRecord) {
    // From a legacy register of three: two 1020-byte records remain.
    scrivi_registro_legacy(REG, {registrazione_con("A Cod. 1", "uno"), registrazione_con("B Cod. 2", "due"),
                                 registrazione_con("C Cod. 3", "tre")});
    // Three legacy records are 3*780 = 2340. Deleting one rewrites the rest as extended records:
    // 2*1020 = 2040.
    ASSERT_EQ(dimensione_file(REG), 2340);
    ASSERT_TRUE(registro_elimina(REG, 1));
    EXPECT_EQ(dimensione_file(REG), 2040);
    EXPECT_EQ(campi_paziente(), (std::vector<std::string>{"A Cod. 1/uno", "C Cod. 3/tre"}));

    const Byte prima = byte_del_file(REG);
    // 2 equals the remaining count, so it is out of range, like -1 and 100.
    for (int fuori : {-1, 2, 100}) EXPECT_FALSE(registro_elimina(REG, fuori)) << fuori;
    // A record that cannot be read: nothing is rewritten, nothing after it lost.
    vlr_crypto_simula_guasto_lettura(1100);
    EXPECT_FALSE(registro_elimina(REG, 0));
    vlr_crypto_simula_guasto_lettura(-1);
    vlr_crypto_simula_guasto_scrittura(100);
    EXPECT_FALSE(registro_elimina(REG, 0));
    vlr_crypto_simula_guasto_scrittura(-1);
    EXPECT_EQ(byte_del_file(REG), prima);

    ASSERT_TRUE(registro_elimina(REG, 0));
    // Removing the last record leaves an existing file of zero bytes, from which index 0 can no
    // longer be deleted.
    ASSERT_TRUE(registro_elimina(REG, 0));  // the only record
    EXPECT_TRUE(esiste(REG));
    EXPECT_EQ(dimensione_file(REG), 0);
    EXPECT_FALSE(registro_elimina(REG, 0));
}

TEST_F(Salvataggio, SvuotaIlRegistro) {
    scrivi_registro_file(REG, {registrazione_con("A Cod. 1"), registrazione_con("B Cod. 2")});
    // A path in a missing directory and a null name both fail without touching REG, which still
    // holds 2040 bytes.
    EXPECT_FALSE(registro_svuota("assente/registro.bin"));
    EXPECT_FALSE(registro_svuota(nullptr));
    EXPECT_EQ(dimensione_file(REG), 2040);
    // Emptying truncates to zero bytes but keeps the file.
    ASSERT_TRUE(registro_svuota(REG));
    EXPECT_TRUE(esiste(REG));
    EXPECT_EQ(dimensione_file(REG), 0);
}

// Each case starts from a removed file, prepares it, upgrades it, and checks the outcome, its
// message and the length left on disk.
TEST_F(Salvataggio, AggiornamentoDelFormato) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        EsitoAggiornamento esito;
        const char* messaggio;
        long dopo;  // -1: no file
    } casi[] = {
        {"assente", [] {}, EsitoAggiornamento::non_trovato, "Registro prescrizioni non trovato", -1},
        {"vuoto", [] { scrivi_byte_file(REG, {}); }, EsitoAggiornamento::vuoto, "Registro prescrizioni vuoto", 0},
        {"un record tagliato", [] { scrivi_byte_file(REG, Byte(500, 0)); }, EsitoAggiornamento::vuoto,
         "Registro prescrizioni vuoto", 500},
        {"un esteso", [] { scrivi_registro_file(REG, {registrazione_con("A Cod. 1")}); },
         EsitoAggiornamento::gia_aggiornato, "Registro gia' aggiornato", 1020},
        {"13 estesi", [] { scrivi_registro_file(REG, registrazioni(13)); }, EsitoAggiornamento::gia_aggiornato,
         "Registro gia' aggiornato", 13260},
        {"3 legacy", [] { scrivi_registro_legacy(REG, registrazioni(3)); }, EsitoAggiornamento::aggiornato,
         "Registro aggiornato", 3060},
        // As long as 13 extended records: still legacy, and upgraded.
        {"17 legacy", [] { scrivi_registro_legacy(REG, registrazioni(17)); }, EsitoAggiornamento::aggiornato,
         "Registro aggiornato", 17340},
        {"rumore", [] { scrivi_byte_file(REG, byte_casuali(2340, 5)); }, EsitoAggiornamento::irriconoscibile,
         "Il formato del registro non è riconoscibile: il registro non è stato modificato.", 2340},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ::unlink(REG);
        c.prepara();
        const EsitoAggiornamento e = aggiorna_registro(REG);
        EXPECT_EQ(e, c.esito);
        EXPECT_STREQ(testo_aggiornamento(e), c.messaggio);
        EXPECT_EQ(esiste(REG) ? dimensione_file(REG) : -1, c.dopo);
    }
    // A legacy register of three keeps its texts; a 60-character substance survives whole.
    const std::string sessanta(60, 'q');
    scrivi_registro_legacy(REG, {registrazione_con("A Cod. 1", sessanta.c_str()), registrazione_con("C Cod. 3", "c"),
                                 registrazione_con("B Cod. 2", "b")});
    EXPECT_EQ(aggiorna_registro(REG), EsitoAggiornamento::aggiornato);
    EXPECT_EQ(dimensione_file(REG), 3060);
    EXPECT_EQ(campi_paziente(),
              (std::vector<std::string>{"A Cod. 1/" + sessanta, "C Cod. 3/c", "B Cod. 2/b"}));  // order kept
    // A second upgrade finds extended records and changes nothing.
    EXPECT_EQ(aggiorna_registro(REG), EsitoAggiornamento::gia_aggiornato);
}

TEST_F(Salvataggio, AggiornamentoNonRiuscitoNonSiDiceRiuscito) {
    scrivi_registro_legacy(REG, {registrazione_con("A Cod. 1"), registrazione_con("B Cod. 2"),
                                 registrazione_con("C Cod. 3")});
    const Byte prima = byte_del_file(REG);
    // Reading fails inside the legacy data, so the upgrade reports non_riuscito before anything is
    // written.
    vlr_crypto_simula_guasto_lettura(1000);  // the second record cannot be read
    EXPECT_EQ(aggiorna_registro(REG), EsitoAggiornamento::non_riuscito);
    vlr_crypto_simula_guasto_lettura(-1);
    EXPECT_EQ(byte_del_file(REG), prima);
    // Writing fails during the rewrite. The register keeps its legacy bytes, and the message
    // differs from the success text.
    vlr_crypto_simula_guasto_scrittura(2000);  // the disk fills during the rewrite
    const EsitoAggiornamento e = aggiorna_registro(REG);
    vlr_crypto_simula_guasto_scrittura(-1);
    EXPECT_EQ(e, EsitoAggiornamento::non_riuscito);
    EXPECT_STRNE(testo_aggiornamento(e), "Registro aggiornato");
    EXPECT_EQ(byte_del_file(REG), prima);
    // A null path is refused.
    EXPECT_FALSE(converti_registro_esteso(nullptr));
}

TEST_F(Salvataggio, IlFormatoDecisoDalContenutoNonPerdeRecord) {
    // Registers whose length misleads: 17 and 34 legacy records (as long as
    // 13 and 26 extended ones), and extended registers cut after 1 to 12
    // whole fields of a last record. A save, plain and scrambled, keeps
    // every record whole and drops only the cut one.
    struct Caso {
        int legacy, estesi, coda;
    };
    // 17 and 34 legacy records have the same lengths as 13 and 26 extended ones.
    std::vector<Caso> casi = {{17, 0, 0}, {34, 0, 0}};
    // Three extended records followed by 1 to 12 whole fields of a fourth. With one field,
    // 3*1020+60 = 3120 = 4*780, the length of four legacy records.
    for (int coda = 1; coda <= 12; ++coda) casi.push_back({0, 3, coda});
    // End offset of each field in the 1020-byte layout. After 180 it jumps to 480 because of the
    // 300-byte substance field.
    static const int fine_campo[13] = {60, 120, 180, 480, 540, 600, 660, 720, 780, 840, 900, 960, 1020};
    const archivia nuova = registrazione_con("NUOVO Cod. 9", "Nuova");
    for (int cifrato : {0, 1}) {
        // No password for the plain run, and "password1" for the scrambled run.
        vlr_crypto_set_password(cifrato ? "password1" : nullptr);
        for (const Caso& c : casi) {
            SCOPED_TRACE(std::to_string(c.legacy) + " legacy, " + std::to_string(c.estesi) + " estesi e " +
                         std::to_string(c.coda) + " campi" + (cifrato ? ", cifrato" : ""));
            vlr_crypto_set_enabled(cifrato);
            const std::vector<archivia> vecchi = registrazioni(c.legacy + c.estesi);
            if (c.legacy) {
                scrivi_registro_legacy(REG, vecchi);
            } else {
                std::vector<archivia> con_tagliato = vecchi;
                // The extra record is written whole, then truncated to its first `coda` fields.
                con_tagliato.push_back(registrazione_con("TAGLIATO Cod. 0"));
                scrivi_registro_file(REG, con_tagliato);
                ASSERT_EQ(::truncate(REG, c.estesi * 1020L + fine_campo[c.coda - 1]), 0);
            }
            EsitoRegistrazione esito{};
            ASSERT_TRUE(registro_aggiungi(REG, nuova, &esito));
            // Every case must be recognised, converted if needed, and sorted, not appended
            // unsorted.
            EXPECT_EQ(esito, EsitoRegistrazione::ordinata);
            std::vector<archivia> letti;
            ASSERT_TRUE(registro_leggi_tutti(REG, letti));
            ASSERT_EQ(letti.size(), vecchi.size() + 1);
            // Only whole 1020-byte records remain: the cut tail is gone, and legacy records were
            // converted.
            EXPECT_EQ(dimensione_file(REG), static_cast<long>(letti.size()) * 1020);
            // "NUOVO" sorts before every "PAZIENTE" name. The older records follow in creation
            // order, thanks to the zero-padded numbers.
            EXPECT_EQ(std::memcmp(&letti.front(), &nuova, sizeof nuova), 0);  // "NUOVO" sorts first
            for (std::size_t i = 0; i < vecchi.size(); ++i)
                EXPECT_EQ(std::memcmp(&letti[i + 1], &vecchi[i], sizeof(archivia)), 0) << i;
        }
    }
}

TEST_F(Salvataggio, UnRegistroIrriconoscibileNonVieneRiscritto) {
    // Bytes in which neither layout reads as text fields: no save, sort,
    // deletion or upgrade rewrites them, each says why.
    Byte registro = byte_del_file((scrivi_registro_file(REG, registrazioni(3)), REG));
    const Byte rumore = byte_casuali(120, 8);
    // 120 random bytes overwrite the second record from offset 540, covering its excipient and
    // form fields. Neither layout then reads the file as text fields.
    std::copy(rumore.begin(), rumore.end(), registro.begin() + 1020 + 540);
    for (int cifrato : {0, 1}) {
        vlr_crypto_set_password(cifrato ? "password1" : nullptr);
        vlr_crypto_set_enabled(cifrato);
        scrivi_byte_file(REG, registro);
        EXPECT_EQ(formato_registro(REG), FormatoRegistro::irriconoscibile);
        EsitoRegistrazione esito{};
        EXPECT_FALSE(registro_aggiungi(REG, registrazione_con("NUOVO Cod. 9"), &esito));
        EXPECT_EQ(esito, EsitoRegistrazione::irriconoscibile);
        EXPECT_FALSE(ordina_struct_13(REG));
        EXPECT_FALSE(registro_elimina(REG, 0));
        EXPECT_FALSE(converti_registro_esteso(REG));
        EXPECT_EQ(aggiorna_registro(REG), EsitoAggiornamento::irriconoscibile);
        // After the save, sort, deletion, conversion and upgrade attempts, the bytes on disk must
        // still equal the prepared register.
        EXPECT_EQ(byte_del_file(REG), registro);
    }
}
