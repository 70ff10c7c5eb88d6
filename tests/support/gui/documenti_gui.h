// The document buttons' tests: the temporary documents kept inside the
// working folder (`temp` is the program's own temporary folder) and a fake
// viewer at "../reader", closed with the test's windows before the folder goes.
#pragma once

#include <glib.h>

#include <string>
#include <vector>

#include "output/core/pdf.h"
#include "support/gui/prova_gui.h"
#include "support/gui/visualizzatore_finto.h"

class DocumentiGui : public ProvaGui {
protected:
    void SetUp() override {
        ProvaGui::SetUp();
        imposta_basi_temporanee((cartella + "/cache").c_str(), (cartella + "/tmp").c_str());
        temp = cartella + "/cache/Velarion/Temp";
        installa_visualizzatore_finto("../reader");
    }
    void TearDown() override {
        chiudi_visualizzatori("../reader");
        chiudi_finestre();
        attendi(100);
        imposta_basi_temporanee(nullptr, nullptr);
        ProvaGui::TearDown();
    }
    // The test's own windows, closed once the viewers are gone.
    virtual void chiudi_finestre() {}
    // The paths of the documents in the temporary folder now.
    std::vector<std::string> file_in_temp() const {
        std::vector<std::string> nomi;
        if (GDir* d = g_dir_open(temp.c_str(), 0, nullptr)) {
            while (const char* n = g_dir_read_name(d)) nomi.push_back(temp + "/" + n);
            g_dir_close(d);
        }
        return nomi;
    }
    std::string temp;
};
