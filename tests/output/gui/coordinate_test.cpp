// The calibration window: opened from the menu and the launcher, its arrows,
// defaults, saving and reopening on each page, a save that fails, and the
// test page printed from what the entries hold, each cross where the print
// would put its block.
#include <glib/gstdio.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "shell/deskbase.h"
#include "app/supporto.h"
#include "output/coordinate.h"
#include "output/stampa_ssn.h"
#include "protect/core/vlr_crypto.h"
#include "support/gui/dialogo_stampa.h"
#include "support/gui/prova_gui.h"
#include "support/pdf_prova.h"

namespace {

// The entries of each page, in the order of the blocks.
const char* const entry_x[] = {"colonne", "colonne_testo", "Data_c", "asse_x"};
// Paired with entry_x by index: entry i holds the Y of notebook page i, so index 0 is the stamp, 1
// the text, 2 the date and 3 the health authority block, as the tab titles checked below confirm.
const char* const entry_y[] = {"linee", "linee_testo", "Data_l", "asse_y"};
// The save button of each page, in the same order; pressing salva[i] writes blocchi_ssn[i].file,
// as the save test checks page by page.
const char* const salva[] = {"ok_coord_btt", "btt_salva_testo", "btt_salva_data", "asp_memo"};

// Each test starts with the calibration window built and its pending events drained, so
// `coordinate` points at a live window; tests that close it see the pointer reset to null, which
// is why TearDown checks it before destroying.
class FinestraCoordinate : public ProvaGui {
protected:
    void SetUp() override {
        ProvaGui::SetUp();
        apri_coordinate();
        svuota_eventi();
        ASSERT_NE(coordinate, nullptr);
    }
    void TearDown() override {
        if (coordinate) gtk_widget_destroy(coordinate);
        ProvaGui::TearDown();
    }
    // Widgets are found by name under the window, so an entry that is renamed in the UI file
    // breaks every helper that names it.
    std::string testo(const char* entry) { return gtk_entry_get_text(GTK_ENTRY(lookup_widget(coordinate, entry))); }
    void scrivi(const char* entry, const char* t) { gtk_entry_set_text(GTK_ENTRY(lookup_widget(coordinate, entry)), t); }
    // Draining the events after the click lets handlers that close the window, open a message or
    // move a value finish before the test asserts anything.
    void premi(const char* pulsante) {
        gtk_button_clicked(GTK_BUTTON(lookup_widget(coordinate, pulsante)));
        svuota_eventi();
    }
};

// Builds the 20-byte record the coordinate files are expected to hold: first field at offset 0,
// second at offset 10, zero bytes elsewhere. For example, campi("130", "65") is "130", seven zero
// bytes, "65", then eight zero bytes.
std::string campi(const std::string& primo, const std::string& secondo) {
    std::string f(20, '\0');
    f.replace(0, primo.size(), primo);
    f.replace(10, secondo.size(), secondo);
    return f;
}

// Checks the window's title, its four tabs and their labels, the four-character limit on every
// entry and the stamp area's background.
TEST_F(FinestraCoordinate, SiApreDalMenuEDalLauncherUnaVoltaSola) {
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(coordinate)), "Coordinate di stampa");
    GtkNotebook* schede = GTK_NOTEBOOK(lookup_widget(coordinate, "notebook5"));
    const char* titoli[] = {"Posizione timbro", "Posizione testo", "Posizione Data", "Asp Residenza"};
    ASSERT_EQ(gtk_notebook_get_n_pages(schede), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(gtk_notebook_get_tab_label_text(schede, gtk_notebook_get_nth_page(schede, i)), titoli[i]);
        EXPECT_EQ(gtk_entry_get_max_length(GTK_ENTRY(lookup_widget(coordinate, entry_x[i]))), 4);
        EXPECT_EQ(gtk_entry_get_max_length(GTK_ENTRY(lookup_widget(coordinate, entry_y[i]))), 4);
    }
    GtkRcStyle* blu = gtk_widget_get_modifier_style(lookup_widget(coordinate, "event_timbro"));
    // GTK colours hold 16 bits per channel, so an 8-bit value of 229 appears as 229 * 257 = 58853.
    EXPECT_EQ(blu->bg[GTK_STATE_NORMAL].blue, 229 * 257);

    // Both the menu and the launcher raise the one window: two windows could
    // hold different unsaved values for the same file.
    GtkWidget* prima = coordinate;
    // The main window is opened only now, so both ways of opening the calibration window can be
    // tried while the fixture's window is still open.
    apri_deskbase_principale();
    svuota_eventi();
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "posizione_timbro")));
    // The launcher icon at index 7 is the one expected to raise the calibration window.
    GtkTreePath* percorso = gtk_tree_path_new_from_indices(7, -1);
    gtk_icon_view_item_activated(GTK_ICON_VIEW(lookup_widget(deskbase, "iconview1")), percorso);
    gtk_tree_path_free(percorso);
    svuota_eventi();
    EXPECT_EQ(coordinate, prima);
    EXPECT_EQ(finestre_aperte("coordinate").size(), 1u);

    // Closing resets the global pointer; opening from the menu again must then build exactly one
    // new window.
    premi("coordinate_chiudi");
    EXPECT_EQ(coordinate, nullptr);
    gtk_menu_item_activate(GTK_MENU_ITEM(lookup_widget(deskbase, "posizione_timbro")));
    svuota_eventi();
    EXPECT_NE(coordinate, nullptr);
    EXPECT_EQ(finestre_aperte("coordinate").size(), 1u);
}

// Each arrow changes one coordinate of its own page by one millimetre and leaves the other
// coordinate alone.
TEST_F(FinestraCoordinate, LeFrecceSpostanoDiUnMillimetroLaCoordinataGiusta) {
    struct Freccia {
        const char* pulsante;
        int pagina;
        bool asse_x;
        int passo;
    };
    // Each entry gives the button, its page, whether it moves X, and the sign of the step. Up is
    // -1 because Y grows downward on the page.
    const Freccia frecce[] = {
        {"button_up", 0, false, -1}, {"button_dn", 0, false, 1}, {"button_sx", 0, true, -1}, {"button_dx", 0, true, 1},
        {"up_txt", 1, false, -1},    {"dn_txt", 1, false, 1},    {"left_txt", 1, true, -1},  {"txt_dx", 1, true, 1},
        {"up_data", 2, false, -1},   {"data_dn", 2, false, 1},   {"data_sx", 2, true, -1},   {"data_dx", 2, true, 1},
        {"up_asp", 3, false, -1},    {"dn_asp", 3, false, 1},    {"left_asp", 3, true, -1},  {"right_asp", 3, true, 1},
    };
    for (const Freccia& f : frecce) {
        SCOPED_TRACE(f.pulsante);
        // `mossa` is the entry the arrow must change; `ferma` is the other axis on the same page,
        // set to 50 to show it stays untouched.
        const char* mossa = f.asse_x ? entry_x[f.pagina] : entry_y[f.pagina];
        const char* ferma = f.asse_x ? entry_y[f.pagina] : entry_x[f.pagina];
        struct Caso {
            const char *prima, *dopo;
        };
        // The form's area is 0..200 mm in X and 0..275 mm in Y, the same ranges the save check
        // reports.
        const std::string limite = f.asse_x ? "200" : "275";
        const std::string sotto = f.asse_x ? "199" : "274";
        // At the upper edge a positive step leaves the value as it is and a negative step gives
        // the value one below it. For X, "200" becomes "199" only on a left arrow.
        const Caso casi[] = {
            {"10", f.passo > 0 ? "11" : "9"},
            {"", f.passo > 0 ? "1" : ""},        // empty counts as 0, and 0 is the form's edge
            {"0", f.passo > 0 ? "1" : "0"},      // never below zero
            {"x7", f.passo > 0 ? "1" : "x7"},    // what is not a number counts as 0
            // At the edges of the form's area the step is refused, never cut.
            {limite.c_str(), f.passo > 0 ? limite.c_str() : sotto.c_str()},
        };
        // Both entries are rewritten before each press, so no case depends on the one before it.
        for (const Caso& c : casi) {
            scrivi(mossa, c.prima);
            scrivi(ferma, "50");
            premi(f.pulsante);
            EXPECT_EQ(testo(mossa), c.dopo) << '"' << c.prima << '"';
            EXPECT_EQ(testo(ferma), "50");
        }
    }
}

// Each page's default button fills that page's two entries. Its values differ from the positions
// the window opens with when no file exists.
TEST_F(FinestraCoordinate, IPredefinitiDiOgniPagina) {
    const char* pulsanti[] = {"def_coord_btt", "def_coord_txt", "def_coord_data", "asp_def"};
    const char* attesi[][2] = {{"130", "65"}, {"5", "45"}, {"97", "81"}, {"110", "36"}};
    for (int i = 0; i < 4; ++i) {
        scrivi(entry_x[i], "1");
        scrivi(entry_y[i], "2");
        premi(pulsanti[i]);
        EXPECT_EQ(testo(entry_x[i]), attesi[i][0]) << pulsanti[i];
        EXPECT_EQ(testo(entry_y[i]), attesi[i][1]) << pulsanti[i];
    }
    // Nothing is written until a page is saved.
    for (const CalibrazioneBlocco& b : blocchi_ssn) EXPECT_FALSE(esiste_file(b.file)) << b.file;
}

// Saves each page, checks the bytes written, then reopens the window to show that it reads the
// files back.
TEST_F(FinestraCoordinate, OgniPaginaSalvaNelSuoFileERiapreCioCheHaSalvato) {
    const char* valori[][2] = {{"130", "65"}, {"5", "45"}, {"97", "0"}, {"110", "36"}};
    // The health authority file holds Y before X: X 110 and Y 36 are stored as campi("36", "110").
    // The other three pages store X first.
    const std::string attesi[] = {campi("130", "65"), campi("5", "45"), campi("97", "0"), campi("36", "110")};
    for (int i = 0; i < 4; ++i) {
        scrivi(entry_x[i], valori[i][0]);
        scrivi(entry_y[i], valori[i][1]);
        premi(salva[i]);
        EXPECT_EQ(leggi_file(blocchi_ssn[i].file), attesi[i]) << blocchi_ssn[i].file;
    }
    EXPECT_TRUE(messaggi_aperti().empty());
    premi("asp_exit");
    ASSERT_EQ(coordinate, nullptr);
    // The text file is rewritten while the window is closed, so the reopened window can only show
    // 150/45 if it reads the file.
    scrivi_file("coordinate_testo.bin", campi("150", "45"));

    apri_coordinate();
    svuota_eventi();
    const char* riaperti[][2] = {{"130", "65"}, {"150", "45"}, {"97", "0"}, {"110", "36"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(testo(entry_x[i]), riaperti[i][0]) << entry_x[i];
        EXPECT_EQ(testo(entry_y[i]), riaperti[i][1]) << entry_y[i];
    }
    // The health authority's page, saved as it opened, keeps its file.
    premi("asp_memo");
    // Reading the swapped file and saving it again, unchanged, gives back the same bytes, so the
    // swap is applied the same way in both directions.
    EXPECT_EQ(leggi_file("coordinate_asp.bin"), campi("36", "110"));
}

// The entries open on the positions the print uses now: its defaults without
// a file, and without a value the form cannot take.
TEST_F(FinestraCoordinate, SiApreConLePosizioniInUso) {
    // The opening values with no files present. They are not the default buttons' values checked
    // in the previous test.
    const char* predefiniti[][2] = {{"138", "75"}, {"30", "30"}, {"92", "87"}, {"45", "150"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(testo(entry_x[i]), predefiniti[i][0]) << entry_x[i];
        EXPECT_EQ(testo(entry_y[i]), predefiniti[i][1]) << entry_y[i];
    }
    gtk_widget_destroy(coordinate);
    // A stamp file whose X is not a number and whose Y is negative, next to a valid date file.
    scrivi_file("coordinate.bin", campi("abc", "-10"));
    scrivi_file("coordinate_data.bin", campi("100", "80"));
    apri_coordinate();
    svuota_eventi();
    // Only the bad stamp file raises a warning. The stamp falls back to its default of 138/75,
    // while the date page takes 100/80 from its file.
    EXPECT_EQ(prendi_avvisi().size(), 1u);  // the stored stamp is off the form
    EXPECT_EQ(testo("colonne"), "138");
    EXPECT_EQ(testo("linee"), "75");
    EXPECT_EQ(testo("Data_c"), "100");
    EXPECT_EQ(testo("Data_l"), "80");
}

// Only whole millimetres inside the form are saved; anything else is said
// and the file stays as it was.
TEST_F(FinestraCoordinate, SoloMillimetriInteriDentroIlModulo) {
    // A valid save first, so each rejected save can be shown to leave these bytes in place.
    scrivi("colonne", "130");
    scrivi("linee", "65");
    premi("ok_coord_btt");
    // In order: X not a number, Y negative, a decimal comma, X one over 200, Y one over 275, and
    // an empty X.
    const char* rifiutati[][2] = {{"abc", "65"}, {"130", "-10"}, {"12,5", "65"}, {"201", "65"}, {"130", "276"}, {"", "65"}};
    for (const auto& r : rifiutati) {
        SCOPED_TRACE(std::string(r[0]) + "," + r[1]);
        scrivi("colonne", r[0]);
        scrivi("linee", r[1]);
        premi("ok_coord_btt");
        // Exactly one message per rejection. The message is destroyed at the end of each pass, so
        // the next check sees only the new one.
        EXPECT_EQ(messaggi_aperti(),
                  std::vector<std::string>{"Le coordinate sono millimetri interi: X da 0 a 200, Y da 0 a 275"});
        EXPECT_EQ(leggi_file("coordinate.bin"), campi("130", "65"));
        for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
    }
}

// A write failure in the storage layer must be reported with the file's name, and the earlier
// content must stay readable.
TEST_F(FinestraCoordinate, UnSalvataggioFallitoLoDiceELasciaIlFileDiPrima) {
    scrivi("colonne", "130");
    scrivi("linee", "65");
    premi("ok_coord_btt");
    scrivi("colonne", "131");
    // The simulated write failure is set only around the second save, so the first save goes
    // through normally.
    vlr_crypto_simula_guasto_scrittura(3);
    premi("ok_coord_btt");
    vlr_crypto_simula_guasto_scrittura(-1);
    EXPECT_EQ(messaggi_aperti(), std::vector<std::string>{"Posizione non salvata: impossibile scrivere coordinate.bin"});
    EXPECT_EQ(leggi_file("coordinate.bin"), campi("130", "65"));
    for (GtkWidget* m : finestre_aperte("mex")) gtk_widget_destroy(m);
}

// The test page rendered at five pixels a millimetre: the centre of each red
// cross, in millimetres from the printable area's corner.
constexpr double PIXEL_PER_MM = 5.0;
// A raster held as 3 bytes per pixel (R, G, B), row by row.
struct Immagine {
    int larghezza = 0, altezza = 0;
    std::string pixel;  // RGB
    // Only strongly red pixels count: red above 150 with green and blue below 100. Pale
    // anti-aliased edges mixed with white are left out.
    bool rosso(int x, int y) const {
        // There is no bounds check here; callers must keep x within 0..larghezza-1 and y within
        // 0..altezza-1.
        const auto* p = reinterpret_cast<const unsigned char*>(pixel.data()) + 3 * (static_cast<std::size_t>(y) * larghezza + x);
        return p[0] > 150 && p[1] < 100 && p[2] < 100;
    }
};

// 127 dpi is 127 / 25.4 = 5 pixels per millimetre, which matches PIXEL_PER_MM. With -singlefile,
// pdftoppm writes base.ppm without a page suffix.
Immagine rasterizza(const std::string& pdf, const std::string& base) {
    uscita_comando({"pdftoppm", "-r", "127", "-singlefile", pdf, base});
    const std::string ppm = leggi_file(base + ".ppm");
    Immagine im;
    int massimo = 0, letti = 0;
    // Reads the P6 header (width, height, maxval). %n stores the number of bytes the header used.
    // If parsing fails, the image comes back with width 0, which the caller's size check rejects.
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &im.larghezza, &im.altezza, &massimo, &letti) != 3) return im;
    // The extra byte skips the single whitespace that ends a PPM header. The pixels are then read
    // as one byte per channel.
    im.pixel = ppm.substr(static_cast<std::size_t>(letti) + 1);
    return im;
}

// The centre of the red pixels found, in millimetres from the printable corner, and how many
// pixels were counted.
struct Croce {
    double x, y;
    long pixel;
};

// The red pixels within 4 mm of `attesa` and their centre.
Croce croce_vicino(const Immagine& im, PuntoMm attesa, double origine) {
    const double px_mm = PIXEL_PER_MM;
    // The expected point is in millimetres from the printable corner. Adding `origine` moves it to
    // page millimetres before scaling to pixels: with an origin of 5 mm, x 120 lands on pixel 625.
    // The left margin is used for both axes.
    const int cx = static_cast<int>(std::lround((attesa.x + origine) * px_mm));
    const int cy = static_cast<int>(std::lround((attesa.y + origine) * px_mm));
    // 4 mm is 20 pixels. The search box runs from the centre minus 20 up to, but not including,
    // the centre plus 20, clipped to the image.
    const int raggio = static_cast<int>(4 * px_mm);
    double sx = 0, sy = 0;
    long n = 0;
    for (int y = std::max(0, cy - raggio); y < std::min(im.altezza, cy + raggio); ++y)
        for (int x = std::max(0, cx - raggio); x < std::min(im.larghezza, cx + raggio); ++x)
            if (im.rosso(x, y)) {
                // Adding 0.5 takes the middle of each pixel, so a centre falling exactly on a
                // pixel boundary averages back correctly.
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
    // With no red pixel found, the returned position is far enough away to fail the position
    // checks, and the zero count fails the size check.
    if (n == 0) return {-1000, -1000, 0};
    // Undoes the mapping above: the mean pixel divided by 5, minus the origin.
    return {sx / n / px_mm - origine, sy / n / px_mm - origine, n};
}

// Counts every red pixel on the page. The test compares this with the sum found near each expected
// cross, so a mark anywhere else shows up as a difference.
long pixel_rossi(const Immagine& im) {
    long n = 0;
    for (int y = 0; y < im.altezza; ++y)
        for (int x = 0; x < im.larghezza; ++x) n += im.rosso(x, y);
    return n;
}

TEST_F(FinestraCoordinate, LaPaginaDiProvaSegnaOgniPosizioneComeLaScrivonoLeEntry) {
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    // The A4 default left margin is taken as the printable area's corner in millimetres.
    const double origine = gtk_paper_size_get_default_left_margin(a4, GTK_UNIT_MM);
    gtk_paper_size_free(a4);
    // Each export takes the window's current entries as the test positions and writes a PDF with
    // no dialog.
    auto esporta = [&](const std::string& nome) {
        auto* dati = new PrintData;
        dati->prova = posizioni_della_finestra(coordinate);
        const std::string pdf = cartella + "/" + nome + ".pdf";
        EXPECT_EQ(esegui_stampa_ssn(dati, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, pdf.c_str(), nullptr),
                  GTK_PRINT_OPERATION_RESULT_APPLY);
        return pdf;
    };
    // A saved stamp, a typed text position not saved, the rest empty (their defaults).
    ASSERT_TRUE(salva_coordinate(BLOCCO_TIMBRO, "120", "70"));
    gtk_widget_destroy(coordinate);
    apri_coordinate();
    scrivi("colonne_testo", "20");
    scrivi("linee_testo", "40");
    // The stamp as saved, the text as typed, and the date and health authority blocks at their
    // opening defaults.
    const PosizioniSsn prime = {PuntoMm{120, 70}, PuntoMm{20, 40}, PuntoMm{92, 87}, PuntoMm{45, 150}};
    const std::string pdf1 = esporta("prima");
    const Immagine im1 = rasterizza(pdf1, cartella + "/prima");
    // A4's 210 mm at 5 pixels per millimetre is 1050 pixels wide, so a width above 1000 shows the
    // page was rasterised at this scale.
    ASSERT_GT(im1.larghezza, 1000);

    long somma = 0;
    std::vector<Croce> croci1;
    for (int i = 0; i < NUMERO_BLOCCHI_SSN; ++i) croci1.push_back(croce_vicino(im1, prime[i], origine));
    // A further cross sits at the fixed patient code position, which does not come from any entry.
    croci1.push_back(croce_vicino(im1, POSIZIONE_CODICE_PAZIENTE, origine));
    for (int i = 0; i < NUMERO_BLOCCHI_SSN + 1; ++i) {
        const PuntoMm attesa = i < NUMERO_BLOCCHI_SSN ? prime[i] : POSIZIONE_CODICE_PAZIENTE;
        EXPECT_NEAR(croci1[i].x, attesa.x, 0.5) << i;
        EXPECT_NEAR(croci1[i].y, attesa.y, 0.5) << i;
        // More than 20 pixels, so a stray speck is not taken for a cross.
        EXPECT_GT(croci1[i].pixel, 20) << i;
        somma += croci1[i].pixel;
    }
    EXPECT_EQ(pixel_rossi(im1), somma) << "a red mark away from the positions";

    // Each name beside its cross, with its millimetres.
    const auto parole = parole_pdf(pdf1);
    for (int i = 0; i < NUMERO_BLOCCHI_SSN; ++i) {
        // Only the first word of each block's name is searched. When several words match, the last
        // one wins.
        const std::string nome = std::string(blocchi_ssn[i].nome).substr(0, std::string(blocchi_ssn[i].nome).find(' '));
        const ParolaPdf* trovata = nullptr;
        for (const ParolaPdf& p : parole)
            if (p.testo == nome) trovata = &p;
        ASSERT_NE(trovata, nullptr) << nome;
        // PDF points become millimetres through 25.4 / 72. Each label starts one arm length plus
        // 0.5 mm right of its cross, and its top sits 0.5 mm below the cross's centre.
        EXPECT_NEAR(trovata->x_min * 25.4 / 72 - origine, prime[i].x + BRACCIO_CROCE_PROVA + 0.5, 0.3) << nome;
        EXPECT_NEAR(trovata->y_min * 25.4 / 72 - origine, prime[i].y + 0.5, 0.3) << nome;
    }

    // Moved by the arrows and by typing, nothing saved: each cross moves by exactly that.
    premi("button_dx");
    premi("button_dx");
    premi("button_up");
    scrivi("Data_c", "100");
    scrivi("asse_y", "140");
    const Immagine im2 = rasterizza(esporta("dopo"), cartella + "/dopo");
    const PuntoMm spostamenti[] = {{2, -1}, {0, 0}, {8, 0}, {0, -10}};
    for (int i = 0; i < NUMERO_BLOCCHI_SSN; ++i) {
        const PuntoMm dopo{prime[i].x + spostamenti[i].x, prime[i].y + spostamenti[i].y};
        const Croce c = croce_vicino(im2, dopo, origine);
        // The two renders are compared with each other, so the 0.05 mm tolerance requires each
        // cross to move by exactly the change made.
        EXPECT_NEAR(c.x - croci1[i].x, spostamenti[i].x, 0.05) << i;
        EXPECT_NEAR(c.y - croci1[i].y, spostamenti[i].y, 0.05) << i;
    }
    // Neither the arrows nor typing saved anything: the stamp file still holds 120/70 and no date
    // file was created.
    EXPECT_EQ(leggi_file("coordinate.bin"), campi("120", "70"));
    EXPECT_FALSE(esiste_file("coordinate_data.bin"));
}

TEST_F(FinestraCoordinate, IlPulsanteStampaProvaPassaDalDialogoDiStampa) {
    const std::string pdf = cartella + "/prova-da-dialogo.pdf";
    // The print settings send the output to `pdf`, so the dialog's OK produces a file.
    Impostazioni_stampa_ssn.reset(impostazioni_stampa_su_file(pdf));
    scrivi("colonne", "125");
    scrivi("linee", "60");
    RispostaDialogo stampa{GTK_RESPONSE_OK, true};
    // The 50 ms timer answers the print dialog while it runs its own loop; `premi` would otherwise
    // not return.
    const guint sorgente = g_timeout_add(50, rispondi_al_dialogo_stampa, &stampa);
    premi("stampa_prova");
    ASSERT_TRUE(stampa.visto);
    if (!stampa.visto) g_source_remove(sorgente);
    // Waits up to 200 × 10 ms = 2 s for the file to appear, then 100 ms more for the writing to
    // end.
    for (int i = 0; i < 200 && !esiste_file(pdf); ++i) attendi(10);
    attendi(100);
    EXPECT_TRUE(messaggi_aperti().empty());
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    const double origine = gtk_paper_size_get_default_left_margin(a4, GTK_UNIT_MM);
    gtk_paper_size_free(a4);
    const Croce timbro = croce_vicino(rasterizza(pdf, cartella + "/da-dialogo"), PuntoMm{125, 60}, origine);
    EXPECT_NEAR(timbro.x, 125, 0.5);
    EXPECT_NEAR(timbro.y, 60, 0.5);
    // Printing the test page does not save the typed stamp.
    EXPECT_FALSE(esiste_file("coordinate.bin"));
    Impostazioni_stampa_ssn.reset();
}

}  // namespace
