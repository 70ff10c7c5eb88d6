// The archive file layer: keys, scrambling by file position, the choice of
// the decoding on read, the legacy substance conversion, the stream table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <clocale>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glib.h>
#include <sys/stat.h>

#include "protect/core/tracciati.h"
#include "protect/core/vlr_crypto.h"
#include "support/core/cartella_lavoro.h"

namespace {

// The text score written out plainly: zero bytes, ASCII text (printable,
// tab, line feed, carriage return) and the bytes of well-formed UTF-8
// characters against everything else.
int punteggio_di_riferimento(const unsigned char* b, std::size_t n) {
    if (!b || n == 0) return 0;
    std::size_t p = 0, z = 0;
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = b[i];
        if (c == 0) {
            ++z, ++i;
        } else if (c < 0x80) {
            p += (std::isprint(c) || c == 9 || c == 10 || c == 13), ++i;
        } else {
            const auto carattere = g_utf8_get_char_validated(reinterpret_cast<const gchar*>(b + i), static_cast<gssize>(n - i));
            const bool valido = carattere != static_cast<gunichar>(-1) && carattere != static_cast<gunichar>(-2);
            const std::size_t l = valido ? static_cast<std::size_t>(g_utf8_skip[c]) : 0;
            if (l) p += l, i += l;
            else ++i;
        }
    }
    return static_cast<int>(100 * (p + z) / n + 50 * z / n);
}

}  // namespace

namespace {

using StratoFile = CartellaLavoro;

const unsigned char* chiave_di_prova() { return reinterpret_cast<const unsigned char*>(CHIAVE_DI_PROVA); }

Byte campo_testo(const char* testo, std::size_t larghezza = 60) {
    Byte b(larghezza, 0);
    std::memcpy(b.data(), testo, std::strlen(testo));
    return b;
}

void scrivi_con_strato(const char* nome, const char* modo, const Byte& b) {
    FILE* f = vlr_crypto_fopen(nome, modo);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(vlr_crypto_fwrite(b.data(), 1, b.size(), f), b.size());
    ASSERT_EQ(vlr_crypto_fclose(f), 0);
}

// Reads the whole file through the layer in pieces of the given sizes (cycled).
Byte leggi_a_pezzi(const char* nome, std::vector<std::size_t> pezzi) {
    Byte tutto;
    FILE* f = vlr_crypto_fopen(nome, "rb");
    if (!f) return tutto;
    for (std::size_t i = 0;; ++i) {
        Byte pezzo(pezzi[i % pezzi.size()]);
        const std::size_t n = vlr_crypto_fread(pezzo.data(), 1, pezzo.size(), f);
        tutto.insert(tutto.end(), pezzo.begin(), pezzo.begin() + n);
        if (n < pezzo.size()) break;
    }
    vlr_crypto_fclose(f);
    return tutto;
}

}  // namespace

TEST(PunteggioTesto, CasiDellaFormula) {
    struct Caso {
        Byte dati;
        int atteso;
    } casi[] = {
        {{}, 0},
        {Byte(60, 0), 150},                                  // all zero: 100 + 50
        {campo_testo("MARIO ROSSI"), 100 + 50 * 49 / 60},    // text + padding
        {Byte(60, 'A'), 100},                                // text only
        {Byte{'a', '\t', '\n', '\r'}, 100},                  // tab, line feed, carriage return count as text
        {Byte{3, 1, 0, 0}, 75},                              // a raw little-endian 259: 50 + 25
        {Byte{1, 2, 3, 4}, 0},
        {Byte{'a', 0x80, 0xC3, 0xA8}, 75},                   // "è" (C3 A8) is text, a stray 0x80 is not
        {Byte{0xE0, 0x80, 0x80, 'a'}, 25},                   // an overlong form is no character
        {Byte{0xED, 0xA0, 0x80, 'a'}, 25},                   // nor is a surrogate
        {Byte{'a', 'b', 0xE2, 0x82}, 50},                    // a character cut by the end of the buffer is not text
    };
    for (const Caso& c : casi)
        EXPECT_EQ(vlr_crypto_plaintext_score(c.dati.data(), c.dati.size()), c.atteso) << c.dati.size();
    EXPECT_EQ(vlr_crypto_plaintext_score(nullptr, 10), 0);
    EXPECT_FALSE(vlr_crypto_looks_like_plaintext(Byte{3, 1, 0, 0}.data(), 4));
    EXPECT_TRUE(vlr_crypto_looks_like_plaintext(Byte(60, 0).data(), 60));
}

TEST(PunteggioTesto, UgualeAlConteggioByteAByte) {
    // Buffers mixing zero bytes, ASCII text, control characters, DEL and
    // bytes above 0x7F, at every length and alignment.
    const auto riferimento = punteggio_di_riferimento;
    static const unsigned char scelta[] = {0, 0, 0, 'a', 'Z', ' ', '~', 0x7F, 0x1F, 9, 10, 13, 0x80, 0xC3, 0xA8, 0xE2};
    // In the C locale and in the locale of the environment (the table follows a change).
    for (const char* locale : {"C", ""}) {
        ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr);
        for (unsigned seme = 0; seme < 300; ++seme) {
        const Byte r = byte_casuali(1 + seme % 131, seme);
        Byte b(r.size() + 7);
        for (std::size_t i = 0; i < r.size(); ++i) b[i + seme % 8] = (seme % 3 == 0) ? r[i] : scelta[r[i] % 16];
        const unsigned char* inizio = b.data() + seme % 8;
        EXPECT_EQ(vlr_crypto_plaintext_score(inizio, r.size()), riferimento(inizio, r.size())) << seme;
        }
    }
    const Byte grande = byte_casuali(70000, 5);  // longer than the counters of one pass
    EXPECT_EQ(vlr_crypto_plaintext_score(grande.data(), grande.size()), riferimento(grande.data(), grande.size()));
    std::setlocale(LC_CTYPE, "C");
}

TEST(ChiavePassword, DerivazioneFnv) {
    prepara_strato_di_prova();
    struct Caso {
        const char* password;
        const char* chiave_esadecimale;
    } casi[] = {
        {"segreta", "537d163903bf88d74cfaf2bfdaaa2da4d83979b66d5cd1acb96ec6272211765f"},
        {"Prova1234", "4bcfed8b12c47d7cc475a680a7b8da959ed501deebb55595572d41ba45861fc9"},
    };
    for (const Caso& c : casi) {
        vlr_crypto_set_password(c.password);
        ASSERT_EQ(vlr_crypto_key_len, 32u);
        EXPECT_EQ(vlr_crypto_uses_password, 1);
        char esa[65] = {};
        for (int i = 0; i < 32; ++i) std::snprintf(esa + 2 * i, 3, "%02x", vlr_crypto_key[i]);
        EXPECT_STREQ(esa, c.chiave_esadecimale);
    }
    for (const char* vuota : {static_cast<const char*>(nullptr), ""}) {
        vlr_crypto_set_password(vuota);
        EXPECT_EQ(vlr_crypto_key_len, 29u);
        EXPECT_EQ(vlr_crypto_uses_password, 0);
        EXPECT_EQ(std::memcmp(vlr_crypto_key, CHIAVE_DI_PROVA, 29), 0);
    }
    vlr_crypto_set_enabled(7);
    EXPECT_EQ(vlr_crypto_is_enabled(), 1);
    vlr_crypto_set_enabled(0);
    EXPECT_EQ(vlr_crypto_is_enabled(), 0);
}

TEST(ClassiFile, PerNomeBase) {
    struct Caso {
        const char* nome;
        int dizionario, sensibile;
    } casi[] = {
        {"sostanze.bin", 1, 0},     {"dati/sostanze.bin", 1, 0}, {"C:\\x\\pazienti.bin", 0, 1},
        {"pazienti.tmp", 0, 1},     {"anagrafica.bin", 0, 1},    {"anagrafica.tmp", 0, 1},
        {"default.bin", 0, 1},      {"registro.bin", 0, 1},      {"registro.tmp", 0, 1},
        {"regione.bin", 0, 1},      {"mod_pt.bin", 0, 1},        {"Pazienti.bin", 0, 0},
        {"coordinate.bin", 0, 0},   {"sostanze.tmp", 0, 0},      {"pazienti.bin/", 0, 0},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(vlr_crypto_is_raw_dictionary_name(c.nome), c.dizionario) << c.nome;
        EXPECT_EQ(vlr_crypto_is_sensitive_name(c.nome), c.sensibile) << c.nome;
    }
    // Every archive the protection converts is one the layer scrambles.
    for (const char* nome : ARCHIVI_PROTETTI) EXPECT_EQ(vlr_crypto_is_sensitive_name(nome), 1) << nome;
}

TEST_F(StratoFile, ScritturaInChiaroOCifrataSecondoLaProtezione) {
    const Byte record = campo_testo("MARIO ROSSI", 600);
    scrivi_con_strato("pazienti.bin", "wb", record);
    EXPECT_EQ(byte_del_file("pazienti.bin"), record);

    vlr_crypto_set_password("segreta");
    vlr_crypto_set_enabled(1);
    scrivi_con_strato("./pazienti.bin", "wb", record);
    EXPECT_EQ(byte_del_file("pazienti.bin"), con_chiave(record, vlr_crypto_key, 32));

    // Read back identically with protection on or off, the password installed.
    for (int protezione : {1, 0}) {
        vlr_crypto_set_enabled(protezione);
        EXPECT_EQ(leggi_a_pezzi("pazienti.bin", {60}), record);
    }
    // A file that is neither sensitive nor a dictionary is never scrambled.
    vlr_crypto_set_enabled(1);
    scrivi_con_strato("coordinate.bin", "wb", record);
    EXPECT_EQ(byte_del_file("coordinate.bin"), record);
}

TEST_F(StratoFile, LetturaAPezziDiAltreDimensioni) {
    // Ten fields written in one call, read back in pieces that cut the fields anywhere.
    Byte record;
    for (int i = 0; i < 10; ++i) {
        const Byte c = campo_testo(("Campo numero " + std::to_string(i) + " del paziente").c_str());
        record.insert(record.end(), c.begin(), c.end());
    }
    for (const char* password : {"", "segreta"}) {
        vlr_crypto_set_password(password);
        vlr_crypto_set_enabled(1);
        scrivi_con_strato("pazienti.bin", "wb", record);
        ASSERT_NE(byte_del_file("pazienti.bin"), record);
        for (const std::vector<std::size_t>& pezzi :
             std::vector<std::vector<std::size_t>>{{600}, {60}, {30}, {120, 40}, {45, 75}, {17, 43}})
            EXPECT_EQ(leggi_a_pezzi("pazienti.bin", pezzi), record) << password << " " << pezzi[0];
    }
}

TEST_F(StratoFile, AccodamentoCifratoDallaFine) {
    vlr_crypto_set_password("segreta");
    vlr_crypto_set_enabled(1);
    const Byte primo = campo_testo("PRIMO", 120), secondo = campo_testo("SECONDO", 120);
    scrivi_con_strato("anagrafica.bin", "wb", primo);
    scrivi_con_strato("anagrafica.bin", "ab", secondo);
    // "a+b" after a read positions at the end just the same.
    FILE* f = vlr_crypto_fopen("anagrafica.bin", "a+b");
    ASSERT_NE(f, nullptr);
    Byte scarto(10);
    std::rewind(f);
    ASSERT_EQ(vlr_crypto_fread(scarto.data(), 1, 10, f), 10u);
    ASSERT_EQ(vlr_crypto_fwrite(primo.data(), 1, primo.size(), f), primo.size());
    vlr_crypto_fclose(f);

    Byte atteso = primo;
    atteso.insert(atteso.end(), secondo.begin(), secondo.end());
    atteso.insert(atteso.end(), primo.begin(), primo.end());
    EXPECT_EQ(byte_del_file("anagrafica.bin"), con_chiave(atteso, vlr_crypto_key, 32));
    EXPECT_EQ(leggi_a_pezzi("anagrafica.bin", {60}), atteso);
}

TEST_F(StratoFile, MoltiFlussiApertiRestanoCifrati) {
    // Far more streams than any fixed table would hold, all open at once: each
    // one's write is scrambled and each reads back, whichever way it was opened.
    vlr_crypto_set_password("segreta");
    vlr_crypto_set_enabled(1);
    const Byte record = campo_testo("MARIO ROSSI", 120);
    constexpr int APERTI = 300;
    struct Caso {
        const char* modo;
        bool come_archivio;  // opened under the archive's name, as a temporary is
    };
    for (const Caso c : {Caso{"wb", false}, Caso{"ab", false}, Caso{"wb", true}}) {
        std::vector<FILE*> flussi;
        std::vector<std::string> nomi;
        for (int i = 0; i < APERTI; ++i) {
            nomi.push_back(c.come_archivio ? "copia" + std::to_string(i) + ".tmp"
                                           : "d" + std::to_string(i) + "/pazienti.bin");
            if (!c.come_archivio) ::mkdir(("d" + std::to_string(i)).c_str(), 0700);
            FILE* f = c.come_archivio ? vlr_crypto_fopen_come(nomi.back().c_str(), c.modo, "pazienti.bin")
                                      : vlr_crypto_fopen(nomi.back().c_str(), c.modo);
            ASSERT_NE(f, nullptr) << i;
            flussi.push_back(f);
        }
        for (FILE* f : flussi) ASSERT_EQ(vlr_crypto_fwrite(record.data(), 1, record.size(), f), record.size());
        for (FILE* f : flussi) ASSERT_EQ(vlr_crypto_fclose(f), 0);
        for (const std::string& nome : nomi) {
            EXPECT_EQ(byte_del_file(nome.c_str()), con_chiave(record, vlr_crypto_key, 32)) << c.modo << " " << nome;
            std::remove(nome.c_str());
        }
    }
}

TEST_F(StratoFile, CampiVuotiEIllegibili) {
    Byte dati(60, 0);
    const Byte casuali = byte_casuali(60, 7);
    // Check that no candidate turns the random bytes into text.
    vlr_crypto_set_password("segreta");
    ASSERT_LE(vlr_crypto_plaintext_score(casuali.data(), 60), 84);
    ASSERT_LE(vlr_crypto_plaintext_score(con_chiave(casuali, vlr_crypto_key, 32).data(), 60), 84);
    ASSERT_LE(vlr_crypto_plaintext_score(con_chiave(casuali, chiave_di_prova(), 29).data(), 60), 84);
    ASSERT_LE(vlr_crypto_plaintext_score(
                  con_chiave(con_chiave(casuali, vlr_crypto_key, 32), chiave_di_prova(), 29).data(), 60),
              84);
    dati.insert(dati.end(), casuali.begin(), casuali.end());
    for (const char* nome : {"pazienti.bin", "sostanze.bin"}) {
        scrivi_byte_file(nome, dati);
        FILE* f = vlr_crypto_fopen(nome, "rb");
        ASSERT_NE(f, nullptr);
        Byte campo(60, 0xEE);
        EXPECT_EQ(vlr_crypto_fread(campo.data(), 1, 60, f), 60u);
        EXPECT_EQ(campo, Byte(60, 0));
        EXPECT_EQ(vlr_crypto_fread(campo.data(), 1, 60, f), 60u) << nome;  // the count still reports success
        EXPECT_EQ(campo, Byte(60, 0)) << nome;
        vlr_crypto_fclose(f);
    }
}

TEST_F(StratoFile, SceltaDelCandidato) {
    // A sensitive file scrambled with the default key, or with the password key
    // on top of the default key (an old conversion), or plain: all read back.
    vlr_crypto_set_password("segreta");
    const Byte testo = campo_testo("Bianchi Giulia Cod. 77", 180);
    const struct {
        const char* descrizione;
        Byte su_disco;
    } casi[] = {
        {"in chiaro", testo},
        {"chiave predefinita", con_chiave(testo, chiave_di_prova(), 29)},
        {"password", con_chiave(testo, vlr_crypto_key, 32)},
        {"password e predefinita", con_chiave(con_chiave(testo, vlr_crypto_key, 32), chiave_di_prova(), 29)},
    };
    for (const auto& c : casi) {
        scrivi_byte_file("registro.bin", c.su_disco);
        EXPECT_EQ(leggi_a_pezzi("registro.bin", {60}), testo) << c.descrizione;
    }
    // Without the password only the plain and default-key forms are candidates.
    vlr_crypto_set_password(nullptr);
    scrivi_byte_file("registro.bin", con_chiave(testo, chiave_di_prova(), 29));
    EXPECT_EQ(leggi_a_pezzi("registro.bin", {60}), testo);
}

TEST_F(StratoFile, DizionarioMaiCifrato) {
    vlr_crypto_set_password("segreta");
    vlr_crypto_set_enabled(1);
    const Byte record = campo_testo("THC", 120);
    scrivi_con_strato("sostanze.bin", "wb", record);
    scrivi_con_strato("sostanze.bin", "ab", record);
    Byte atteso = record;
    atteso.insert(atteso.end(), record.begin(), record.end());
    EXPECT_EQ(byte_del_file("sostanze.bin"), atteso);
}

TEST_F(StratoFile, ConversioneDelDizionarioCifrato) {
    Byte chiaro;
    for (const char* nome : {"Bedrocan", "Bediol"}) {
        const Byte r = campo_testo(nome, 120);
        chiaro.insert(chiaro.end(), r.begin(), r.end());
    }
    const Byte cifrato = con_chiave(chiaro, chiave_di_prova(), 29);
    struct Caso {
        const char* descrizione;
        Byte su_disco;
        const char* modo;
        bool convertito;
    } casi[] = {
        {"240 byte in lettura", cifrato, "rb", true},
        {"240 byte in lettura e scrittura", cifrato, "r+b", false},
        {"250 byte", [&] { Byte b = cifrato; b.resize(250, 0x41); return b; }(), "rb", false},
        {"oltre 1 MiB", [&] {
             Byte b;
             while (b.size() <= 1048576) b.insert(b.end(), cifrato.begin(), cifrato.end());
             return b;
         }(), "rb", false},
        {"gia' in chiaro", chiaro, "rb", false},
    };
    for (const Caso& c : casi) {
        scrivi_byte_file("sostanze.bin", c.su_disco);
        FILE* f = vlr_crypto_fopen("sostanze.bin", c.modo);
        ASSERT_NE(f, nullptr) << c.descrizione;
        EXPECT_EQ(std::ftell(f), 0) << c.descrizione;
        Byte primo(60);
        EXPECT_EQ(vlr_crypto_fread(primo.data(), 1, 60, f), 60u);
        EXPECT_EQ(primo, campo_testo("Bedrocan")) << c.descrizione;  // read plain either way
        vlr_crypto_fclose(f);
        EXPECT_EQ(byte_del_file("sostanze.bin"), c.convertito ? chiaro : c.su_disco) << c.descrizione;
        EXPECT_FALSE(esiste("sostanze.tmp"));
    }
}

TEST_F(StratoFile, Il129esimoFlussoECifrato) {
    // 128 streams already open: the next one is still scrambled on write and
    // decoded on read, never passed through in plain form.
    vlr_crypto_set_password("segreta");
    vlr_crypto_set_enabled(1);
    std::vector<FILE*> aperti;
    for (int i = 0; i < 128; ++i) {
        aperti.push_back(vlr_crypto_fopen(("altro" + std::to_string(i)).c_str(), "wb"));
        ASSERT_NE(aperti.back(), nullptr);
    }
    const Byte record = campo_testo("ROSSI", 60);
    scrivi_con_strato("pazienti.bin", "wb", record);
    EXPECT_EQ(byte_del_file("pazienti.bin"), con_chiave(record, vlr_crypto_key, 32));

    FILE* f = vlr_crypto_fopen("pazienti.bin", "rb");
    Byte letto(60);
    ASSERT_EQ(vlr_crypto_fread(letto.data(), 1, 60, f), 60u);
    EXPECT_EQ(letto, record);
    vlr_crypto_fclose(f);
    for (FILE* a : aperti) vlr_crypto_fclose(a);

    // Slots are free again.
    scrivi_con_strato("pazienti.bin", "wb", record);
    EXPECT_EQ(byte_del_file("pazienti.bin"), con_chiave(record, vlr_crypto_key, 32));
}

TEST_F(StratoFile, FlussiEstraneiPassanoInChiaro) {
    vlr_crypto_set_password("segreta");
    vlr_crypto_set_enabled(1);
    FILE* f = std::fopen("pazienti.bin", "w+b");
    ASSERT_NE(f, nullptr);
    const Byte record = campo_testo("ROSSI", 60);
    ASSERT_EQ(vlr_crypto_fwrite(record.data(), 1, 60, f), 60u);
    std::rewind(f);
    Byte letto(60);
    EXPECT_EQ(vlr_crypto_fread(letto.data(), 60, 1, f), 1u);
    EXPECT_EQ(letto, record);
    EXPECT_EQ(vlr_crypto_fclose(f), 0);
    EXPECT_EQ(byte_del_file("pazienti.bin"), record);
    EXPECT_EQ(vlr_crypto_fclose(nullptr), EOF);
}

TEST_F(StratoFile, ContiComeLeChiamateStandard) {
    scrivi_byte_file("pazienti.bin", campo_testo("ROSSI", 150));
    FILE* f = vlr_crypto_fopen("pazienti.bin", "rb");
    ASSERT_NE(f, nullptr);
    Byte b(600);
    EXPECT_EQ(vlr_crypto_fread(b.data(), 60, 10, f), 2u);  // two whole items, like fread
    EXPECT_EQ(vlr_crypto_fread(b.data(), 60, 1, f), 0u);
    EXPECT_EQ(vlr_crypto_fread(b.data(), 0, 1, f), 0u);
    vlr_crypto_fclose(f);
    EXPECT_EQ(vlr_crypto_fopen("manca/pazienti.bin", "rb"), nullptr);
    EXPECT_EQ(vlr_crypto_fopen(nullptr, "rb"), nullptr);
    EXPECT_EQ(vlr_crypto_fopen("pazienti.bin", nullptr), nullptr);
}

TEST_F(StratoFile, ProtezioneSenzaChiaveNonScriveInChiaro) {
    // A layer with no key at all (the setting was never loaded) refuses to
    // write personal data rather than writing it plain.
    vlr_crypto_key_len = 0;
    vlr_crypto_set_enabled(1);
    FILE* f = vlr_crypto_fopen("pazienti.bin", "wb");
    const Byte record = campo_testo("ROSSI", 60);
    EXPECT_EQ(vlr_crypto_fwrite(record.data(), 1, 60, f), 0u);
    vlr_crypto_fclose(f);
    EXPECT_EQ(dimensione_file("pazienti.bin"), 0);
}

TEST_F(StratoFile, ApertoComeUnAltroNome) {
    vlr_crypto_set_password("segreta");
    vlr_crypto_set_enabled(1);
    const Byte record = campo_testo("DOTT. BIANCHI", 720);
    for (const char* classe : {"default.bin", "regione.bin", "mod_pt.bin"}) {
        FILE* f = vlr_crypto_fopen_come("temporaneo.xyz", "wb", classe);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(vlr_crypto_fwrite(record.data(), 1, record.size(), f), record.size());
        vlr_crypto_fclose(f);
        EXPECT_EQ(byte_del_file("temporaneo.xyz"), con_chiave(record, vlr_crypto_key, 32)) << classe;
    }
}

TEST_F(StratoFile, LetturaACampiComeCampoPerCampo) {
    // Random archives mixing plain text, scrambled text, zero fields and
    // garbage, read field by field and in one block: the same bytes.
    vlr_crypto_set_password("segreta");
    const std::size_t larghezze[4] = {60, 60, 300, 60};
    for (unsigned seme = 1; seme <= 20; ++seme) {
        Byte dati;
        const Byte rumore = byte_casuali(480 * 7 + 33, seme);
        for (std::size_t i = 0; i < rumore.size(); ++i) {
            const int tipo = (i / 37 + seme) % 4;
            unsigned char c = tipo == 0 ? 0 : tipo == 1 ? static_cast<unsigned char>('a' + rumore[i] % 26) : rumore[i];
            if (tipo == 3) c = static_cast<unsigned char>(('A' + rumore[i] % 26) ^ vlr_crypto_key[i % 32]);
            dati.push_back(c);
        }
        for (const char* nome : {"registro.bin", "sostanze.tmp", "sostanze.bin"}) {
            scrivi_byte_file(nome, dati);
            Byte campo_per_campo;
            FILE* f = vlr_crypto_fopen(nome, "rb");
            for (std::size_t k = 0;; ++k) {
                Byte c(larghezze[k % 4]);
                const std::size_t n = vlr_crypto_fread(c.data(), 1, c.size(), f);
                campo_per_campo.insert(campo_per_campo.end(), c.begin(), c.begin() + n);
                if (n < c.size()) break;
            }
            vlr_crypto_fclose(f);
            f = vlr_crypto_fopen(nome, "rb");
            Byte blocco(480 * 8);
            const std::size_t n = vlr_crypto_fread_campi(blocco.data(), larghezze, 4, 8, f);
            vlr_crypto_fclose(f);
            blocco.resize(n);
            EXPECT_EQ(blocco, campo_per_campo) << nome << " seme " << seme;
        }
    }
}

TEST_F(StratoFile, LettureGrandiComeCampoPerCampo) {
    // A whole archive of several megabytes (decoded by several threads):
    // the same bytes as field-by-field reads, and the closed variant sets the
    // last byte of every field to zero.
    vlr_crypto_set_password("segreta");
    const std::size_t larghezze[3] = {60, 300, 60};
    const std::size_t record = 420, n = 12000 + 7;  // about 5 MB, with a partial record at the end
    Byte dati = byte_casuali(record * n + 100, 99);
    for (std::size_t i = 0; i < dati.size(); ++i) {
        const std::size_t tipo = (i / 60) % 5;
        if (tipo == 0) dati[i] = 0;
        else if (tipo == 1) dati[i] = static_cast<unsigned char>('a' + dati[i] % 26);
        else if (tipo == 2) dati[i] = static_cast<unsigned char>(('A' + dati[i] % 26) ^ vlr_crypto_key[i % 32]);
        else if (tipo == 3) dati[i] = static_cast<unsigned char>(('k' + dati[i] % 9) ^ CHIAVE_DI_PROVA[i % 29]);
    }
    for (const char* nome : {"registro.bin", "sostanze.bin", "altro.bin"}) {
        scrivi_byte_file(nome, dati);
        Byte campo_per_campo;
        FILE* f = vlr_crypto_fopen(nome, "rb");
        for (std::size_t k = 0;; ++k) {
            Byte c(larghezze[k % 3]);
            const std::size_t letti = vlr_crypto_fread(c.data(), 1, c.size(), f);
            campo_per_campo.insert(campo_per_campo.end(), c.begin(), c.begin() + letti);
            if (letti < c.size()) break;
        }
        vlr_crypto_fclose(f);
        Byte blocco(record * (n + 1)), chiuso(record * (n + 1));
        f = vlr_crypto_fopen(nome, "rb");
        blocco.resize(vlr_crypto_fread_campi(blocco.data(), larghezze, 3, n + 1, f));
        vlr_crypto_fclose(f);
        f = vlr_crypto_fopen(nome, "rb");
        chiuso.resize(vlr_crypto_fread_campi_chiusi(chiuso.data(), larghezze, 3, n + 1, f));
        vlr_crypto_fclose(f);
        ASSERT_EQ(blocco.size(), campo_per_campo.size()) << nome;
        EXPECT_TRUE(blocco == campo_per_campo) << nome;
        Byte atteso = campo_per_campo;
        for (std::size_t pos = 0, k = 0; pos + larghezze[k % 3] <= atteso.size(); pos += larghezze[k % 3], ++k)
            atteso[pos + larghezze[k % 3] - 1] = 0;
        EXPECT_TRUE(chiuso == atteso) << nome;
    }
}

namespace {

// The decoding of a read written out plainly, candidate after candidate.
int punteggio_ingenuo(const Byte& b) { return punteggio_di_riferimento(b.data(), b.size()); }

// Text, one zero byte, then only zero bytes: a field as our writers leave it.
bool ben_formato_ingenuo(const Byte& b) {
    const auto nul = std::find(b.begin(), b.end(), 0);
    if (nul == b.end() || std::any_of(nul, b.end(), [](unsigned char c) { return c != 0; })) return false;
    std::string testo(b.begin(), nul);
    const char* fine = nullptr;
    if (!g_utf8_validate(testo.data(), static_cast<gssize>(testo.size()), &fine)) {
        // Only a character cut where the text ends: a lead byte and fewer
        // continuation bytes than it needs.
        const auto* t = reinterpret_cast<const unsigned char*>(fine);
        const std::size_t resto = testo.size() - static_cast<std::size_t>(fine - testo.data());
        const std::size_t serve = t[0] >= 0xF0 && t[0] <= 0xF4 ? 4 : t[0] >= 0xE0 && t[0] <= 0xEF ? 3 : t[0] >= 0xC2 && t[0] <= 0xDF ? 2 : 0;
        if (!serve || resto >= serve || !std::all_of(t + 1, t + resto, [](unsigned char c) { return c >= 0x80 && c <= 0xBF; }))
            return false;
        testo.resize(static_cast<std::size_t>(fine - testo.data()));
    }
    return std::all_of(testo.begin(), testo.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || (u >= 0x20 && u != 0x7F) || u == 9 || u == 10 || u == 13;
    });
}

Byte decodifica_ingenua(const Byte& letto, std::size_t offset, bool sensibile) {
    std::vector<Byte> candidati{letto};
    if (vlr_crypto_uses_password) {
        candidati.push_back(con_chiave(letto, vlr_crypto_key, 32, offset));
        candidati.push_back(con_chiave(con_chiave(letto, vlr_crypto_key, 32, offset),
                                       reinterpret_cast<const unsigned char*>(CHIAVE_DI_PROVA), 29, offset));
    }
    candidati.push_back(con_chiave(letto, reinterpret_cast<const unsigned char*>(CHIAVE_DI_PROVA), 29, offset));
    // The first candidate that is a well-formed field is taken; the scoring decides only the others.
    for (const Byte& c : candidati)
        if (ben_formato_ingenuo(c)) return c;
    std::size_t migliore = 0;
    for (std::size_t i = 1; i < candidati.size(); ++i)
        if (punteggio_ingenuo(candidati[i]) > punteggio_ingenuo(candidati[migliore])) migliore = i;
    Byte risultato = (sensibile || punteggio_ingenuo(candidati[migliore]) > 84) ? candidati[migliore] : letto;
    if (punteggio_ingenuo(risultato) <= 84) risultato.assign(risultato.size(), 0);
    return risultato;
}

}  // namespace

TEST_F(StratoFile, DecodificaComeIlConfrontoIngenuo) {
    std::mt19937 g(4242);
    const auto predefinita = reinterpret_cast<const unsigned char*>(CHIAVE_DI_PROVA);
    for (int giro = 0; giro < 600; ++giro) {
        vlr_crypto_set_password(giro % 2 ? "segreta" : nullptr);
        const std::size_t offset = g() % 700, lunghezza = 1 + g() % 320;
        // Plain text with padding, then scrambled in one of the ways seen on disk, or noise.
        Byte testo(lunghezza, 0);
        const std::size_t pieni = g() % (lunghezza + 1);
        for (std::size_t i = 0; i < pieni; ++i) testo[i] = static_cast<unsigned char>(0x20 + g() % 95);
        // Accented letters typed into the text: "è", "à", "ò" are two bytes each.
        for (std::size_t i = 0; g() % 3 == 0 && i + 1 < pieni; i += 2 + g() % 5) {
            testo[i] = 0xC3;
            testo[i + 1] = static_cast<unsigned char>(0xA0 + g() % 0x1F);
        }
        if (g() % 6 == 0) testo[g() % lunghezza] = static_cast<unsigned char>(g() % 256);
        // Full fields of capitals, where the default key's own capitals meet
        // the text: their XOR with the key is text with zero bytes, which
        // scores above the field itself.
        if (g() % 5 == 0) {
            for (std::size_t i = 0; i + 1 < lunghezza; ++i) {
                const unsigned char k = predefinita[(offset + i) % 29];
                testo[i] = (k >= 'A' && k <= 'Z') ? k : static_cast<unsigned char>('A' + g() % 26);
            }
            testo[lunghezza - 1] = 0;
        }
        Byte su_disco;
        switch (g() % 5) {
            case 0: su_disco = testo; break;
            case 1: su_disco = con_chiave(testo, predefinita, 29, offset); break;
            case 2: su_disco = con_chiave(testo, vlr_crypto_key, vlr_crypto_key_len, offset); break;
            case 3: su_disco = con_chiave(con_chiave(testo, vlr_crypto_key, vlr_crypto_key_len, offset), predefinita, 29, offset); break;
            default: su_disco = byte_casuali(lunghezza, g()); break;
        }
        const bool sensibile = g() % 3 != 0;
        const char* nome = sensibile ? "pazienti.bin" : "sostanze.bin";
        Byte file(offset, 'x');
        file.insert(file.end(), su_disco.begin(), su_disco.end());
        if (file.size() % 120 == 0) file.push_back('x');  // no legacy conversion here
        scrivi_byte_file(nome, file);

        FILE* f = vlr_crypto_fopen(nome, "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fseek(f, static_cast<long>(offset), SEEK_SET), 0);
        Byte letto(lunghezza);
        ASSERT_EQ(vlr_crypto_fread(letto.data(), 1, lunghezza, f), lunghezza);
        vlr_crypto_fclose(f);
        ASSERT_EQ(letto, decodifica_ingenua(su_disco, offset, sensibile))
            << "giro " << giro << ", " << lunghezza << " byte a " << offset << (sensibile ? ", sensibile" : "");
    }
}

TEST_F(StratoFile, UnCampoPienoDiLettereAccentateSiRileggeIntero) {
    // A full field of accented letters: counted byte by byte as isprint does
    // in a UTF-8 locale it would look like noise and be read back empty.
    Byte campo(60, 0);
    const std::string testo = "VIA DELLE ÈRE ÀÒÙÌ PERÙGÌA NICOLÒ FORLÌ CITTÀ";
    ASSERT_LT(testo.size(), 60u);
    std::copy(testo.begin(), testo.end(), campo.begin());
    Byte record;
    for (int i = 0; i < 10; ++i) record.insert(record.end(), campo.begin(), campo.end());
    for (const char* password : {static_cast<const char*>(nullptr), "segreta"}) {
        SCOPED_TRACE(password ? password : "chiave predefinita");
        vlr_crypto_set_password(password);
        for (int protezione : {0, 1}) {
            vlr_crypto_set_enabled(protezione);
            scrivi_con_strato("pazienti.bin", "wb", record);
            EXPECT_EQ(leggi_a_pezzi("pazienti.bin", {60}), record) << "protezione " << protezione;
            EXPECT_EQ(leggi_a_pezzi("pazienti.bin", {600}), record) << "protezione " << protezione;
        }
    }
}

// A field of no bytes has no last byte to close: such a read is refused and
// nothing is written before (or into) the buffer.
TEST_F(StratoFile, UnCampoLargoZeroERifiutato) {
    scrivi_con_strato("pazienti.bin", "wb", Byte(600, 'a'));
    const std::size_t casi[][3] = {{0, 60, 60}, {60, 0, 60}, {60, 60, 0}};
    for (const auto& larghezze : casi) {
        FILE* f = vlr_crypto_fopen("pazienti.bin", "rb");
        ASSERT_NE(f, nullptr);
        // Exactly as large as the records asked: AddressSanitizer sees any byte outside.
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[240]);
        std::memset(buffer.get(), 'z', 240);
        errno = 0;
        EXPECT_EQ(vlr_crypto_fread_campi_chiusi(buffer.get(), larghezze, 3, 2, f), 0u);
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(std::count(buffer.get(), buffer.get() + 240, 'z'), 240);
        EXPECT_EQ(std::ftell(f), 0);  // nothing was read
        vlr_crypto_fclose(f);
    }
}

TEST_F(StratoFile, UnCampoPienoDiMaiuscoleSiRileggeComeScritto) {
    // 59 capitals and the final zero byte, plain, scores 100. Where the
    // key's capital "P" falls, the field holds "P" too: its XOR with the
    // default key is then text with three zero bytes and scores 102. The
    // field is well formed as it is, so it is read as it is.
    Byte campo(60, 0);
    const auto predefinita = reinterpret_cast<const unsigned char*>(CHIAVE_DI_PROVA);
    for (std::size_t i = 0; i < 59; ++i) campo[i] = predefinita[i % 29] == 'P' ? 'P' : static_cast<unsigned char>('A' + i % 26);
    const Byte alterato = con_chiave(campo, predefinita, 29);
    ASSERT_GT(vlr_crypto_plaintext_score(alterato.data(), 60), vlr_crypto_plaintext_score(campo.data(), 60));
    for (const char* password : {static_cast<const char*>(nullptr), "password1"}) {
        SCOPED_TRACE(password ? password : "chiave predefinita");
        vlr_crypto_set_password(password);
        for (int cifrato : {0, 1}) {
            vlr_crypto_set_enabled(cifrato);
            FILE* f = vlr_crypto_fopen("pazienti.bin", "wb");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(vlr_crypto_fwrite(campo.data(), 1, 60, f), 60u);
            vlr_crypto_fclose(f);
            f = vlr_crypto_fopen("pazienti.bin", "rb");
            Byte letto(60);
            ASSERT_EQ(vlr_crypto_fread(letto.data(), 1, 60, f), 60u);
            vlr_crypto_fclose(f);
            EXPECT_EQ(letto, campo) << cifrato;
        }
    }
}
