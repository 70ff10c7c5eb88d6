/*
 * Builds GTK windows from UI files embedded as resources and finds their widgets by name later on.
 * The file's text is read from the resource, bare picture names in it are replaced with paths
 * found in the picture folders, and GtkBuilder builds the result. Each named object is then
 * attached as data on the top-level window, where lookup_widget finds it after climbing from any
 * child. Signals are bound by name through the sorted handler table. Picture folders go into a
 * list that trova_pixmap searches, newest folder first.
 */
#include "app/supporto.h"

#include <glib/gi18n.h>

#include <algorithm>
#include <cstring>

#include "app/gestori.h"
#include "platform/core/oggetto_raii.h"

extern "C" {
#include "velarion_resources.h"
}

namespace {

GList* pixmaps_directories = nullptr;

// Finds the handler by binary search, so tabella_gestori must be sorted by strcmp on nome, with
// any null-named entries at the end. An unknown name aborts through g_error. When an `altro`
// object is given, g_signal_connect_object ties the connection to that object's lifetime.
void collega_segnale(GtkBuilder*, GObject* oggetto, const gchar* segnale, const gchar* gestore,
                     GObject* altro, GConnectFlags flag, gpointer) {
    const VoceGestore* fine = tabella_gestori + numero_gestori;
    const VoceGestore* voce = std::lower_bound(tabella_gestori, fine, gestore,
        [](const VoceGestore& v, const char* n) { return v.nome && std::strcmp(v.nome, n) < 0; });
    if (voce == fine || !voce->nome || std::strcmp(voce->nome, gestore) != 0)
        g_error("Gestore di segnale sconosciuto: %s", gestore);
    GCallback funzione = reinterpret_cast<GCallback>(voce->funzione);
    if (altro)
        g_signal_connect_object(oggetto, segnale, funzione, altro, flag);
    else
        g_signal_connect_data(oggetto, segnale, funzione, nullptr, nullptr, flag);
}

// Objects that are not GtkBuildable give their name through the data key "gtk-builder-name".
const char* nome_oggetto(GObject* oggetto) {
    if (GTK_IS_BUILDABLE(oggetto)) return gtk_buildable_get_name(GTK_BUILDABLE(oggetto));
    return static_cast<const char*>(g_object_get_data(oggetto, "gtk-builder-name"));
}

// Images name their picture by its bare file name: put the path found in the
// picture folders in its place before the window is built (a picture that is
// not found leaves the image empty, with the usual warning).
std::string risolvi_immagini(const std::string& testo_ui) {
    static const std::string apertura = "<property name=\"file\">";
    static const std::string chiusura = "</property>";
    std::string risultato;
    risultato.reserve(testo_ui.size());
    std::size_t da = 0;
    // `da` is the first byte not yet copied. For example, `<property
    // name="file">logo.png</property>` with logo.png found in /pix copies the text up to the tag,
    // then writes the tag again with /pix/logo.png. A tag with no closing stops the loop, and the
    // rest is copied unchanged.
    for (std::size_t i = testo_ui.find(apertura); i != std::string::npos; i = testo_ui.find(apertura, da)) {
        const std::size_t inizio = i + apertura.size();
        const std::size_t fine = testo_ui.find(chiusura, inizio);
        if (fine == std::string::npos) break;
        const std::string nome = testo_ui.substr(inizio, fine - inizio);
        std::string percorso = nome;
        if (!nome.empty() && !g_path_is_absolute(nome.c_str())) {
            percorso = trova_pixmap(nome.c_str());
            if (percorso.empty()) g_warning(_("Couldn't find pixmap file: %s"), nome.c_str());
        }
        risultato.append(testo_ui, da, i - da);
        da = fine + chiusura.size();
        // An empty name, or a picture that is not found, drops the whole property, so the image is
        // built with no file.
        if (percorso.empty()) continue;
        // Escaped because the path goes back into XML text, where a '&' or '<' in a folder name
        // would break the parse.
        g_autofree gchar* testo_xml = g_markup_escape_text(percorso.c_str(), -1);
        risultato.append(apertura).append(testo_xml).append(chiusura);
    }
    risultato.append(testo_ui, da, std::string::npos);
    return risultato;
}

}  // namespace

// Looks under /velarion/ui/ in the compiled-in resource bundle. A missing file aborts through
// g_error.
std::string testo_file_ui(const char* file_ui) {
    const std::string percorso = std::string("/velarion/ui/") + file_ui;
    GError* errore = nullptr;
    GBytes* dati = g_resource_lookup_data(velarion_get_resource(), percorso.c_str(),
                                          G_RESOURCE_LOOKUP_FLAGS_NONE, &errore);
    if (!dati) g_error("File di finestra mancante %s: %s", file_ui, errore->message);
    gsize lunghezza = 0;
    const char* testo = static_cast<const char*>(g_bytes_get_data(dati, &lunghezza));
    std::string risultato(testo, lunghezza);
    g_bytes_unref(dati);
    return risultato;
}

GtkWidget* costruisci_finestra_da_testo(const std::string& testo_originale, const char* nome_finestra) {
    const std::string testo_ui = risolvi_immagini(testo_originale);
    const Oggetto<GtkBuilder> costruttore(gtk_builder_new());
    GtkBuilder* builder = costruttore.get();
    gtk_builder_set_translation_domain(builder, "velarion");
    GError* errore = nullptr;
    if (!gtk_builder_add_from_string(builder, testo_ui.c_str(), testo_ui.size(), &errore))
        g_error("Finestra %s non costruibile: %s", nome_finestra, errore->message);
    GObject* radice = gtk_builder_get_object(builder, nome_finestra);
    if (!radice || !GTK_IS_WIDGET(radice)) g_error("Finestra %s assente nel suo file", nome_finestra);

    // Names beginning with ___object_ are GtkBuilder's generated names for unnamed objects and are
    // skipped. Every other object is reffed and unreffed when the top-level is finalized, so named
    // non-widgets such as models outlive the builder.
    g_autoptr(GSList) oggetti = gtk_builder_get_objects(builder);
    for (GSList* o = oggetti; o; o = o->next) {
        GObject* oggetto = G_OBJECT(o->data);
        const char* nome = nome_oggetto(oggetto);
        if (!nome || g_str_has_prefix(nome, "___object_")) continue;
        if (GTK_IS_WIDGET(oggetto)) gtk_widget_set_name(GTK_WIDGET(oggetto), nome);
        if (oggetto == radice)
            g_object_set_data(radice, nome, radice);  // no reference to itself: it would never be freed
        else
            g_object_set_data_full(radice, nome, g_object_ref(oggetto), g_object_unref);
    }
    gtk_builder_connect_signals_full(builder, collega_segnale, nullptr);
    return GTK_WIDGET(radice);
}

GtkWidget* costruisci_finestra(const char* file_ui, const char* nome_finestra) {
    return costruisci_finestra_da_testo(testo_file_ui(file_ui), nome_finestra);
}

// A menu's attach widget stands in for its parent. A widget with no parent may name one through
// "GladeParentKey". The climb stops at the first widget with neither, for example item → menu →
// attach widget → … → window.
GtkWidget* lookup_widget(GtkWidget* widget, const gchar* widget_name) {
    for (;;) {
        GtkWidget* genitore = GTK_IS_MENU(widget) ? gtk_menu_get_attach_widget(GTK_MENU(widget))
                                                  : gtk_widget_get_parent(widget);
        if (!genitore) genitore = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), "GladeParentKey"));
        if (!genitore) break;
        widget = genitore;
    }
    auto* trovato = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), widget_name));
    if (!trovato) g_warning("Widget not found: %s", widget_name);
    return trovato;
}

// Prepends, so the folder added last is searched first. The list and its copied strings live for
// the whole run.
void add_pixmap_directory(const gchar* directory) {
    pixmaps_directories = g_list_prepend(pixmaps_directories, g_strdup(directory));
}

// Only checks that the file exists, not that it can be read or is an image.
std::string trova_pixmap(const char* filename) {
    for (GList* d = pixmaps_directories; d; d = d->next) {
        g_autofree gchar* percorso = g_strconcat(static_cast<const char*>(d->data), G_DIR_SEPARATOR_S, filename, nullptr);
        const bool esiste = g_file_test(percorso, G_FILE_TEST_EXISTS);
        std::string risultato = esiste ? percorso : "";
        if (esiste) return risultato;
    }
    return {};
}

// The widget argument is unused. A null or empty name, or a picture that is not found, gives an
// empty image.
GtkWidget* create_pixmap(GtkWidget*, const gchar* filename) {
    if (!filename || !filename[0]) return gtk_image_new();
    const std::string percorso = trova_pixmap(filename);
    if (percorso.empty()) {
        g_warning(_("Couldn't find pixmap file: %s"), filename);
        return gtk_image_new();
    }
    return gtk_image_new_from_file(percorso.c_str());
}

// Loads the exact path given, without searching the picture folders. On failure it prints to
// stderr and returns null.
GdkPixbuf* create_new_pixbuf(const gchar* filename) {
    g_return_val_if_fail(filename != NULL, NULL);
    GError* errore = nullptr;
    GdkPixbuf* immagine = gdk_pixbuf_new_from_file(filename, &errore);
    if (!immagine) {
        fprintf(stderr, "Impossibile leggere il file di immagine %s: %s\n", filename,
                errore ? errore->message : "errore sconosciuto");
        g_clear_error(&errore);
    }
    return immagine;
}

const char* get_icon() { return "asl.png"; }
