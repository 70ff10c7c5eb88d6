/*
 * Builds print settings that steer the GTK print dialog to its file back-end writing a PDF, plus a
 * timeout callback that looks for the visible print dialog among the top-level windows and answers
 * it. The callback returns TRUE to keep polling until the dialog, and its selected printer if
 * asked for, is there. It then sets `visto` and returns FALSE to remove itself.
 */
#include "support/gui/dialogo_stampa.h"

#include <cstring>

GtkPrintSettings* impostazioni_stampa_su_file(const std::string& pdf) {
    // The default settings object is read by dialogs built later, so this must run before the
    // dialog is created.
    g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
    GtkPrintSettings* impostazioni = gtk_print_settings_new();
    // Translated in GTK's own domain, so the name matches what the file back-end shows in the
    // current locale.
    gtk_print_settings_set_printer(impostazioni, g_dgettext("gtk20", "Print to File"));
    gchar* uri = g_filename_to_uri(pdf.c_str(), nullptr, nullptr);
    gtk_print_settings_set(impostazioni, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    gtk_print_settings_set(impostazioni, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    return impostazioni;
}

gboolean rispondi_al_dialogo_stampa(gpointer dato) {
    auto* r = static_cast<RispostaDialogo*>(dato);
    GList* tutte = gtk_window_list_toplevels();
    GtkWidget* dialogo = nullptr;
    for (GList* f = tutte; f; f = f->next)
        if (std::strcmp(G_OBJECT_TYPE_NAME(f->data), "GtkPrintUnixDialog") == 0 && gtk_widget_get_visible(GTK_WIDGET(f->data)))
            dialogo = GTK_WIDGET(f->data);
    g_list_free(tutte);
    if (!dialogo) return TRUE;
    if (r->attendi_stampante) {
        GObject* stampante = nullptr;
        g_object_get(dialogo, "selected-printer", &stampante, nullptr);
        if (!stampante) return TRUE;
        // g_object_get hands back a new reference, dropped here.
        g_object_unref(stampante);
    }
    r->visto = true;
    gtk_dialog_response(GTK_DIALOG(dialogo), r->risposta);
    return FALSE;
}
