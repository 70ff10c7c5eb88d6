// The informed-consent form: the window's texts at their places over the
// consent picture, whatever the picture's size.
#include "output/core/pagina_consenso.h"

#include <glib/gstdio.h>

#include <cstdlib>

#include "output/core/caratteri.h"
#include "output/core/pdf.h"
#include "support/cartella_documenti.h"
#include "support/dati_documenti_prova.h"
#include "support/core/cartella_lavoro.h"
#include "support/pagina_prova.h"

namespace {

class PaginaConsenso : public CartellaDocumenti {};

TEST_F(PaginaConsenso, OgniTestoAlSuoPostoSullaFiguraDiOgniMisura) {
    const std::string generata = std::string(VELARION_TREE_DIR) + "/png/Consensoinformato.png";
    // Smaller than the page: a whole-number quotient of 0 would scale the
    // picture to nothing; it is laid at one pixel per point instead.
    scrivi_modello_prova("piccola.png", 500, 700);
    for (const std::string& modello : {generata, std::string("piccola.png")}) {
        SCOPED_TRACE(modello);
        const EsitoDocumento esito = crea_pdf_consenso(consenso_di_prova(), modello.c_str());
        ASSERT_TRUE(esito) << esito.errore;
        const char* percorso = esito.percorso.c_str();
        controlla_documento(percorso, 1, {"LiberationSans-Bold"});
        controlla_presenti(parole_pdf(percorso), {{"Mario", 85, 142}, {"Ferrara", 265, 142}, {"Bologna", 75, 165},
                                                  {"Via", 215, 165}, {"051998877", 62, 187}, {"3331234567", 290, 187},
                                                  {"Anna", 260, 244}, {"14/12/26", 43, 545}});
        g_remove(percorso);
    }
}

TEST_F(PaginaConsenso, IlDottoreDellaFinestra) {
    EXPECT_EQ(dottore_consenso("Anna", "Verdi"), "Anna  Verdi");
    EXPECT_EQ(dottore_consenso(nullptr, nullptr), "  ");
}

}  // namespace
