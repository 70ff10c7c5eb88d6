/*
 * Gives each test its own temporary working folder and a known archive-layer state, and supplies
 * byte-level file helpers. SetUp saves the current folder, creates and enters a fresh one, then
 * resets the layer. TearDown clears the simulated failures, goes back to the saved folder and
 * deletes the tree. come_utente_comune lets a test that runs as root run its check as an ordinary
 * user, in a child process that drops root.
 */
#include "support/core/cartella_lavoro.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <random>

#include "protect/core/protezione_dati.h"
#include "protect/core/riscrittura.h"
#include "protect/core/vlr_crypto.h"

namespace {

// Depth first: a folder's children are removed before the folder itself. lstat means a symbolic
// link is unlinked rather than followed, and a missing path is skipped.
void rimuovi_albero(const std::string& percorso) {
    struct stat st;
    if (::lstat(percorso.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        ::chmod(percorso.c_str(), 0700);
        if (GDir* d = g_dir_open(percorso.c_str(), 0, nullptr)) {
            while (const char* n = g_dir_read_name(d)) rimuovi_albero(percorso + "/" + n);
            g_dir_close(d);
        }
        ::rmdir(percorso.c_str());
    } else {
        ::unlink(percorso.c_str());
    }
}

}  // namespace

void prepara_strato_di_prova() {
    // -1 turns off the simulated write and read failures.
    vlr_crypto_simula_guasto_scrittura(-1);
    vlr_crypto_simula_guasto_lettura(-1);
    simula_guasto_sincronizzazione_cartella(false);
    vlr_crypto_set_enabled(0);
    vlr_crypto_set_password(nullptr);
    sblocca_archivi();
    ASSERT_TRUE(vlr_crypto_imposta_chiave_predefinita(CHIAVE_DI_PROVA, 29));
    // The password is cleared again after the key is installed, so the layer ends up with no
    // password.
    vlr_crypto_set_password(nullptr);
}

void CartellaLavoro::SetUp() {
    char attuale[PATH_MAX];
    // Saved so TearDown can return to it.
    ASSERT_NE(::getcwd(attuale, sizeof attuale), nullptr);
    precedente = attuale;
    gchar* d = g_dir_make_tmp("velarion-prova-XXXXXX", nullptr);
    ASSERT_NE(d, nullptr);
    cartella = d;
    g_free(d);
    // From here on, the test's relative paths resolve inside the new folder.
    ASSERT_EQ(::chdir(cartella.c_str()), 0);
    prepara_strato_di_prova();
}

void CartellaLavoro::TearDown() {
    vlr_crypto_simula_guasto_scrittura(-1);
    vlr_crypto_simula_guasto_lettura(-1);
    // Going back first means the process does not stay in a removed folder. An empty string means
    // SetUp stopped early, so there is nothing to undo.
    if (!precedente.empty()) (void)::chdir(precedente.c_str());
    if (!cartella.empty()) rimuovi_albero(cartella);
}

Byte byte_del_file(const std::string& nome) {
    gchar* dati = nullptr;
    gsize n = 0;
    // A missing or unreadable file gives an empty vector.
    if (!g_file_get_contents(nome.c_str(), &dati, &n, nullptr)) return {};
    Byte b(reinterpret_cast<unsigned char*>(dati), reinterpret_cast<unsigned char*>(dati) + n);
    g_free(dati);
    return b;
}

void scrivi_byte_file(const std::string& nome, const Byte& contenuto) {
    FILE* f = std::fopen(nome.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!contenuto.empty()) {
        ASSERT_EQ(std::fwrite(contenuto.data(), 1, contenuto.size(), f), contenuto.size());
    }
    ASSERT_EQ(std::fclose(f), 0);
}

bool esiste(const std::string& nome) { return g_file_test(nome.c_str(), G_FILE_TEST_EXISTS); }

long dimensione_file(const std::string& nome) {
    struct stat st;
    // Returns -1 when stat fails, for example when the file is missing.
    return ::stat(nome.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

Byte byte_casuali(std::size_t n, unsigned seme) {
    std::mt19937 g(seme);
    Byte b(n);
    // Only the low 8 bits of each mt19937 output are kept, and the same seed always yields the
    // same bytes.
    for (auto& c : b) c = static_cast<unsigned char>(g() & 0xFF);
    return b;
}

Byte con_chiave(Byte b, const unsigned char* chiave, std::size_t lunghezza, std::size_t offset) {
    // Example: with lunghezza 29 and offset 30, byte 0 is XORed with chiave[1]. Applying it twice
    // with the same arguments gives back the input.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] ^= chiave[(offset + i) % lunghezza];
    return b;
}

int come_utente_comune(const std::function<int()>& prova) {
    if (::geteuid() != 0) return prova();
    // The child runs as uid and gid 65534, which must own the working folder before it can write
    // there.
    constexpr uid_t nessuno = 65534;
    if (::chown(".", nessuno, nessuno) != 0) return 101;
    const pid_t figlio = ::fork();
    if (figlio < 0) return 102;
    if (figlio == 0) {
        // The group is changed first, because once setuid drops root, setgid is no longer allowed.
        // _exit skips the exit handlers of the copied test process, and only the low 8 bits of
        // prova's result survive as the exit status.
        if (::setgid(nessuno) != 0 || ::setuid(nessuno) != 0) ::_exit(110);
        ::_exit(prova());
    }
    int stato = 0;
    // Also returns 103 when the child was ended by a signal rather than exiting normally.
    if (::waitpid(figlio, &stato, 0) != figlio || !WIFEXITED(stato)) return 103;
    return WEXITSTATUS(stato);
}

bool contiene(const Byte& b, const std::string& testo) {
    // An empty testo is found in any non-empty b, but not in an empty one.
    return std::search(b.begin(), b.end(), testo.begin(), testo.end()) != b.end();
}

std::vector<std::string> file_in(const std::string& cartella) {
    std::vector<std::string> nomi;
    if (GDir* d = g_dir_open(cartella.c_str(), 0, nullptr)) {
        while (const char* n = g_dir_read_name(d)) nomi.push_back(n);
        g_dir_close(d);
    }
    std::sort(nomi.begin(), nomi.end());
    return nomi;
}
