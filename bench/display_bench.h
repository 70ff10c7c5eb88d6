// What the benchmarks that build real windows share: a display (they skip
// without one) and a way to let GTK finish the work a step left pending.
#pragma once

#include <gtk/gtk.h>

inline bool display_presente() {
    static const bool presente = gtk_init_check(nullptr, nullptr);
    return presente;
}

inline void svuota_eventi() {
    gdk_flush();
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}
