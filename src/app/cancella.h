// The one shape of the registries' delete confirmation windows.
#pragma once

#include <gtk/gtk.h>

struct FormaCancella {
    const char* finestra;   // window name, registered on itself
    int larghezza;          // width in pixels (height is always 105)
    const char* annulla;    // name of the "Annulla" button
    const char* conferma;   // name of the "Conferma" button
    void (*su_annulla)(GtkButton*, gpointer);
    void (*su_conferma)(GtkButton*, gpointer);
    const char* domanda = nullptr;  // markup of the question; null: delete the selected element
};

// Builds a new confirmation window of that shape, connected and not yet shown.
GtkWidget* crea_finestra_cancella(const FormaCancella& forma);
