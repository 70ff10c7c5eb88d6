// Checking where the words of a finished page landed, for the document tests.
#pragma once

#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/pdf_prova.h"

// A word expected with its baseline starting at (x, y), within a point.
struct ParolaAttesa {
    std::string parola;
    double x, y;
};

inline bool parola_a(const std::vector<ParolaPdf>& parole, const ParolaAttesa& a, double discesa = DISCESA_10) {
    return std::any_of(parole.begin(), parole.end(), [&](const ParolaPdf& p) {
        return p.testo == a.parola && std::fabs(p.x_min - a.x) <= 1.0 && std::fabs(p.y_max - discesa - a.y) <= 1.0;
    });
}

inline void controlla_presenti(const std::vector<ParolaPdf>& parole, const std::vector<ParolaAttesa>& attese) {
    for (const ParolaAttesa& a : attese)
        EXPECT_TRUE(parola_a(parole, a)) << "\"" << a.parola << "\" missing at (" << a.x << ", " << a.y << ")";
}

inline void controlla_assenti(const std::vector<ParolaPdf>& parole, const std::vector<ParolaAttesa>& assenti) {
    for (const ParolaAttesa& a : assenti)
        EXPECT_FALSE(parola_a(parole, a)) << "unexpected \"" << a.parola << "\" at (" << a.x << ", " << a.y << ")";
}

// The words of a page joined by single blanks, in poppler's reading order.
inline std::string testo_pagina(const std::vector<ParolaPdf>& parole) {
    std::string testo;
    for (const ParolaPdf& p : parole) testo += p.testo + " ";
    return testo;
}

// Pictures in the PDF, not counting their transparency masks: the rows of
// `pdfimages -list` whose type is "image".
inline long immagini_pdf(const std::string& pdf) {
    std::istringstream elenco(uscita_comando({"pdfimages", "-list", pdf}));
    long immagini = 0;
    for (std::string riga; std::getline(elenco, riga);) {
        std::istringstream campi(riga);
        std::string pagina, numero, tipo;
        campi >> pagina >> numero >> tipo;
        immagini += tipo == "image";
    }
    return immagini;
}

// What every document must be: one A4 page, the Liberation faces and no
// other, `immagini` pictures, well under a megabyte.
inline void controlla_documento(const std::string& pdf, long immagini, const std::vector<std::string>& facce) {
    const std::string info = uscita_comando({"pdfinfo", pdf});
    EXPECT_EQ(campo_pdfinfo(info, "Pages"), "1");
    EXPECT_EQ(campo_pdfinfo(info, "Page size"), "595 x 842 pts (A4)");
    const std::string font = uscita_comando({"pdffonts", pdf});
    for (const std::string& f : facce) EXPECT_NE(font.find(f + " "), std::string::npos) << f << "\n" << font;
    EXPECT_EQ(font.find("DejaVu"), std::string::npos) << font;
    EXPECT_EQ(immagini_pdf(pdf), immagini);
    GStatBuf st;
    ASSERT_EQ(g_stat(pdf.c_str(), &st), 0);
    EXPECT_LT(st.st_size, 1 << 20);
}
