// The protection file: any bytes read as "on" or "off" (or no file), never a
// crash; the mode at start follows from it alone.
#include "cartella_fuzz.h"
#include "protect/core/protezione_dati.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    fuzz::scrivi_file(FILE_PROTEZIONE, dati, n);
    int attiva = -1;
    if (leggi_config_protezione(&attiva) == 1 && attiva != 0 && attiva != 1) __builtin_trap();
    (void)protezione_attiva_all_avvio();
    return 0;
}
