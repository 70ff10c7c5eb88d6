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

char ultimo_errore_pdf[1024] = "";

namespace {

const cairo_user_data_key_t velarion_pdf_stream_key{};

}  // namespace

void imposta_errore_pdf(const char* formato, ...) {
    va_list argomenti;
    va_start(argomenti, formato);
    gchar* testo = g_strdup_vprintf(formato, argomenti);
    va_end(argomenti);
    // Cut on a character boundary: the text goes into a message window.
    const std::size_t n = taglio_utf8(testo, sizeof ultimo_errore_pdf - 1);
    std::memcpy(ultimo_errore_pdf, testo, n);
    ultimo_errore_pdf[n] = '\0';
    std::fprintf(stderr, "%s\n", ultimo_errore_pdf);
    g_free(testo);
}

char* crea_file_temporaneo_estensione(const char* schema, const char* estensione) {
    ultimo_errore_pdf[0] = '\0';
    const std::string cartella = crea_cartella_temporanea_velarion();
    if (cartella.empty()) return nullptr;
    gchar* ultimo = g_path_get_basename(schema ? schema : "");
    gchar* modello = g_build_filename(cartella.c_str(), ultimo, nullptr);
    g_free(ultimo);
    // The extension goes into the template itself, so the exclusive creation
    // makes the final name unique: renaming a unique stem to stem + ".pdf"
    // could replace a document another viewer still shows.
    gchar* completo = g_strconcat(modello, estensione ? estensione : "", nullptr);
    const int fd = g_mkstemp_full(completo, O_RDWR, 0600);
    if (fd < 0) {
        imposta_errore_pdf("Impossibile creare il PDF temporaneo in %s: %s", modello, g_strerror(errno));
        g_free(completo);
        g_free(modello);
        return nullptr;
    }
    close(fd);
    g_free(modello);
    char* risultato = static_cast<char*>(std::malloc(std::strlen(completo) + 1));
    if (!risultato) {
        g_remove(completo);
        g_free(completo);
        imposta_errore_pdf("Memoria insufficiente durante la creazione del PDF");
        return nullptr;
    }
    std::strcpy(risultato, completo);
    g_free(completo);
    return risultato;
}

cairo_status_t scrivi_pdf_stream(void* closure, const unsigned char* data, unsigned int length) {
    auto* flusso = static_cast<VelarionPdfStream*>(closure);
    if (!flusso || !flusso->stream) return CAIRO_STATUS_WRITE_ERROR;
    // PDF files are never opened through the layer, so it passes them through unscrambled.
    if (vlr_crypto_fwrite(data, 1, length, flusso->stream) == length) return CAIRO_STATUS_SUCCESS;
    flusso->perso = true;
    return CAIRO_STATUS_WRITE_ERROR;
}

void chiudi_pdf_stream(void* closure) {
    auto* flusso = static_cast<VelarionPdfStream*>(closure);
    if (!flusso) return;
    if (flusso->stream) vlr_crypto_fclose(flusso->stream);
    std::free(flusso);
}

bool chiudi_pdf_stream_verificato(cairo_surface_t* superficie) {
    auto* flusso = static_cast<VelarionPdfStream*>(cairo_surface_get_user_data(superficie, &velarion_pdf_stream_key));
    if (!flusso || !flusso->stream) return false;
    FILE* stream = flusso->stream;
    flusso->stream = nullptr;
    const bool svuotato = !flusso->perso && std::fflush(stream) == 0 && !std::ferror(stream);
    return vlr_crypto_fclose(stream) == 0 && svuotato;
}

cairo_surface_t* crea_superficie_pdf_portabile(const char* percorso, double larghezza, double altezza) {
    FILE* stream = percorso ? std::fopen(percorso, "wb") : nullptr;
    if (!stream) {
        imposta_errore_pdf("Impossibile aprire il PDF %s: %s", percorso ? percorso : "", g_strerror(errno));
        return nullptr;
    }
    auto* flusso = static_cast<VelarionPdfStream*>(std::calloc(1, sizeof(VelarionPdfStream)));
    if (!flusso) {
        vlr_crypto_fclose(stream);
        imposta_errore_pdf("Impossibile inizializzare il PDF %s: %s", percorso, cairo_status_to_string(CAIRO_STATUS_NO_MEMORY));
        return nullptr;
    }
    flusso->stream = stream;
    cairo_surface_t* superficie = cairo_pdf_surface_create_for_stream(scrivi_pdf_stream, flusso, larghezza, altezza);
    cairo_status_t stato = cairo_surface_status(superficie);
    if (stato == CAIRO_STATUS_SUCCESS)
        stato = cairo_surface_set_user_data(superficie, &velarion_pdf_stream_key, flusso, chiudi_pdf_stream);
    if (stato != CAIRO_STATUS_SUCCESS) {
        imposta_errore_pdf("Impossibile inizializzare il PDF %s: %s", percorso, cairo_status_to_string(stato));
        cairo_surface_destroy(superficie);
        chiudi_pdf_stream(flusso);
        return nullptr;
    }
    return superficie;
}

ScalaModello scala_modello_826(int larghezza, int altezza) {
    return {larghezza / 826.0 * 1.33, altezza / 1169.0 * 1.29};
}

ScalaModello scala_modello_a4(int larghezza, int altezza) {
    // A picture smaller than the page would give a quotient of 0, a device
    // scale of 0 and nothing on the page: it is laid at one pixel per point.
    const int qx = std::max(1, larghezza / 595), qy = std::max(1, altezza / 842);
    return {qx * 1.33, qy * 1.29};
}

DocumentoPdf::~DocumentoPdf() { abbandona(); }

void DocumentoPdf::abbandona() {
    contesto.reset();
    superficie.reset();  // closes the file
    if (file) {
        g_remove(file);
        std::free(file);
        file = nullptr;
    }
}

bool DocumentoPdf::crea(const char* schema) {
    abbandona();
    file = crea_file_temporaneo_estensione(schema, ".pdf");
    if (!file) return false;
    superficie.reset(crea_superficie_pdf_portabile(file, LARGHEZZA_PAGINA_PDF, ALTEZZA_PAGINA_PDF));
    if (!superficie) {
        abbandona();
        return false;
    }
    contesto.reset(cairo_create(superficie.get()));
    return true;
}

bool DocumentoPdf::posa_modello(const char* png, ScalaModello (*scala)(int, int), const char* errore_caricamento) {
    Superficie immagine(cairo_image_surface_create_from_png(png));
    const cairo_status_t stato = cairo_surface_status(immagine.get());
    if (stato != CAIRO_STATUS_SUCCESS) {
        imposta_errore_pdf("%s: %s", errore_caricamento, cairo_status_to_string(stato));
        abbandona();
        return false;
    }
    const ScalaModello s = scala(cairo_image_surface_get_width(immagine.get()),
                                 cairo_image_surface_get_height(immagine.get()));
    cairo_surface_set_device_scale(immagine.get(), s.x, s.y);
    // Painted first with the normal operator: painting it last underneath
    // (destination-over) would make cairo turn the whole page into a picture.
    cairo_save(contesto.get());
    cairo_set_source_surface(contesto.get(), immagine.get(), 0, 0);
    cairo_paint(contesto.get());
    cairo_restore(contesto.get());
    return true;
}

char* DocumentoPdf::concludi(const char* errore_creazione) {
    if (!file || !contesto) return nullptr;
    cairo_show_page(contesto.get());
    // A context in error drew nothing from that point on: the page would be
    // incomplete, so it counts as a failure like a write error.
    const cairo_status_t stato_contesto = cairo_status(contesto.get());
    contesto.reset();
    cairo_surface_finish(superficie.get());
    cairo_status_t stato = stato_contesto != CAIRO_STATUS_SUCCESS ? stato_contesto : cairo_surface_status(superficie.get());
    if (!chiudi_pdf_stream_verificato(superficie.get()) && stato == CAIRO_STATUS_SUCCESS) stato = CAIRO_STATUS_WRITE_ERROR;
    superficie.reset();
    if (stato != CAIRO_STATUS_SUCCESS) {
        imposta_errore_pdf("%s: %s", errore_creazione, cairo_status_to_string(stato));
        abbandona();
        return nullptr;
    }
    char* risultato = file;
    file = nullptr;
    return risultato;
}

void scrivi_riga(cairo_t* cr, double x, double y, const char* testo) {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, testo_per_cairo(testo).c_str());
}

void scrivi_riga_formato(cairo_t* cr, double x, double y, const char* formato, ...) {
    va_list argomenti;
    va_start(argomenti, formato);
    gchar* testo = g_strdup_vprintf(formato, argomenti);
    va_end(argomenti);
    scrivi_riga(cr, x, y, testo);
    g_free(testo);
}

void scrivi_paragrafo(cairo_t* cr, double x, double y, double larghezza, const char* font, const char* testo) {
    Impaginazione layout(pango_cairo_create_layout(cr));
    // Points on the page, like the toy texts beside it (Pango's default is 96 dpi).
    pango_cairo_context_set_resolution(pango_layout_get_context(layout.get()), 72.0);
    pango_layout_context_changed(layout.get());
    DescrizioneFont descrizione(pango_font_description_from_string(font));
    pango_layout_set_font_description(layout.get(), descrizione.get());
    pango_layout_set_width(layout.get(), static_cast<int>(larghezza * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout.get(), testo_per_cairo(testo).c_str(), -1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
}
