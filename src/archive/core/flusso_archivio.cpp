/*
 * Measures archive files, advises huge pages for large buffers, and rewrites an archive with its
 * records sorted by key. riscrivi_in_ordine takes a stable order of record indices from
 * archivi_interni::ordine_stabile. It then lets riscrivi_file call scrivi_in_ordine_byte, which
 * copies the records in that order into blocks and writes each block through vlr_crypto_fwrite.
 */
#include "archive/core/flusso_archivio.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include "archive/core/archivi_interni.h"

std::int64_t dimensione_flusso(FILE* f) {
    struct stat st;
    // A null stream, a failed fstat or a non-regular file gives 0 before any seek.
    if (!f || ::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    if (::fseeko(f, 0, SEEK_END) != 0) return 0;
    const std::int64_t l = ::ftello(f);
    // ftello returns -1 on error, and that and an empty file both give 0.
    return l > 0 ? l : 0;
}

std::int64_t dimensione_archivio(const char* nome_file) {
    if (!nome_file) return 0;
    Flusso f(nome_file, "rb");
    return f ? dimensione_flusso(f.get()) : 0;
}

void consiglia_pagine_grandi(void* dati, std::size_t byte) {
    constexpr std::uintptr_t PAGINA_GRANDE = std::uintptr_t{2} << 20;
    if (byte < PAGINA_GRANDE) return;
    const auto inizio_dati = reinterpret_cast<std::uintptr_t>(dati);
    // The start is rounded up and the end down to 2 MiB, so only whole huge pages inside the
    // buffer are advised; a 3 MiB buffer at 1 MiB advises just 2 to 4 MiB.
    const auto inizio = (inizio_dati + PAGINA_GRANDE - 1) & ~(PAGINA_GRANDE - 1);
    const auto fine = (inizio_dati + byte) & ~(PAGINA_GRANDE - 1);
    if (fine > inizio) ::madvise(reinterpret_cast<void*>(inizio), fine - inizio, MADV_HUGEPAGE);
}

namespace {

// The records in the order given, gathered in blocks of about 256 KiB.
bool scrivi_in_ordine_byte(FILE* f, const unsigned char* record, std::size_t dimensione,
                           const std::vector<std::uint32_t>& ordine) {
    // With 600-byte records that is 262144 / 600 = 436 per block, and at least 1 for a record
    // larger than 256 KiB.
    const std::size_t per_blocco = std::max<std::size_t>(1, (256 * 1024) / dimensione);
    std::vector<unsigned char> blocco;
    blocco.reserve(per_blocco * dimensione);
    for (std::size_t i = 0; i < ordine.size(); ++i) {
        const unsigned char* r = record + static_cast<std::size_t>(ordine[i]) * dimensione;
        blocco.insert(blocco.end(), r, r + dimensione);
        const std::size_t k = blocco.size() / dimensione;
        // A block is written when full or at the last record; an empty order writes nothing and
        // returns true.
        if (k == per_blocco || i + 1 == ordine.size()) {
            if (vlr_crypto_fwrite(blocco.data(), dimensione, k, f) != k) return false;
            blocco.clear();
        }
    }
    return true;
}

}  // namespace

bool riscrivi_in_ordine(const char* nome_file, const void* record, std::size_t n, std::size_t dimensione,
                        std::size_t scostamento_chiave, bool senza_maiuscole) {
    // With n of 0, a null record or a zero size is allowed, and no record is written.
    if (!nome_file || (n > 0 && (!record || dimensione == 0))) return false;
    const auto* base = static_cast<const unsigned char*>(record);
    const auto ordine = archivi_interni::ordine_stabile(
        n, LUNGHEZZA_CAMPO,
        [&](std::size_t i) { return reinterpret_cast<const char*>(base + i * dimensione + scostamento_chiave); },
        senza_maiuscole);
    return riscrivi_file(nome_file, [&](FILE* f) { return scrivi_in_ordine_byte(f, base, dimensione, ordine); });
}
