// The calibration files of the SSN form: any bytes give positions (or the
// defaults) and texts of at most four characters for the window's entries.
#include "cartella_fuzz.h"
#include "output/core/coordinate_ssn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    for (const char* nome : {"coordinate.bin", "coordinate_testo.bin", "coordinate_data.bin", "coordinate_asp.bin"})
        fuzz::scrivi_file(nome, dati, n);
    int prima = 7, seconda = 9;
    (void)leggi_coppia_coordinate_ssn("coordinate.bin", &prima, &seconda);
    if (const auto testi = leggi_testi_coordinate("coordinate_asp.bin")) {
        (void)valore_coordinata(testi->prima.c_str());
        (void)valore_coordinata(testi->seconda.c_str());
    }
    (void)posizioni_ssn_salvate();
    return 0;
}
