// What every document button does, and the opening of PDF files in the viewer.
#pragma once

#include <gtk/gtk.h>

#include "output/core/esito_documento.h"

// Shows `file_input` in the viewer; a clean-up thread deletes it when the
// viewer's window closes. Failures are told to the user; a document that
// cannot be shown is deleted.
void stampa_e_apri_pdf(const char* file_input);

// Shows why `esito` failed, or `ripiego` when it gives no reason.
void mostra_errore_documento(const EsitoDocumento& esito, const char* ripiego);

// A document generator: from the composer window `finestra`, the finished
// temporary PDF or the reason it was not made.
using GeneratorePdf = EsitoDocumento (*)(GtkWidget* finestra);

// The document-button behaviour: without a composed prescription a beep and
// "Inserisci prima una prescrizione", with rebuilt quantities not yet
// confirmed the note on them; otherwise the generator, then the viewer or the error.
void esegui_pulsante_documento(int prescrizione_presente, GtkWidget* finestra, GeneratorePdf generatore,
                               const char* ripiego);

// Opens the user manual in the viewer (first of "png/pdf/Manuale_Velarion.pdf",
// "../png/pdf/Manuale_Velarion.pdf" that exists); only a log warning without it.
void apri_manuale_velarion();

// The gate of "Salva" and of the documents of the composed prescription: true when the composer
// holds a prescription that may be written. Otherwise a beep and one message:
// "Inserisci prima una prescrizione" when nothing is composed, the note on
// rebuilt quantities while a reopened record's wait for confirmation, else the
// fault errore_composizione finds (no form, no cannabis amount, no patient, no
// default doctor), else the one errore_prescrizione finds (an impossible date,
// a posology of zero, ...). A dose beyond the usual limits (dose_insolita) is
// then asked about, "Dose insolitamente alta: confermi?", once for the same
// composition: false when the doctor says no.
bool prescrizione_pronta(GtkWidget* finestra);

