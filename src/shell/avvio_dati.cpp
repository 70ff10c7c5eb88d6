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

namespace {
// A window the start waits on, then ends: the user reads why before anything opens.
void avviso_di_avvio(GtkMessageType tipo, const char* testo) {
    std::fprintf(stderr, "%s\n", testo);
    GtkWidget* avviso = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, tipo, GTK_BUTTONS_NONE, "%s", testo);
    // Our own label: the toolkit's stock one follows the system's language.
    gtk_dialog_add_button(GTK_DIALOG(avviso), _("Chiudi"), GTK_RESPONSE_CLOSE);
    gtk_window_set_title(GTK_WINDOW(avviso), "Velarion");
    gtk_window_set_position(GTK_WINDOW(avviso), GTK_WIN_POS_CENTER);
    gtk_dialog_run(GTK_DIALOG(avviso));
    gtk_widget_destroy(avviso);
}
}  // namespace

bool prendi_cartella_dati(const std::string& cartella) {
    const std::string dove = cartella.empty() ? "." : cartella;
    std::string motivo;
    switch (blocca_cartella_dati(dove, motivo)) {
        case EsitoBlocco::preso:
            return true;
        case EsitoBlocco::sola_lettura:
            g_message("La cartella dei dati di Velarion non si può scrivere: nessun blocco");
            return true;
        case EsitoBlocco::gia_aperto:
            avviso_di_avvio(GTK_MESSAGE_INFO, _("Velarion è già aperto su questi archivi."));
            return false;
        case EsitoBlocco::impossibile:
            break;
    }
    // Without the lock a second program could work on the same archives
    // unseen, each rewriting the files over the other's changes.
    g_autofree gchar* testo = g_strdup_printf(
        _("Velarion non può avviarsi: non riesce a bloccare la cartella dei dati, e un secondo Velarion aperto "
          "sugli stessi archivi non si vedrebbe.\nMotivo: %s.\nSe nessun altro Velarion è aperto, togli il file "
          "velarion.lock da %s e avvia di nuovo."),
        motivo.c_str(), dove.c_str());
    avviso_di_avvio(GTK_MESSAGE_ERROR, testo);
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
