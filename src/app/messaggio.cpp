/*
 * Shows short messages in windows built from "mex.ui", keeping the newest in `mex` until it is
 * destroyed. messaggio builds the window, beeps and shows it. The close button destroys its own
 * top-level, and the destroy handler clears `mex` only when that window is still the newest. The
 * two archive helpers first turn a failed save or sort into a translated text.
 */
#include "app/messaggio.h"

#include <glib/gi18n.h>

#include "app/supporto.h"
#include "app/widget.h"
#include "protect/core/protezione_dati.h"
#include "protect/core/verifica_archivi.h"

GtkWidget* mex = nullptr;

namespace {
void finestra_chiusa(GtkWidget* finestra, gpointer) {
    // Compared first, so an older window closing does not clear the pointer to a newer one.
    if (mex == finestra) mex = nullptr;
}
}  // namespace

void messaggio(const char* testo) {
    mex = costruisci_finestra("mex.ui", "mex");
    g_signal_connect(mex, "destroy", G_CALLBACK(finestra_chiusa), nullptr);
    gdk_beep();
    set_label(mex, "mex_label", testo);
    gtk_widget_show(mex);
}

extern "C" void on_chiudi_mex_clicked(GtkButton* button, gpointer) {
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(button)));
}

void messaggio_archivio_non_salvato(const char* archivio, const char* generico) {
    // gettext("") is the catalogue's header, never a message.
    messaggio(testo_archivio_non_salvato(archivio, generico && *generico ? _(generico) : "").c_str());
}

void messaggio_archivio_non_ordinato(const char* archivio, const char* generico) {
    const std::string causa = causa_nell_archivio(archivio);
    if (causa.empty()) return messaggio(_(generico));
    g_autofree gchar* testo =
        g_strdup_printf(_("Dati salvati, ma non è stato possibile riordinare l'archivio: %s."), causa.c_str());
    messaggio(testo);
}
