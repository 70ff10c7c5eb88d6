// The login window's handlers. The password is read from its entry into a
// copy that is wiped when it goes, never logged or shown; the entries are
// emptied when the window goes (GTK wipes an entry's text as it removes it).
#include "protect/primo_accesso.h"

#include <gdk/gdkkeysyms.h>
#include <glib/gi18n.h>

#include <cstring>

#include "app/servizi_guscio.h"
#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "protect/Protezione.h"
#include "protect/accesso.h"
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

// Login: the name and password against the access file.
bool credenziali_accettate(const TestoSegreto& utente, const TestoSegreto& password) {
    char* salvato = nullptr;
    std::uint64_t sale = 0, hash = 0;
    if (!leggi_config_accesso(&salvato, &sale, &hash)) {
        imposta_messaggio_accesso(Primo_accesso, _("Configurazione accesso non leggibile."));
        return false;
    }
    const bool ok = credenziali_corrispondono(utente.c_str(), salvato,
                                              hash_password_accesso(utente.c_str(), password.c_str(), sale), hash);
    g_free(salvato);
    if (!ok) imposta_messaggio_accesso(Primo_accesso, _("Utente o password non corretti."));
    return ok;
}

// First access: the new name and password checked, then (with `scrivi`)
// the access file written. When protected archives may exist (protection on,
// or about to be switched off) the new key must read them, or the next save
// would write their unreadable fields back as zeros.
bool credenziali_create(const TestoSegreto& utente, const TestoSegreto& password, const TestoSegreto& ripetuta,
                        StatoChiave& precedente, bool scrivi) {
    const char* errore = nullptr;
    if (!*utente.c_str())
        errore = _("Inserisci il nome utente.");
    else if (!nome_utente_accettabile(utente.c_str()))
        errore = _("Il nome utente non può contenere caratteri di controllo.");
    else if (std::strlen(password.c_str()) < 8)
        errore = _("La password deve avere almeno 8 caratteri.");
    else if (std::strcmp(password.c_str(), ripetuta.c_str()) != 0)
        errore = _("Le due password non coincidono.");
    if (!errore) {
        vlr_crypto_set_password(password.c_str());
        const bool archivi_protetti = Protezione_dati_attiva || Richiesta_accesso == ACCESSO_DISATTIVA_PROTEZIONE;
        if (archivi_protetti && !archivi_leggibili_con_chiave_attuale())
            errore = _("La password non corrisponde agli archivi protetti.");
        else if (scrivi && !scrivi_config_accesso(utente.c_str(), password.c_str()))
            errore = _("Impossibile salvare la configurazione.");
        if (errore) ripristina_chiave(precedente);
    }
    if (errore) imposta_messaggio_accesso(Primo_accesso, errore);
    return !errore;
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
    char* utente = nullptr;
    if (leggi_config_accesso(&utente, nullptr, nullptr)) {
        text_to(Primo_accesso, "utente", utente);
        gtk_widget_hide(lookup_widget(Primo_accesso, "label1026"));
        gtk_widget_hide(lookup_widget(Primo_accesso, "hbox572"));
        gtk_widget_grab_focus(lookup_widget(Primo_accesso, "password"));
        imposta_messaggio_accesso(Primo_accesso, _("Inserisci la password per aprire Velarion."));
    } else {
        imposta_messaggio_accesso(Primo_accesso, _("Primo accesso: crea utente e password."));
    }
    g_free(utente);
    gtk_widget_show(Primo_accesso);
}

bool imposta_protezione_dati(int attiva, StatoChiave& chiave_precedente) {
    const int precedente = Protezione_dati_attiva ? 1 : 0;
    int modo = precedente;
    // With the password's key the archives may read again (the way out of
    // archives blocked at start): the conversion reads them field by field
    // and refuses any that still does not.
    aggiorna_archivi_bloccati();
    const bool ok = riscrivi_archivi_protetti(attiva, modo);
    Protezione_dati_attiva = modo ? TRUE : FALSE;
    vlr_crypto_set_enabled(modo);
    if (!ok) {
        // The old mode is still the one on disk: its key comes back. (Once the
        // protection file says "on", the password key must stay.)
        if (modo == precedente)
            ripristina_chiave(chiave_precedente);
        else
            cancella_segreto(chiave_precedente.chiave, sizeof chiave_precedente.chiave);
        segnala_protezione_cambiata();
        aggiorna_archivi_bloccati();
        imposta_messaggio_accesso(Primo_accesso, _("Errore durante la conversione degli archivi."));
        return false;
    }
    cancella_segreto(chiave_precedente.chiave, sizeof chiave_precedente.chiave);
    if (!attiva) vlr_crypto_set_password(nullptr);
    aggiorna_archivi_bloccati();
    segnala_protezione_cambiata();
    if (Primo_accesso) gtk_widget_destroy(Primo_accesso);
    Richiesta_accesso = ACCESSO_AVVIO;
    if (Protezione) gtk_widget_destroy(Protezione);
    messaggio(attiva ? _("Protezione dati attivata.") : _("Protezione dati disattivata."));
    return true;
}

extern "C" {

void on_salva_passwd_clicked(GtkButton*, gpointer) {
    if (!Primo_accesso) return;
    // The texts without blanks at either end, in copies wiped when they go.
    TestoSegreto utente(testo_entry("utente")), password(testo_entry("password")), ripetuta(testo_entry("ripeti_passwd"));
    for (TestoSegreto* t : {&utente, &password, &ripetuta}) t->togli_spazi();
    StatoChiave precedente = salva_chiave();
    const bool cambio = Richiesta_accesso == ACCESSO_ATTIVA_PROTEZIONE || Richiesta_accesso == ACCESSO_DISATTIVA_PROTEZIONE;
    // The first switch-on writes the new credentials only once the archives
    // are converted: credentials beside plain archives would make the next
    // start ask for a login over archives that nothing protects.
    const bool nuove = !accesso_configurato();
    bool ok;
    if (!nuove) {
        ok = credenziali_accettate(utente, password);
        if (ok) vlr_crypto_set_password(password.c_str());
    } else {
        ok = credenziali_create(utente, password, ripetuta, precedente, !cambio);
    }
    if (!ok) {
        cancella_segreto(precedente.chiave, sizeof precedente.chiave);
        return;
    }
    if (cambio) {
        const bool attiva = Richiesta_accesso == ACCESSO_ATTIVA_PROTEZIONE;
        if (imposta_protezione_dati(attiva, precedente) && nuove && !scrivi_config_accesso(utente.c_str(), password.c_str()))
            messaggio(_("Impossibile salvare la configurazione."));
        return;
    }
    cancella_segreto(precedente.chiave, sizeof precedente.chiave);
    Accesso_sbloccato = TRUE;
    gtk_widget_destroy(Primo_accesso);
    apri_finestra_principale();
    segnala_protezione_cambiata();
    avvisa_se_archivi_illeggibili();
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
