// Makes at build time the page templates, the blank forms, the caduceus
// picture and the user manual of the installation tree:
//   moduli ALBERO MANUALE
// writes ALBERO/png/*.png, ALBERO/png/pdf/*.pdf and ALBERO/img/mt_caduceo.png
// from the drawings in this folder and the manual's text source MANUALE.
#include "manuale.h"
#include "modelli.h"

#include <glib.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: moduli ALBERO MANUALE\n");
        return 2;
    }
    const std::string albero = argv[1];
    const std::string png = albero + "/png", pdf = png + "/pdf", img = albero + "/img";
    for (const std::string& d : {png, pdf, img})
        if (g_mkdir_with_parents(d.c_str(), 0755) != 0) {
            std::fprintf(stderr, "moduli: impossibile creare %s\n", d.c_str());
            return 1;
        }

    bool ok = true;
    for (const moduli::Modello* m = moduli::modelli(); m->file; ++m) ok = moduli::scrivi_png(*m, png + "/" + m->file) && ok;

    ok = moduli::scrivi_pdf(pdf + "/Prescrizione.pdf", {moduli::disegna_prescrizione}, "Prescrizione magistrale") && ok;
    ok = moduli::scrivi_pdf(pdf + "/PianoTerapeutico.pdf", {moduli::disegna_piano_terapeutico}, "Piano terapeutico") && ok;
    ok = moduli::scrivi_pdf(pdf + "/ProgettoPilota.pdf", {moduli::disegna_pilota_pg1, moduli::disegna_pilota_pg2},
                            "Progetto pilota") && ok;
    ok = moduli::scrivi_caduceo(img + "/mt_caduceo.png", 128) && ok;
    ok = moduli::scrivi_manuale(argv[2], pdf + "/Manuale_Velarion.pdf") && ok;
    return ok ? 0 : 1;
}
