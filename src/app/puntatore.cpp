#include "app/puntatore.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace {

const GdkDisplayPointerHooks* ganci_di_gdk = nullptr;

// The program's window under the pointer and the pointer's place in it, down
// to the windows GDK draws inside the X windows (as GDK's own search).
GdkWindow* finestra_sotto_il_puntatore(GdkDisplay* display, gint* x, gint* y) {
    *x = *y = 0;
    GdkWindow* radice = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
    const gulong trovata = finestra_x_sotto_il_puntatore(display, GDK_WINDOW_XID(radice));
    GdkWindow* finestra = trovata != None ? gdk_window_lookup_for_display(display, trovata) : nullptr;
    if (!finestra || gdk_window_get_window_type(finestra) == GDK_WINDOW_FOREIGN) return nullptr;
    // Only the program's own windows from here on: none of them can go
    // while this runs.
    for (;;) {
        GdkWindow* figlia = gdk_window_get_pointer(finestra, x, y, nullptr);
        if (!figlia || figlia == finestra) return finestra;
        finestra = figlia;
    }
}

}  // namespace

gulong finestra_x_sotto_il_puntatore(GdkDisplay* display, gulong partenza) {
    Display* x_display = GDK_DISPLAY_XDISPLAY(display);
    Window ultima = None;
    gdk_error_trap_push();
    // The server answers no one else meanwhile, so the stack holds still
    // (a program that ends may still take its windows with it).
    gdk_x11_display_grab(display);
    for (Window corrente = partenza; corrente != None;) {
        Window radice = None, figlia = None;
        int radice_x = 0, radice_y = 0, x = 0, y = 0;
        unsigned int stato = 0;
        if (!XQueryPointer(x_display, corrente, &radice, &figlia, &radice_x, &radice_y, &x, &y, &stato)) {
            ultima = None;
            break;
        }
        ultima = corrente;
        corrente = figlia;
    }
    gdk_x11_display_ungrab(display);
    gdk_error_trap_pop();
    return ultima;
}

void proteggi_ricerca_del_puntatore(GdkDisplay* display) {
    static GdkDisplayPointerHooks ganci{};
    if (ganci_di_gdk) return;
    ganci_di_gdk = gdk_display_set_pointer_hooks(display, nullptr);
    ganci = *ganci_di_gdk;
    ganci.window_at_pointer = finestra_sotto_il_puntatore;
    gdk_display_set_pointer_hooks(display, &ganci);
}
