// The two pilot-project pages over the templates the build makes: every text
// and "x" at its place, the texts that go only with their mark, the stamp.
#include "output/core/pagina_pilota.h"

#include <glib/gstdio.h>

#include <cstdlib>

#include "output/core/caratteri.h"
#include "output/core/pdf.h"
#include "support/cartella_documenti.h"
#include "support/dati_documenti_prova.h"
#include "support/core/cartella_lavoro.h"
#include "support/pagina_prova.h"
#include "support/timbro_prova.h"

namespace {

// Checks the two pilot-project pages, drawn over the templates found under VELARION_TREE_DIR. The
// fixture's pagina takes a creator such as crea_pdf_pilota_pg1 with its data, checks the document
// for one picture and the expected faces, returns the words and removes the file. Each case lists
// the words that must be present or absent at a place. The fixed texts are checked on every page
// 1, and a text that stands beside a mark is checked against the flag that draws that mark. Page 2
// is checked with and without its stamp, and with empty texts.
const std::string PG1 = std::string(VELARION_TREE_DIR) + "/png/progetto-pilota-pg1.png";
const std::string PG2 = std::string(VELARION_TREE_DIR) + "/png/progetto-pilota-pg2-300dpi.png";

class PaginePilota : public CartellaDocumenti {
protected:
    // The words of the page, after checking what every page must be.
    template <typename Dati>
    std::vector<ParolaPdf> pagina(EsitoDocumento (*crea)(const Dati&, const char*), const Dati& dati,
                                  const std::string& modello,
                                  std::vector<std::string> facce = {"LiberationSans-Bold"}) {
        // facce defaults to the bold face only; a page with no text passes an empty list. On
        // failure the test is marked failed and an empty list is returned, so the checks that
        // follow fail rather than read a missing file.
        const EsitoDocumento esito = crea(dati, modello.c_str());
        EXPECT_TRUE(esito) << esito.errore;
        if (!esito) return {};
        const char* percorso = esito.percorso.c_str();
        controlla_documento(percorso, 1, facce);
        std::vector<ParolaPdf> parole = parole_pdf(percorso);
        g_remove(percorso);
        return parole;
    }
};

// The texts every page 1 carries, whatever is ticked.
const std::vector<ParolaAttesa> testi_fissi_pg1 = {
    {"Lazio", 88, 159}, {"ASL-Roma1", 373, 159}, {"Anna", 88, 212}, {"Verdi", 335, 212},
    {"051123456", 143, 232}, {"anna@esempio.it", 350, 232}, {"PZ0042", 150, 326}, {"57", 447, 327},
    {"F", 524, 326}, {"01/12/26", 190, 397}, {"90", 395, 397}, {"g", 130, 434}, {"1,5", 190, 452},
    {"31/12/26", 322, 794},
    // The variety as the window shows it, whichever box is ticked (none here).
    {"Bedrocan", 327, 373},
};

// These are 24 marks, one per box of page 1. The 'ogni segno' case must find every one of them and
// no other 'x'.
const std::vector<ParolaAttesa> segni_pg1 = {
    {"x", 61, 254},  {"x", 290, 254}, {"x", 63, 371},  {"x", 158, 371}, {"x", 254, 371}, {"x", 83, 487},
    {"x", 204, 487}, {"x", 83, 557},  {"x", 83, 585},  {"x", 83, 610},  {"x", 83, 635},  {"x", 83, 660},
    {"x", 83, 676},  {"x", 83, 700},  {"x", 134, 734}, {"x", 282, 734}, {"x", 434, 734}, {"x", 194, 753},
    {"x", 320, 753}, {"x", 194, 774}, {"x", 320, 774}, {"x", 457, 774}, {"x", 194, 812}, {"x", 411, 812},
};

// The texts that stand beside a mark and go with it.
const std::vector<ParolaAttesa> testi_dei_segni_pg1 = {{"Neurologia", 210, 272}, {"Emicrania", 180, 700}};

TEST_F(PaginePilota, LaPrimaPaginaHaOgniTestoEOgniSegnoAlSuoPosto) {
    DatiPilotaPg1 tutto = pilota_pg1_di_prova();
    // Sets every flag of page 1, so each one must draw its mark.
    for (bool DatiPilotaPg1::*f :
         {&DatiPilotaPg1::special, &DatiPilotaPg1::mmg, &DatiPilotaPg1::fm2, &DatiPilotaPg1::fm19,
          &DatiPilotaPg1::importazione, &DatiPilotaPg1::via_orale, &DatiPilotaPg1::via_inalatoria,
          &DatiPilotaPg1::spasticita, &DatiPilotaPg1::cronico, &DatiPilotaPg1::antiemetico,
          &DatiPilotaPg1::stimolante, &DatiPilotaPg1::glaucoma, &DatiPilotaPg1::gilles, &DatiPilotaPg1::uso_altro,
          &DatiPilotaPg1::prima, &DatiPilotaPg1::prosecuzione, &DatiPilotaPg1::sospensione,
          &DatiPilotaPg1::prosecuzione_migliorata, &DatiPilotaPg1::prosecuzione_stabile,
          &DatiPilotaPg1::sospensione_peggiorata, &DatiPilotaPg1::sospensione_indesiderati,
          &DatiPilotaPg1::sospensione_stabile, &DatiPilotaPg1::sostituisce, &DatiPilotaPg1::integra})
        tutto.*f = true;
    DatiPilotaPg1 fm2 = pilota_pg1_di_prova();
    fm2.fm2 = true;
    fm2.mmg = true;

    struct Caso {
        const char* nome;
        DatiPilotaPg1 dati;
        std::vector<ParolaAttesa> presenti, assenti;
    } casi[] = {
        {"ogni segno", tutto, segni_pg1, {}},
        {"nessun segno", pilota_pg1_di_prova(), {}, segni_pg1},
        // With FM2 the variety stays unwritten; the doctor's specialty goes with its mark.
        {"FM2 e MMG", fm2, {{"x", 63, 371}, {"x", 290, 254}}, {{"x", 254, 371}, {"x", 61, 254}}},
    };
    for (Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const std::vector<ParolaPdf> parole = pagina(crea_pdf_pilota_pg1, c.dati, PG1);
        controlla_presenti(parole, testi_fissi_pg1);
        controlla_presenti(parole, c.presenti);
        controlla_assenti(parole, c.assenti);
        // Counting every 'x' catches marks drawn where no case expects them. The count must equal
        // the number of expected marks: 24, 0 or 2.
        long x = 0;
        for (const ParolaPdf& p : parole) x += p.testo == "x";
        EXPECT_EQ(x, static_cast<long>(c.presenti.size()));
        // Neurologia is drawn only when special is set, and Emicrania only with uso_altro.
        if (c.dati.special) controlla_presenti(parole, {testi_dei_segni_pg1[0]});
        else controlla_assenti(parole, {testi_dei_segni_pg1[0]});
        if (c.dati.uso_altro) controlla_presenti(parole, {testi_dei_segni_pg1[1]});
        else controlla_assenti(parole, {testi_dei_segni_pg1[1]});
        // The days are those the window shows, never a fixed thirty.
        controlla_assenti(parole, {{"30", 395, 397}});
    }
}

// Page 2 data with every text filled and the test stamp, but no flag set. The cases set flags on
// copies of it.
DatiPilotaPg2 testi_pg2() {
    DatiPilotaPg2 d;
    d.altro = "Insonnia";
    d.prodotto = "Bedrocan";
    d.posologia = "5 gocce";
    d.osservazioni = "Buona tolleranza";
    d.data_ultima = "10/12/26";
    d.luogo = "Bologna";
    d.data = "14/12/26";
    timbro_di_prova(d);
    return d;
}

const std::vector<ParolaAttesa> segni_pg2 = {
    {"x", 68, 101},  {"x", 68, 132},  {"x", 68, 162},  {"x", 198, 340}, {"x", 274, 341}, {"x", 361, 340},
    {"x", 65, 370},  {"x", 305, 372}, {"x", 65, 399},  {"x", 305, 399},
};
// The first word of each of the stamp's four lines, at x 60 and 10 points apart.
const std::vector<ParolaAttesa> timbro = {
    {"Dott.", 60, 655}, {"Via", 60, 665}, {"40100", 60, 675}, {"COD.ENP77", 60, 685}};

TEST_F(PaginePilota, LaSecondaPaginaConESenzaTimbro) {
    DatiPilotaPg2 tutto = testi_pg2();
    for (bool DatiPilotaPg2::*f :
         {&DatiPilotaPg2::nessun_effetto, &DatiPilotaPg2::effetti_indesiderati, &DatiPilotaPg2::incrementi,
          &DatiPilotaPg2::meno_6_mesi, &DatiPilotaPg2::da_6_a_12_mesi, &DatiPilotaPg2::oltre_12_mesi,
          &DatiPilotaPg2::migliorata, &DatiPilotaPg2::non_modificata, &DatiPilotaPg2::peggiorata,
          &DatiPilotaPg2::comparsa_effetti, &DatiPilotaPg2::timbro})
        tutto.*f = true;
    DatiPilotaPg2 senza_timbro = testi_pg2();
    // Every flag is set but the doctor's name is empty, so the stamp must be absent even though
    // timbro is set.
    DatiPilotaPg2 senza_medico = tutto;
    senza_medico.medico_nome = "";
    // Default data with timbro set and every text empty: no stamp, no 'altro' mark and no text at
    // all.
    DatiPilotaPg2 vuota;
    vuota.timbro = true;
    vuota.altro = vuota.prodotto = vuota.posologia = vuota.osservazioni = "";

    std::vector<ParolaAttesa> testi = {{"Insonnia", 188, 192}, {"Bedrocan", 125, 252}, {"5", 125, 282},
                                       {"10/12/26", 285, 312}, {"Buona", 65, 460}, {"Bologna", 332, 693},
                                       {"14/12/26", 465, 693}};
    std::vector<ParolaAttesa> ogni_segno = segni_pg2;
    ogni_segno.push_back({"x", 68, 192});  // "altro" has its mark with its text
    struct Caso {
        const char* nome;
        DatiPilotaPg2 dati;
        bool timbro;
        std::vector<ParolaAttesa> presenti, assenti;
    } casi[] = {
        {"ogni segno e il timbro", tutto, true, ogni_segno, {}},
        {"timbro non voluto", senza_timbro, false, {{"x", 68, 192}}, segni_pg2},
        {"nessun medico, nessun timbro", senza_medico, false, {}, {}},
        {"testi vuoti: nessun segno per altro", vuota, false, {}, {{"x", 68, 192}}},
    };
    for (Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Only an empty, non-null product marks this case. It expects no font, since nothing is
        // written.
        const bool vuota = c.dati.prodotto && !*c.dati.prodotto;
        const std::vector<ParolaPdf> parole =
            pagina(crea_pdf_pilota_pg2, c.dati, PG2, vuota ? std::vector<std::string>{} : std::vector<std::string>{"LiberationSans-Bold"});
        controlla_presenti(parole, c.presenti);
        controlla_assenti(parole, c.assenti);
        // The filled texts are checked whenever the product is non-empty, with or without the
        // stamp.
        if (c.dati.prodotto && *c.dati.prodotto) controlla_presenti(parole, testi);
        if (c.timbro) controlla_presenti(parole, timbro);
        else controlla_assenti(parole, timbro);
        // No mark, only empty texts and no stamp: the template alone.
        if (vuota) {
            EXPECT_EQ(testo_pagina(parole), "");
        }
    }
}

}  // namespace
