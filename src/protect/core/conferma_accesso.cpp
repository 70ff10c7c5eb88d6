#include "protect/core/conferma_accesso.h"

#include <glib.h>
#include <glib/gi18n.h>

#include <cstdint>
#include <cstring>

#include "protect/core/credenziali.h"
#include "protect/core/protezione_dati.h"

namespace {

// Login: the name and password against the access file. Null when they match.
const char* rifiuto_credenziali(const CredenzialiDigitate& d) {
    g_autofree char* salvato = nullptr;
    std::uint64_t sale = 0, hash = 0;
    if (!leggi_config_accesso(&salvato, &sale, &hash)) return N_("Configurazione accesso non leggibile.");
    const std::uint64_t dato = hash_password_accesso(d.utente, d.password, sale);
    if (!credenziali_corrispondono(d.utente, salvato, dato, hash)) return N_("Utente o password non corretti.");
    return nullptr;
}

// The rules for a new name and password. Null when they are met.
const char* rifiuto_nuove_credenziali(const CredenzialiDigitate& d) {
    if (!*d.utente) return N_("Inserisci il nome utente.");
    if (!nome_utente_accettabile(d.utente)) return N_("Il nome utente non può contenere caratteri di controllo.");
    if (std::strlen(d.password) < 8) return N_("La password deve avere almeno 8 caratteri.");
    if (std::strcmp(d.password, d.ripetuta) != 0) return N_("Le due password non coincidono.");
    return nullptr;
}

// First access: the new credentials checked and their key installed. When
// protected archives may exist (protection on, or about to be switched off)
// the new key must read them, or the next save would write their unreadable
// fields back as zeros. With `scrivi` the access file is written. On refusal
// the key in force before is back.
const char* rifiuto_creazione(const CredenzialiDigitate& d, bool archivi_protetti, bool scrivi,
                              StatoChiave& precedente) {
    if (const char* regola = rifiuto_nuove_credenziali(d)) return regola;
    vlr_crypto_set_password(d.password);
    const char* errore = nullptr;
    if (archivi_protetti && !archivi_leggibili_con_chiave_attuale())
        errore = N_("La password non corrisponde agli archivi protetti.");
    else if (scrivi && !scrivi_config_accesso(d.utente, d.password))
        errore = N_("Impossibile salvare la configurazione.");
    if (errore) ripristina_chiave(precedente);
    return errore;
}

// The conversion of the archives to the mode `attiva`, the password key
// installed, from the mode `prima`. On failure the old mode is still the one
// on disk and its key comes back (once the protection file says "on", the
// password key must stay). Returns the mode in force; `riuscita` says whether
// it is the new one.
int converti_archivi(bool attiva, int prima, StatoChiave& precedente, bool& riuscita) {
    int modo = prima;
    // With the password's key the archives may read again (the way out of
    // archives blocked at start): the conversion reads them field by field
    // and refuses any that still does not.
    aggiorna_archivi_bloccati();
    riuscita = riscrivi_archivi_protetti(attiva ? 1 : 0, modo);
    vlr_crypto_set_enabled(modo);
    if (!riuscita && modo == prima) ripristina_chiave(precedente);
    if (riuscita && !attiva) vlr_crypto_set_password(nullptr);
    aggiorna_archivi_bloccati();
    return modo;
}

EsitoAccesso cambia_modo(const CredenzialiDigitate& d, bool attiva, bool protezione_attiva, bool nuove,
                         StatoChiave& precedente) {
    EsitoAccesso esito;
    bool riuscita = false;
    esito.modo = converti_archivi(attiva, protezione_attiva ? 1 : 0, precedente, riuscita);
    if (!riuscita) {
        esito.avviso = N_("Errore durante la conversione degli archivi.");
        return esito;
    }
    esito.accettato = true;
    esito.messaggi.emplace_back(attiva ? N_("Protezione dati attivata.") : N_("Protezione dati disattivata."));
    if (nuove && !scrivi_config_accesso(d.utente, d.password))
        esito.messaggi.emplace_back(N_("Impossibile salvare la configurazione."));
    return esito;
}

EsitoAccesso conferma_con_chiave(const CredenzialiDigitate& d, AccessoRichiesta richiesta, bool protezione_attiva,
                                 StatoChiave& precedente) {
    const bool cambio = richiesta != ACCESSO_AVVIO;
    const bool nuove = !accesso_configurato();
    EsitoAccesso esito;
    if (nuove) {
        const bool archivi_protetti = protezione_attiva || richiesta == ACCESSO_DISATTIVA_PROTEZIONE;
        esito.avviso = rifiuto_creazione(d, archivi_protetti, !cambio, precedente);
    } else {
        esito.avviso = rifiuto_credenziali(d);
        if (!esito.avviso) vlr_crypto_set_password(d.password);
    }
    if (esito.avviso) return esito;
    if (!cambio) {
        esito.accettato = true;
        return esito;
    }
    return cambia_modo(d, richiesta == ACCESSO_ATTIVA_PROTEZIONE, protezione_attiva, nuove, precedente);
}

}  // namespace

EsitoAccesso conferma_accesso(const CredenzialiDigitate& digitate, AccessoRichiesta richiesta, bool protezione_attiva) {
    StatoChiave precedente = salva_chiave();
    EsitoAccesso esito = conferma_con_chiave(digitate, richiesta, protezione_attiva, precedente);
    cancella_segreto(precedente.chiave, sizeof precedente.chiave);
    return esito;
}

EsitoSceltaProtezione scelta_protezione(int voce, bool protezione_attiva) {
    EsitoSceltaProtezione esito;
    if (voce != 0 && voce != 1)
        esito.messaggio = N_("Seleziona una modalita' di protezione dati.");
    else if ((voce == 1) == protezione_attiva)
        esito.chiudi = true;
    else
        esito.richiesta = voce == 1 ? ACCESSO_ATTIVA_PROTEZIONE : ACCESSO_DISATTIVA_PROTEZIONE;
    return esito;
}
