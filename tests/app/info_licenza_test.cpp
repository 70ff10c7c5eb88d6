// The styles of the licence lines.
#include "app/core/info_licenza.h"

#include <gtest/gtest.h>

namespace {

using S = StileLicenza;

TEST(InfoLicenza, OgniRigaPrendeLaPrimaRegolaCheLeSiApplica) {
    const std::string testo =
        "\n   \nLICENZA D'USO DI VELARION\n"  // blank lines first: the title is the first line with text
        "ATTENZIONE: leggere con cura\n"
        "1. Oggetto\n"
        "3.Obblighi\n"            // no blank after the full stop: plain
        "- primo punto\n"
        "-secondo\n"              // no blank after the hyphen: plain
        "10. Dieci\n"             // two digits: plain
        "2.\tTabulazione\n"       // a tab is white space too
        "ATTENZIONE: ancora\n"
        "LICENZA D'USO DI VELARION";  // the title only once; no final line feed
    const std::vector<RigaLicenza> righe = righe_licenza(testo);
    const std::vector<std::pair<std::string, S>> attese = {
        {"", S::nessuno},  {"   ", S::nessuno},       {"LICENZA D'USO DI VELARION", S::titolo},
        {"ATTENZIONE: leggere con cura", S::avviso},  {"1. Oggetto", S::sezione},
        {"3.Obblighi", S::nessuno},                   {"- primo punto", S::elenco},
        {"-secondo", S::nessuno},                     {"10. Dieci", S::nessuno},
        {"2.\tTabulazione", S::sezione},              {"ATTENZIONE: ancora", S::avviso},
        {"LICENZA D'USO DI VELARION", S::nessuno},
    };
    ASSERT_EQ(righe.size(), attese.size());
    for (std::size_t i = 0; i < righe.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(righe[i].testo, attese[i].first);
        EXPECT_EQ(righe[i].stile, attese[i].second);
    }
}

TEST(InfoLicenza, IlTitoloVinceSulleAltreRegole) {
    const std::vector<RigaLicenza> righe = righe_licenza("ATTENZIONE: prima riga\n- elenco\n");
    ASSERT_EQ(righe.size(), 3u);  // the final line feed leaves an empty last line
    EXPECT_EQ(righe[0].stile, S::titolo);
    EXPECT_EQ(righe[1].stile, S::elenco);
    EXPECT_EQ(righe[2].testo, "");
}

}  // namespace
