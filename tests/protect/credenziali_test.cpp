// The access file and the password hash: the hash against a plain
// implementation written here, the file's format and its damaged forms,
// the comparison, the user name rule and the installation's constant.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include <glib.h>

#include "protect/core/credenziali.h"
#include "support/core/cartella_lavoro.h"

namespace {

constexpr std::uint64_t COSTANTE_DI_PROVA = 0x0f1e2d3c4b5a6978ull;

// The hash as a person would write it from its description: the bytes of
// "user:password" folded in FNV-1a fashion, then the round number, 4096 times.
std::uint64_t hash_di_riferimento(const std::string& utente, const std::string& password, std::uint64_t sale,
                                  std::uint64_t costante) {
    const std::uint64_t primo = 0x100000001B3ull;
    const std::string giro_di_byte = utente + ":" + password;
    std::uint64_t h = sale ^ costante;
    for (std::uint64_t giro = 0; giro < 4096; ++giro) {
        for (unsigned char b : giro_di_byte) h = (h ^ b) * primo;
        h = (h ^ giro) * primo;
    }
    return h;
}

class Credenziali : public CartellaLavoro {
protected:
    void SetUp() override {
        CartellaLavoro::SetUp();
        imposta_costante_accesso(COSTANTE_DI_PROVA);
    }
};

std::string leggi(const char* nome) {
    const Byte b = byte_del_file(nome);
    return std::string(b.begin(), b.end());
}

void scrivi(const char* nome, const std::string& testo) { scrivi_byte_file(nome, Byte(testo.begin(), testo.end())); }

}  // namespace

TEST_F(Credenziali, HashComeLaSuaDescrizione) {
    struct Caso {
        const char* utente;
        const char* password;
        std::uint64_t sale;
    } casi[] = {
        {"", "", 0},
        {"mario", "password1", 0x0123456789abcdefull},
        {"Mario", "password1", 0x0123456789abcdefull},   // the case of the name matters
        {"mario", "password1", 0x0123456789abcdeeull},   // one bit of salt
        {"Dott. Niccolò Bianchi", "è-ñ-€ 12345678", ~0ull},  // UTF-8 bytes as they are
        {"a:b", "c", 42},                                 // a separator inside the name
        {"a", "b:c", 42},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(hash_password_accesso(c.utente, c.password, c.sale),
                  hash_di_riferimento(c.utente, c.password, c.sale, COSTANTE_DI_PROVA))
            << c.utente << " / " << c.password;
    // Null texts count as empty.
    EXPECT_EQ(hash_password_accesso(nullptr, nullptr, 7), hash_di_riferimento("", "", 7, COSTANTE_DI_PROVA));
    // The constant of the installation enters the hash.
    const std::uint64_t con_prova = hash_password_accesso("mario", "password1", 5);
    imposta_costante_accesso(COSTANTE_DI_PROVA ^ 1);
    EXPECT_NE(hash_password_accesso("mario", "password1", 5), con_prova);
}

TEST_F(Credenziali, FileScrittoERiletto) {
    ::umask(022);  // the file is the owner's only whatever the umask
    ASSERT_TRUE(scrivi_config_accesso("mario rossi", "password1"));
    const std::string testo = leggi(FILE_ACCESSO);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(testo, m, std::regex("VELARION_ACCESS_V1\nmario rossi\n([0-9a-f]{16})\n([0-9a-f]{16})\n")))
        << testo;
    struct stat st;
    ASSERT_EQ(::stat(FILE_ACCESSO, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    char* utente = nullptr;
    std::uint64_t sale = 0, hash = 0;
    ASSERT_EQ(leggi_config_accesso(&utente, &sale, &hash), 1);
    EXPECT_STREQ(utente, "mario rossi");
    g_free(utente);
    EXPECT_EQ(sale, std::stoull(m[1].str(), nullptr, 16));
    EXPECT_EQ(hash, hash_di_riferimento("mario rossi", "password1", sale, COSTANTE_DI_PROVA));
    EXPECT_TRUE(accesso_configurato());

    // A new first access replaces the file with a new random salt: never the
    // same twice, not derived from the clock of two calls a moment apart.
    ASSERT_TRUE(scrivi_config_accesso("mario rossi", "password1"));
    std::uint64_t sale2 = 0;
    ASSERT_EQ(leggi_config_accesso(nullptr, &sale2, nullptr), 1);
    EXPECT_NE(sale, sale2);
    EXPECT_EQ(::stat(FILE_ACCESSO, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A name that would break the file's lines is never written.
    EXPECT_FALSE(scrivi_config_accesso("mario\nrossi", "password1"));
    EXPECT_EQ(leggi_config_accesso(nullptr, &sale, nullptr), 1);
    EXPECT_EQ(sale, sale2);
}

TEST_F(Credenziali, FileDannegginati) {
    const std::string valido = "VELARION_ACCESS_V1\nmario\n00000000000000ff\n0123456789abcdef\n";
    struct Caso {
        const char* nome;
        std::string contenuto;
        int valido;
        const char* utente;
        std::uint64_t sale, hash;
    } casi[] = {
        {"valido", valido, 1, "mario", 0xff, 0x0123456789abcdefull},
        {"senza l'ultimo a capo", valido.substr(0, valido.size() - 1), 1, "mario", 0xff, 0x0123456789abcdefull},
        {"tre righe", "VELARION_ACCESS_V1\nmario\n00000000000000ff\n", 0, nullptr, 0, 0},
        {"tre righe senza a capo", "VELARION_ACCESS_V1\nmario\n00000000000000ff", 0, nullptr, 0, 0},
        {"magia diversa", "VELARION_ACCESS_V2\nmario\n00000000000000ff\n0123456789abcdef\n", 0, nullptr, 0, 0},
        {"magia con ritorno a capo", "VELARION_ACCESS_V1\r\nmario\n00000000000000ff\n0123456789abcdef\n", 0, nullptr, 0, 0},
        {"coda di spazzatura", valido + "altro testo\n\x01\x02", 1, "mario", 0xff, 0x0123456789abcdefull},
        {"spazzatura dopo le cifre", "VELARION_ACCESS_V1\nmario\n00ffzz\n12 34\n", 1, "mario", 0xff, 0x12},
        {"vuoto", "", 0, nullptr, 0, 0},
        {"nome vuoto", "VELARION_ACCESS_V1\n\n1\n2\n", 1, "", 1, 2},
    };
    for (const Caso& c : casi) {
        scrivi(FILE_ACCESSO, c.contenuto);
        char* utente = reinterpret_cast<char*>(1);
        std::uint64_t sale = 99, hash = 99;
        EXPECT_EQ(leggi_config_accesso(&utente, &sale, &hash), c.valido) << c.nome;
        EXPECT_EQ(leggi_config_accesso(nullptr, nullptr, nullptr), c.valido) << c.nome;
        if (c.valido) {
            EXPECT_STREQ(utente, c.utente) << c.nome;
            EXPECT_EQ(sale, c.sale) << c.nome;
            EXPECT_EQ(hash, c.hash) << c.nome;
        } else {
            EXPECT_EQ(utente, nullptr) << c.nome;
        }
        g_free(utente);
    }
    ::unlink(FILE_ACCESSO);
    EXPECT_EQ(leggi_config_accesso(nullptr, nullptr, nullptr), 0);
    // A folder in its place is no access file.
    ASSERT_EQ(::mkdir(FILE_ACCESSO, 0700), 0);
    EXPECT_EQ(leggi_config_accesso(nullptr, nullptr, nullptr), 0);
}

TEST_F(Credenziali, FileEnormeRifiutatoSenzaLeggerlo) {
    // A valid start followed by 200 MB (sparse): refused at once, never read whole.
    scrivi(FILE_ACCESSO, "VELARION_ACCESS_V1\nmario\n00000000000000ff\n0123456789abcdef\n");
    ASSERT_EQ(::truncate(FILE_ACCESSO, 200L << 20), 0);
    const auto inizio = std::chrono::steady_clock::now();
    EXPECT_EQ(leggi_config_accesso(nullptr, nullptr, nullptr), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - inizio, std::chrono::milliseconds(50));
}

TEST_F(Credenziali, Confronto) {
    struct Caso {
        const char* dato;
        const char* salvato;
        std::uint64_t hash_dato, hash_salvato;
        bool atteso;
    } casi[] = {
        {"mario", "mario", 5, 5, true},
        {"Mario", "mario", 5, 5, false},
        {"mari", "mario", 5, 5, false},
        {"mario ", "mario", 5, 5, false},
        {"", "", 0, 0, true},
        {"mario", "mario", 5, 5 | (1ull << 63), false},  // only the highest bit differs
        {"mario", "mario", 4, 5, false},                 // only the lowest bit
        {nullptr, "", 1, 1, true},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(credenziali_corrispondono(c.dato, c.salvato, c.hash_dato, c.hash_salvato), c.atteso)
            << (c.dato ? c.dato : "(null)") << " / " << c.salvato;
}

TEST(NomeUtente, CaratteriAmmessi) {
    struct Caso {
        const char* nome;
        bool atteso;
    } casi[] = {
        {"mario", true}, {"Niccolò Bianchi", true}, {"a b.c-d_e@f", true}, {"", false},
        {"ma\nrio", false}, {"ma\rrio", false}, {"ma\trio", false}, {"ma\x7frio", false}, {"\x1b[0m", false},
    };
    for (const Caso& c : casi) EXPECT_EQ(nome_utente_accettabile(c.nome), c.atteso) << c.nome;
    EXPECT_FALSE(nome_utente_accettabile(nullptr));
}

TEST_F(Credenziali, CostanteDellInstallazione) {
    // The file the build writes beside the default key.
    const std::string installata = std::string(VELARION_TREE_DIR) + "/share/velarion/chiave.cfg";
    ASSERT_TRUE(carica_costante_accesso(installata.c_str())) << errore_costante_accesso();
    EXPECT_STREQ(errore_costante_accesso(), "");
    EXPECT_TRUE(costante_accesso_presente());
    const std::uint64_t dal_file = hash_password_accesso("mario", "password1", 1);

    const std::string buono = "[accesso]\ncostante=0f1e2d3c4b5a6978\nsha256=";
    gchar* impronta = g_compute_checksum_for_string(G_CHECKSUM_SHA256, "0f1e2d3c4b5a6978", -1);
    scrivi("buono.cfg", buono + impronta + "\n");
    ASSERT_TRUE(carica_costante_accesso("buono.cfg"));
    EXPECT_EQ(hash_password_accesso("x", "y", 3), hash_di_riferimento("x", "y", 3, 0x0f1e2d3c4b5a6978ull));
    EXPECT_NE(hash_password_accesso("mario", "password1", 1), dal_file);

    struct Caso {
        const char* nome;
        std::string contenuto;
    } guasti[] = {
        {"impronta sbagliata", "[accesso]\ncostante=0f1e2d3c4b5a6979\nsha256=" + std::string(impronta) + "\n"},
        {"troppo corta", "[accesso]\ncostante=0f1e2d3c4b5a697\nsha256=" + std::string(impronta) + "\n"},
        {"senza gruppo", "[chiave]\ncostante=0f1e2d3c4b5a6978\nsha256=" + std::string(impronta) + "\n"},
        {"non esadecimale", "[accesso]\ncostante=0f1e2d3c4b5a69zz\nsha256=" + std::string(impronta) + "\n"},
    };
    g_free(impronta);
    for (const Caso& c : guasti) {
        scrivi("guasto.cfg", c.contenuto);
        EXPECT_FALSE(carica_costante_accesso("guasto.cfg")) << c.nome;
        EXPECT_STREQ(errore_costante_accesso(), "Impostazione della costante di accesso mancante o danneggiata: guasto.cfg")
            << c.nome;
        // The constant in force is left as it was.
        EXPECT_EQ(hash_password_accesso("x", "y", 3), hash_di_riferimento("x", "y", 3, 0x0f1e2d3c4b5a6978ull)) << c.nome;
    }
    EXPECT_FALSE(carica_costante_accesso("manca.cfg"));
}
