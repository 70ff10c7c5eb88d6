// The way every document of the program becomes a PDF: a uniquely named file
// in a private temporary folder, a one-page A4 Cairo surface writing into it,
// the page template painted first and the texts over it, then the page closed
// and the file checked. A document that fails on the way leaves no file and
// says why in its outcome.
#pragma once

#include <cairo.h>
#include <glib.h>

#include <cstdio>
#include <string>

#include "output/core/cairo_raii.h"
#include "output/core/esito_documento.h"
#include "output/core/testo_adattato.h"

// The page of every document: A4 portrait in PDF points.
inline constexpr double LARGHEZZA_PAGINA_PDF = 595.0;
inline constexpr double ALTEZZA_PAGINA_PDF = 842.0;

// ---- the temporary folder ---------------------------------------------------------
// "Velarion/Temp" under the user cache folder, else under the system temporary
// folder, created with its parents in mode 0700. Each step is opened without
// following a link and used only when it is a folder of this user's (its mode
// tightened to 0700); when what is there belongs to someone else or is a link,
// a private "Velarion-XXXXXX" folder made with mkdtemp is used instead. The
// folder's path, or the reason when no folder can be had.
EsitoDocumento crea_cartella_temporanea_velarion();
// Documents left behind by a previous run (killed while a viewer was open)
// hold patient data: at start the documents the program named ("prescrizione",
// "consenso", ... six unique characters, ".pdf") are removed from our own
// temporary folders, and the private folders of earlier runs go too. Nothing
// is followed through a link, nothing that is not ours is touched.
void svuota_cartella_temporanea_velarion();
// Replaces the two base folders (tests); null restores the system ones.
void imposta_basi_temporanee(const char* cache, const char* sistema);

// ---- the file and its surface ---------------------------------------------------
// Creates an empty file, mode 0600, named after the last component of
// `schema` (which ends in "XXXXXX") with the six X made unique and
// `estensione` appended, in the temporary folder: its path, or the reason.
EsitoDocumento crea_file_temporaneo_estensione(const char* schema, const char* estensione);

struct VelarionPdfStream {
    FILE* stream;
    // A write that lost bytes. Cairo does not carry every write error into
    // the surface's status (a page of Pango text into a full disk finished
    // "successfully" truncated), so the closing check looks here too.
    bool perso;
};
// Opens `percorso` for writing and makes a PDF surface of the given size in
// points writing into it; destroying the surface closes the file. On failure
// no surface and the reason.
struct SuperficiePdf {
    Superficie superficie;
    std::string errore;
};
SuperficiePdf crea_superficie_pdf_portabile(const char* percorso, double larghezza, double altezza);
// Cairo's write callback: every byte through the file layer, or a write error.
cairo_status_t scrivi_pdf_stream(void* closure, const unsigned char* data, unsigned int length);
// Destroy function of the stream: closes the file (if still open) and frees the closure.
void chiudi_pdf_stream(void* closure);
// Closes the surface's file now, flushing it: false when bytes did not all
// reach the file (a full disk often shows only here).
bool chiudi_pdf_stream_verificato(cairo_surface_t* superficie);

// ---- page templates -------------------------------------------------------------------
// The largest picture file a document reads: the templates are well under a
// megabyte; a sparse or endless file in their place is not decoded.
inline constexpr long MASSIMO_FILE_MODELLO = 64L * 1024 * 1024;
// Reads a PNG picture from a regular file only, without waiting: a pipe in
// its place would keep the document (and the window) waiting for ever. The
// picture, or no surface and why ("non è un file normale", the system's or
// Cairo's text). A link counts as what it leads to.
struct ImmaginePng {
    Superficie superficie;
    std::string errore;
};
ImmaginePng carica_png(const char* percorso);
// How a template of W × H pixels is scaled onto the page.
struct ScalaModello {
    double x;
    double y;
};
// Prescription, therapeutic plan, pilot project: the picture always covers
// 826/1.33 × 1169/1.29 points, whatever its resolution.
ScalaModello scala_modello_826(int larghezza, int altezza);
// Informed consent: whole-number ratios to the A4 page, each at least 1.
ScalaModello scala_modello_a4(int larghezza, int altezza);

// ---- one document ----------------------------------------------------------------------
// A document under construction. Every document follows the same steps:
//   DocumentoPdf doc;
//   if (!doc.crea("prescrizioneXXXXXX")) return doc.fallito();
//   if (!doc.posa_modello("../png/x.png", scala_modello_826, "Errore caricamento ../png/x.png")) return doc.fallito();
//   disegna_x(doc.cr(), dati);
//   return doc.concludi("Errore creazione PDF x");
// (documento_su_modello below does exactly this.) Leaving before `concludi`
// succeeds deletes the file.
class DocumentoPdf {
public:
    DocumentoPdf() = default;
    DocumentoPdf(const DocumentoPdf&) = delete;
    DocumentoPdf& operator=(const DocumentoPdf&) = delete;
    ~DocumentoPdf();

    // The temporary file from `schema`, its A4 surface and a drawing context.
    bool crea(const char* schema);
    // Paints the template under everything that follows, with the normal
    // operator (the texts stay vector text). On a picture that does not load:
    // "<errore_caricamento>: <Cairo text>", the file deleted, false.
    bool posa_modello(const char* png, ScalaModello (*scala)(int, int), const char* errore_caricamento);
    cairo_t* cr() const { return contesto.get(); }
    const std::string& percorso() const { return file; }
    // Gives up the document for `esito`'s reason: the file deleted, false.
    bool abbandona_per(EsitoDocumento esito);
    // Why the last step failed, as an outcome with no path.
    EsitoDocumento fallito() const { return {{}, errore}; }
    // Shows the page, finishes the surface and closes the file: the path, or
    // "<errore_creazione>: <Cairo text>" and the file deleted.
    EsitoDocumento concludi(const char* errore_creazione);

private:
    void abbandona();
    std::string file;
    std::string errore;
    Superficie superficie;
    Contesto contesto;
};

// The whole of a document over a template: the file from `schema`, the
// picture `png` (a failure to load it says "<errore_caricamento>: ..."),
// `disegna(cr)` over it, then the page closed ("<errore_creazione>: ...").
// What `disegna` noted in `avvisi` becomes the finished document's warning.
template <class Disegna>
EsitoDocumento documento_su_modello(const char* schema, const char* png, ScalaModello (*scala)(int, int),
                                    const std::string& errore_caricamento, const char* errore_creazione,
                                    Disegna&& disegna, const AvvisiDocumento* avvisi = nullptr) {
    DocumentoPdf documento;
    if (!documento.crea(schema) || !documento.posa_modello(png, scala, errore_caricamento.c_str()))
        return documento.fallito();
    disegna(documento.cr());
    EsitoDocumento esito = documento.concludi(errore_creazione);
    if (esito && avvisi) esito.avviso = avvisi->messaggio();
    return esito;
}

// ---- drawing texts ---------------------------------------------------------------------
// Cairo and Pango take only valid UTF-8: an invalid string puts the context in
// an error state in which the rest of the page silently draws nothing, so
// every text below is made valid first (invalid bytes and Unicode
// noncharacters become U+FFFD, testo_per_cairo).
// A single line with its baseline starting at (x, y), in the current toy face.
void scrivi_riga(cairo_t* cr, double x, double y, const char* testo);
// A single line built with printf-style arguments.
void scrivi_riga_formato(cairo_t* cr, double x, double y, const char* formato, ...) G_GNUC_PRINTF(4, 5);
// A Pango layout of `testo` in `font` (e.g. "Arial Bold 10"), `larghezza`
// points wide, wrapping at words and inside long words, with its top-left
// corner at (x, y). Sizes are points on the page.
void scrivi_paragrafo(cairo_t* cr, double x, double y, double larghezza, const char* font, const char* testo);
