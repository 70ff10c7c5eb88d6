// Keys of the file layer: the default key (a setting of the installation,
// written by the build) and the key derived from a password.
#include <glib.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/file_impostazioni.h"
#include "protect/core/vlr_crypto_interno.h"

// Holds the key the file layer XORs with: the default key (loaded from the settings file or set
// directly) or a key derived from a password. vlr_crypto_imposta_chiave_predefinita stores the
// default and makes it current unless a password key is active. vlr_crypto_set_password replaces
// the current key with VLR_CRYPTO_KEY_MAX derived bytes; a null or empty password falls back to
// the default. The three globals here are the state the decoder reads when it is built.
unsigned char vlr_crypto_key[VLR_CRYPTO_KEY_MAX];
std::size_t vlr_crypto_key_len = 0;
int vlr_crypto_uses_password = 0;

namespace {

unsigned char chiave_predefinita[VLR_CRYPTO_DEFAULT_KEY_LEN];
bool chiave_predefinita_caricata = false;
std::string errore_chiave;

// With no default loaded, the current key is zeroed and given length 0, which the decoder treats
// as no key.
void installa_chiave_predefinita_corrente() {
    if (chiave_predefinita_caricata) {
        std::memcpy(vlr_crypto_key, chiave_predefinita, VLR_CRYPTO_DEFAULT_KEY_LEN);
        vlr_crypto_key_len = VLR_CRYPTO_DEFAULT_KEY_LEN;
    } else {
        std::memset(vlr_crypto_key, 0, sizeof vlr_crypto_key);
        vlr_crypto_key_len = 0;
    }
    vlr_crypto_uses_password = 0;
}

// Mixes one byte into the 32-bit state: XOR it in, multiply, then fold the high bits down.
std::uint32_t vlr_crypto_hash_step(std::uint32_t h, unsigned char byte) {
    h ^= byte;
    h *= 16777619u;
    h ^= h >> 13;
    return h;
}

// Only bytes 0x20 to 0x7E pass, so a default key must be printable ASCII.
bool stampabile(const unsigned char* c, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (c[i] < 0x20 || c[i] > 0x7E) return false;
    return true;
}

// The key as the settings file holds it: 58 hex digits, checked against the
// SHA-256 of the 29 bytes stored beside it.
bool leggi_impostazione(const char* percorso, unsigned char* chiave) {
    std::string esa, impronta;
    bool ok = leggi_voce_con_impronta(percorso, "chiave", "predefinita", esa, impronta) &&
              esa.size() == 2 * VLR_CRYPTO_DEFAULT_KEY_LEN;
    // The loop stops at the first bad hex digit; chiave may then be partly written, but ok is
    // false.
    for (std::size_t i = 0; ok && i < VLR_CRYPTO_DEFAULT_KEY_LEN; ++i) {
        const int alta = cifra_esadecimale(esa[2 * i]), bassa = cifra_esadecimale(esa[2 * i + 1]);
        ok = alta >= 0 && bassa >= 0;
        if (ok) chiave[i] = static_cast<unsigned char>(alta * 16 + bassa);
    }
    return ok && impronta_sha256_corrisponde(chiave, VLR_CRYPTO_DEFAULT_KEY_LEN, impronta) &&
           stampabile(chiave, VLR_CRYPTO_DEFAULT_KEY_LEN);
}

}  // namespace

const unsigned char* vlr_crypto_chiave_predefinita() { return chiave_predefinita; }

bool vlr_crypto_chiave_predefinita_presente() { return chiave_predefinita_caricata; }

bool vlr_crypto_imposta_chiave_predefinita(const char* chiave, std::size_t lunghezza) {
    const auto* byte = reinterpret_cast<const unsigned char*>(chiave);
    if (!chiave || lunghezza != VLR_CRYPTO_DEFAULT_KEY_LEN || !stampabile(byte, lunghezza)) return false;
    std::memcpy(chiave_predefinita, byte, VLR_CRYPTO_DEFAULT_KEY_LEN);
    chiave_predefinita_caricata = true;
    // An active password key stays current; the new default becomes current only once the password
    // is cleared.
    if (!vlr_crypto_uses_password) installa_chiave_predefinita_corrente();
    return true;
}

bool vlr_crypto_carica_chiave_predefinita(const char* percorso) {
    unsigned char chiave[VLR_CRYPTO_DEFAULT_KEY_LEN];
    if (!percorso || !leggi_impostazione(percorso, chiave)) {
        // The message stays until a later successful load clears it.
        errore_chiave = std::string("Impostazione della chiave mancante o danneggiata: ") + (percorso ? percorso : "");
        return false;
    }
    errore_chiave.clear();
    return vlr_crypto_imposta_chiave_predefinita(reinterpret_cast<const char*>(chiave), sizeof chiave);
}

const char* vlr_crypto_errore_chiave() { return errore_chiave.c_str(); }

void vlr_crypto_set_password(const char* password) {
    if (!password || !*password) {
        installa_chiave_predefinita_corrente();
        return;
    }
    const std::size_t lunghezza = std::strlen(password);
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < lunghezza; ++i) h = vlr_crypto_hash_step(h, static_cast<unsigned char>(password[i]));
    // The state keeps stepping after the password: step i feeds (length + i) % 256, and the low
    // byte of the state becomes key byte i, so a given password always derives the same key.
    for (std::size_t i = 0; i < VLR_CRYPTO_KEY_MAX; ++i) {
        h = vlr_crypto_hash_step(h, static_cast<unsigned char>((lunghezza + i) % 256));
        vlr_crypto_key[i] = static_cast<unsigned char>(h & 0xFF);
    }
    vlr_crypto_key_len = VLR_CRYPTO_KEY_MAX;
    vlr_crypto_uses_password = 1;
}
