// The working folder of the document tests: besides a fresh folder, the font
// rules loaded and the temporary documents kept inside the folder, where
// `temp` is the program's own temporary folder. No simulated write failure
// outlives a test.
#pragma once

#include <string>

#include "output/core/caratteri.h"
#include "output/core/pdf.h"
#include "protect/core/vlr_crypto.h"
#include "support/core/cartella_lavoro.h"

class CartellaDocumenti : public CartellaLavoro {
protected:
    void SetUp() override {
        CartellaLavoro::SetUp();
        prepara_strato_di_prova();
        carica_regole_caratteri();
        imposta_basi_temporanee((cartella + "/cache").c_str(), (cartella + "/tmp").c_str());
        temp = cartella + "/cache/Velarion/Temp";
    }
    void TearDown() override {
        vlr_crypto_simula_guasto_scrittura(-1);
        imposta_basi_temporanee(nullptr, nullptr);
        CartellaLavoro::TearDown();
    }
    std::string temp;
};
