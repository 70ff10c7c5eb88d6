// "Print to File" of the SSN form: the file is proposed in the documents
// folder, else the home, never in the data folder (nor a folder inside it,
// nor through a link into it); a choice of the user's outside it is kept.
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "output/core/stampa_su_file.h"
#include "support/core/cartella_lavoro.h"

namespace {

using StampaSuFile = CartellaLavoro;

std::string uri(const std::string& file) {
    g_autofree gchar* u = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    return u ? u : "";
}

TEST_F(StampaSuFile, LaCartellaProposta) {
    const std::string dati = cartella + "/bin", casa = cartella + "/casa", documenti = casa + "/Documenti",
                      tmp = cartella + "/tmp";
    for (const std::string& c : {dati, dati + "/backup", casa, documenti, tmp}) ASSERT_EQ(g_mkdir(c.c_str(), 0700), 0);
    ASSERT_EQ(symlink(dati.c_str(), (casa + "/dati").c_str()), 0);  // a link into the data folder
    struct Caso {
        const char* nome;
        std::string attuale, documenti, casa, atteso;
    } casi[] = {
        {"la prima volta: i documenti", "", documenti, casa, documenti + "/output.pdf"},
        {"senza cartella dei documenti: la casa", "", "", casa, casa + "/output.pdf"},
        {"documenti che non esistono: la casa", "", casa + "/Manca", casa, casa + "/output.pdf"},
        {"documenti nella cartella dei dati: la casa", "", dati + "/backup", casa, casa + "/output.pdf"},
        {"documenti attraverso un collegamento ai dati: la casa", "", casa + "/dati", casa, casa + "/output.pdf"},
        {"nemmeno la casa: la cartella temporanea", "", dati, dati, tmp + "/output.pdf"},
        {"la scelta precedente nei dati: spostata, il nome resta", uri(dati + "/ricetta.pdf"), documenti, casa,
         documenti + "/ricetta.pdf"},
        {"la scelta precedente in una copia: spostata", uri(dati + "/backup/x.pdf"), documenti, casa,
         documenti + "/x.pdf"},
        {"la scelta precedente altrove: tenuta", uri(casa + "/ricetta.pdf"), documenti, casa, casa + "/ricetta.pdf"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(uri_stampa_su_file(c.attuale.empty() ? nullptr : c.attuale.c_str(),
                                     c.documenti.empty() ? nullptr : c.documenti.c_str(), c.casa.c_str(), tmp.c_str(),
                                     dati),
                  uri(c.atteso));
    }
}

TEST_F(StampaSuFile, DentroLaCartella) {
    ASSERT_EQ(g_mkdir("bin", 0700), 0);
    ASSERT_EQ(g_mkdir("binario", 0700), 0);
    ASSERT_EQ(symlink("bin", "collegamento"), 0);
    const std::string dati = cartella + "/bin";
    EXPECT_TRUE(dentro_la_cartella(dati, dati));
    EXPECT_TRUE(dentro_la_cartella(dati + "/nuovo.pdf", dati));
    EXPECT_TRUE(dentro_la_cartella(cartella + "/collegamento/nuovo.pdf", dati));
    EXPECT_FALSE(dentro_la_cartella(cartella + "/binario/nuovo.pdf", dati));  // a name that only starts the same
    EXPECT_FALSE(dentro_la_cartella(cartella, dati));
}

}  // namespace
