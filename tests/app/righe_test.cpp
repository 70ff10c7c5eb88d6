// What the list views read from an archive: the leading fields of every
// record, read in large chunks, must be exactly what field-by-field reads of
// the file layer give, whatever the layout, the scrambling and the chunk
// boundaries; partial records are never listed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/core/righe.h"
#include "archive/core/record.h"
#include "protect/core/vlr_crypto.h"
#include "register/core/registro.h"
#include "support/core/archivi_prova.h"
#include "support/core/cartella_lavoro.h"

namespace {

using Righe = CartellaLavoro;

struct Letta {
    int posizione;
    std::string campi;  // the fields as delivered, 60 bytes each
};

std::vector<Letta> leggi_tutte(const char* nome, const FormaElenco& forma, long conteggio) {
    std::vector<Letta> righe;
    leggi_righe(nome, forma, conteggio, [&](int posizione, const char* campi) {
        righe.push_back({posizione, std::string(campi, forma.campi * LUNGHEZZA_CAMPO)});
    });
    return righe;
}

// The reference: each needed field read on its own (60 bytes per call) at its
// position, byte 59 forced to zero, as the record readers do.
std::vector<Letta> leggi_campo_per_campo(const char* nome, const FormaElenco& forma, long conteggio) {
    std::vector<Letta> righe;
    FILE* f = vlr_crypto_fopen(nome, "rb");
    if (!f) return righe;
    for (long r = 0; r < conteggio; ++r) {
        std::string campi;
        for (std::size_t c = 0; c < forma.campi; ++c) {
            char campo[60];
            std::fseek(f, static_cast<long>(r * forma.dimensione_record + c * 60), SEEK_SET);
            if (vlr_crypto_fread(campo, 1, 60, f) != 60) break;
            campo[59] = '\0';
            campi.append(campo, 60);
        }
        if (campi.size() < forma.campi * 60) break;
        righe.push_back({static_cast<int>(r), campi});
    }
    vlr_crypto_fclose(f);
    return righe;
}

void stesse_righe(const std::vector<Letta>& attese, const std::vector<Letta>& lette) {
    ASSERT_EQ(lette.size(), attese.size());
    for (std::size_t i = 0; i < attese.size(); ++i) {
        ASSERT_EQ(lette[i].posizione, attese[i].posizione) << i;
        ASSERT_EQ(lette[i].campi, attese[i].campi) << "record " << i;
    }
}

// Names of every kind: plain, accented, 59 bytes and more, and garbage that
// the layer decodes to zeros.
std::string nome_numero(int i) {
    switch (i % 5) {
        case 0: return "PAZIENTE " + std::to_string(i);
        case 1: return "Niccolò Citté " + std::to_string(i);
        case 2: return std::string(70, static_cast<char>('A' + i % 26));
        case 3: return "";
        default: return "x" + std::to_string(i * 7919);
    }
}

enum class Modo { chiaro, protetto, password };

void imposta_modo(Modo modo) {
    vlr_crypto_set_enabled(modo != Modo::chiaro);
    vlr_crypto_set_password(modo == Modo::password ? "segreta" : nullptr);
}

// 1000 records cross several chunks of every layout.
constexpr int MOLTI = 1000;

TEST_F(Righe, OgniFormatoDaComeLeLettureCampoPerCampo) {
    for (Modo modo : {Modo::chiaro, Modo::protetto, Modo::password}) {
        SCOPED_TRACE(static_cast<int>(modo));
        imposta_modo(modo);
        std::vector<scheda> pazienti;
        std::vector<card> medici;
        std::vector<mt_prima> sostanze;
        std::vector<archivia> registro;
        for (int i = 0; i < MOLTI; ++i) {
            const std::string nome = nome_numero(i);
            pazienti.push_back(paziente_con(nome.c_str()));
            medici.push_back(medico_con(nome.c_str(), nome_numero(i + 1).c_str()));
            sostanze.push_back(sostanza_con(nome.c_str(), i % 2 ? "1" : "0"));
            registro.push_back(registrazione_con(nome.substr(0, 59).c_str()));
        }
        // A field of garbage bytes, decoded as a separate read decodes it.
        std::memset(pazienti[7].nome, 0x9F, 59);
        scrivi_archivio(FILE_PAZIENTI, pazienti);
        scrivi_archivio(FILE_MEDICI, medici);
        scrivi_archivio("sostanze.bin", sostanze);
        scrivi_registro_file(FILE_REGISTRO, registro);
        scrivi_registro_legacy("legacy.bin", registro);

        struct Caso {
            const char* nome;
            FormaElenco forma;
        };
        const Caso casi[] = {
            {FILE_PAZIENTI, ELENCO_PAZIENTI},
            {FILE_MEDICI, ELENCO_MEDICI},
            {"sostanze.bin", ELENCO_SOSTANZE},
            {FILE_REGISTRO, elenco_registro(REGISTRO_RECORD_ESTESO)},
            {"legacy.bin", elenco_registro(REGISTRO_RECORD_LEGACY)},
        };
        for (const Caso& caso : casi) {
            SCOPED_TRACE(caso.nome);
            stesse_righe(leggi_campo_per_campo(caso.nome, caso.forma, MOLTI), leggi_tutte(caso.nome, caso.forma, -1));
        }
    }
}

TEST_F(Righe, ConteggioRecordParzialiEFileMancante) {
    std::vector<scheda> pazienti;
    for (int i = 0; i < 5; ++i) pazienti.push_back(paziente_con(("P" + std::to_string(i)).c_str()));
    scrivi_archivio(FILE_PAZIENTI, pazienti);
    // A trailing partial record whose name is whole is still not listed.
    Byte byte = byte_del_file(FILE_PAZIENTI);
    byte.resize(byte.size() + 100, 'Z');
    scrivi_byte_file(FILE_PAZIENTI, byte);

    EXPECT_EQ(leggi_tutte(FILE_PAZIENTI, ELENCO_PAZIENTI, -1).size(), 5u);
    EXPECT_EQ(leggi_tutte(FILE_PAZIENTI, ELENCO_PAZIENTI, 99).size(), 5u);
    const auto tre = leggi_tutte(FILE_PAZIENTI, ELENCO_PAZIENTI, 3);
    ASSERT_EQ(tre.size(), 3u);
    EXPECT_STREQ(tre[2].campi.c_str(), "P2");
    EXPECT_TRUE(leggi_tutte(FILE_PAZIENTI, ELENCO_PAZIENTI, 0).empty());

    int chiamate = 0;
    EXPECT_FALSE(leggi_righe("manca.bin", ELENCO_PAZIENTI, -1, [&](int, const char*) { ++chiamate; }));
    EXPECT_EQ(chiamate, 0);
    scrivi_byte_file("vuoto.bin", {});
    EXPECT_TRUE(leggi_righe("vuoto.bin", ELENCO_PAZIENTI, -1, [&](int, const char*) { ++chiamate; }));
    EXPECT_EQ(chiamate, 0);
}

TEST_F(Righe, UnErroreDiLetturaFermaLaLista) {
    std::vector<scheda> pazienti(2000, paziente_con("MARIO ROSSI"));
    scrivi_archivio(FILE_PAZIENTI, pazienti);
    vlr_crypto_simula_guasto_lettura(600 * 1000 + 10);
    const auto righe = leggi_tutte(FILE_PAZIENTI, ELENCO_PAZIENTI, 2000);
    vlr_crypto_simula_guasto_lettura(-1);
    EXPECT_LE(righe.size(), 1000u);
    for (std::size_t i = 0; i < righe.size(); ++i) EXPECT_EQ(righe[i].posizione, static_cast<int>(i));
}

TEST(TestiRighe, NomeECognomeDiUnMedico) {
    EXPECT_EQ(testo_riga_medico("Mario", "Rossi"), "Mario Rossi");
    EXPECT_EQ(testo_riga_medico("", ""), " ");
    // 59 + 1 + 59 bytes fit; a longer join is cut at 127 bytes, never inside a character.
    const std::string lungo(59, 'a');
    EXPECT_EQ(testo_riga_medico(lungo.c_str(), lungo.c_str()).size(), 119u);
    const std::string accenti = std::string(63, 'b') + "è";  // 65 bytes
    EXPECT_EQ(testo_riga_medico(accenti.c_str(), accenti.c_str()), accenti + " " + std::string(61, 'b'));
    // An 'è' on bytes 126-127 of the join is left out whole.
    const std::string spezzato =
        testo_riga_medico(std::string(62, 'c').c_str(), (std::string(63, 'd') + "è").c_str());
    EXPECT_EQ(spezzato, std::string(62, 'c') + " " + std::string(63, 'd'));
}

TEST(TestiRighe, TestoNonValidoDiventaMostrabile) {
    EXPECT_EQ(testo_mostrabile("Citté"), "Citté");
    EXPECT_TRUE(testo_gia_mostrabile("Citté"));
    const char rotto[] = {'C', 'i', 't', static_cast<char>(0xC3), '\0'};
    EXPECT_FALSE(testo_gia_mostrabile(rotto));
    const std::string mostrabile = testo_mostrabile(rotto);
    EXPECT_TRUE(testo_gia_mostrabile(mostrabile.c_str()));
    EXPECT_EQ(mostrabile.substr(0, 3), "Cit");
}

TEST_F(Righe, NomeDelMedicoPredefinito) {
    char nome[60], cognome[60];
    EXPECT_FALSE(leggi_nome_predefinito(nome, cognome));
    scrivi_byte_file(FILE_MEDICO_DEFAULT, Byte(100, 'A'));  // the surname is not whole
    EXPECT_FALSE(leggi_nome_predefinito(nome, cognome));
    vlr_crypto_set_enabled(1);
    scrivi_archivio(FILE_MEDICO_DEFAULT, std::vector<card>{medico_con("Anna", "Verdi")});
    ASSERT_TRUE(leggi_nome_predefinito(nome, cognome));
    EXPECT_STREQ(nome, "Anna");
    EXPECT_STREQ(cognome, "Verdi");
    // A field without a zero byte is read as its first 59 bytes.
    scrivi_byte_file(FILE_MEDICO_DEFAULT, Byte(720, 'N'));
    ASSERT_TRUE(leggi_nome_predefinito(nome, cognome));
    EXPECT_EQ(std::strlen(nome), 59u);
}

}  // namespace
