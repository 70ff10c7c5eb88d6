#include "app/messaggio.h"

#include "app/supporto.h"
#include "app/widget.h"

GtkWidget* mex = nullptr;

namespace {
void finestra_chiusa(GtkWidget* finestra, gpointer) {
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
