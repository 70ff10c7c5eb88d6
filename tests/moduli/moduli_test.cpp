// The generated page templates, blank forms and manual of the installation tree.
// The templates are checked from the documents' side: the points below are
// where the documents write a text or draw an "x", mapped to pixels with the
// device scale the documents give the picture. Under a text there must be
// white paper and a rule; under an "x" the inside of a box.
#include <cairo.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string ALBERO = VELARION_TREE_DIR;

struct Immagine {
    cairo_surface_t* s = nullptr;
    explicit Immagine(const std::string& percorso) : s(cairo_image_surface_create_from_png(percorso.c_str())) {}
    ~Immagine() { cairo_surface_destroy(s); }
    bool valida() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
    int w() const { return cairo_image_surface_get_width(s); }
    int h() const { return cairo_image_surface_get_height(s); }
    // Luminance 0-255 of a pixel; outside the picture counts as white paper.
    int luce(int x, int y) const {
        if (x < 0 || y < 0 || x >= w() || y >= h()) return 255;
        const unsigned char* riga = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        const uint32_t p = reinterpret_cast<const uint32_t*>(riga)[x];
        return int((((p >> 16) & 0xff) * 3 + ((p >> 8) & 0xff) * 6 + (p & 0xff)) / 10);
    }
};

// How a document scales its template: the plan, prescription and pilot pages by
// (W / 826 x 1.33, H / 1169 x 1.29); the consent by whole-number quotients of
// the A4 size in points.
enum class Scala { Pagina, Consenso };

struct Mappa {
    double sx, sy;  // pixels per point
    Mappa(int w, int h, Scala s) {
        if (s == Scala::Pagina) {
            sx = w / 826.0 * 1.33;
            sy = h / 1169.0 * 1.29;
        } else {
            sx = (w / 595) * 1.33;
            sy = (h / 842) * 1.29;
        }
    }
};

// Width and height from a PNG's header, without decoding the picture.
bool misura_png(const std::string& percorso, int& w, int& h) {
    gchar* dati = nullptr;
    gsize n = 0;
    if (!g_file_get_contents(percorso.c_str(), &dati, &n, nullptr)) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(dati);
    const bool ok = n >= 24 && std::string(dati + 12, 4) == "IHDR";
    if (ok) {
        w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
        h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
    }
    g_free(dati);
    return ok;
}

const int CHIARO = 235;  // paper
const int SCURO = 200;   // a line or a caption

// Lightest and darkest pixel of a rectangle given in points.
std::pair<int, int> estremi(const Immagine& im, const Mappa& m, double x0, double y0, double x1, double y1) {
    int minimo = 255, massimo = 0;
    for (int py = int(std::floor(y0 * m.sy)); py <= int(std::ceil(y1 * m.sy)); ++py)
        for (int px = int(std::floor(x0 * m.sx)); px <= int(std::ceil(x1 * m.sx)); ++px) {
            minimo = std::min(minimo, im.luce(px, py));
            massimo = std::max(massimo, im.luce(px, py));
        }
    return {minimo, massimo};
}

enum class Tipo { Testo, Segno, Area };
struct Punto {
    Tipo tipo;
    double x, y;
};

// A text with its baseline at (x, y): clear paper where its letters go, a rule just below.
void verifica_testo(const Immagine& im, const Mappa& m, double x, double y) {
    EXPECT_GE(estremi(im, m, x + 0.5, y - 7, x + 24, y - 0.5).first, CHIARO) << "the text area is not clear";
    EXPECT_LT(estremi(im, m, x + 8, y + 0.8, x + 10, y + 6).first, SCURO) << "no rule under the text";
}

// An "x" of Liberation Sans Bold 10 drawn at (x, y): its letter lies on clear
// paper and a box closes round it on all four sides.
void verifica_segno(const Immagine& im, const Mappa& m, double x, double y) {
    EXPECT_GE(estremi(im, m, x + 0.3, y - 5.3, x + 5.3, y).first, CHIARO) << "the mark falls on ink";
    const double cx = x + 2.8, cy = y - 2.65;
    EXPECT_LT(estremi(im, m, cx - 8, cy - 0.5, cx - 3.3, cy + 0.5).first, SCURO) << "no box side on the left";
    EXPECT_LT(estremi(im, m, cx + 3.3, cy - 0.5, cx + 8, cy + 0.5).first, SCURO) << "no box side on the right";
    EXPECT_LT(estremi(im, m, cx - 0.5, cy - 8, cx + 0.5, cy - 3.3).first, SCURO) << "no box side above";
    EXPECT_LT(estremi(im, m, cx - 0.5, cy + 3.3, cx + 0.5, cy + 8).first, SCURO) << "no box side below";
}

struct Caso {
    const char* file;
    int w, h;
    Scala scala;
    std::vector<Punto> punti;
};

using T = Tipo;
const std::vector<Caso>& casi() {
    static const std::vector<Caso> c = {
        {"prescrizione-300dpi.png", 2480, 3508, Scala::Pagina,
         {{T::Area, 308, 119}, {T::Area, 60, 160}, {T::Area, 300, 200}, {T::Segno, 60, 274}, {T::Segno, 60, 307}, {T::Segno, 60, 378},
          {T::Segno, 317, 378}, {T::Segno, 425, 379}, {T::Segno, 60, 409}, {T::Testo, 245, 409},
          {T::Testo, 330, 480}, {T::Testo, 325, 480}, {T::Testo, 240, 510}, {T::Testo, 60, 575},
          {T::Segno, 60, 612}, {T::Segno, 60, 632}, {T::Area, 345, 665}, {T::Area, 345, 675}, {T::Area, 345, 685},
          {T::Area, 345, 695}, {T::Testo, 100, 664}, {T::Testo, 75, 765}}},
        {"piano-terapeutico-300dpi.png", 2480, 3508, Scala::Pagina, {{T::Testo, 155, 128}}},
        {"pt_orvenza.png", 1240, 1754, Scala::Pagina, {{T::Testo, 155, 155}}},
        {"progetto-pilota-pg1.png", 1240, 1754, Scala::Pagina,
         {{T::Testo, 88, 159},   {T::Testo, 373, 159},  {T::Testo, 88, 212},   {T::Testo, 335, 212},
          {T::Testo, 143, 232},  {T::Testo, 350, 232},  {T::Segno, 61, 254},   {T::Testo, 210, 272},
          {T::Segno, 290, 254},  {T::Testo, 150, 326},  {T::Testo, 447, 327},  {T::Testo, 524, 326},
          {T::Segno, 63, 371},   {T::Segno, 158, 371},  {T::Segno, 254, 371},  {T::Testo, 327, 373},
          {T::Testo, 190, 397},  {T::Testo, 395, 397},  {T::Testo, 130, 434},  {T::Testo, 190, 452},
          {T::Segno, 83, 487},   {T::Segno, 204, 487},  {T::Segno, 83, 557},   {T::Segno, 83, 585},
          {T::Segno, 83, 610},   {T::Segno, 83, 635},   {T::Segno, 83, 660},   {T::Segno, 83, 676},
          {T::Segno, 83, 700},   {T::Testo, 180, 700},  {T::Segno, 134, 734},  {T::Segno, 282, 734},
          {T::Segno, 434, 734},  {T::Segno, 194, 753},  {T::Segno, 320, 753},  {T::Segno, 194, 774},
          {T::Segno, 320, 774},  {T::Segno, 457, 774},  {T::Testo, 322, 794},  {T::Segno, 194, 812},
          {T::Segno, 411, 812}}},
        {"progetto-pilota-pg2-300dpi.png", 2480, 3508, Scala::Pagina,
         {{T::Segno, 68, 101},  {T::Segno, 68, 132},  {T::Segno, 68, 162},  {T::Segno, 68, 192},
          {T::Testo, 188, 192}, {T::Testo, 125, 252}, {T::Testo, 125, 282}, {T::Testo, 285, 312},
          {T::Segno, 198, 340}, {T::Segno, 274, 341}, {T::Segno, 361, 340}, {T::Segno, 65, 370},
          {T::Segno, 305, 372}, {T::Segno, 65, 399},  {T::Segno, 305, 399}, {T::Testo, 65, 560},
          {T::Area, 60, 655},   {T::Area, 60, 665},   {T::Area, 60, 675},   {T::Area, 60, 685},
          {T::Testo, 332, 693}, {T::Testo, 465, 693}}},
        {"Consensoinformato.png", 2374, 3259, Scala::Consenso,
         {{T::Testo, 85, 142}, {T::Testo, 265, 142}, {T::Testo, 75, 165}, {T::Testo, 215, 165},
          {T::Testo, 62, 187}, {T::Testo, 290, 187}, {T::Testo, 260, 244}, {T::Testo, 43, 545}}},
    };
    return c;
}

// The plan's texts and marks are at the same points on both models.
const std::vector<Punto> PUNTI_PIANO = {
    {T::Testo, 200, 177}, {T::Testo, 160, 199}, {T::Testo, 262, 220}, {T::Testo, 164, 242}, {T::Testo, 102, 263},
    {T::Testo, 310, 303}, {T::Testo, 150, 323}, {T::Testo, 100, 344}, {T::Testo, 150, 366}, {T::Segno, 60, 490},
    {T::Segno, 60, 505},  {T::Segno, 60, 520},  {T::Segno, 60, 535},  {T::Segno, 60, 550},  {T::Segno, 60, 579},
    {T::Segno, 60, 695},  {T::Segno, 60, 725},  {T::Segno, 60, 770}};

TEST(Moduli, OgniModelloHaLaSuaMisuraSoloBiancoENeroEIBordiSottoIPuntiDoveScrivonoIDocumenti) {
    for (const Caso& c : casi()) {
        SCOPED_TRACE(c.file);
        const Immagine im(ALBERO + "/png/" + c.file);
        ASSERT_TRUE(im.valida());
        EXPECT_EQ(im.w(), c.w);
        EXPECT_EQ(im.h(), c.h);
        // An opaque page of mostly white paper: noise in a template multiplies
        // the size and time of every document drawn on it.
        EXPECT_EQ(cairo_image_surface_get_format(im.s), CAIRO_FORMAT_RGB24);
        int bianchi = 0, totale = 0;
        for (int y = 0; y < im.h(); y += 17)
            for (int x = 0; x < im.w(); x += 17, ++totale) bianchi += im.luce(x, y) >= 250;
        EXPECT_GT(bianchi * 100 / totale, 90);
        // Only black and white: the documents embed the template in every PDF,
        // and cairo writes such a picture with one bit per pixel, a grey or a
        // colour edge anywhere makes it many times larger and slower to write.
        long altri = 0;
        std::string primo;
        for (int y = 0; y < im.h(); ++y) {
            const auto* riga = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(im.s) +
                                                                 y * cairo_image_surface_get_stride(im.s));
            for (int x = 0; x < im.w(); ++x) {
                const uint32_t p = riga[x] & 0xffffff;
                if (p == 0 || p == 0xffffff) continue;
                if (!altri++) primo = testing::PrintToString(x) + ", " + testing::PrintToString(y);
            }
        }
        EXPECT_EQ(altri, 0) << "pixels neither black nor white, the first at (" << primo << ")";
        const Mappa m(im.w(), im.h(), c.scala);
        std::vector<Punto> punti = c.punti;
        if (std::string(c.file).find("piano") != std::string::npos || std::string(c.file) == "pt_orvenza.png")
            punti.insert(punti.end(), PUNTI_PIANO.begin(), PUNTI_PIANO.end());
        for (const Punto& p : punti) {
            SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
            if (p.tipo == T::Testo) verifica_testo(im, m, p.x, p.y);
            else if (p.tipo == T::Segno) verifica_segno(im, m, p.x, p.y);
            else EXPECT_GE(estremi(im, m, p.x + 0.5, p.y - 7, p.x + 100, p.y + 1).first, CHIARO) << "area not clear";
        }
    }
}

TEST(Moduli, OgniModelloCopreTuttaLaPaginaA4) {
    // A consent picture below 595 x 842 pixels would get a device scale of zero;
    // ours must cover the whole A4 page. The other templates always cover 621 x 906 points.
    for (const Caso& c : casi()) {
        SCOPED_TRACE(c.file);
        int w = 0, h = 0;
        ASSERT_TRUE(misura_png(ALBERO + "/png/" + c.file, w, h));
        const Mappa m(w, h, c.scala);
        ASSERT_GT(m.sx, 0);
        ASSERT_GT(m.sy, 0);
        EXPECT_GE(w / m.sx, 594.5);
        EXPECT_GE(h / m.sy, 841.5);
    }
}

TEST(Moduli, IModelliSonoPulitiEPiatti) {
    // A flat template compresses to little; noise shows first in the file size.
    for (const Caso& c : casi()) {
        SCOPED_TRACE(c.file);
        GStatBuf st {};
        ASSERT_EQ(g_stat((ALBERO + "/png/" + c.file).c_str(), &st), 0);
        EXPECT_LT(st.st_size, 400 * 1024);
        // One bit per pixel, grey: the documents decode the template for every PDF.
        gchar* dati = nullptr;
        gsize n = 0;
        ASSERT_TRUE(g_file_get_contents((ALBERO + "/png/" + c.file).c_str(), &dati, &n, nullptr));
        ASSERT_GE(n, 26u);
        EXPECT_EQ(dati[24], 1) << "bit depth";
        EXPECT_EQ(dati[25], 0) << "colour type (0 is grey)";
        g_free(dati);
    }
}

TEST(Moduli, IlCaduceoHaFondoTrasparente) {
    const Immagine im(ALBERO + "/img/mt_caduceo.png");
    ASSERT_TRUE(im.valida());
    EXPECT_EQ(im.w(), 128);
    EXPECT_EQ(im.h(), 128);
    ASSERT_EQ(cairo_image_surface_get_format(im.s), CAIRO_FORMAT_ARGB32);
    const auto alfa = [&](int x, int y) {
        const unsigned char* riga = cairo_image_surface_get_data(im.s) + y * cairo_image_surface_get_stride(im.s);
        return reinterpret_cast<const uint32_t*>(riga)[x] >> 24;
    };
    EXPECT_EQ(alfa(2, 2), 0u);
    EXPECT_EQ(alfa(125, 125), 0u);
    EXPECT_EQ(alfa(64, 100), 255u) << "the staff";
}

// ---- PDF files, checked with poppler's tools

std::string esegui(const std::vector<std::string>& argomenti, int* esito = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : argomenti) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    gchar* uscita = nullptr;
    gint stato = -1;
    GError* errore = nullptr;
    const gboolean ok = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &uscita,
                                     nullptr, &stato, &errore);
    if (!ok) {
        ADD_FAILURE() << argomenti[0] << ": " << errore->message;
        g_error_free(errore);
        return {};
    }
    std::string s = uscita ? uscita : "";
    g_free(uscita);
    if (esito) *esito = stato;
    return s;
}

// Words of a text whatever the line breaks of the page.
std::string normalizza(const std::string& s) {
    std::string r;
    for (char c : s) {
        const bool spazio = c == ' ' || c == '\n' || c == '\f' || c == '\t';
        if (spazio) {
            if (!r.empty() && r.back() != ' ') r += ' ';
        } else {
            r += c;
        }
    }
    return r;
}

struct CasoPdf {
    const char* file;
    int pagine_min, pagine_max;
    std::vector<const char*> testi;
};

TEST(Moduli, IModuliInBiancoEIlManualeSonoPdfA4ConITestiEIFontLiberation) {
    const std::vector<CasoPdf> casi = {
        {"Prescrizione.pdf", 1, 1, {"PRESCRIZIONE MAGISTRALE", "PREPARAZIONE", "Estratto oleoso", "Timbro e firma del medico"}},
        {"PianoTerapeutico.pdf", 1, 1,
         {"PIANO TERAPEUTICO", "Regione:", "SCHEDA DI ELEGGIBILITÀ E DATI CLINICI", "IMPIEGO DELLA PRESCRIZIONE"}},
        {"ProgettoPilota.pdf", 2, 2,
         {"pagina 1 di 2", "pagina 2 di 2", "ESIGENZA TERAPEUTICA", "OSSERVAZIONI DEL MEDICO PRESCRITTORE"}},
        {"Manuale_Velarion.pdf", 8, 60,
         {"Manuale di Velarion", "Indice", "Finestra principale", "Anagrafica dei medici", "Medico predefinito",
          "Anagrafica dei pazienti", "Materie prime", "Nuova prescrizione", "Piano Terapeutico", "Progetto Pilota",
          "Registro delle prescrizioni", "Consenso informato", "Calcolatore", "Protezione dei dati",
          "Che cosa protegge e che cosa no", "cifrate il disco del computer",
          "Coordinate di stampa", "Modelli di prescrizione", "Stampa SSN", "percorso di una prescrizione"}},
    };
    for (const CasoPdf& c : casi) {
        SCOPED_TRACE(c.file);
        const std::string pdf = ALBERO + "/png/pdf/" + c.file;
        int esito = -1;
        const std::string info = esegui({"pdfinfo", pdf}, &esito);
        ASSERT_EQ(esito, 0) << info;
        EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;
        const std::string::size_type p = info.find("Pages:");
        ASSERT_NE(p, std::string::npos);
        const int pagine = std::atoi(info.c_str() + p + 6);
        EXPECT_GE(pagine, c.pagine_min);
        EXPECT_LE(pagine, c.pagine_max);

        const std::string testo = normalizza(esegui({"pdftotext", "-enc", "UTF-8", pdf, "-"}));
        for (const char* t : c.testi) EXPECT_NE(testo.find(t), std::string::npos) << "missing: " << t;

        // Every font of the page is Liberation Sans, regular and bold, embedded.
        const std::string font = esegui({"pdffonts", pdf});
        EXPECT_NE(font.find("LiberationSans-Bold"), std::string::npos) << font;
        EXPECT_NE(font.find("LiberationSans "), std::string::npos) << font;
        std::string::size_type riga = font.find('\n', font.find("----"));
        while (riga != std::string::npos && riga + 1 < font.size()) {
            const std::string r = font.substr(riga + 1, font.find('\n', riga + 1) - riga - 1);
            if (!r.empty()) {
                EXPECT_NE(r.find("+LiberationSans"), std::string::npos) << r;
                EXPECT_NE(r.find(" yes "), std::string::npos) << "not embedded: " << r;
            }
            riga = font.find('\n', riga + 1);
        }
    }
}

}  // namespace
