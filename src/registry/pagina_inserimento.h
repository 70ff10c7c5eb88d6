// What the registries' windows share: "Salva" on an entry page, and the
// delete confirmation that belongs to its archive window.
#pragma once

#include <glib/gi18n.h>
#include <gtk/gtk.h>

#include "app/messaggio.h"
#include "archive/core/archivi.h"
#include "archive/core/record.h"

// "Salva" on an entry page: refused while a field is empty; otherwise the
// record is added to `archivio` with `aggiungi` and the messages say what
// went wrong. True when the record was added.
template <class R>
bool aggiungi_dalla_pagina(const R& record, EsitoAggiunta (*aggiungi)(const R&), const char* archivio) {
    for (int i = 0; i < numero_campi<R>; ++i) {
        if (campo(record, i)[0] == '\0') {
            messaggio(_("Devi riempire tutti i campi"));
            return false;
        }
    }
    const EsitoAggiunta esito = aggiungi(record);
    if (!esito) {
        messaggio_archivio_non_salvato(archivio, N_("Errore nell'apertura del file"));
        return false;
    }
    if (esito == AGGIUNTA_NON_ORDINATA) messaggio_archivio_non_ordinato(archivio, TESTO_ARCHIVIO_NON_ORDINATO);
    return true;
}

// A change or a deletion that did not happen, said with its cause.
inline void modifica_non_salvata(const char* archivio) {
    messaggio_archivio_non_salvato(archivio, N_("Impossibile salvare le modifiche: l'archivio non è stato modificato."));
}
inline void eliminazione_non_riuscita(const char* archivio) {
    messaggio_archivio_non_salvato(archivio, N_("Impossibile eliminare: l'archivio non è stato modificato."));
}

// Shows a delete confirmation as part of `finestra`: above it, and closed
// when it closes.
inline void mostra_conferma_di(GtkWidget* conferma, GtkWidget* finestra) {
    gtk_window_set_transient_for(GTK_WINDOW(conferma), GTK_WINDOW(finestra));
    gtk_window_set_destroy_with_parent(GTK_WINDOW(conferma), TRUE);
    gtk_widget_show(conferma);
}
