/*
 * Opens the information window and the licence window, and fills the licence view with text read
 * from disk. Each window is kept in a global pointer that is null while it is closed. The launcher
 * handlers raise an open window instead of building a second one, and the destroy handlers clear
 * the pointer again. The licence text is cut into lines by `righe_licenza`, and each line is given
 * the tag of its style. Closing the licence window also destroys the information window.
 */
#include "shell/info.h"

#include <glib/gi18n.h>

#include "app/core/info_licenza.h"
#include "shell/deskbase.h"
#include "app/supporto.h"
#include "output/documenti.h"

// Cleared only by on_licenza_destroyed, so the window's "destroy" must stay connected to that
// handler or the button would present a dead widget.
GtkWidget* Licenza = nullptr;

namespace {

// The tags of the licence view, by style.
GtkTextTag* crea_tag(GtkTextBuffer* buffer, StileLicenza stile) {
    // riempi_licenza runs once for each newly built window, so each fresh buffer gets these fixed
    // tag names only once.
    switch (stile) {
        case StileLicenza::titolo:
            return gtk_text_buffer_create_tag(buffer, "titolo_licenza", "weight", 700, "scale", 1.35, "justification",
                                              GTK_JUSTIFY_CENTER, "pixels-above-lines", 8, "pixels-below-lines", 14,
                                              nullptr);
        case StileLicenza::avviso:
            return gtk_text_buffer_create_tag(buffer, "avviso_licenza", "weight", 700, "foreground", "#7a1f1f",
                                              "pixels-below-lines", 8, nullptr);
        case StileLicenza::sezione:
            return gtk_text_buffer_create_tag(buffer, "sezione_licenza", "weight", 700, "scale", 1.08,
                                              "pixels-above-lines", 10, "pixels-below-lines", 4, nullptr);
        case StileLicenza::elenco:
            return gtk_text_buffer_create_tag(buffer, "elenco_licenza", "left-margin", 24, "indent", -12, nullptr);
        case StileLicenza::nessuno:
            break;
    }
    // The `nessuno` style has no tag; lines of that style are inserted as plain text.
    return nullptr;
}

// The first candidate that can be read whole; a failed one is skipped.
bool leggi_licenza(std::string& testo) {
    // Candidates are tried in the order of FILE_LICENZA, so an earlier readable file always hides
    // the later ones.
    for (const char* file : FILE_LICENZA) {
        g_autofree gchar* contenuto = nullptr;
        gsize lunghezza = 0;
        // A missing or unreadable file drops its error and moves on to the next candidate.
        if (g_file_get_contents(file, &contenuto, &lunghezza, nullptr)) {
            testo.assign(contenuto, lunghezza);
            return true;
        }
    }
    // Reached only when no candidate could be read; the caller then shows a message in place of
    // the licence.
    return false;
}

void riempi_licenza(GtkWidget* vista) {
    GtkTextView* tv = GTK_TEXT_VIEW(vista);
    gtk_text_view_set_editable(tv, FALSE);
    gtk_text_view_set_cursor_visible(tv, FALSE);
    gtk_text_view_set_wrap_mode(tv, GTK_WRAP_WORD);
    gtk_text_view_set_left_margin(tv, 12);
    gtk_text_view_set_right_margin(tv, 12);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(tv);
    std::string testo;
    if (!leggi_licenza(testo)) {
        gtk_text_buffer_set_text(buffer, _("Impossibile caricare il file della licenza."), -1);
        return;
    }
    // Empties the buffer before the lines are appended at its end.
    gtk_text_buffer_set_text(buffer, "", 0);
    // Indexed by the style's integer value; any slot that crea_tag does not fill stays null.
    GtkTextTag* tag[5] = {nullptr};
    for (StileLicenza s : {StileLicenza::titolo, StileLicenza::avviso, StileLicenza::sezione, StileLicenza::elenco})
        tag[static_cast<int>(s)] = crea_tag(buffer, s);
    // A newline goes before every line but the first, so three lines give two newlines and no
    // empty line at the end.
    bool prima = true;
    for (const RigaLicenza& riga : righe_licenza(testo)) {
        GtkTextIter fine;
        // The end is fetched again on each pass because the previous insertion moved it.
        gtk_text_buffer_get_end_iter(buffer, &fine);
        if (!prima) gtk_text_buffer_insert(buffer, &fine, "\n", 1);
        prima = false;
        // The view takes only valid UTF-8; a licence file in another encoding still shows.
        g_autofree gchar* valida = g_utf8_make_valid(riga.testo.c_str(), static_cast<gssize>(riga.testo.size()));
        GtkTextTag* t = tag[static_cast<int>(riga.stile)];
        if (t)
            gtk_text_buffer_insert_with_tags(buffer, &fine, valida, -1, t, nullptr);
        else
            gtk_text_buffer_insert(buffer, &fine, valida, -1);
    }
}

}  // namespace

// Both builders take the window from its .ui file, where the window widget has the same name as
// the file.
GtkWidget* create_Info() { return costruisci_finestra("Info.ui", "Info"); }
GtkWidget* create_Licenza() { return costruisci_finestra("Licenza.ui", "Licenza"); }

void apri_info() {
    if (Info) {
        gtk_window_present(GTK_WINDOW(Info));
        return;
    }
    Info = create_Info();
    // gtk_widget_destroyed sets `Info` back to null when the window goes, so the next call builds
    // a new one.
    g_signal_connect(Info, "destroy", G_CALLBACK(gtk_widget_destroyed), &Info);
    gtk_widget_show(Info);
}

extern "C" {

void on_btt_banuale_clicked(GtkToolButton*, gpointer) { apri_manuale_velarion(); }

void on_btt_licenza_clicked(GtkToolButton*, gpointer) {
    if (Licenza) {
        gtk_window_present(GTK_WINDOW(Licenza));
        return;
    }
    Licenza = create_Licenza();  // its "destroy" runs on_licenza_destroyed
    // The view is filled before the window is shown, so it never appears empty.
    riempi_licenza(lookup_widget(Licenza, "textview_licenza"));
    gtk_widget_show_all(Licenza);
    gtk_window_present(GTK_WINDOW(Licenza));
}

void on_chiudi_licenza_clicked(GtkButton*, gpointer) {
    // Destroying the window runs on_licenza_destroyed, which clears the pointer.
    if (Licenza) gtk_widget_destroy(Licenza);
}

void on_licenza_destroyed(GtkWidget*, gpointer) {
    Licenza = nullptr;
    // Closing the licence closes the information window with it.
    if (Info) gtk_widget_destroy(Info);
}

}  // extern "C"
