// Archives that are large or odd: past 2 GiB (sparse files), a folder named
// like an archive, and an add whose sort cannot be written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "archive/core/archivi.h"
#include "archive/core/ordina.h"
#include "protect/core/vlr_crypto.h"
#include "register/core/registro.h"
#include "support/core/archivi_prova.h"
#include "support/core/cartella_lavoro.h"

namespace {

using ArchiviGrandi = CartellaLavoro;

constexpr long long TRE_MILIARDI = 3000000000LL;
// Just past 2 GiB (2,147,483,648 bytes): 3,580,000 patients.
constexpr long long OLTRE_2_GIB = 2148000000LL;

// A file of `dimensione` bytes that takes no room on disk.
void file_sparso(const char* nome, long long dimensione) {
    FILE* f = std::fopen(nome, "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(::ftruncate(fileno(f), dimensione), 0);
    std::fclose(f);
}

// `byte` written at `posizione` of an existing file.
void scrivi_a(const char* nome, long long posizione, const void* byte, std::size_t n) {
    FILE* f = std::fopen(nome, "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(::fseeko(f, posizione, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(byte, 1, n, f), n);
    std::fclose(f);
}

long long dimensione_di(const char* nome) {
    struct stat st;
    return ::stat(nome, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

long picco_memoria_kb() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

TEST_F(ArchiviGrandi, OltreDueGiBSiContaTuttoIlFile) {
    struct Caso {
        const char* file;
        long (*conta)();
        long attesi;
    } casi[] = {
        {FILE_PAZIENTI, [] { return elementi_file(FILE_PAZIENTI); }, 5000000},
        {FILE_MEDICI, [] { return elementi_file12(FILE_MEDICI); }, 4166666},
        {FILE_SOSTANZE, [] { return elementi_sostanze(); }, 25000000},
        {FILE_REGISTRO, [] { return elementi_file13(FILE_REGISTRO); }, 2941176},
    };
    for (const Caso& c : casi) {
        file_sparso(c.file, TRE_MILIARDI);
        EXPECT_EQ(c.conta(), c.attesi) << c.file;
    }
    // A record past 2 GiB is read where it is.
    const scheda ultimo = paziente_con("ZETA ULTIMO");
    scrivi_a(FILE_PAZIENTI, TRE_MILIARDI - 600, &ultimo, sizeof ultimo);
    scheda letto{};
    ASSERT_TRUE(leggi_paziente(FILE_PAZIENTI, 4999999, letto));
    EXPECT_STREQ(letto.nome, "ZETA ULTIMO");
    EXPECT_FALSE(leggi_paziente(FILE_PAZIENTI, 5000000, letto));
}

// The whole road on an archive just past 2 GiB: the add appends, the sort reads all of
// it and rewrites all of it, so neither the records past 2 GiB nor the new
// patient are lost. It needs 2 GB of memory and 2 GB of disk for a few
// seconds, so it runs once (C locale, no sanitizer) and only where there is room.
TEST_F(ArchiviGrandi, UnAggiuntaAUnArchivioOltreDueGiBNonNePerdeNulla) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "2 GB under the sanitizer: covered by the plain build";
#endif
    const char* locale = std::setlocale(LC_ALL, nullptr);
    const char* ambiente = std::getenv("LC_ALL");
    if ((locale && std::strstr(locale, "it_IT")) || (ambiente && std::strstr(ambiente, "it_IT")))
        GTEST_SKIP() << "runs once, under the C locale";
    struct statvfs disco{};
    ASSERT_EQ(::statvfs(".", &disco), 0);
    if (static_cast<long double>(disco.f_bavail) * disco.f_frsize < 10.0L * (1ULL << 30))
        GTEST_SKIP() << "less than 10 GB free";

    file_sparso(FILE_PAZIENTI, OLTRE_2_GIB);
    const scheda ultimo = paziente_con("ZETA ULTIMO");
    scrivi_a(FILE_PAZIENTI, OLTRE_2_GIB - 600, &ultimo, sizeof ultimo);
    const auto inizio = std::chrono::steady_clock::now();
    EXPECT_EQ(paziente_aggiungi(paziente_con("ROSSI MARIO")), AGGIUNTA_ORDINATA);
    const double secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    std::printf("aggiunta e ordinamento di 3580001 pazienti (2.1 GB): %.1f s\n", secondi);

    ASSERT_EQ(dimensione_di(FILE_PAZIENTI), OLTRE_2_GIB + 600);
    // Empty names sort first; the two named patients end the archive.
    scheda p{};
    ASSERT_TRUE(leggi_paziente(FILE_PAZIENTI, 3579999, p));
    EXPECT_STREQ(p.nome, "ROSSI MARIO");
    ASSERT_TRUE(leggi_paziente(FILE_PAZIENTI, 3580000, p));
    EXPECT_STREQ(p.nome, "ZETA ULTIMO");
    ASSERT_TRUE(leggi_paziente(FILE_PAZIENTI, 0, p));
    EXPECT_STREQ(p.nome, "");
}

// A folder named like an archive is an absent archive: nothing counts it as
// records, no sort allocates for it, no read or add goes through it.
TEST_F(ArchiviGrandi, UnaCartellaConIlNomeDiUnArchivioEAssente) {
    const char* archivi[] = {FILE_PAZIENTI, FILE_MEDICI, FILE_SOSTANZE, FILE_REGISTRO, FILE_MEDICO_DEFAULT};
    for (const char* a : archivi) {
        ASSERT_EQ(::mkdir(a, 0755), 0) << a;
        // Something inside, so that the folder is not an empty one.
        ASSERT_EQ(::mkdir((std::string(a) + "/dentro").c_str(), 0755), 0);
    }
    const long memoria_prima = picco_memoria_kb();
    const auto inizio = std::chrono::steady_clock::now();

    EXPECT_EQ(elementi_file(FILE_PAZIENTI), 0);
    EXPECT_EQ(elementi_file12(FILE_MEDICI), 0);
    EXPECT_EQ(elementi_sostanze(), 0);
    EXPECT_EQ(elementi_file13(FILE_REGISTRO), 0);
    EXPECT_EQ(registro_record_size(FILE_REGISTRO), REGISTRO_RECORD_ESTESO);
    EXPECT_FALSE(ordina_sostanze());
    EXPECT_FALSE(struct_order(FILE_PAZIENTI));
    EXPECT_FALSE(ordina_struct_medici(FILE_MEDICI));
    EXPECT_FALSE(ordina_struct_13(FILE_REGISTRO));
    EXPECT_TRUE(leggi_pazienti(FILE_PAZIENTI).empty());
    EXPECT_TRUE(leggi_medici(FILE_MEDICI).empty());
    EXPECT_TRUE(leggi_sostanze().empty());
    std::vector<archivia> registro;
    EXPECT_TRUE(registro_leggi_tutti(FILE_REGISTRO, registro));
    EXPECT_TRUE(registro.empty());
    scheda p{};
    EXPECT_FALSE(leggi_paziente(FILE_PAZIENTI, 0, p));
    card m{};
    EXPECT_EQ(medico_leggi_da_indice(0, &m), 0);
    EXPECT_EQ(medico_is_default(&m), 0);
    EXPECT_EQ(paziente_aggiungi(paziente_con("ROSSI")), AGGIUNTA_FALLITA);
    EXPECT_EQ(medico_aggiungi(medico_con("Anna")), AGGIUNTA_FALLITA);
    EXPECT_EQ(sostanza_aggiungi("THC", 0), AGGIUNTA_FALLITA);
    EXPECT_EQ(vlr_crypto_fopen(FILE_PAZIENTI, "rb"), nullptr);
    EXPECT_EQ(errno, EISDIR);

    const double secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    EXPECT_LT(secondi, 0.5);
    // Counting a folder as millions of records made each sort take gigabytes.
    EXPECT_LT(picco_memoria_kb() - memoria_prima, 64 * 1024);
    for (const char* a : archivi) {
        struct stat st;
        ASSERT_EQ(::stat(a, &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << a;  // left as it was
    }
}

// When the sort after an add cannot be written (a full disk), the record is
// kept at the end of the archive and the add says the archive is out of order.
TEST_F(ArchiviGrandi, UnAggiuntaIlCuiOrdinamentoNonSiScriveLoDice) {
    struct Caso {
        const char* file;
        std::function<void()> prepara;
        std::function<EsitoAggiunta()> aggiungi;
        std::size_t record;
    } casi[] = {
        {FILE_PAZIENTI, [] { scrivi_archivio<scheda>(FILE_PAZIENTI, {paziente_con("ZENO")}); },
         [] { return paziente_aggiungi(paziente_con("ANNA")); }, sizeof(scheda)},
        {FILE_MEDICI, [] { scrivi_archivio<card>(FILE_MEDICI, {medico_con("Zeno")}); },
         [] { return medico_aggiungi(medico_con("Anna")); }, sizeof(card)},
        {FILE_SOSTANZE, [] { scrivi_archivio<mt_prima>(FILE_SOSTANZE, {sostanza_con("THC")}); },
         [] { return sostanza_aggiungi("Caff\xC3\xA8", 0); }, sizeof(mt_prima)},
    };
    for (const Caso& c : casi) {
        c.prepara();
        const Byte prima = byte_del_file(c.file);
        // Room for the appended record only: the sort's rewrite finds the disk full.
        vlr_crypto_simula_guasto_scrittura(static_cast<long>(c.record));
        EXPECT_EQ(c.aggiungi(), AGGIUNTA_NON_ORDINATA) << c.file;
        vlr_crypto_simula_guasto_scrittura(-1);
        const Byte dopo = byte_del_file(c.file);
        ASSERT_EQ(dopo.size(), prima.size() + c.record) << c.file;
        EXPECT_TRUE(std::equal(prima.begin(), prima.end(), dopo.begin())) << c.file;  // old record first, unsorted
        // With room again, the next add sorts the archive.
        EXPECT_EQ(c.aggiungi(), AGGIUNTA_ORDINATA) << c.file;
    }
    EXPECT_EQ(sostanza_aggiungi("\x01", 0), AGGIUNTA_ORDINATA);  // nothing to sort for a dropped name
}

}  // namespace
