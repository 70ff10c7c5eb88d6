#include "shell/avvio_dati.h"

#include <glib/gi18n.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <ctime>

#include "archive/core/copie_sicurezza.h"
#include "platform/core/blocco.h"

namespace {
std::string stato_copia;
}  // namespace

bool prendi_cartella_dati(const std::string& cartella) {
    const EsitoBlocco esito = blocca_cartella_dati(cartella.empty() ? "." : cartella);
    if (esito == EsitoBlocco::impossibile)
        g_warning("Impossibile bloccare la cartella dei dati di Velarion");
    if (esito != EsitoBlocco::gia_aperto) return true;
    const char* testo = _("Velarion è già aperto su questi archivi.");
    std::fprintf(stderr, "%s\n", testo);
    GtkWidget* avviso =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s", testo);
    // Our own label: the toolkit's stock one follows the system's language.
    gtk_dialog_add_button(GTK_DIALOG(avviso), _("Chiudi"), GTK_RESPONSE_CLOSE);
    gtk_window_set_title(GTK_WINDOW(avviso), "Velarion");
    gtk_window_set_position(GTK_WINDOW(avviso), GTK_WIN_POS_CENTER);
    gtk_dialog_run(GTK_DIALOG(avviso));
    gtk_widget_destroy(avviso);
    return false;
}

void copia_sicurezza_all_avvio(const std::string& cartella) {
    const std::string dati = cartella.empty() ? "." : cartella;
    // A restore a kill cut short is finished before anything else reads or
    // copies the folder: the copy must not take a half-restored state.
    std::string errore;
    if (!completa_ripristino_interrotto(dati, errore)) {
        stato_copia = errore;
        g_warning("%s", stato_copia.c_str());
        return;
    }
    const RisultatoCopia r = copia_se_cambiati(dati, std::time(nullptr));
    stato_copia = r.esito == EsitoCopia::fallita ? r.errore : std::string();
    if (!stato_copia.empty()) g_warning("%s", stato_copia.c_str());
}

const std::string& stato_copia_sicurezza() { return stato_copia; }
