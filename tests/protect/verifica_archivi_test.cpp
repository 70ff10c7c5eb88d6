// The verdicts on the personal archives: something that is not a file, a
// file that cannot be read, a damaged record and a truly wrong key are told
// apart, each stops only what it must, and an unchanged archive is judged
// without being read again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "archive/core/archivi.h"
#include "protect/core/protezione_dati.h"
#include "protect/core/riscrittura.h"
#include "protect/core/verifica_archivi.h"
#include "register/core/registrazione.h"
#include "register/core/registro.h"
#include "support/core/archivi_prova.h"
#include "support/core/cartella_lavoro.h"

namespace {

using VerificaArchivi = CartellaLavoro;

bool contiene_testo(const std::string& testo, const std::string& parte) { return testo.find(parte) != std::string::npos; }

Byte campo_60(const char* testo) {
    Byte b(60, 0);
    std::memcpy(b.data(), testo, std::strlen(testo));
    return b;
}

// Every personal archive, plain; the register holds `n_registro` prescriptions.
void archivi_in_chiaro(int n_registro = 3) {
    scrivi_archivio<scheda>("pazienti.bin", {paziente_con("MARIO ROSSI"), paziente_con("ANNA VERDI", "P2")});
    scrivi_archivio<card>("anagrafica.bin", {medico_con("Giulia"), medico_con("Paolo")});
    scrivi_archivio<card>("default.bin", {medico_con("Giulia")});
    std::vector<archivia> registro;
    for (int i = 0; i < n_registro; ++i) registro.push_back(registrazione_con(("PAZIENTE " + std::to_string(i)).c_str()));
    scrivi_registro_file("registro.bin", registro);
    scrivi_byte_file("regione.bin", campo_60("Sicilia"));
    scrivi_byte_file("mod_pt.bin", campo_60("pt_orvenza.png"));
}

std::map<std::string, Byte> archivi_su_disco() {
    std::map<std::string, Byte> tutti;
    for (const char* nome : ARCHIVI_PROTETTI) tutti[nome] = byte_del_file(nome);
    return tutti;
}

// A 60-byte field of binary bytes over the first field of register record `r`.
void guasta_registro(long r) {
    Byte b = byte_del_file("registro.bin");
    const Byte rumore = byte_casuali(60, 7);
    std::copy(rumore.begin(), rumore.end(), b.begin() + r * 1020);
    scrivi_byte_file("registro.bin", b);
}

}  // namespace

TEST_F(VerificaArchivi, UnaCartellaAlPostoDiUnArchivioNonBloccaGliAltri) {
    for (const char* nome : ARCHIVI_PROTETTI) {
        SCOPED_TRACE(nome);
        archivi_in_chiaro();
        ::unlink(nome);
        ASSERT_EQ(::mkdir(nome, 0700), 0);
        sblocca_archivi();
        // No key is wrong: nothing is blocked for the key's sake.
        EXPECT_TRUE(aggiorna_archivi_bloccati().empty());
        EXPECT_FALSE(archivi_bloccati());
        EXPECT_TRUE(contiene_testo(testo_stato_archivi(), std::string(nome) + " non è un file"));
        EXPECT_TRUE(archivio_bloccato(nome));
        EXPECT_TRUE(contiene_testo(testo_archivio_non_salvato(nome, "generico"), std::string(nome) + " non è un file"));
        // The other archives take their saves.
        if (std::strcmp(nome, FILE_PAZIENTI) != 0) {
            EXPECT_NE(paziente_aggiungi(paziente_con("LUCA BIANCHI")), AGGIUNTA_FALLITA);
            EXPECT_TRUE(paziente_modifica(0, paziente_con("X", "P9")));
        }
        if (std::strcmp(nome, FILE_MEDICI) != 0) {
            EXPECT_NE(medico_aggiungi(medico_con("Anna")), AGGIUNTA_FALLITA);
        }
        if (std::strcmp(nome, FILE_REGISTRO) != 0) {
            EXPECT_TRUE(registro_aggiungi(FILE_REGISTRO, registrazione_con("NUOVO")));
        }
        ASSERT_EQ(::rmdir(nome), 0);
    }
}

TEST_F(VerificaArchivi, UnArchivioCheNonSiPuoLeggereEDettoPerQuelloCheE) {
    // Permissions do not stop root: the case runs as an ordinary user, in a
    // folder of its own.
    const int esito = come_utente_comune([] {
        if (::mkdir("utente", 0700) != 0 || ::chdir("utente") != 0) return 9;
        archivi_in_chiaro();
        if (::chmod(FILE_PAZIENTI, 0200) != 0) return 8;
        sblocca_archivi();
        if (!aggiorna_archivi_bloccati().empty()) return 1;
        if (!contiene_testo(testo_stato_archivi(), "pazienti.bin non si può leggere: permesso negato")) return 2;
        // A rewrite would replace the archive with what little it could read.
        if (!archivio_bloccato(FILE_PAZIENTI) || paziente_aggiungi(paziente_con("LUCA")) != AGGIUNTA_FALLITA) return 3;
        if (!contiene_testo(testo_archivio_non_salvato(FILE_PAZIENTI, "g"), "permesso negato")) return 4;
        if (medico_aggiungi(medico_con("Anna")) == AGGIUNTA_FALLITA) return 5;
        return 0;
    });
    if (esito > 100) GTEST_SKIP() << "no ordinary user to run as";
    EXPECT_EQ(esito, 0);
}

TEST_F(VerificaArchivi, UnRecordGuastoNelRegistroFermaSoloCioCheLoPerderebbe) {
    struct Caso {
        int protezione;
        long record;     // the damaged one
        bool in_vista;   // among the records judged at start
    } casi[] = {{0, 1, true}, {1, 1, true}, {0, 9, false}, {1, 9, false}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::to_string(c.protezione) + "/" + std::to_string(c.record));
        sblocca_archivi();
        vlr_crypto_set_password(nullptr);
        vlr_crypto_set_enabled(0);
        archivi_in_chiaro(20);
        if (c.protezione) {
            vlr_crypto_set_password("password1");
            int modo = 0;
            ASSERT_TRUE(riscrivi_archivi_protetti(1, modo));
        }
        guasta_registro(c.record);
        const Byte registro = byte_del_file("registro.bin");
        EXPECT_TRUE(aggiorna_archivi_bloccati().empty());
        const std::string posizione = "registro.bin: il record " + std::to_string(c.record + 1) + " è danneggiato";
        EXPECT_EQ(contiene_testo(testo_stato_archivi(), posizione), c.in_vista) << testo_stato_archivi();
        EXPECT_FALSE(archivio_bloccato(FILE_REGISTRO));
        // Every other archive takes its saves, appends and rewrites alike.
        EXPECT_NE(paziente_aggiungi(paziente_con("LUCA BIANCHI")), AGGIUNTA_FALLITA);
        EXPECT_TRUE(paziente_elimina(0));
        EXPECT_TRUE(medico_modifica(0, medico_con("X", "Bianchi")));
        // A rewrite of the register would lose the record: refused, and the
        // message names it wherever it lies.
        EXPECT_FALSE(registro_elimina(FILE_REGISTRO, 0));
        EXPECT_EQ(byte_del_file("registro.bin"), registro);
        EXPECT_TRUE(contiene_testo(testo_archivio_non_salvato(FILE_REGISTRO, "g"), posizione));
    }
}

TEST_F(VerificaArchivi, LaChiaveErrataBloccaEIlVerdettoRestaSenzaRileggere) {
    archivi_in_chiaro();
    vlr_crypto_set_password("password1");
    int modo = 0;
    ASSERT_TRUE(riscrivi_archivi_protetti(1, modo));
    ::unlink(FILE_PROTEZIONE);
    vlr_crypto_set_password(nullptr);
    vlr_crypto_set_enabled(0);
    const auto prima = archivi_su_disco();
    // Every personal archive the folder holds (an absent one blocks nothing).
    std::vector<std::string> tutti;
    for (const char* nome : ARCHIVI_PROTETTI)
        if (::access(nome, F_OK) == 0) tutti.emplace_back(nome);
    EXPECT_EQ(aggiorna_archivi_bloccati(), tutti);
    EXPECT_TRUE(contiene_testo(testo_stato_archivi(), "pazienti.bin non si può leggere con la chiave in uso"));
    EXPECT_EQ(paziente_aggiungi(paziente_con("ANNA")), AGGIUNTA_FALLITA);
    EXPECT_FALSE(registro_aggiungi(FILE_REGISTRO, registrazione_con("ANNA")));
    EXPECT_FALSE(riscrivi_file(FILE_REGIONE, [](FILE*) { return true; }));
    EXPECT_TRUE(contiene_testo(testo_archivio_non_salvato(FILE_PAZIENTI, "g"), "chiave in uso"));

    // The next start: the verdicts come from memory, not from the archives
    // (which here cannot be read at all).
    dimentica_verifiche();
    vlr_crypto_simula_guasto_lettura(0);
    EXPECT_EQ(aggiorna_archivi_bloccati(), tutti);
    vlr_crypto_simula_guasto_lettura(-1);
    EXPECT_EQ(archivi_su_disco(), prima);

    // A changed archive is judged again; so is every archive under another key.
    scrivi_archivio<scheda>("pazienti.bin", {paziente_con("MARIO ROSSI"), paziente_con("ANNA VERDI", "P2")});
    EXPECT_EQ(aggiorna_archivi_bloccati().size(), tutti.size() - 1);
    vlr_crypto_set_password("password1");
    EXPECT_TRUE(aggiorna_archivi_bloccati().empty());
    EXPECT_EQ(testo_stato_archivi(), "");
}

TEST_F(VerificaArchivi, UnArchivioDiUnSoloRecordGuastoNonEUnaChiaveErrata) {
    // One field of twelve that does not decode is damage, not another key.
    archivi_in_chiaro();
    Byte b = byte_del_file("default.bin");
    const Byte rumore = byte_casuali(60, 3);
    std::copy(rumore.begin(), rumore.end(), b.begin() + 120);
    scrivi_byte_file("default.bin", b);
    EXPECT_TRUE(aggiorna_archivi_bloccati().empty());
    EXPECT_TRUE(contiene_testo(testo_stato_archivi(), "default.bin: il record 1 è danneggiato"));
    EXPECT_FALSE(archivio_bloccato(FILE_MEDICO_DEFAULT));
}

TEST_F(VerificaArchivi, IlFileDelleVerificheNonTieneLaChiave) {
    archivi_in_chiaro();
    vlr_crypto_set_password("password1");
    aggiorna_archivi_bloccati();
    const Byte memoria = byte_del_file(FILE_VERIFICA_ARCHIVI);
    ASSERT_FALSE(memoria.empty());
    const std::string chiave(reinterpret_cast<const char*>(vlr_crypto_key), vlr_crypto_key_len);
    EXPECT_EQ(std::search(memoria.begin(), memoria.end(), chiave.begin(), chiave.end()), memoria.end());
    EXPECT_FALSE(contiene(memoria, "password1"));
    struct stat st{};
    ASSERT_EQ(::stat(FILE_VERIFICA_ARCHIVI, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
