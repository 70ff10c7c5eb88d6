// The protection file and the conversion of the archives: round trips on,
// off and on again, empty and absent archives, the refusal of fields that
// read as nothing, and failures that must leave every byte as it was.
#include <gtest/gtest.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "archive/core/archivi.h"
#include "archive/core/ordina.h"
#include "protect/core/credenziali.h"
#include "protect/core/protezione_dati.h"
#include "protect/core/verifica_archivi.h"
#include "register/core/registrazione.h"
#include "register/core/registro.h"
#include "support/core/archivi_prova.h"
#include "support/core/cartella_lavoro.h"

namespace {

using Protezione = CartellaLavoro;

void scrivi(const char* nome, const std::string& testo) { scrivi_byte_file(nome, Byte(testo.begin(), testo.end())); }

std::string leggi(const char* nome) {
    const Byte b = byte_del_file(nome);
    return std::string(b.begin(), b.end());
}

Byte campo_60(const char* testo) {
    Byte b(60, 0);
    std::memcpy(b.data(), testo, std::strlen(testo));
    return b;
}

// Every archive of the conversion, written plain: a doctor with an accented
// name, a register in the wide layout, the region and the plan model.
std::map<std::string, Byte> archivi_in_chiaro() {
    scrivi_archivio<scheda>("pazienti.bin", {paziente_con("MARIO ROSSI"), paziente_con("ANNA VERDI", "P2"),
                                             paziente_con("LUCA BIANCHI", "P3")});
    scrivi_archivio<card>("anagrafica.bin", {medico_con("Niccolò", "Bianchi"), medico_con("Giulia")});
    scrivi_archivio<card>("default.bin", {medico_con("Niccolò", "Bianchi")});
    scrivi_registro_file("registro.bin", {registrazione_con("MARIO ROSSI"), registrazione_con("ANNA VERDI", "Bedrocan, Bediol")});
    scrivi_byte_file("composizioni.bin", campo_60("VC 1 2 1 0123456789abcdef0123456789abcdef"));
    scrivi_byte_file("regione.bin", campo_60("Sicilia"));
    scrivi_byte_file("mod_pt.bin", campo_60("pt_orvenza.png"));
    std::map<std::string, Byte> tutti;
    for (const char* nome : ARCHIVI_PROTETTI) tutti[nome] = byte_del_file(nome);
    return tutti;
}

std::map<std::string, Byte> istantanea() {
    std::map<std::string, Byte> tutti;
    // The data files; the memory of the archives' verdicts is not one of them.
    for (const std::string& n : file_in("."))
        if (n != FILE_VERIFICA_ARCHIVI) tutti[n] = byte_del_file(n);
    return tutti;
}

}  // namespace

TEST_F(Protezione, FileDiProtezione) {
    struct Caso {
        const char* contenuto;  // nullptr: no file
        int leggibile;
        int attiva;
    } casi[] = {
        {nullptr, 0, 0},
        {"VELARION_PROTEZIONE_V1\n1\n", 1, 1},
        {"VELARION_PROTEZIONE_V1\n0\n", 1, 0},
        {"VELARION_PROTEZIONE_V1\n1", 1, 1},          // without the last line feed
        {"VELARION_PROTEZIONE_V1\n2\nresto\n", 1, 1},  // any number but 0
        {"VELARION_PROTEZIONE_V1\nsi\n", 1, 0},
        {"VELARION_PROTEZIONE_V1\n", 1, 0},           // the mode's line is empty
        {"VELARION_PROTEZIONE_V1", 1, 0},             // one line only
        {"VELARION_PROTEZIONE_V2\n1\n", 1, 0},
        {"", 1, 0},
        {"VELARION_PROTEZIONE_V1\r\n1\r\n", 1, 1},  // lines ended by CR LF
        {"VELARION_PROTEZIONE_V1\r\n0\r\n", 1, 0},
    };
    for (const Caso& c : casi) {
        ::unlink(FILE_PROTEZIONE);
        if (c.contenuto) scrivi(FILE_PROTEZIONE, c.contenuto);
        int attiva = 7;
        EXPECT_EQ(leggi_config_protezione(&attiva), c.leggibile) << (c.contenuto ? c.contenuto : "(assente)");
        if (c.leggibile) {
            EXPECT_EQ(attiva, c.attiva) << c.contenuto;
        }
    }

    ::umask(022);
    for (int modo : {1, 0}) {
        ASSERT_TRUE(scrivi_config_protezione(modo));
        EXPECT_EQ(leggi(FILE_PROTEZIONE), modo ? "VELARION_PROTEZIONE_V1\n1\n" : "VELARION_PROTEZIONE_V1\n0\n");
        struct stat st;
        ASSERT_EQ(::stat(FILE_PROTEZIONE, &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_F(Protezione, ModoAllAvvio) {
    imposta_costante_accesso(1);
    struct Caso {
        const char* protezione;  // nullptr: no protection file
        bool credenziali;
        bool attesa;
    } casi[] = {
        {nullptr, false, false},
        {nullptr, true, true},  // credentials and no protection file: protected
        {"VELARION_PROTEZIONE_V1\n0\n", true, false},
        {"VELARION_PROTEZIONE_V1\n1\n", false, true},
        {"VELARION_PROTEZIONE_V1\n1\n", true, true},
        {"danneggiato", true, false},  // a readable file decides, even when damaged
    };
    for (const Caso& c : casi) {
        ::unlink(FILE_PROTEZIONE);
        ::unlink(FILE_ACCESSO);
        if (c.protezione) scrivi(FILE_PROTEZIONE, c.protezione);
        if (c.credenziali) {
            ASSERT_TRUE(scrivi_config_accesso("mario", "password1"));
        }
        EXPECT_EQ(protezione_attiva_all_avvio(), c.attesa) << (c.protezione ? c.protezione : "(assente)") << c.credenziali;
    }
}

TEST_F(Protezione, AttivaDisattivaRiattiva) {
    const auto chiaro = archivi_in_chiaro();
    vlr_crypto_set_password("password1");
    int modo = -1;

    ASSERT_TRUE(riscrivi_archivi_protetti(1, modo));
    EXPECT_EQ(modo, 1);
    EXPECT_EQ(vlr_crypto_is_enabled(), 1);
    EXPECT_EQ(leggi(FILE_PROTEZIONE), "VELARION_PROTEZIONE_V1\n1\n");
    std::map<std::string, Byte> cifrati;
    for (const auto& [nome, byte] : chiaro) {
        cifrati[nome] = byte_del_file(nome);
        EXPECT_EQ(cifrati[nome].size(), byte.size()) << nome;
        EXPECT_NE(cifrati[nome], byte) << nome;
        for (const char* testo : {"ROSSI", "Niccol", "Sicilia", "pt_orvenza", "Bedrocan"})
            EXPECT_FALSE(contiene(cifrati[nome], testo)) << nome << ": " << testo;
    }

    ASSERT_TRUE(riscrivi_archivi_protetti(0, modo));
    EXPECT_EQ(modo, 0);
    EXPECT_EQ(vlr_crypto_is_enabled(), 0);
    for (const auto& [nome, byte] : chiaro) EXPECT_EQ(byte_del_file(nome), byte) << nome;
    EXPECT_EQ(leggi(FILE_PROTEZIONE), "VELARION_PROTEZIONE_V1\n0\n");

    ASSERT_TRUE(riscrivi_archivi_protetti(1, modo));
    for (const auto& [nome, byte] : cifrati) EXPECT_EQ(byte_del_file(nome), byte) << nome;
    // No temporary is left behind.
    std::vector<std::string> attesi = {FILE_PROTEZIONE};
    for (const char* nome : ARCHIVI_PROTETTI) attesi.push_back(nome);
    std::sort(attesi.begin(), attesi.end());
    EXPECT_EQ(file_in("."), attesi);
}

TEST_F(Protezione, RegistroLegacyECodaParziale) {
    // A legacy register (780-byte records) and a patient archive with a
    // partial record at its end come back byte for byte.
    scrivi_registro_legacy("registro.bin", {registrazione_con("MARIO ROSSI"), registrazione_con("ANNA VERDI")});
    scrivi_archivio<scheda>("pazienti.bin", {paziente_con("MARIO ROSSI")});
    Byte pazienti = byte_del_file("pazienti.bin");
    const Byte coda = campo_60("TRONCO");
    pazienti.insert(pazienti.end(), coda.begin(), coda.begin() + 25);
    scrivi_byte_file("pazienti.bin", pazienti);
    const Byte registro = byte_del_file("registro.bin");
    ASSERT_EQ(registro.size(), 1560u);

    vlr_crypto_set_password("password1");
    int modo = 0;
    ASSERT_TRUE(riscrivi_archivi_protetti(1, modo));
    EXPECT_FALSE(contiene(byte_del_file("registro.bin"), "ROSSI"));
    EXPECT_FALSE(contiene(byte_del_file("pazienti.bin"), "TRONCO"));
    ASSERT_TRUE(riscrivi_archivi_protetti(0, modo));
    EXPECT_EQ(byte_del_file("registro.bin"), registro);
    EXPECT_EQ(byte_del_file("pazienti.bin"), pazienti);
}

TEST_F(Protezione, ArchiviVuotiEAssenti) {
    scrivi_byte_file("pazienti.bin", {});
    scrivi_byte_file("registro.bin", {});
    vlr_crypto_set_password("password1");
    int modo = 0;
    for (int cifra : {1, 0}) {
        ASSERT_TRUE(riscrivi_archivi_protetti(cifra, modo));
        EXPECT_EQ(modo, cifra);
        // Empty archives stay empty, absent ones are not created.
        EXPECT_EQ(file_in("."), (std::vector<std::string>{"pazienti.bin", FILE_PROTEZIONE, "registro.bin"}));
        EXPECT_EQ(dimensione_file("pazienti.bin"), 0);
        EXPECT_EQ(dimensione_file("registro.bin"), 0);
    }
}

TEST_F(Protezione, CampiMistiDecodificatiUnoAUno) {
    // A file written partly plain and partly scrambled with the password key
    // (an older conversion cut short): each field is decoded on its own.
    vlr_crypto_set_password("password1");
    const Byte uno = campo_60("MARIO ROSSI"), due = campo_60("ANNA VERDI");
    Byte file = uno;
    const Byte due_cifrato = con_chiave(due, vlr_crypto_key, vlr_crypto_key_len, 60);
    file.insert(file.end(), due_cifrato.begin(), due_cifrato.end());
    scrivi_byte_file("regione.bin", file);
    int modo = 1;
    vlr_crypto_set_enabled(1);
    ASSERT_TRUE(riscrivi_archivi_protetti(0, modo));
    Byte atteso = uno;
    atteso.insert(atteso.end(), due.begin(), due.end());
    EXPECT_EQ(byte_del_file("regione.bin"), atteso);
}

TEST_F(Protezione, CampoIlleggibileRifiutato) {
    // A field that is not empty and that no key turns into text would be
    // written back as zeros: the conversion refuses and changes nothing,
    // whichever the direction.
    archivi_in_chiaro();
    Byte medici = byte_del_file("anagrafica.bin");
    const Byte rumore = byte_casuali(60, 11);
    std::copy(rumore.begin(), rumore.end(), medici.begin() + 720 + 120);
    scrivi_byte_file("anagrafica.bin", medici);
    vlr_crypto_set_password("password1");
    for (int cifra : {1, 0}) {
        vlr_crypto_set_enabled(!cifra);
        const auto prima = istantanea();
        int modo = -1;
        EXPECT_FALSE(riscrivi_archivi_protetti(cifra, modo)) << cifra;
        EXPECT_EQ(modo, !cifra);
        EXPECT_EQ(vlr_crypto_is_enabled(), !cifra);
        EXPECT_EQ(istantanea(), prima) << cifra;
    }
    // One field that reads as nothing is damage, no evidence of another key.
    EXPECT_TRUE(archivi_leggibili_con_chiave_attuale());
}

TEST_F(Protezione, ArchiviLeggibiliSoloConLaLoroChiave) {
    archivi_in_chiaro();
    // Plain archives read with any key.
    for (const char* password : {"password1", "altra-password", ""}) {
        vlr_crypto_set_password(password);
        EXPECT_TRUE(archivi_leggibili_con_chiave_attuale()) << password;
    }
    vlr_crypto_set_password("password1");
    int modo = 0;
    ASSERT_TRUE(riscrivi_archivi_protetti(1, modo));
    EXPECT_TRUE(archivi_leggibili_con_chiave_attuale());
    vlr_crypto_set_password("altra-password");
    EXPECT_FALSE(archivi_leggibili_con_chiave_attuale());
    vlr_crypto_set_password(nullptr);
    EXPECT_FALSE(archivi_leggibili_con_chiave_attuale());
}

TEST_F(Protezione, ChiaveSalvataERipristinata) {
    vlr_crypto_set_password(nullptr);
    StatoChiave predefinita = salva_chiave();
    vlr_crypto_set_password("password1");
    const Byte con_password(vlr_crypto_key, vlr_crypto_key + 32);
    StatoChiave s = salva_chiave();
    ripristina_chiave(predefinita);
    EXPECT_EQ(vlr_crypto_uses_password, 0);
    EXPECT_EQ(vlr_crypto_key_len, VLR_CRYPTO_DEFAULT_KEY_LEN);
    EXPECT_EQ(std::memcmp(vlr_crypto_key, CHIAVE_DI_PROVA, 29), 0);
    EXPECT_EQ(predefinita.chiave[0], 0);  // the copy is wiped
    ripristina_chiave(s);
    EXPECT_EQ(vlr_crypto_uses_password, 1);
    EXPECT_EQ(Byte(vlr_crypto_key, vlr_crypto_key + 32), con_password);
}

TEST_F(Protezione, GuastoDiScritturaSulTerzoArchivio) {
    // The disk fills while the third archive's temporary is written: every
    // archive byte for byte as before, no temporary, the mode unchanged, in
    // both directions.
    const auto chiaro = archivi_in_chiaro();
    vlr_crypto_set_password("password1");
    for (int cifra : {1, 0}) {
        if (!cifra) {
            int modo = 0;
            ASSERT_TRUE(riscrivi_archivi_protetti(1, modo));
        }
        const auto prima = istantanea();
        const long primi_due = static_cast<long>(chiaro.at("pazienti.bin").size() + chiaro.at("anagrafica.bin").size());
        vlr_crypto_simula_guasto_scrittura(primi_due + 300);
        int modo = -1;
        EXPECT_FALSE(riscrivi_archivi_protetti(cifra, modo)) << cifra;
        vlr_crypto_simula_guasto_scrittura(-1);
        EXPECT_EQ(modo, !cifra);
        EXPECT_EQ(vlr_crypto_is_enabled(), !cifra);
        EXPECT_EQ(istantanea(), prima) << cifra;
    }
}

TEST_F(Protezione, CartellaNonScrivibile) {
    const auto prova = []() -> int {
        if (::mkdir("chiusa", 0700) != 0 || ::chdir("chiusa") != 0) return 1;
        archivi_in_chiaro();
        const auto prima = istantanea();
        if (prima.size() != 7 || ::chmod(".", 0500) != 0) return 2;
        vlr_crypto_set_password("password1");
        int modo = -1;
        const bool riuscita = riscrivi_archivi_protetti(1, modo);
        ::chmod(".", 0700);
        if (riuscita || modo != 0 || vlr_crypto_is_enabled() != 0) return 3;
        if (istantanea() != prima) return 4;
        return 0;
    };
    EXPECT_EQ(come_utente_comune(prova), 0);
}

TEST_F(Protezione, ArchivioIlleggibileDaAprire) {
    // A folder in place of an archive cannot be read: nothing changes.
    archivi_in_chiaro();
    ::unlink("regione.bin");
    ASSERT_EQ(::mkdir("regione.bin", 0700), 0);
    const auto prima = istantanea();
    vlr_crypto_set_password("password1");
    int modo = -1;
    EXPECT_FALSE(riscrivi_archivi_protetti(1, modo));
    EXPECT_EQ(istantanea(), prima);
    EXPECT_FALSE(esiste(FILE_PROTEZIONE));
}

TEST_F(Protezione, RegistriDiLunghezzaIngannevoleTornanoUgualiByteAByte) {
    // 17 and 34 legacy records are as long as 13 and 26 extended ones; an
    // extended register cut after its first field is as long as 4 legacy
    // records. Switching on and off gives back every byte.
    struct Caso {
        const char* nome;
        int legacy, estesi;
        long taglio;  // bytes kept, 0: all
    } casi[] = {{"17 legacy", 17, 0, 0}, {"34 legacy", 34, 0, 0}, {"3 estesi e un campo", 0, 4, 3120}};
    vlr_crypto_set_password("password1");
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        std::vector<archivia> record;
        for (int i = 0; i < c.legacy + c.estesi; ++i)
            record.push_back(registrazione_con(("PAZIENTE " + std::to_string(i) + " Cod. 1").c_str()));
        vlr_crypto_set_enabled(0);
        if (c.legacy) {
            scrivi_registro_legacy("registro.bin", record);
        } else {
            scrivi_registro_file("registro.bin", record);
        }
        if (c.taglio) {
            ASSERT_EQ(::truncate("registro.bin", c.taglio), 0);
        }
        const Byte chiaro = byte_del_file("registro.bin");
        int modo = 0;
        ASSERT_TRUE(riscrivi_archivi_protetti(1, modo));
        EXPECT_FALSE(contiene(byte_del_file("registro.bin"), "PAZIENTE"));
        ASSERT_TRUE(riscrivi_archivi_protetti(0, modo));
        EXPECT_EQ(byte_del_file("registro.bin"), chiaro);
    }
}

TEST_F(Protezione, FileDiImpostazioniCheNonSonoFile) {
    // A pipe would block the start for ever, a link to /dev/zero would be
    // read until memory runs out: neither is a settings file.
    imposta_costante_accesso(1);
    for (const char* nome : {FILE_PROTEZIONE, FILE_ACCESSO}) {
        SCOPED_TRACE(nome);
        ASSERT_EQ(::mkfifo(nome, 0600), 0);
        int attiva = 7;
        EXPECT_EQ(leggi_config_protezione(&attiva), 0);
        EXPECT_EQ(leggi_config_accesso(nullptr, nullptr, nullptr), 0);
        ::unlink(nome);
        ASSERT_EQ(::symlink("/dev/zero", nome), 0);
        EXPECT_EQ(leggi_config_protezione(&attiva), 0);
        EXPECT_EQ(leggi_config_accesso(nullptr, nullptr, nullptr), 0);
        EXPECT_FALSE(protezione_attiva_all_avvio());
        ::unlink(nome);
    }
    // Nor is a file far larger than any of ours.
    scrivi(FILE_PROTEZIONE, std::string("VELARION_PROTEZIONE_V1\n1\n") + std::string(1 << 20, '#'));
    int attiva = 7;
    EXPECT_EQ(leggi_config_protezione(&attiva), 0);
    scrivi("chiave.cfg", "");
    ::unlink("chiave.cfg");
    ASSERT_EQ(::mkfifo("chiave.cfg", 0600), 0);
    EXPECT_FALSE(vlr_crypto_carica_chiave_predefinita("chiave.cfg"));
    EXPECT_FALSE(carica_costante_accesso("chiave.cfg"));
}

TEST_F(Protezione, ArchiviIlleggibiliNonSiRiscrivono) {
    // Archives protected with a password, the program running with the
    // default key (the protection file lost): they are named, and no save,
    // sort, deletion or append changes a byte of them.
    archivi_in_chiaro();
    vlr_crypto_set_password("password1");
    int modo = 0;
    ASSERT_TRUE(riscrivi_archivi_protetti(1, modo));
    ::unlink(FILE_PROTEZIONE);
    vlr_crypto_set_password(nullptr);
    vlr_crypto_set_enabled(0);
    const auto prima = istantanea();
    const std::vector<std::string> tutti(std::begin(ARCHIVI_PROTETTI), std::end(ARCHIVI_PROTETTI));
    EXPECT_EQ(aggiorna_archivi_bloccati(), tutti);
    EXPECT_TRUE(archivi_bloccati());
    const std::string testo = testo_archivi_bloccati();
    for (const char* parte : {"pazienti.bin, anagrafica.bin", "protezione_dati.cfg", "velarion_access.cfg", "password"})
        EXPECT_NE(testo.find(parte), std::string::npos) << parte;

    EXPECT_EQ(paziente_aggiungi(paziente_con("ANNA VERDI")), AGGIUNTA_FALLITA);
    EXPECT_FALSE(paziente_modifica(0, paziente_con("X")));
    EXPECT_FALSE(paziente_elimina(0));
    EXPECT_FALSE(struct_order(FILE_PAZIENTI));
    card modifica = medico_con("X");
    EXPECT_FALSE(medico_modifica(0, modifica));
    EXPECT_FALSE(riscrivi_file("regione.bin", [](FILE*) { return true; }));
    EXPECT_EQ(istantanea(), prima);

    // With the right key they read again, and nothing is blocked.
    vlr_crypto_set_password("password1");
    EXPECT_TRUE(aggiorna_archivi_bloccati().empty());
    EXPECT_EQ(testo_archivi_bloccati(), "");
    EXPECT_NE(paziente_aggiungi(paziente_con("ANNA VERDI")), AGGIUNTA_FALLITA);
    sblocca_archivi();
}

TEST_F(Protezione, LeRiscrittureNonSvuotanoUnCampoIlleggibile) {
    // Without the blocking at start (a key changed meanwhile), the ordinary
    // rewrites still read field by field and refuse a field that is not
    // empty on disk but reads as nothing: the file stays byte for byte.
    archivi_in_chiaro();
    vlr_crypto_set_password("password1");
    int modo = 0;
    ASSERT_TRUE(riscrivi_archivi_protetti(1, modo));
    vlr_crypto_set_password("altra-password");
    const auto prima = istantanea();
    EXPECT_FALSE(paziente_modifica(0, paziente_con("X")));
    EXPECT_FALSE(paziente_elimina(1));
    EXPECT_FALSE(struct_order(FILE_PAZIENTI));
    EXPECT_FALSE(medico_modifica(0, medico_con("X")));
    EXPECT_FALSE(medico_elimina(1));
    EXPECT_FALSE(ordina_struct_13("registro.bin"));
    EXPECT_FALSE(registro_elimina("registro.bin", 0));
    EXPECT_EQ(istantanea(), prima);
}

TEST_F(Protezione, AllAvvioViaITemporaneiRimasti) {
    const char* rimasti[] = {"pazienti.tmp", "anagrafica.tmp", "default.tmp", "registro.tmp", "regione.tmp",
                             "mod_pt.tmp", "sostanze.tmp", "protezione_dati.cfg.AB12cd", "velarion_access.cfg.x9Y8z7"};
    const char* altrui[] = {"pazienti.bin", "note.tmp", "protezione_dati.cfg", "protezione_dati.cfg.bak",
                            "protezione_dati.cfg.AB12cd7"};
    for (const char* n : rimasti) scrivi(n, "MARIO ROSSI");
    for (const char* n : altrui) scrivi(n, "resta");
    togli_temporanei_rimasti();
    for (const char* n : rimasti) EXPECT_FALSE(esiste(n)) << n;
    for (const char* n : altrui) EXPECT_TRUE(esiste(n)) << n;
}

TEST_F(Protezione, AttivandolaOgniArchivioDiventaPrivato) {
    archivi_in_chiaro();
    for (const char* nome : ARCHIVI_PROTETTI) ASSERT_EQ(::chmod(nome, 0644), 0);
    vlr_crypto_set_password("password1");
    int modo = 0;
    ASSERT_TRUE(riscrivi_archivi_protetti(1, modo));
    for (const char* nome : ARCHIVI_PROTETTI) {
        struct stat st{};
        ASSERT_EQ(::stat(nome, &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << nome;
    }
}
