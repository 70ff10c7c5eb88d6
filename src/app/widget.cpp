/*
 * Small helpers that find a child of a window by name and act on it. Each does nothing when the
 * child is not found, after lookup_widget has already warned. setcolor builds an RC style holding
 * one colour slot. The Enter helpers move focus along entry chains. limita_byte caps an entry in
 * bytes through an insert-text handler. check_date writes a normalized date into its entry.
 */
#include "app/widget.h"

#include <gdk/gdkkeysyms.h>

#include <cstring>
#include <string>

#include "app/core/date.h"
#include "app/supporto.h"
#include "platform/core/oggetto_raii.h"
#include "platform/core/testo.h"

void text_to(GtkWidget* finestra, const char* nome, const char* testo) {
    GtkWidget* w = lookup_widget(finestra, nome);
    if (w) gtk_entry_set_text(GTK_ENTRY(w), testo ? testo : "");
}

void set_label(GtkWidget* finestra, const char* nome, const char* testo) {
    GtkWidget* w = lookup_widget(finestra, nome);
    if (w) gtk_label_set_text(GTK_LABEL(w), testo ? testo : "");
}

void freeze(GtkWidget* finestra, const char* nome, int stato) {
    GtkWidget* w = lookup_widget(finestra, nome);
    if (w) gtk_widget_set_sensitive(w, stato ? TRUE : FALSE);
}

const char* get_testo(GtkWidget* finestra, const char* nome) {
    GtkWidget* w = lookup_widget(finestra, nome);
    // This is the entry's own buffer, valid only until its text next changes.
    return w ? gtk_entry_get_text(GTK_ENTRY(w)) : nullptr;
}

void focus_to(GtkWidget* finestra, const char* nome) {
    GtkWidget* w = lookup_widget(finestra, nome);
    if (w) gtk_widget_grab_focus(w);
}

void setcolor(int red, int green, int blue, GtkWidget* widget, const char* modo) {
    if (!widget) return;
    const Oggetto<GtkRcStyle> proprietario(gtk_rc_style_new());
    GtkRcStyle* stile = proprietario.get();
    GdkColor colore;
    colore.pixel = 0;
    // Scales 8-bit components to GDK's 16-bit range: 255 × 257 = 65535, and 128 × 257 = 32896.
    colore.red = static_cast<guint16>(red * 257);
    colore.green = static_cast<guint16>(green * 257);
    colore.blue = static_cast<guint16>(blue * 257);
    struct Slot { const char* nome; bool sfondo; GtkStateType stato; };
    static const Slot slot[] = {
        {"bg_normal", true, GTK_STATE_NORMAL},     {"fg_normal", false, GTK_STATE_NORMAL},
        {"bg_prelight", true, GTK_STATE_PRELIGHT}, {"bg_active", true, GTK_STATE_ACTIVE},
        {"fg_active", false, GTK_STATE_ACTIVE},    {"bg_selected", true, GTK_STATE_SELECTED},
        {"fg_selected", false, GTK_STATE_SELECTED},
    };
    for (const Slot& s : slot) {
        // Only the slot named by `modo` is filled. A null or unknown name sets no colour.
        if (!modo || std::strcmp(modo, s.nome) != 0) continue;
        if (s.sfondo) {
            stile->bg[s.stato] = colore;
            stile->color_flags[s.stato] = static_cast<GtkRcFlags>(stile->color_flags[s.stato] | GTK_RC_BG);
        } else {
            stile->fg[s.stato] = colore;
            stile->color_flags[s.stato] = static_cast<GtkRcFlags>(stile->color_flags[s.stato] | GTK_RC_FG);
        }
    }
    gtk_widget_modify_style(widget, stile);
}

void colora(GtkWidget* finestra, const char* nome, int red, int green, int blue, const char* modo) {
    setcolor(red, green, blue, lookup_widget(finestra, nome), modo);
}

bool tasto_invio(const GdkEventKey* evento) {
    return evento && (evento->keyval == GDK_Return || evento->keyval == GDK_KP_Enter);
}

gboolean catena_invio(GtkWidget* entry, const GdkEventKey* evento, const char* prossimo) {
    if (tasto_invio(evento) && prossimo) focus_to(entry, prossimo);
    // FALSE lets the key press go on to the entry's other handlers.
    return FALSE;
}

namespace {

// Runs before each insertion. When present plus arriving bytes fit, GTK inserts as usual.
// Otherwise the insertion is stopped and the prefix chosen by taglio_utf8 is inserted again, with
// this handler blocked so it does not run on its own insertion. Example with massimo 59: 55 bytes
// present and 7 arriving exceed the limit, so taglio_utf8 is offered 4 bytes.
void testo_in_arrivo(GtkEditable* editable, gchar* nuovo, gint lunghezza, gint* posizione, gpointer dati) {
    const std::size_t massimo = GPOINTER_TO_SIZE(dati);
    const std::size_t presenti = std::strlen(gtk_entry_get_text(GTK_ENTRY(editable)));
    // A negative length means the text ends at its zero byte.
    const std::size_t arrivo = lunghezza < 0 ? std::strlen(nuovo) : static_cast<std::size_t>(lunghezza);
    if (presenti + arrivo <= massimo) return;
    g_signal_stop_emission_by_name(editable, "insert-text");
    gdk_beep();
    const std::string intero(nuovo, arrivo);
    // When the entry already holds massimo bytes or more, nothing is inserted.
    const std::size_t entra = presenti < massimo ? taglio_utf8(intero.c_str(), massimo - presenti) : 0;
    if (entra == 0) return;
    g_signal_handlers_block_by_func(editable, reinterpret_cast<gpointer>(testo_in_arrivo), dati);
    gtk_editable_insert_text(editable, intero.c_str(), static_cast<gint>(entra), posizione);
    g_signal_handlers_unblock_by_func(editable, reinterpret_cast<gpointer>(testo_in_arrivo), dati);
}

}  // namespace

void limita_byte(GtkWidget* entry, std::size_t massimo) {
    // For a combo box the limit goes on its child entry. Any other widget that is not an entry
    // gets no limit. The limit travels as the handler's data pointer, so each entry keeps its own.
    if (GTK_IS_COMBO_BOX(entry)) entry = gtk_bin_get_child(GTK_BIN(entry));
    if (!GTK_IS_ENTRY(entry)) return;
    g_signal_connect(entry, "insert-text", G_CALLBACK(testo_in_arrivo), GSIZE_TO_POINTER(massimo));
}

void limita_byte(GtkWidget* finestra, std::initializer_list<const char*> nomi, std::size_t massimo) {
    for (const char* nome : nomi) limita_byte(lookup_widget(finestra, nome), massimo);
}

int check_date(const char* data_char, GtkWidget* entry) {
    const auto adesso = oggi();
    // The year comes from oggi(). When oggi() gives nothing, or normalizza_data rejects the text,
    // the entry is left unchanged.
    const auto data = adesso ? normalizza_data(data_char, adesso->anno) : std::nullopt;
    if (!data) {
        gdk_beep();
        return 0;
    }
    gtk_entry_set_text(GTK_ENTRY(entry), data->c_str());
    return 1;
}
