#pragma once
// Answers the program's modal questions (message dialogs run with
// gtk_dialog_run) from a timeout, so a test can go through them.

#include <gtk/gtk.h>

#include <string>

// Answers every question window that shows with `risposta`, and keeps the
// question; stays installed until the test removes it.
struct RispostaDomanda {
    gint risposta;
    std::string domanda;
    int volte = 0;
};

inline gboolean rispondi_alla_domanda(gpointer dati) {
    auto* r = static_cast<RispostaDomanda*>(dati);
    GList* finestre = gtk_window_list_toplevels();
    for (GList* l = finestre; l; l = l->next) {
        if (!GTK_IS_MESSAGE_DIALOG(l->data) || !gtk_widget_get_visible(GTK_WIDGET(l->data))) continue;
        gchar* testo = nullptr;
        g_object_get(l->data, "text", &testo, nullptr);
        r->domanda = testo ? testo : "";
        g_free(testo);
        ++r->volte;
        gtk_dialog_response(GTK_DIALOG(l->data), r->risposta);
        break;
    }
    g_list_free(finestre);
    return G_SOURCE_CONTINUE;
}
