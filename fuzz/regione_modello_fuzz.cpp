// The stored region and plan model: any bytes give a region of the table (or
// a text of its own) and one of the known templates, never a path of the file's.
#include <cstring>

#include "cartella_fuzz.h"
#include "plan/core/regione_modello.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    fuzz::scrivi_file("regione.bin", dati, n);
    fuzz::scrivi_file("mod_pt.bin", dati, n);
    const RegioneSalvata regione = leggi_regione("regione.bin");
    if (regione.indice < -1) __builtin_trap();
    (void)regione_da_salvare(regione.testo.c_str());
    const std::string modello = leggi_modello_pt("mod_pt.bin");
    const ModelloPiano piano = modello_piano(modello.c_str());
    if (!piano.png || std::strncmp(piano.png, "../png/", 7) != 0) __builtin_trap();
    return 0;
}
