// "Conferma" in the login window without the window: which credentials are
// accepted, which text a refusal shows, which key is in force afterwards
// (the one before whenever something failed), what is written, and how a
// change of mode ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "archive/core/archivi.h"
#include "protect/core/conferma_accesso.h"
#include "protect/core/credenziali.h"
#include "protect/core/protezione_dati.h"
#include "support/core/archivi_prova.h"
#include "support/core/cartella_lavoro.h"

namespace {

// Fixes the access constant to a known value before each test, after the base fixture's own SetUp
// has run.
class ConfermaAccesso : public CartellaLavoro {
protected:
    void SetUp() override {
        CartellaLavoro::SetUp();
        imposta_costante_accesso(0x2b7e151628aed2a6ull);
    }
};

// The key a password installs (nullptr: the default key).
Byte chiave_di(const char* password) {
    // Saves the key state, installs the key of `password`, copies it and restores the state, so an
    // expected key can be computed without changing the key under test.
    StatoChiave s = salva_chiave();
    vlr_crypto_set_password(password);
    Byte k(vlr_crypto_key, vlr_crypto_key + vlr_crypto_key_len);
    ripristina_chiave(s);
    return k;
}
Byte chiave_attuale() { return Byte(vlr_crypto_key, vlr_crypto_key + vlr_crypto_key_len); }

void scrivi_testo(const char* nome, const std::string& testo) { scrivi_byte_file(nome, Byte(testo.begin(), testo.end())); }

// ---- the folders the cases start from ------------------------------------------------
void registrato() { ASSERT_TRUE(scrivi_config_accesso("mario", "password1")); }
// A patient written plain, protection off.
void paziente_in_chiaro() {
    // The second line of the protection file is the mode: 0 here, 1 in the protected folder below.
    scrivi_testo(FILE_PROTEZIONE, "VELARION_PROTEZIONE_V1\n0\n");
    scrivi_archivio<scheda>(FILE_PAZIENTI, {paziente_con("MARIO ROSSI")});
}
// A patient scrambled with `password`, protection on, the default key installed.
void paziente_protetto_da(const char* password) {
    scrivi_testo(FILE_PROTEZIONE, "VELARION_PROTEZIONE_V1\n1\n");
    // Encryption is on only while the archive is written, and the default key comes back
    // afterwards, so each case installs its own mode and key after preparing.
    vlr_crypto_set_password(password);
    vlr_crypto_set_enabled(1);
    scrivi_archivio<scheda>(FILE_PAZIENTI, {paziente_con("MARIO ROSSI")});
    vlr_crypto_set_enabled(0);
    vlr_crypto_set_password(nullptr);
}
// Nothing can replace the access file.
void accesso_non_scrivibile() { ASSERT_EQ(::mkdir(FILE_ACCESSO, 0700), 0); }

// Each case starts from an empty folder and the layer as a test starts it.
void da_capo() {
    prepara_strato_di_prova();
    // std::remove also deletes an empty directory, so this also removes the one
    // accesso_non_scrivibile puts in place of the access file.
    for (const std::string& nome : file_in(".")) ASSERT_EQ(std::remove(nome.c_str()), 0) << nome;
}

}  // namespace

TEST_F(ConfermaAccesso, CredenzialiEChiave) {
    struct Caso {
        const char* descrizione;
        std::function<void()> prepara;
        const char* chiave_prima;  // the password whose key is in force (nullptr: default)
        // User name, password and the password repeated; the repetition is left empty when logging
        // into a registered account.
        CredenzialiDigitate digitate;
        AccessoRichiesta richiesta;
        bool protezione_attiva;
        const char* avviso;       // nullptr: accepted
        const char* chiave_dopo;  // as chiave_prima
        bool file_accesso;        // a valid access file afterwards
    };
    // A refused case leaves the key from before in force and, apart from a wrong login to an
    // existing account, no access file; an accepted one installs the key of the typed password.
    const Caso casi[] = {
        {"login", registrato, nullptr, {"mario", "password1", ""}, ACCESSO_AVVIO, true, nullptr, "password1", true},
        {"password sbagliata", registrato, nullptr, {"mario", "password2", ""}, ACCESSO_AVVIO, true,
         "Utente o password non corretti.", nullptr, true},
        {"utente sbagliato", registrato, nullptr, {"Mario", "password1", ""}, ACCESSO_AVVIO, true,
         "Utente o password non corretti.", nullptr, true},
        {"primo accesso", [] {}, nullptr, {"anna", "password9", "password9"}, ACCESSO_AVVIO, false, nullptr,
         "password9", true},
        {"senza nome", [] {}, nullptr, {"", "password9", "password9"}, ACCESSO_AVVIO, false,
         "Inserisci il nome utente.", nullptr, false},
        {"nome con un a capo", [] {}, nullptr, {"an\nna", "password9", "password9"}, ACCESSO_AVVIO, false,
         "Il nome utente non può contenere caratteri di controllo.", nullptr, false},
        {"password di sette caratteri", [] {}, nullptr, {"anna", "passwor", "passwor"}, ACCESSO_AVVIO, false,
         "La password deve avere almeno 8 caratteri.", nullptr, false},
        {"le due password diverse", [] {}, nullptr, {"anna", "password9", "password8"}, ACCESSO_AVVIO, false,
         "Le due password non coincidono.", nullptr, false},
        // The rollback: the key installed for the check goes, the one before is back.
        {"archivi protetti da un'altra password", [] { paziente_protetto_da("vecchia-password"); }, "chiave-di-prima",
         {"anna", "password9", "password9"}, ACCESSO_AVVIO, true, "La password non corrisponde agli archivi protetti.",
         "chiave-di-prima", false},
        {"archivi protetti dalla stessa password", [] { paziente_protetto_da("password9"); }, nullptr,
         {"anna", "password9", "password9"}, ACCESSO_AVVIO, true, nullptr, "password9", true},
        {"file di accesso non scrivibile", accesso_non_scrivibile, "chiave-di-prima",
         {"anna", "password9", "password9"}, ACCESSO_AVVIO, false, "Impossibile salvare la configurazione.",
         "chiave-di-prima", false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.descrizione);
        da_capo();
        c.prepara();
        // Installed after prepara, which leaves the default key in place, so the case starts with
        // the key it names.
        vlr_crypto_set_password(c.chiave_prima);
        const EsitoAccesso e = conferma_accesso(c.digitate, c.richiesta, c.protezione_attiva);
        EXPECT_EQ(e.accettato, c.avviso == nullptr);
        EXPECT_STREQ(e.avviso, c.avviso);
        // Starting without a mode request changes no mode and reports no messages, whether
        // accepted or refused.
        EXPECT_EQ(e.modo, -1);
        EXPECT_TRUE(e.messaggi.empty());
        EXPECT_EQ(chiave_attuale(), chiave_di(c.chiave_dopo));
        // The password flag follows the key: it is set exactly when a password key is in force.
        EXPECT_EQ(vlr_crypto_uses_password != 0, c.chiave_dopo != nullptr);
        EXPECT_EQ(accesso_configurato(), c.file_accesso);
    }
}

TEST_F(ConfermaAccesso, CambioDelModo) {
    struct Caso {
        const char* descrizione;
        std::function<void()> prepara;
        bool protezione_attiva;
        const char* chiave_prima;  // the password whose key is in force (nullptr: default)
        AccessoRichiesta richiesta;
        long guasto;  // a write fails after this many bytes (-1: none)
        const char* avviso;
        int modo;
        std::vector<std::string> messaggi;
        const char* chiave_dopo;
        bool file_accesso;
        bool paziente_in_chiaro;  // the patient's name readable on disk
    };
    // The comma operator runs both preparations in order: registration first, then the archives.
    const auto registrato_in_chiaro = [] { registrato(), paziente_in_chiaro(); };
    const auto registrato_protetto = [] { registrato(), paziente_protetto_da("password1"); };
    // A failed conversion keeps the old mode, key and archive bytes; a first activation writes
    // credentials only after converting, and if they cannot be saved the mode still changes, with
    // both messages reported.
    const Caso casi[] = {
        {"attivata", registrato_in_chiaro, false, nullptr, ACCESSO_ATTIVA_PROTEZIONE, -1, nullptr, 1,
         {"Protezione dati attivata."}, "password1", true, false},
        {"disattivata", registrato_protetto, true, "password1", ACCESSO_DISATTIVA_PROTEZIONE, -1, nullptr, 0,
         {"Protezione dati disattivata."}, nullptr, true, true},
        // The conversion fails: the old mode, the old key, the archives as they were.
        {"attivazione fallita", registrato_in_chiaro, false, nullptr, ACCESSO_ATTIVA_PROTEZIONE, 100,
         "Errore durante la conversione degli archivi.", 0, {}, nullptr, true, true},
        {"disattivazione fallita", registrato_protetto, true, "password1", ACCESSO_DISATTIVA_PROTEZIONE, 100,
         "Errore durante la conversione degli archivi.", 1, {}, "password1", true, false},
        // New credentials are written only once the archives are converted.
        {"prima attivazione", paziente_in_chiaro, false, nullptr, ACCESSO_ATTIVA_PROTEZIONE, -1, nullptr, 1,
         {"Protezione dati attivata."}, "password1", true, false},
        {"prima attivazione fallita", paziente_in_chiaro, false, nullptr, ACCESSO_ATTIVA_PROTEZIONE, 100,
         "Errore durante la conversione degli archivi.", 0, {}, nullptr, false, true},
        {"prima attivazione senza poter salvare le credenziali", [] { paziente_in_chiaro(), accesso_non_scrivibile(); },
         false, nullptr, ACCESSO_ATTIVA_PROTEZIONE, -1, nullptr, 1,
         {"Protezione dati attivata.", "Impossibile salvare la configurazione."}, "password1", false, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.descrizione);
        da_capo();
        c.prepara();
        // Mode and key are set after prepara, which leaves encryption off and the default key
        // installed.
        vlr_crypto_set_enabled(c.protezione_attiva);
        vlr_crypto_set_password(c.chiave_prima);
        // Raw bytes on disk before the request, compared with the file after any refusal.
        const Byte prima = byte_del_file(FILE_PAZIENTI);
        // Arms a write failure after guasto bytes for this request only; -1 disarms it, so later
        // writes in this case and in the next ones succeed.
        vlr_crypto_simula_guasto_scrittura(c.guasto);
        const EsitoAccesso e = conferma_accesso({"mario", "password1", "password1"}, c.richiesta, c.protezione_attiva);
        vlr_crypto_simula_guasto_scrittura(-1);
        EXPECT_EQ(e.accettato, c.avviso == nullptr);
        EXPECT_STREQ(e.avviso, c.avviso);
        EXPECT_EQ(e.modo, c.modo);
        // The mode returned is the one in force: the new one on success, the old one after a
        // failed conversion.
        EXPECT_EQ(vlr_crypto_is_enabled(), c.modo);
        EXPECT_EQ(e.messaggi, c.messaggi);
        EXPECT_EQ(chiave_attuale(), chiave_di(c.chiave_dopo));
        EXPECT_EQ(accesso_configurato(), c.file_accesso);
        // The name is found in the raw bytes only when the archive is stored plain.
        EXPECT_EQ(contiene(byte_del_file(FILE_PAZIENTI), "MARIO ROSSI"), c.paziente_in_chiaro);
        if (c.avviso) {
            EXPECT_EQ(byte_del_file(FILE_PAZIENTI), prima);
        }
        // No case, failed or not, may leave the archives locked.
        EXPECT_FALSE(archivi_bloccati());
    }
}

// A choice of -1 or 2 asks again; a choice equal to the mode in force closes with ACCESSO_AVVIO;
// the other mode keeps the window open and requests the change.
TEST(SceltaProtezione, VoceControModoInVigore) {
    const struct {
        int voce;
        bool attiva;
        const char* messaggio;
        bool chiudi;
        AccessoRichiesta richiesta;
    } casi[] = {
        {-1, false, "Seleziona una modalita' di protezione dati.", false, ACCESSO_AVVIO},
        {2, true, "Seleziona una modalita' di protezione dati.", false, ACCESSO_AVVIO},
        {0, false, nullptr, true, ACCESSO_AVVIO},
        {1, true, nullptr, true, ACCESSO_AVVIO},
        {1, false, nullptr, false, ACCESSO_ATTIVA_PROTEZIONE},
        {0, true, nullptr, false, ACCESSO_DISATTIVA_PROTEZIONE},
    };
    for (const auto& c : casi) {
        const EsitoSceltaProtezione e = scelta_protezione(c.voce, c.attiva);
        // The choice and the mode are streamed so that a failure names its case.
        EXPECT_STREQ(e.messaggio, c.messaggio) << c.voce << c.attiva;
        EXPECT_EQ(e.chiudi, c.chiudi) << c.voce << c.attiva;
        EXPECT_EQ(e.richiesta, c.richiesta) << c.voce << c.attiva;
    }
}
