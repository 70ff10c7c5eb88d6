// What the registries' windows share: "Salva" on an entry page, and the
// delete confirmation that belongs to its archive window.
#pragma once

#include <glib/gi18n.h>
#include <gtk/gtk.h>

#include "app/messaggio.h"
#include "archive/core/archivi.h"
#include "archive/core/record.h"
#include "protect/core/protezione_dati.h"

// "Salva" on an entry page: refused while archives are blocked or a field is
// empty; otherwise the record is added with `aggiungi` and the messages say
// what went wrong. True when the record was added.
template <class R>
bool aggiungi_dalla_pagina(const R& record, EsitoAggiunta (*aggiungi)(const R&)) {
    if (archivi_bloccati()) {
        messaggio(testo_archivi_bloccati().c_str());
        return false;
    }
    for (int i = 0; i < numero_campi<R>; ++i) {
        if (campo(record, i)[0] == '\0') {
            messaggio(_("Devi riempire tutti i campi"));
            return false;
        }
    }
    const EsitoAggiunta esito = aggiungi(record);
    if (!esito) {
        messaggio(_("Errore nell'apertura del file"));
        return false;
    }
    if (esito == AGGIUNTA_NON_ORDINATA) messaggio(_(TESTO_ARCHIVIO_NON_ORDINATO));
    return true;
}

// Shows a delete confirmation as part of `finestra`: above it, and closed
// when it closes.
inline void mostra_conferma_di(GtkWidget* conferma, GtkWidget* finestra) {
    gtk_window_set_transient_for(GTK_WINDOW(conferma), GTK_WINDOW(finestra));
    gtk_window_set_destroy_with_parent(GTK_WINDOW(conferma), TRUE);
    gtk_widget_show(conferma);
}
