// Which of the program's windows is under the pointer, asked so that another
// program's window closing at that moment cannot end this one.
#pragma once

#include <gdk/gdk.h>

// Replaces GDK's search for the window under the pointer on `display`. GDK
// asks the X server for every window of the stack from the root down,
// other programs' windows included; if one of them closes between two
// questions the answer is a BadWindow error, and an X error ends a GTK
// program. A tooltip being set on any widget starts that search (GTK checks
// whether the tooltip under the pointer changed). This search ends quietly
// on a window that is gone, with no window found. Call once after gtk_init.
void proteggi_ricerca_del_puntatore(GdkDisplay* display);

// The deepest X window (its id) under the pointer from the X window
// `partenza` down; 0 when a window on the way is gone or the pointer is on
// another screen.
gulong finestra_x_sotto_il_puntatore(GdkDisplay* display, gulong partenza);
