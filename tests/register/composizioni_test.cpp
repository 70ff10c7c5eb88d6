// The register's companion with the whole composition of each saved
// prescription: matched to its record by the record's bytes through the
// register's sorting, kept consistent through failures and crashes, deleted
// with its record, scrambled like the register, and the patient's code kept
// whole in the register's name field.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "composer/core/prescrizione.h"
#include "plan/core/stato_piano.h"
#include "protect/core/protezione_dati.h"
#include "protect/core/vlr_crypto.h"
#include "register/core/composizione_sessione.h"
#include "register/core/composizioni.h"
#include "register/core/registro.h"
#include "register/core/testi_accorciati.h"
#include "support/core/archivi_prova.h"
#include "support/core/cartella_lavoro.h"

namespace {

using Composizioni = CartellaLavoro;
constexpr const char* REG = "registro.bin";
constexpr const char* COMP = "composizioni.bin";

VociComposizione voci_di(const std::string& quale) {
    return {{"quale", quale}, {"s.nome1", "FM2"}, {"testo", "due righe\ncon \\ e accenti: è"}};
}

// The composition the record at `indice` of the register reopens with ("" for none).
std::string quale(std::size_t indice) {
    const auto c = composizione_registrata(REG, COMP, indice);
    return c ? voce(*c, "quale").value_or("?") : "";
}

std::vector<std::string> pazienti() {
    std::vector<archivia> r;
    EXPECT_TRUE(registro_leggi_tutti(REG, r));
    std::vector<std::string> n;
    for (const archivia& a : r) n.push_back(a.nome_paziente);
    return n;
}

TEST_F(Composizioni, OgniRecordRiapreLaSuaComposizioneAncheDopoOrdinamento) {
    // Saved in this order; the register sorts them by patient.
    const char* nomi[] = {"VERDI", "BIANCHI", "ROSSI", "BIANCHI"};
    for (int i = 0; i < 4; ++i) {
        bool salvata = false;
        ASSERT_TRUE(registra_con_composizione(REG, COMP, registrazione_con(nomi[i]),
                                              voci_di(nomi[i] + std::string("-") + std::to_string(i)), nullptr, &salvata));
        EXPECT_TRUE(salvata);
    }
    ASSERT_EQ(pazienti(), (std::vector<std::string>{"BIANCHI", "BIANCHI", "ROSSI", "VERDI"}));
    // The two identical BIANCHI records keep their saving order, and so their entries.
    const std::string primo = quale(0), secondo = quale(1);
    EXPECT_EQ(primo.rfind("BIANCHI-", 0), 0u);
    EXPECT_EQ(secondo.rfind("BIANCHI-", 0), 0u);
    EXPECT_LT(std::stol(primo.substr(8)), std::stol(secondo.substr(8)));
    EXPECT_EQ(quale(2).rfind("ROSSI-", 0), 0u);
    EXPECT_EQ(quale(3), "VERDI-0");
    // The values come back as they went in, line feeds and backslashes too.
    EXPECT_EQ(voce(*composizione_registrata(REG, COMP, 3), "testo"), "due righe\ncon \\ e accenti: è");
    // Every field of the companion is a text field the file layer reads as such.
    EXPECT_EQ(dimensione_file(COMP) % 60, 0);
}

TEST_F(Composizioni, UnRegistroSenzaCompagnoEUnRecordSenzaVoceRiapronoComePrima) {
    // An older register: no companion at all.
    scrivi_registro_file(REG, {registrazione_con("ROSSI")});
    EXPECT_EQ(quale(0), "");
    // A later save adds its entry; the older record still has none.
    ASSERT_TRUE(registra_con_composizione(REG, COMP, registrazione_con("BIANCHI"), voci_di("nuova")));
    EXPECT_EQ(quale(0), "nuova");
    EXPECT_EQ(quale(1), "");
    // A record changed in any byte is another record.
    std::vector<archivia> r;
    ASSERT_TRUE(registro_leggi_tutti(REG, r));
    r[0].quantita_cannabis_paziente[0] = 'X';
    ASSERT_TRUE(registro_riscrivi(REG, r));
    EXPECT_EQ(quale(0), "");
}

TEST_F(Composizioni, UnaVoceSenzaIlSuoRecordNonEMaiUsata) {
    ASSERT_TRUE(registra_con_composizione(REG, COMP, registrazione_con("ROSSI"), voci_di("prima")));
    // A crash after the entry and before the record: the entry is there, the record is not.
    const std::string orfana = campi_composizione(7, chiave_registrazione(registrazione_con("BIANCHI")), voci_di("orfana"));
    Byte b = byte_del_file(COMP);
    b.insert(b.end(), orfana.begin(), orfana.end());
    scrivi_byte_file(COMP, b);
    EXPECT_EQ(pazienti(), std::vector<std::string>{"ROSSI"});
    EXPECT_EQ(quale(0), "prima");
    // The same prescription saved again for real takes its own entry, not the orphan's.
    ASSERT_TRUE(registra_con_composizione(REG, COMP, registrazione_con("BIANCHI"), voci_di("vera")));
    EXPECT_EQ(quale(0), "vera");
    ArchivioComposizioni a;
    ASSERT_TRUE(leggi_composizioni(COMP, a));
    EXPECT_EQ(a.voci.size(), 2u);
    EXPECT_EQ(a.voci.back().sequenza, 8);
}

TEST_F(Composizioni, UnPezzoLasciatoDaUnoSpegnimentoVieneTagliato) {
    ASSERT_TRUE(registra_con_composizione(REG, COMP, registrazione_con("ROSSI"), voci_di("prima")));
    const long intera = dimensione_file(COMP);
    // Half an entry, cut inside a field.
    const std::string mezza = campi_composizione(2, chiave_registrazione(registrazione_con("VERDI")), voci_di("mezza"));
    Byte b = byte_del_file(COMP);
    b.insert(b.end(), mezza.begin(), mezza.begin() + 150);
    scrivi_byte_file(COMP, b);
    ArchivioComposizioni a;
    ASSERT_TRUE(leggi_composizioni(COMP, a));
    EXPECT_EQ(a.voci.size(), 1u);
    EXPECT_EQ(a.byte_interi, intera);
    ASSERT_TRUE(registra_con_composizione(REG, COMP, registrazione_con("VERDI"), voci_di("seconda")));
    EXPECT_EQ(quale(0), "prima");
    EXPECT_EQ(quale(1), "seconda");
    ASSERT_TRUE(leggi_composizioni(COMP, a));
    EXPECT_EQ(a.byte_interi, dimensione_file(COMP));
}

TEST_F(Composizioni, UnRegistroCheNonPrendeIlRecordNonTieneLaVoce) {
    ASSERT_TRUE(registra_con_composizione(REG, COMP, registrazione_con("ROSSI"), voci_di("prima")));
    const Byte prima = byte_del_file(COMP);
    // A register that cannot be written (here a folder in its place) takes
    // nothing: the entry appended before it is cut off again.
    ASSERT_EQ(::unlink(REG), 0);
    ASSERT_EQ(::mkdir(REG, 0700), 0);
    EsitoRegistrazione esito{};
    bool salvata = true;
    EXPECT_FALSE(registra_con_composizione(REG, COMP, registrazione_con("VERDI"), voci_di("no"), &esito, &salvata));
    EXPECT_FALSE(salvata);
    EXPECT_EQ(byte_del_file(COMP), prima);
    ::rmdir(REG);
}

TEST_F(Composizioni, CancellareUnRecordOSvuotareIlRegistroPortaViaLeVoci) {
    for (const char* n : {"ROSSI", "BIANCHI", "VERDI"})
        ASSERT_TRUE(registra_con_composizione(REG, COMP, registrazione_con(n), voci_di(n)));
    ASSERT_EQ(pazienti(), (std::vector<std::string>{"BIANCHI", "ROSSI", "VERDI"}));
    ASSERT_TRUE(elimina_con_composizione(REG, COMP, 1));
    EXPECT_EQ(pazienti(), (std::vector<std::string>{"BIANCHI", "VERDI"}));
    EXPECT_EQ(quale(0), "BIANCHI");
    EXPECT_EQ(quale(1), "VERDI");
    ArchivioComposizioni a;
    ASSERT_TRUE(leggi_composizioni(COMP, a));
    EXPECT_EQ(a.voci.size(), 2u);
    // An index outside the register changes nothing.
    const Byte prima = byte_del_file(COMP);
    EXPECT_FALSE(elimina_con_composizione(REG, COMP, 5));
    EXPECT_EQ(byte_del_file(COMP), prima);
    ASSERT_TRUE(svuota_con_composizioni(REG, COMP));
    EXPECT_EQ(dimensione_file(REG), 0);
    EXPECT_EQ(dimensione_file(COMP), 0);
    // Deleting from a register without companion still works.
    ::unlink(COMP);
    scrivi_registro_file(REG, {registrazione_con("ROSSI")});
    EXPECT_TRUE(elimina_con_composizione(REG, COMP, 0));
    EXPECT_FALSE(esiste(COMP));
}

TEST_F(Composizioni, ProtettoComeIlRegistroEConvertitoDalCambioDiProtezione) {
    EXPECT_EQ(vlr_crypto_is_sensitive_name(COMP), 1);
    EXPECT_EQ(vlr_crypto_is_sensitive_name("composizioni.tmp"), 1);
    vlr_crypto_set_enabled(1);
    ASSERT_TRUE(registra_con_composizione(REG, COMP, registrazione_con("ROSSI"), voci_di("cifrata")));
    // Nothing of the composition is on disk in plain form.
    const Byte disco = byte_del_file(COMP);
    EXPECT_EQ(std::string(disco.begin(), disco.end()).find("FM2"), std::string::npos);
    EXPECT_EQ(quale(0), "cifrata");
    // Switching protection off converts it with the register.
    int modo = 1;
    ASSERT_TRUE(riscrivi_archivi_protetti(0, modo));
    const Byte chiaro = byte_del_file(COMP);
    EXPECT_NE(std::string(chiaro.begin(), chiaro.end()).find("s.nome1=FM2"), std::string::npos);
    EXPECT_EQ(quale(0), "cifrata");
    vlr_crypto_set_enabled(0);
}

TEST(PazienteRegistrato, IlNomeSiAccorciaMaiIlCodice) {
    const std::string lungo58(58, 'N');
    std::string accenti;
    for (int i = 0; i < 30; ++i) accenti += "è";  // 60 bytes
    struct Caso {
        std::string nome, codice, atteso;
    } casi[] = {
        {"ROSSI MARIO", "RSSMRA80A01H501U", "ROSSI MARIO Cod. RSSMRA80A01H501U"},
        // The trial's 58-byte name: the code is whole, the name takes what is left.
        {lungo58, "RSSMRA80A01H501U", std::string(59 - 22, 'N') + " Cod. RSSMRA80A01H501U"},
        // Never half a character.
        {accenti, "ABC", accenti.substr(0, 50) + " Cod. ABC"},
        {"", "", " Cod. "},
        // A code that cannot fit even alone is the only thing cut.
        {"X", std::string(59, 'C'), " Cod. " + std::string(53, 'C')},
    };
    for (const Caso& c : casi) {
        const std::string r = paziente_registrato(c.nome.c_str(), c.codice.c_str());
        EXPECT_EQ(r, c.atteso) << c.nome;
        EXPECT_LE(r.size(), 59u);
    }
    // The message before the question names the name, not the code.
    DatiRegistrazione d{};
    d.nome_paziente = lungo58.c_str();
    d.codice_paziente = "RSSMRA80A01H501U";
    EXPECT_EQ(testi_accorciati(d), std::vector<std::string>{"nome del paziente"});
}

TEST(ComposizioneSessione, LaSessioneTornaComEra) {
    azzera_sessione_prescrizione();
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    s.Ricetta_sostanze_count = 2;
    std::strcpy(s.Ricetta_sostanze_nome[0], "FM2");
    std::strcpy(s.Ricetta_sostanze_quantita[0], "3");
    std::strcpy(s.Ricetta_sostanze_nome[1], "FM19");
    std::strcpy(s.Ricetta_sostanze_quantita[1], "2");
    std::strcpy(s.Global_ecp, "Olio di oliva");
    std::strcpy(s.Motivo, "Dolore cronico\nda 6 mesi");
    s.Global_qt_cps = 120;
    s.forma_selezionata = Forma::capsule;
    s.ricetta.quantita_cn = "0,04";
    s.ricetta.eccipiente = "";  // present but empty stays so
    VociComposizione voci;
    voci_sessione(s, voci);
    const VociComposizione letta = voci_da_testo(testo_composizione(voci));
    EXPECT_EQ(letta, voci);
    azzera_sessione_prescrizione();
    s.ricetta.metodo = "Sifap";  // absent at the save: absent again
    applica_voci_sessione(letta, s);
    EXPECT_EQ(s.Ricetta_sostanze_count, 2);
    EXPECT_STREQ(s.Ricetta_sostanze_quantita[1], "2");
    EXPECT_STREQ(s.Global_ecp, "Olio di oliva");
    EXPECT_STREQ(s.Motivo, "Dolore cronico\nda 6 mesi");
    EXPECT_EQ(s.Global_qt_cps, 120);
    EXPECT_EQ(s.forma_selezionata, Forma::capsule);
    EXPECT_EQ(s.ricetta.quantita_cn, "0,04");
    EXPECT_EQ(s.ricetta.eccipiente, "");
    EXPECT_FALSE(s.ricetta.metodo.has_value());
    azzera_sessione_prescrizione();

    // The plan's choices: first prescription and the pilot texts.
    StatoPiano p;
    p.pilota.PP_PRIMA = 1;
    p.pilota.PP_PROSEC = 0;
    p.Prima_prescrizione = 1;
    p.testi.TEXT_OSSERVAZIONI = "Nessun effetto";
    VociPiano vp;
    voci_stato_piano(p, vp);
    StatoPiano q;
    applica_voci_stato_piano(vp, q);
    EXPECT_EQ(q.pilota.PP_PRIMA, 1);
    EXPECT_EQ(q.pilota.PP_PROSEC, 0);
    EXPECT_EQ(q.Prima_prescrizione, 1);
    EXPECT_EQ(q.testi.TEXT_OSSERVAZIONI, "Nessun effetto");
}

}  // namespace
