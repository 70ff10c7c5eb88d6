// What every document button does, and the opening of PDF files in the viewer.
#pragma once

#include <gtk/gtk.h>

// Shows `file_input` in the viewer; a clean-up thread deletes it when the
// viewer's window closes. Failures are told to the user; a document that
// cannot be shown is deleted.
void stampa_e_apri_pdf(const char* file_input);

// Shows `ultimo_errore_pdf`, or `ripiego` when it is empty.
void mostra_errore_pdf(const char* ripiego);

// A document generator: from the composer window `finestra`, the path of the
// finished temporary PDF (release with free) or null with `ultimo_errore_pdf` set.
using GeneratorePdf = char* (*)(GtkWidget* finestra);

// The document-button behaviour: without a composed prescription a beep and
// "Inserisci prima una prescrizione"; otherwise the generator, then the
// viewer or the error.
void esegui_pulsante_documento(int prescrizione_presente, GtkWidget* finestra, GeneratorePdf generatore,
                               const char* ripiego);

// Opens the user manual in the viewer (first of "png/pdf/Manuale_Velarion.pdf",
// "../png/pdf/Manuale_Velarion.pdf" that exists); only a log warning without it.
void apri_manuale_velarion();
