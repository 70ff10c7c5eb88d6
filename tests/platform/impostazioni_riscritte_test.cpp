// A settings or calibration file found at a mode its owner cannot read is
// rewritten readable by its owner: otherwise the write reports success and
// the next start silently falls back to the defaults.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/core/file_impostazioni.h"
#include "protect/core/riscrittura.h"
#include "protect/core/vlr_crypto.h"
#include "support/core/cartella_lavoro.h"

using ImpostazioniRiscritte = CartellaLavoro;

TEST_F(ImpostazioniRiscritte, RiscrittoSiRilegge) {
    // As an ordinary user: root reads through any permission.
    const int esito = come_utente_comune([] {
        struct Caso {
            const char* file;
            mode_t modo;
            mode_t atteso;
        };
        const Caso casi[] = {
            {"coordinate.bin", 0000, 0600}, {"regione.bin", 0200, 0600}, {"mod_pt.bin", 0400, 0600},
            {"coordinate_asp.bin", 0640, 0640},  // a looser mode the user chose stays
        };
        int n = 0;
        for (const Caso& c : casi) {
            ++n;
            scrivi_byte_file(c.file, Byte(60, 'v'));
            if (chmod(c.file, c.modo) != 0) return 10 * n;
            const std::string nuovo(60, 'n');
            if (!riscrivi_file(c.file, [&](FILE* f) { return vlr_crypto_fwrite(nuovo.data(), 1, 60, f) == 60; }))
                return 10 * n + 1;
            struct stat st;
            if (stat(c.file, &st) != 0 || (st.st_mode & 07777) != c.atteso) return 10 * n + 2;
            std::string letto;
            if (!leggi_file_impostazioni(c.file, letto) || letto != nuovo) return 10 * n + 3;
        }
        // The settings written with GLib: the same, and the text read back.
        scrivi_byte_file("protezione_dati.cfg", Byte{'x'});
        chmod("protezione_dati.cfg", 0);
        std::string letto;
        if (!scrivi_file_impostazioni("protezione_dati.cfg", "VELARION_PROTEZIONE_V1\n0\n")) return 100;
        if (!leggi_file_impostazioni("protezione_dati.cfg", letto) || letto != "VELARION_PROTEZIONE_V1\n0\n") return 101;
        return 0;
    });
    EXPECT_EQ(esito, 0);
}
