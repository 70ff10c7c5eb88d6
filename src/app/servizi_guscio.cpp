/*
 * Keeps one set of shell callbacks, created on first use, and calls each entry only when it is
 * set.
 */
#include "app/servizi_guscio.h"

ServiziGuscio& servizi_guscio() {
    static ServiziGuscio servizi;
    return servizi;
}

void apri_finestra_principale() {
    if (servizi_guscio().apri_principale) servizi_guscio().apri_principale();
}

void segnala_protezione_cambiata() {
    if (servizi_guscio().protezione_cambiata) servizi_guscio().protezione_cambiata();
}
