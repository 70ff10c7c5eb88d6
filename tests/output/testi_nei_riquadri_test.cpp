// Long names, addresses and substances on every document: each text stays
// inside the box the form gives it, no two texts overlap, nothing leaves the
// page, and a text cut to fit is reported. The boxes are those the page
// templates draw (their rules and frames), read back from the PDF by poppler.
#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "output/core/pagina_consenso.h"
#include "output/core/pagina_non_ssn.h"
#include "output/core/pagina_piano.h"
#include "output/core/pagina_pilota.h"
#include "output/core/pagina_prescrizione.h"
#include "output/core/ricetta_ssn.h"
#include "output/core/testo_adattato.h"
#include "support/cartella_documenti.h"
#include "support/pdf_prova.h"

namespace {

// 60 bytes of words that all begin with `sigla`, so each word on the page
// tells which field it came from.
std::string lungo(const std::string& sigla) {
    std::string testo;
    for (char c = 'a'; testo.size() < 60; ++c) testo += (testo.empty() ? "" : " ") + sigla + std::string(4, c);
    return testo.substr(0, 60);
}

struct Box {
    double x0, y0, x1, y1;
};
// A field of one line on a rule: its baseline at y, from x to x_fine.
Box riga(double x, double y, double x_fine) { return {x - 0.5, y - 10.5, x_fine + 0.5, y + 3.5}; }

// Every word of `sigla` lies in one of `caselle`.
struct Campo {
    std::string sigla;
    std::vector<Box> caselle;
    bool stampato = true;  // false where the text may be cut away whole (after an ellipsis)
};

struct Pagina {
    std::vector<ParolaPdf> parole;
    AvvisiDocumento avvisi;
};

Pagina disegna(const std::string& pdf, const std::function<void(cairo_t*, AvvisiDocumento*)>& disegno) {
    Pagina p;
    cairo_surface_t* s = cairo_pdf_surface_create(pdf.c_str(), 595, 842);
    cairo_t* cr = cairo_create(s);
    disegno(cr, &p.avvisi);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    p.parole = parole_pdf(pdf);
    return p;
}

bool dentro(const ParolaPdf& p, const Box& b) {
    const double e = 0.1;  // poppler's rounding
    return p.x_min >= b.x0 - e && p.x_max <= b.x1 + e && p.y_min >= b.y0 - e && p.y_max <= b.y1 + e;
}

// The body of a word, from just below its capitals' top to its baseline:
// lines set at their size never share it, overlapping texts do.
Box corpo(const ParolaPdf& p) {
    const double h = p.y_max - p.y_min;
    const double base = p.y_max - 0.19 * h;
    return {p.x_min + 0.2, base - 0.6 * h, p.x_max - 0.2, base};
}

bool si_sovrappongono(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

void controlla(const Pagina& pagina, const std::vector<Campo>& campi) {
    for (const Campo& c : campi) {
        int trovate = 0;
        for (const ParolaPdf& p : pagina.parole) {
            if (p.testo.rfind(c.sigla, 0) != 0) continue;
            ++trovate;
            bool in_una = false;
            for (const Box& b : c.caselle) in_una |= dentro(p, b);
            EXPECT_TRUE(in_una) << c.sigla << ": \"" << p.testo << "\" at (" << p.x_min << ", " << p.y_min << ")-("
                                << p.x_max << ", " << p.y_max << ")";
        }
        if (c.stampato) EXPECT_GT(trovate, 0) << c.sigla << " not printed";
    }
    for (std::size_t i = 0; i < pagina.parole.size(); ++i) {
        const ParolaPdf& a = pagina.parole[i];
        EXPECT_TRUE(a.x_min >= 0 && a.x_max <= 595 && a.y_min >= 0 && a.y_max <= 842) << "\"" << a.testo << "\" off the page";
        for (std::size_t j = i + 1; j < pagina.parole.size(); ++j) {
            const ParolaPdf& b = pagina.parole[j];
            EXPECT_FALSE(si_sovrappongono(corpo(a), corpo(b)))
                << "\"" << a.testo << "\" (" << a.x_min << ", " << a.y_max << ") overlaps \"" << b.testo << "\" ("
                << b.x_min << ", " << b.y_max << ")";
        }
    }
}

// The long texts, alive for the whole test.
const std::string NOME = lungo("Qn"), COGNOME = lungo("Qc"), INDIRIZZO = lungo("Qi"), CITTA = lungo("Qt"),
                  SOSTANZA = lungo("Qs"), PAZIENTE = lungo("Qp"), ALTRO = lungo("Qa");

template <class Dati>
void medico_lungo(Dati& d) {
    d.medico_nome = NOME.c_str();
    d.medico_cognome = COGNOME.c_str();
    d.medico_indirizzo = INDIRIZZO.c_str();
    d.medico_citta = CITTA.c_str();
    d.medico_cap = "40100";
    d.medico_prov = "BO";
    d.medico_enpam = "ENP77";
    d.medico_tel = "051123456";
}

class TestiNeiRiquadri : public CartellaDocumenti {
protected:
    std::string pdf() const { return "pagina.pdf"; }
};

TEST_F(TestiNeiRiquadri, Prescrizione) {
    DatiPaginaPrescrizione d;
    medico_lungo(d);
    d.forma = "Cartine";
    const std::string tipo = SOSTANZA + " e " + SOSTANZA;
    d.tipo = tipo.c_str();
    d.quantita_cn = "0,5";
    d.qt_crt = "30";
    d.posologia_quantita = "1";
    d.posologia_frequenza = "2";
    d.sel_cartine = true;
    d.via_orale = true;
    d.codice_paziente = "RSSMRA80A01G273X";
    d.data_prescrizione = "14/12/26";
    const Pagina p = disegna(pdf(), [&](cairo_t* cr, AvvisiDocumento* a) { disegna_prescrizione(cr, d, a); });
    // The stamp's frame, and the preparation's box under its heading.
    const Box timbro{345 - 0.5, 655, 557, 700};
    controlla(p, {{"Qn", {timbro}}, {"Qc", {timbro}, false}, {"Qi", {timbro}}, {"Qt", {timbro}},
                  {"Qs", {{59.5, 150, 480.5, 244}}}});
    EXPECT_NE(p.avvisi.messaggio().find("Timbro del medico"), std::string::npos) << p.avvisi.messaggio();
}

TEST_F(TestiNeiRiquadri, NonSsn) {
    DatiNonSsn d;
    medico_lungo(d);
    d.medico_specialita = ALTRO.c_str();
    d.codice_paziente = "RSSMRA80A01G273X";
    d.data = "14/12/26";
    d.forma = "Estratto oleoso";
    d.posologia_quantita = "5";
    d.posologia_frequenza = "3";
    d.via = "orale";
    d.metodo = "Romano";
    d.eccipiente = "Olio di oliva";
    d.qt_eccipiente = "10";
    d.sostanze = SOSTANZA.c_str();
    const Pagina p = disegna(pdf(), [&](cairo_t* cr, AvvisiDocumento* a) { disegna_non_ssn(cr, d, nullptr, a); });
    // The doctor's name in the letterhead above the specialty, and in the stamp.
    const Box intestazione{94, 39, 394, 61.5}, timbro{320, 712, 537, 768};
    controlla(p, {{"Qn", {intestazione, timbro}}, {"Qc", {intestazione, timbro}}, {"Qa", {{94, 62, 394, 75.5}}},
                  {"Qi", {{94, 77, 424, 89.5}}}, {"Qt", {{94, 77, 424, 89.5}}}, {"Qs", {{56, 291, 539, 428}}}});
    // The names do not fit the letterhead's line: the doctor is told.
    EXPECT_NE(p.avvisi.messaggio().find("Medico"), std::string::npos) << p.avvisi.messaggio();
}

TEST_F(TestiNeiRiquadri, PianoTerapeuticoNeiDueModelli) {
    for (double y_regione : {128.0, 155.0}) {
        SCOPED_TRACE(y_regione);
        DatiPianoTerapeutico d;
        d.regione = lungo("Qr");
        d.centro = lungo("Qe");
        d.azienda = lungo("Qz");
        d.medico = riga_medico_piano(NOME.c_str(), COGNOME.c_str());
        d.telefono = "051123456";
        d.email = lungo("Qm");
        d.codice = PAZIENTE;
        d.eta = "45";
        d.sesso = "M";
        d.asp = lungo("Qh");
        d.preparazione = SOSTANZA + " e " + SOSTANZA;
        d.posologia = lungo("Qo");
        d.validita = validita_piano("Tre", "14/12/26", "14/03/27");
        d.data = "14/12/26";
        d.y_regione = y_regione;
        const Pagina p = disegna(pdf(), [&](cairo_t* cr, AvvisiDocumento* a) { disegna_piano_terapeutico(cr, d, a); });
        controlla(p, {{"Qr", {riga(155, y_regione, 400)}}, {"Qe", {riga(200, 177, 557)}}, {"Qz", {riga(160, 199, 557)}},
                      {"Qn", {riga(262, 220, 557)}}, {"Qm", {riga(102, 263, 400)}}, {"Qp", {riga(310, 303, 557)}},
                      {"Qh", {riga(150, 366, 557)}}, {"Qs", {riga(112, 414, 557)}}, {"Qo", {riga(112, 434, 557)}}});
    }
}

TEST_F(TestiNeiRiquadri, ProgettoPilotaPrimaPagina) {
    DatiPilotaPg1 d;
    const std::string regione = lungo("Qr"), asl = lungo("Qh"), email = lungo("Qm");
    d.regione = regione.c_str();
    d.asl = asl.c_str();
    d.medico_nome = NOME.c_str();
    d.medico_cognome = COGNOME.c_str();
    d.medico_tel = "051123456";
    d.medico_email = email.c_str();
    d.medico_specialita = ALTRO.c_str();
    d.codice_paziente = PAZIENTE.c_str();
    d.varieta = SOSTANZA.c_str();
    d.giorni = "90";
    d.special = true;
    const Pagina p = disegna(pdf(), [&](cairo_t* cr, AvvisiDocumento* a) { disegna_pilota_pg1(cr, d, a); });
    controlla(p, {{"Qr", {riga(88, 159, 230)}}, {"Qh", {riga(373, 159, 557)}}, {"Qn", {riga(88, 212, 250)}},
                  {"Qc", {riga(335, 212, 557)}}, {"Qm", {riga(350, 232, 557)}}, {"Qa", {riga(210, 272, 557)}},
                  {"Qp", {riga(150, 326, 395)}}, {"Qs", {riga(327, 373, 557)}}});
}

TEST_F(TestiNeiRiquadri, ProgettoPilotaSecondaPagina) {
    DatiPilotaPg2 d;
    medico_lungo(d);
    d.timbro = true;
    d.prodotto = SOSTANZA.c_str();
    // A pasted line break starts a new ruled line.
    const std::string osservazioni = lungo("Qo") + "\n" + lungo("Qo") + " " + lungo("Qo");
    d.osservazioni = osservazioni.c_str();
    d.luogo = CITTA.c_str();
    d.data = "14/12/26";
    const Pagina p = disegna(pdf(), [&](cairo_t* cr, AvvisiDocumento* a) { disegna_pilota_pg2(cr, d, a); });
    const Box timbro{59.5, 645, 296, 690};
    controlla(p, {{"Qn", {timbro}}, {"Qc", {timbro}, false}, {"Qi", {timbro}}, {"Qt", {timbro, riga(332, 693, 436)}},
                  {"Qs", {riga(125, 252, 557)}}, {"Qo", {{64.5, 450, 557.5, 605}}}});
    // The remarks sit on their rules, 20 points apart, the break kept.
    std::vector<double> basi;
    for (const ParolaPdf& w : p.parole)
        if (w.testo.rfind("Qo", 0) == 0 && (basi.empty() || std::fabs(basi.back() - w.y_max) > 1)) basi.push_back(w.y_max);
    ASSERT_GE(basi.size(), 3u);
    EXPECT_NEAR(basi[0] - DISCESA_10, 460, 0.6);
    for (std::size_t i = 1; i < basi.size(); ++i) EXPECT_NEAR(basi[i] - basi[i - 1], 20, 0.6);
}

TEST_F(TestiNeiRiquadri, ConsensoInformato) {
    DatiConsenso d;
    const std::string nato = lungo("Qb"), dottore = dottore_consenso(NOME.c_str(), COGNOME.c_str());
    d.nome = PAZIENTE.c_str();
    d.nato = nato.c_str();
    d.citta = CITTA.c_str();
    d.indirizzo = INDIRIZZO.c_str();
    d.telefono = "051123456";
    d.dottore = dottore.c_str();
    d.data = "14/12/26";
    const Pagina p = disegna(pdf(), [&](cairo_t* cr, AvvisiDocumento* a) { disegna_consenso(cr, d, a); });
    controlla(p, {{"Qp", {riga(85, 142, 252)}}, {"Qb", {riga(265, 142, 557)}}, {"Qt", {riga(75, 165, 205)}},
                  {"Qi", {riga(215, 165, 557)}}, {"Qn", {riga(260, 244, 557)}}, {"Qc", {riga(260, 244, 557)}}});
}

TEST_F(TestiNeiRiquadri, RicettaSsnStampataSuFile) {
    DatiRicettaSsn d;
    d.forma = "Cartine";
    d.posologia_quantita = "1";
    d.posologia_frequenza = "2";
    d.via = "orale";
    d.qt_crt = "30";
    d.sostanze = SOSTANZA + " e " + SOSTANZA;
    d.codice_paziente = "RSSMRA80A01G273X";
    d.asp = lungo("Qh");
    d.medico_nome = NOME;
    d.medico_cognome = COGNOME;
    d.medico_indirizzo = INDIRIZZO;
    d.medico_citta = CITTA;
    d.data = "14/12/26";
    // The print operation's context: millimetres from the printable area's corner, 6.35 mm margins.
    const double mm = 72 / 25.4, margine = 6.35;
    const Pagina p = disegna(pdf(), [&](cairo_t* cr, AvvisiDocumento*) {
        cairo_scale(cr, mm, mm);
        cairo_translate(cr, margine, margine);
        disegna_ricetta_ssn(cr, d, posizioni_ssn_salvate());
    });
    const double destra = (margine + LARGHEZZA_AREA_SSN) * mm + 0.5;
    const auto da = [&](PuntoMm q, double righe) {
        return Box{(margine + q.x) * mm - 0.5, (margine + q.y) * mm - 0.5, destra, (margine + q.y) * mm + righe * 11.7 + 1};
    };
    const PosizioniSsn pos = posizioni_ssn_salvate();
    const Box timbro = da(pos[BLOCCO_TIMBRO], 4);
    controlla(p, {{"Qn", {timbro}}, {"Qc", {timbro}}, {"Qi", {timbro}}, {"Qt", {timbro}}, {"Qh", {da(pos[BLOCCO_ASP], 1)}},
                  {"Qs", {da(pos[BLOCCO_TESTO], 20)}}});
}

}  // namespace
