// The archive file layer: every archive file is opened, read, written and
// closed through these calls, which behave like fopen/fread/fwrite/fclose.
// Files holding personal data are scrambled on write (when protection is on)
// with a repeating key indexed by the byte's position in the file; reads try
// the plain bytes and the possible unscramblings and keep the one that looks
// most like text. The substance dictionary is never scrambled.
#pragma once

#include <cstddef>
#include <cstdio>

struct VlrCryptoFileState {
    FILE* stream;        // nullptr marks a free slot
    int raw_dictionary;  // "sostanze.bin"
    int sensitive;       // personal-data archives
    int append;          // opened with "a" in the mode
};

inline constexpr std::size_t VLR_CRYPTO_KEY_MAX = 32;
inline constexpr std::size_t VLR_CRYPTO_DEFAULT_KEY_LEN = 29;

// Process-wide state of the layer (one instance, main thread only).
extern unsigned char vlr_crypto_key[VLR_CRYPTO_KEY_MAX];
extern std::size_t vlr_crypto_key_len;    // 32 for a password key, 29 for the default key, 0 before any key
extern int vlr_crypto_uses_password;
extern int vlr_crypto_enabled;

// ---- the default key: a setting of the installation ---------------------------
// Where the installation keeps it, relative to the program's folder (bin/).
inline constexpr const char* VLR_CRYPTO_PERCORSO_CHIAVE = "../share/velarion/chiave.cfg";

// Reads the settings file written by the build and installs the default key.
// On failure (missing, unreadable, malformed, wrong length, checksum mismatch)
// nothing is installed, false is returned and vlr_crypto_errore_chiave() tells why.
bool vlr_crypto_carica_chiave_predefinita(const char* percorso);
// Installs a default key directly (tests, tools): exactly 29 printable ASCII bytes.
bool vlr_crypto_imposta_chiave_predefinita(const char* chiave, std::size_t lunghezza);
// True once a default key has been installed.
bool vlr_crypto_chiave_predefinita_presente();
// The Italian text of the last loading failure, e.g.
// "Impostazione della chiave mancante o danneggiata: ../share/velarion/chiave.cfg";
// empty when the last load succeeded.
const char* vlr_crypto_errore_chiave();

// ---- keys and mode ----------------------------------------------------------------
// Derives and installs the key from a password; nullptr or "" installs the default key.
void vlr_crypto_set_password(const char* password);
void vlr_crypto_set_enabled(int enabled);
int vlr_crypto_is_enabled();

// ---- the stream calls ----------------------------------------------------------------
// Only regular files are opened: an existing folder, pipe or device gives
// nullptr (errno EISDIR or ENXIO), so it counts as an absent archive. Any
// number of streams may be open at once; when the layer cannot note one
// (no memory), the open fails (ENOMEM) rather than leave it unscrambled.
FILE* vlr_crypto_fopen(const char* path, const char* mode);
std::size_t vlr_crypto_fread(void* ptr, std::size_t size, std::size_t nmemb, FILE* stream);
std::size_t vlr_crypto_fwrite(const void* ptr, std::size_t size, std::size_t nmemb, FILE* stream);
int vlr_crypto_fclose(FILE* stream);

// Like vlr_crypto_fopen, but the file is classified (dictionary, sensitive,
// plain) by the base name of `nome_classe` instead of `path`: a temporary file
// written in place of an archive is scrambled exactly as the archive would be.
// No legacy conversion is run on such a stream.
FILE* vlr_crypto_fopen_come(const char* path, const char* mode, const char* nome_classe);

// Reads `ripetizioni` records made of `n_campi` fields of the widths given,
// with one standard read, and decodes every field exactly as a separate
// vlr_crypto_fread(campo, 1, larghezza, stream) call at that position would.
// Returns the number of bytes read (short at the end of the file); a trailing
// partial field is decoded as the short call would have decoded it. A read of
// several megabytes is decoded by a few helper threads, which only read the
// layer's state while the caller waits for them.
std::size_t vlr_crypto_fread_campi(void* ptr, const std::size_t* larghezze, std::size_t n_campi,
                                   std::size_t ripetizioni, FILE* stream);
// The same, and `illeggibili` receives the number of fields that were not
// empty on disk but that no candidate turned into text (read back as zero
// bytes): a whole-file rewrite must not store those zeros as if they were data.
std::size_t vlr_crypto_fread_campi_verificati(void* ptr, const std::size_t* larghezze, std::size_t n_campi,
                                             std::size_t ripetizioni, FILE* stream, std::size_t* illeggibili);
// The same as vlr_crypto_fread_campi, then the last byte of every whole field read is set to zero
// (the archives' rule for text fields), in the same pass. A field width of 0
// is refused (nothing read, 0 returned, errno EINVAL).
// With `illeggibili`, the fields that read as nothing are counted as
// vlr_crypto_fread_campi_verificati counts them.
std::size_t vlr_crypto_fread_campi_chiusi(void* ptr, const std::size_t* larghezze, std::size_t n_campi,
                                          std::size_t ripetizioni, FILE* stream, std::size_t* illeggibili = nullptr);
// The same as vlr_crypto_fread_campi, but only the first `n_decodificati` fields of each record are
// decoded; the bytes of the other fields are left as read (for callers that
// do not look at them).
std::size_t vlr_crypto_fread_campi_parziale(void* ptr, const std::size_t* larghezze, std::size_t n_campi,
                                            std::size_t n_decodificati, std::size_t ripetizioni, FILE* stream);

// ---- building blocks (exposed for tests and the protection conversion) --------------
// floor(100*(P+N)/n) + floor(50*N/n); 0 for an empty or null buffer.
int vlr_crypto_plaintext_score(const unsigned char* buffer, std::size_t n);
int vlr_crypto_looks_like_plaintext(const unsigned char* buffer, std::size_t n);
// A well-formed text field: text (printable ASCII, tab, line feed, carriage
// return, well-formed UTF-8 characters), one zero byte, then only zero bytes
// to the end. What every writer of this program stores; a read that finds
// one takes it as it is. With `pieno_ammesso`, a field that is text to its
// very end (no zero byte, as older builds left a full field; a character cut
// at the end allowed) counts too.
bool vlr_crypto_campo_ben_formato(const unsigned char* campo, std::size_t n, bool pieno_ammesso = false);
// byte i ^= key[(offset + i) % key_len]; a key length of 0 leaves the buffer alone.
void vlr_crypto_xor_buffer_with_key(unsigned char* buffer, std::size_t n, long offset,
                                    const unsigned char* key, std::size_t key_len);
// Class of a path by its base name (text after the last '/' or '\\').
int vlr_crypto_is_raw_dictionary_name(const char* path);
int vlr_crypto_is_sensitive_name(const char* path);

// ---- test hook ---------------------------------------------------------------------------
// A full disk: after `byte_scrivibili` more bytes written through the layer,
// a write stores only the whole items that still fit and returns their count,
// later writes store nothing, until called again with -1.
void vlr_crypto_simula_guasto_scrittura(long byte_scrivibili);
// After `byte_leggibili` more bytes read through the layer, reads deliver
// nothing more (an input error at that point), until called again with -1.
void vlr_crypto_simula_guasto_lettura(long byte_leggibili);
