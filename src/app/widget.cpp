#include "app/widget.h"

#include <gdk/gdkkeysyms.h>

#include <cstring>

#include "app/supporto.h"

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
    return w ? gtk_entry_get_text(GTK_ENTRY(w)) : nullptr;
}

void focus_to(GtkWidget* finestra, const char* nome) {
    GtkWidget* w = lookup_widget(finestra, nome);
    if (w) gtk_widget_grab_focus(w);
}

void setcolor(int red, int green, int blue, GtkWidget* widget, const char* modo) {
    if (!widget) return;
    GtkRcStyle* stile = gtk_rc_style_new();
    GdkColor colore;
    colore.pixel = 0;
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
    g_object_unref(stile);
}

void colora(GtkWidget* finestra, const char* nome, int red, int green, int blue, const char* modo) {
    setcolor(red, green, blue, lookup_widget(finestra, nome), modo);
}

bool tasto_invio(const GdkEventKey* evento) {
    return evento && (evento->keyval == GDK_Return || evento->keyval == GDK_KP_Enter);
}

gboolean catena_invio(GtkWidget* entry, const GdkEventKey* evento, const char* prossimo) {
    if (tasto_invio(evento) && prossimo) focus_to(entry, prossimo);
    return FALSE;
}
