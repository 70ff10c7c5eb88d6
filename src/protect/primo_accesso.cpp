// The login window's handlers. The password is read from its entry into a
// copy that is wiped when it goes, never logged or shown; the entries are
// emptied when the window goes (GTK wipes an entry's text as it removes it).
#include "protect/primo_accesso.h"

#include <gdk/gdkkeysyms.h>
#include <glib/gi18n.h>

#include <string>

#include "app/servizi_guscio.h"
#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "protect/Protezione.h"
#include "protect/accesso.h"
#include "protect/core/conferma_accesso.h"
#include "protect/core/credenziali.h"

GtkWidget* Primo_accesso = nullptr;

namespace {

const char* testo_entry(const char* entry) {
    GtkWidget* w = lookup_widget(Primo_accesso, entry);
    return w ? gtk_entry_get_text(GTK_ENTRY(w)) : "";
}

void svuota_entry(GtkWidget* finestra, const char* nome) {
    if (auto* w = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(finestra), nome))) gtk_entry_set_text(GTK_ENTRY(w), "");
}

// The outcome of "Conferma" on the windows. A refusal leaves the window open
// with its text; a change of mode closes both windows and says how it went; a
// login opens the program.
void applica(const EsitoAccesso& esito, AccessoRichiesta richiesta) {
    if (esito.modo >= 0) {
        Protezione_dati_attiva = esito.modo ? TRUE : FALSE;
        segnala_protezione_cambiata();
    }
    if (!esito.accettato) {
        imposta_messaggio_accesso(Primo_accesso, _(esito.avviso));
        return;
    }
    if (richiesta != ACCESSO_AVVIO) {
        if (Primo_accesso) gtk_widget_destroy(Primo_accesso);
        Richiesta_accesso = ACCESSO_AVVIO;
        if (Protezione) gtk_widget_destroy(Protezione);
        for (const std::string& testo : esito.messaggi) messaggio(_(testo.c_str()));
        // The copies made while protection was off hold the data in plain form.
        if (richiesta == ACCESSO_ATTIVA_PROTEZIONE) proteggi_copie_di_sicurezza();
        return;
    }
    Accesso_sbloccato = TRUE;
    gtk_widget_destroy(Primo_accesso);
    apri_finestra_principale();
    segnala_protezione_cambiata();
    avvisa_se_archivi_illeggibili();
}

}  // namespace

GtkWidget* create_primo_accesso() { return costruisci_finestra("primo_accesso.ui", "primo_accesso"); }

void imposta_messaggio_accesso(GtkWidget* finestra, const char* testo) {
    if (finestra) set_label(finestra, "label_password", testo);
}

void apri_primo_accesso() {
    if (Primo_accesso) {
        gtk_window_present(GTK_WINDOW(Primo_accesso));
        return;
    }
    Primo_accesso = create_primo_accesso();
    colora(Primo_accesso, "event_passwd", 255, 255, 255);
    gtk_entry_set_visibility(GTK_ENTRY(lookup_widget(Primo_accesso, "password")), FALSE);
    gtk_entry_set_visibility(GTK_ENTRY(lookup_widget(Primo_accesso, "ripeti_passwd")), FALSE);
    g_autofree char* utente = nullptr;
    if (leggi_config_accesso(&utente, nullptr, nullptr)) {
        text_to(Primo_accesso, "utente", utente);
        gtk_widget_hide(lookup_widget(Primo_accesso, "label1026"));
        gtk_widget_hide(lookup_widget(Primo_accesso, "hbox572"));
        gtk_widget_grab_focus(lookup_widget(Primo_accesso, "password"));
        imposta_messaggio_accesso(Primo_accesso, _("Inserisci la password per aprire Velarion."));
    } else {
        imposta_messaggio_accesso(Primo_accesso, _("Primo accesso: crea utente e password."));
    }
    gtk_widget_show(Primo_accesso);
}

extern "C" {

void on_salva_passwd_clicked(GtkButton*, gpointer) {
    if (!Primo_accesso) return;
    // The texts without blanks at either end, in copies wiped when they go.
    TestoSegreto utente(testo_entry("utente")), password(testo_entry("password")), ripetuta(testo_entry("ripeti_passwd"));
    for (TestoSegreto* t : {&utente, &password, &ripetuta}) t->togli_spazi();
    const AccessoRichiesta richiesta = Richiesta_accesso;
    const EsitoAccesso esito =
        conferma_accesso({utente.c_str(), password.c_str(), ripetuta.c_str()}, richiesta, Protezione_dati_attiva);
    applica(esito, richiesta);
}

gboolean on_utente_key_press_event(GtkWidget* widget, GdkEventKey* evento, gpointer) {
    if (!tasto_invio(evento)) return FALSE;
    focus_to(gtk_widget_get_toplevel(widget), "password");
    return TRUE;
}

void on_button_cf_annulla_clicked(GtkButton*, gpointer) {
    if (Primo_accesso) gtk_widget_destroy(Primo_accesso);
}

void on_primo_accesso_destroyed(GtkWidget* finestra, gpointer) {
    for (const char* nome : {"utente", "password", "ripeti_passwd"}) svuota_entry(finestra, nome);
    // Only the login window the program opened acts on the program.
    if (finestra != Primo_accesso) return;
    Primo_accesso = nullptr;
    if (!Accesso_sbloccato && Richiesta_accesso == ACCESSO_AVVIO) {
        // Closing the login at start ends the program without a main window.
        gtk_main_quit();
        return;
    }
    Richiesta_accesso = ACCESSO_AVVIO;
}

}  // extern "C"
