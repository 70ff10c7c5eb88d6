/*
 * Creates the temporary PDF files of the documents and the Cairo surfaces that write them, loads
 * template PNGs, and provides the text-drawing helpers the pages use. DocumentoPdf holds one
 * document's file path, surface and context. Its calls go crea, posa_modello, the page's drawing,
 * then concludi; a failure at any step removes the file and keeps the reason for fallito. The PDF
 * bytes pass through scrivi_pdf_stream into a VelarionPdfStream attached to the surface as user
 * data. That stream is closed either with the surface or, with checks, by concludi.
 */
#include "output/core/pdf.h"

#include <cairo-pdf.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "output/core/testo_cairo.h"
#include "platform/core/testo.h"
#include "protect/core/vlr_crypto.h"

namespace {

// Only the key's address matters to Cairo; it identifies the stream attached to each PDF surface.
const cairo_user_data_key_t velarion_pdf_stream_key{};

}  // namespace

// Formats the reason, cuts it to MASSIMO_ERRORE_DOCUMENTO bytes, prints it on stderr and returns a
// result with an empty path.
EsitoDocumento documento_fallito(const char* formato, ...) {
    va_list argomenti;
    va_start(argomenti, formato);
    g_autofree gchar* testo = g_strdup_vprintf(formato, argomenti);
    va_end(argomenti);
    // Cut on a character boundary: the text goes into a message window.
    EsitoDocumento esito{{}, std::string(testo, taglio_utf8(testo, MASSIMO_ERRORE_DOCUMENTO))};
    std::fprintf(stderr, "%s\n", esito.errore.c_str());
    return esito;
}

EsitoDocumento crea_file_temporaneo_estensione(const char* schema, const char* estensione) {
    const EsitoDocumento cartella = crea_cartella_temporanea_velarion();
    if (!cartella) return cartella;
    // Only the last part of the schema is kept, so "../png/progetto-pilota-pg1XXXXXX" becomes a
    // name inside the temporary folder.
    g_autofree gchar* ultimo = g_path_get_basename(schema ? schema : "");
    g_autofree gchar* modello = g_build_filename(cartella.percorso.c_str(), ultimo, nullptr);
    // The extension goes into the template itself, so the exclusive creation
    // makes the final name unique: renaming a unique stem to stem + ".pdf"
    // could replace a document another viewer still shows.
    g_autofree gchar* completo = g_strconcat(modello, estensione ? estensione : "", nullptr);
    // The last "XXXXXX" of the name is replaced; the file is created exclusively, readable and
    // writable by its owner only.
    const int fd = g_mkstemp_full(completo, O_RDWR, 0600);
    if (fd < 0) return documento_fallito("Impossibile creare il PDF temporaneo in %s: %s", modello, g_strerror(errno));
    // Only the unique name is needed: the file is reopened with fopen, which truncates it.
    close(fd);
    return {completo, {}};
}

// Cairo's write callback. A short write is an error, and it is also recorded in perso.
cairo_status_t scrivi_pdf_stream(void* closure, const unsigned char* data, unsigned int length) {
    auto* flusso = static_cast<VelarionPdfStream*>(closure);
    if (!flusso || !flusso->stream) return CAIRO_STATUS_WRITE_ERROR;
    // PDF files are never opened through the layer, so it passes them through unscrambled.
    if (vlr_crypto_fwrite(data, 1, length, flusso->stream) == length) return CAIRO_STATUS_SUCCESS;
    // Remembered so that the checked close still fails even if a later flush succeeds.
    flusso->perso = true;
    return CAIRO_STATUS_WRITE_ERROR;
}

// The surface's destroy callback: closes the stream if concludi has not taken it, then frees the
// calloc'd block.
void chiudi_pdf_stream(void* closure) {
    auto* flusso = static_cast<VelarionPdfStream*>(closure);
    if (!flusso) return;
    if (flusso->stream) vlr_crypto_fclose(flusso->stream);
    std::free(flusso);
}

bool chiudi_pdf_stream_verificato(cairo_surface_t* superficie) {
    auto* flusso = static_cast<VelarionPdfStream*>(cairo_surface_get_user_data(superficie, &velarion_pdf_stream_key));
    if (!flusso || !flusso->stream) return false;
    // Detaching the stream first leaves the destroy callback only the free, so the file is not
    // closed twice.
    FILE* stream = flusso->stream;
    flusso->stream = nullptr;
    const bool svuotato = !flusso->perso && std::fflush(stream) == 0 && !std::ferror(stream);
    // The file is closed even when the flush or an earlier write failed; the result is true only
    // if every step succeeded.
    return vlr_crypto_fclose(stream) == 0 && svuotato;
}

SuperficiePdf crea_superficie_pdf_portabile(const char* percorso, double larghezza, double altezza) {
    FILE* stream = percorso ? std::fopen(percorso, "wb") : nullptr;
    if (!stream)
        return {{}, documento_fallito("Impossibile aprire il PDF %s: %s", percorso ? percorso : "", g_strerror(errno))
                        .errore};
    // calloc starts perso as false and stream as null.
    auto* flusso = static_cast<VelarionPdfStream*>(std::calloc(1, sizeof(VelarionPdfStream)));
    if (!flusso) {
        vlr_crypto_fclose(stream);
        return {{}, documento_fallito("Impossibile inizializzare il PDF %s: %s", percorso,
                                      cairo_status_to_string(CAIRO_STATUS_NO_MEMORY)).errore};
    }
    flusso->stream = stream;
    Superficie superficie(cairo_pdf_surface_create_for_stream(scrivi_pdf_stream, flusso, larghezza, altezza));
    cairo_status_t stato = cairo_surface_status(superficie.get());
    if (stato == CAIRO_STATUS_SUCCESS)
        stato = cairo_surface_set_user_data(superficie.get(), &velarion_pdf_stream_key, flusso, chiudi_pdf_stream);
    if (stato != CAIRO_STATUS_SUCCESS) {
        const EsitoDocumento esito = documento_fallito("Impossibile inizializzare il PDF %s: %s", percorso,
                                                       cairo_status_to_string(stato));
        // Here flusso may not be attached, so the surface is released first and the stream closed
        // and freed by hand.
        superficie.reset();
        chiudi_pdf_stream(flusso);
        return {{}, esito.errore};
    }
    return {std::move(superficie), {}};
}

namespace {
// Reads exactly the length Cairo asks for, retrying on EINTR; end of file or an error before that
// is a read error.
cairo_status_t leggi_da_descrittore(void* chiusura, unsigned char* dati, unsigned int lunghezza) {
    const int fd = *static_cast<int*>(chiusura);
    while (lunghezza > 0) {
        const ssize_t n = ::read(fd, dati, lunghezza);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return CAIRO_STATUS_READ_ERROR;
        dati += n;
        lunghezza -= static_cast<unsigned int>(n);
    }
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

ImmaginePng carica_png(const char* percorso) {
    // O_NONBLOCK keeps the open from hanging on a FIFO; the type is checked after opening.
    const int fd = percorso ? ::open(percorso, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
    if (fd < 0) {
        // The texts Cairo gives when it opens the file itself. A link is
        // followed (the tree's templates may be links), but what it leads
        // to must be a regular file too.
        const int errore = percorso ? errno : ENOENT;
        return {Superficie(), cairo_status_to_string(errore == ENOENT ? CAIRO_STATUS_FILE_NOT_FOUND
                                                                      : CAIRO_STATUS_READ_ERROR)};
    }
    struct stat st {};
    ImmaginePng esito;
    // Only regular files up to MASSIMO_FILE_MODELLO bytes are decoded.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        esito.errore = "non è un file normale";
    else if (st.st_size > MASSIMO_FILE_MODELLO)
        esito.errore = "file troppo grande";
    else {
        // A copy of the descriptor serves as the read callback's closure.
        int descrittore = fd;
        esito.superficie.reset(cairo_image_surface_create_from_png_stream(leggi_da_descrittore, &descrittore));
        const cairo_status_t stato = cairo_surface_status(esito.superficie.get());
        if (stato != CAIRO_STATUS_SUCCESS) {
            esito.errore = cairo_status_to_string(stato);
            // A surface in error is dropped, so the caller sees a null surface together with the
            // reason.
            esito.superficie.reset();
        }
    }
    ::close(fd);
    return esito;
}

// A picture 826 by 1169 pixels gets scales of 1.33 and 1.29; one twice that size gets 2.66 and
// 2.58.
ScalaModello scala_modello_826(int larghezza, int altezza) {
    return {larghezza / 826.0 * 1.33, altezza / 1169.0 * 1.29};
}

// Integer quotients: a width of 1240 gives 2 and a scale of 2.66, while 500 gives 0, raised to 1,
// hence 1.33.
ScalaModello scala_modello_a4(int larghezza, int altezza) {
    // A picture smaller than the page would give a quotient of 0, a device
    // scale of 0 and nothing on the page: it is laid at one pixel per point.
    const int qx = std::max(1, larghezza / 595), qy = std::max(1, altezza / 842);
    return {qx * 1.33, qy * 1.29};
}

// A document that was never concluded leaves no file behind.
DocumentoPdf::~DocumentoPdf() { abbandona(); }

// The context goes before the surface it draws on; an empty path means there is nothing to remove.
void DocumentoPdf::abbandona() {
    contesto.reset();
    superficie.reset();  // closes the file
    if (!file.empty()) g_remove(file.c_str());
    file.clear();
}

// Always returns false, so callers can return its result directly.
bool DocumentoPdf::abbandona_per(EsitoDocumento esito) {
    errore = std::move(esito.errore);
    abbandona();
    return false;
}

// Any earlier document is abandoned first; the error is cleared only when creation succeeds.
bool DocumentoPdf::crea(const char* schema) {
    abbandona();
    EsitoDocumento creato = crea_file_temporaneo_estensione(schema, ".pdf");
    if (!creato) return abbandona_per(std::move(creato));
    file = std::move(creato.percorso);
    SuperficiePdf pdf = crea_superficie_pdf_portabile(file.c_str(), LARGHEZZA_PAGINA_PDF, ALTEZZA_PAGINA_PDF);
    if (!pdf.superficie) return abbandona_per({{}, std::move(pdf.errore)});
    superficie = std::move(pdf.superficie);
    contesto.reset(cairo_create(superficie.get()));
    errore.clear();
    return true;
}

// Needs a successful crea, since it paints on the context.
bool DocumentoPdf::posa_modello(const char* png, ScalaModello (*scala)(int, int), const char* errore_caricamento) {
    ImmaginePng caricata = carica_png(png);
    if (!caricata.superficie)
        return abbandona_per(documento_fallito("%s: %s", errore_caricamento, caricata.errore.c_str()));
    Superficie immagine = std::move(caricata.superficie);
    const ScalaModello s = scala(cairo_image_surface_get_width(immagine.get()),
                                 cairo_image_surface_get_height(immagine.get()));
    // The device scale maps the picture's pixels onto the page's points.
    cairo_surface_set_device_scale(immagine.get(), s.x, s.y);
    // Painted first with the normal operator: painting it last underneath
    // (destination-over) would make cairo turn the whole page into a picture.
    cairo_save(contesto.get());
    cairo_set_source_surface(contesto.get(), immagine.get(), 0, 0);
    cairo_paint(contesto.get());
    cairo_restore(contesto.get());
    return true;
}

EsitoDocumento DocumentoPdf::concludi(const char* errore_creazione) {
    // Without a successful crea there is nothing to finish, and the stored reason is returned.
    if (file.empty() || !contesto) return fallito();
    cairo_show_page(contesto.get());
    // A context in error drew nothing from that point on: the page would be
    // incomplete, so it counts as a failure like a write error.
    const cairo_status_t stato_contesto = cairo_status(contesto.get());
    // The context is released before the surface is finished.
    contesto.reset();
    cairo_surface_finish(superficie.get());
    // A context error takes precedence over the surface's status.
    cairo_status_t stato = stato_contesto != CAIRO_STATUS_SUCCESS ? stato_contesto : cairo_surface_status(superficie.get());
    // A failed checked close becomes a write error, but it never overwrites an earlier failure.
    if (!chiudi_pdf_stream_verificato(superficie.get()) && stato == CAIRO_STATUS_SUCCESS) stato = CAIRO_STATUS_WRITE_ERROR;
    // The stream is already detached, so destroying the surface only frees the block.
    superficie.reset();
    if (stato != CAIRO_STATUS_SUCCESS) {
        abbandona_per(documento_fallito("%s: %s", errore_creazione, cairo_status_to_string(stato)));
        return fallito();
    }
    // The path is moved out and cleared, so the destructor keeps the finished file.
    EsitoDocumento esito{std::move(file), {}};
    file.clear();
    return esito;
}

// y is the text's baseline; the text is passed through testo_per_cairo first.
void scrivi_riga(cairo_t* cr, double x, double y, const char* testo) {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, testo_per_cairo(testo).c_str());
}

void scrivi_riga_formato(cairo_t* cr, double x, double y, const char* formato, ...) {
    va_list argomenti;
    va_start(argomenti, formato);
    g_autofree gchar* testo = g_strdup_vprintf(formato, argomenti);
    va_end(argomenti);
    scrivi_riga(cr, x, y, testo);
}

void scrivi_paragrafo(cairo_t* cr, double x, double y, double larghezza, const char* font, const char* testo) {
    Impaginazione layout(pango_cairo_create_layout(cr));
    // Points on the page, like the toy texts beside it (Pango's default is 96 dpi).
    pango_cairo_context_set_resolution(pango_layout_get_context(layout.get()), 72.0);
    pango_layout_context_changed(layout.get());
    DescrizioneFont descrizione(pango_font_description_from_string(font));
    pango_layout_set_font_description(layout.get(), descrizione.get());
    // The width is given in Pango units.
    pango_layout_set_width(layout.get(), static_cast<int>(larghezza * PANGO_SCALE));
    // Lines break at words, and inside a word that is wider than the whole width.
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout.get(), testo_per_cairo(testo).c_str(), -1);
    cairo_move_to(cr, x, y);
    // Unlike scrivi_riga, y here is the top of the paragraph, not a baseline.
    pango_cairo_show_layout(cr, layout.get());
}
