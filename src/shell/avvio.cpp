#include "shell/avvio.h"

#include <glib/gi18n.h>
#include <gtk/gtk.h>
#include <libintl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "shell/avvio_dati.h"
#include "shell/deskbase.h"
#include "app/puntatore.h"
#include "app/supporto.h"
#include "output/core/pdf.h"
#include "platform/core/processo.h"
#include "protect/accesso.h"
#include "protect/core/credenziali.h"
#include "protect/core/vlr_crypto.h"

namespace {
std::string cartella_avvio;
}  // namespace

const char* imposta_cartella_eseguibile() {
    cartella_avvio = cartella_eseguibile();
    if (cartella_avvio.empty()) return "";
    if (!imposta_cartella_corrente(cartella_avvio))
        g_warning("Impossibile impostare la cartella di avvio di Velarion");
    return cartella_avvio.c_str();
}

namespace {
// `velarion --avviso TESTO`: only a message window, for the package's
// launcher when it refuses to start the program (it may have no other way
// to show one). Nothing of any data folder is touched.
bool solo_avviso(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--avviso") != 0) return false;
    GtkWidget* avviso = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s",
                                               g_utf8_validate(argv[2], -1, nullptr) ? argv[2] : "?");
    gtk_dialog_add_button(GTK_DIALOG(avviso), _("Chiudi"), GTK_RESPONSE_CLOSE);
    gtk_window_set_title(GTK_WINDOW(avviso), "Velarion: avvio impossibile");
    gtk_window_set_position(GTK_WINDOW(avviso), GTK_WIN_POS_CENTER);
    gtk_dialog_run(GTK_DIALOG(avviso));
    gtk_widget_destroy(avviso);
    return true;
}
}  // namespace

int velarion_main(int argc, char** argv) {
    // Every file the program creates holds personal data or sits beside it
    // (archives, configuration, temporary documents): its owner's only.
    umask(077);
    carica_regole_caratteri();
    const std::string cartella = imposta_cartella_eseguibile();
    // The catalogue lives in the tree beside the executable, wherever the tree is.
    const std::string catalogo = (cartella.empty() ? std::string("..") : cartella + "/..") + "/share/locale";
    bindtextdomain("velarion", catalogo.c_str());
    bind_textdomain_codeset("velarion", "UTF-8");
    textdomain("velarion");

    gtk_set_locale();
    gtk_init(&argc, &argv);
    proteggi_ricerca_del_puntatore(gdk_display_get_default());
    if (solo_avviso(argc, argv)) return 1;
    // Nothing of the data folder, nor the documents another program shows,
    // is touched before this program owns the folder.
    if (!prendi_cartella_dati(cartella)) return 1;
    svuota_cartella_temporanea_velarion();
    copia_sicurezza_all_avvio(cartella);
    GtkSettings* impostazioni = gtk_settings_get_default();
    g_object_set(impostazioni, "gtk-toolbar-style", 0, "gtk-button-images", TRUE, "gtk-menu-images", TRUE, nullptr);
    add_pixmap_directory("../img");

    // Without the installation's default key the archives could not be read
    // back: refuse to start rather than work on unreadable data.
    // The same for the constant of the password hash: no login could succeed.
    const bool chiave = vlr_crypto_carica_chiave_predefinita(VLR_CRYPTO_PERCORSO_CHIAVE);
    if (!chiave || !carica_costante_accesso(VLR_CRYPTO_PERCORSO_CHIAVE)) {
        GtkWidget* avviso = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE,
                                                   "%s", chiave ? errore_costante_accesso() : vlr_crypto_errore_chiave());
        gtk_window_set_title(GTK_WINDOW(avviso), "Velarion: avvio impossibile");
        gtk_dialog_run(GTK_DIALOG(avviso));
        gtk_widget_destroy(avviso);
        return 1;
    }
    collega_guscio();
    if (!avvia_velarion()) return 1;
    gtk_main();
    return 0;
}
