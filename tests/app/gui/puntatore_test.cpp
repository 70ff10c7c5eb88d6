// The search for the window under the pointer (tooltips start it whenever
// one is set): another program's window that is gone, or lies over ours,
// never ends the program; over our own windows it finds the innermost one.
#include "app/puntatore.h"
#include "support/gui/prova_gui.h"
// Xlib last: its macros (None, Bool...) would break the test framework's headers.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace {

class Puntatore : public ProvaGui {
protected:
    void SetUp() override {
        ProvaGui::SetUp();
        altro = XOpenDisplay(gdk_display_get_name(gdk_display_get_default()));
        ASSERT_NE(altro, nullptr);
    }
    void TearDown() override {
        if (altro) XCloseDisplay(altro);
        ProvaGui::TearDown();
    }
    // A window of another program (another connection to the server) over
    // the screen point, at the top of the stack.
    Window finestra_altrui(int x, int y) {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        const Window w = XCreateWindow(altro, DefaultRootWindow(altro), x - 20, y - 20, 40, 40, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect, &a);
        XMapRaised(altro, w);
        XSync(altro, False);
        return w;
    }
    Display* altro = nullptr;
};

// With the server held, no other test on the same display moves the pointer
// or the stack between the warp and the search.
GdkWindow* sotto_il_puntatore_in(GtkWidget* finestra, int x, int y, gint& px, gint& py) {
    GdkDisplay* display = gdk_display_get_default();
    gdk_x11_display_grab(display);
    gdk_window_raise(gtk_widget_get_window(finestra));
    gdk_display_warp_pointer(display, gdk_screen_get_default(), x, y);
    GdkWindow* trovata = gdk_display_get_window_at_pointer(display, &px, &py);
    gdk_x11_display_ungrab(display);
    return trovata;
}

TEST_F(Puntatore, UnaFinestraGiaChiusaNonFermaLaRicerca) {
    const Window chiusa = finestra_altrui(300, 300);
    XDestroyWindow(altro, chiusa);
    XSync(altro, False);
    EXPECT_EQ(finestra_x_sotto_il_puntatore(gdk_display_get_default(), chiusa), 0UL);
}

TEST_F(Puntatore, TrovaLaFinestraPiuInternaDelProgrammaENonQuelleAltrui) {
    GtkWidget* finestra = gtk_window_new(GTK_WINDOW_POPUP);
    GtkWidget* fisso = gtk_fixed_new();
    GtkWidget* scatola = gtk_event_box_new();
    gtk_widget_set_size_request(scatola, 40, 40);
    gtk_fixed_put(GTK_FIXED(fisso), scatola, 50, 50);
    gtk_container_add(GTK_CONTAINER(finestra), fisso);
    gtk_window_move(GTK_WINDOW(finestra), 100, 100);
    gtk_window_resize(GTK_WINDOW(finestra), 200, 200);
    gtk_widget_show_all(finestra);
    svuota_eventi();
    XSync(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), False);

    struct Caso {
        const char* dove;
        int x, y;
        GdkWindow* attesa;
        gint px, py;
    };
    const Caso casi[] = {
        {"nella scatola", 100 + 50 + 10, 100 + 50 + 5, gtk_widget_get_window(scatola), 10, 5},
        {"nella finestra fuori dalla scatola", 100 + 20, 100 + 30, gtk_widget_get_window(finestra), 20, 30},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.dove);
        gint px = -1, py = -1;
        EXPECT_EQ(sotto_il_puntatore_in(finestra, c.x, c.y, px, py), c.attesa);
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
    }

    // Another program's window over ours: none of ours is under the pointer.
    gdk_window_raise(gtk_widget_get_window(finestra));
    svuota_eventi();
    const Window sopra = finestra_altrui(100 + 70, 100 + 70);
    GdkDisplay* display = gdk_display_get_default();
    gdk_x11_display_grab(display);
    gdk_display_warp_pointer(display, gdk_screen_get_default(), 100 + 70, 100 + 70);
    gint px = -1, py = -1;
    EXPECT_EQ(gdk_display_get_window_at_pointer(display, &px, &py), nullptr);
    gdk_x11_display_ungrab(display);
    XDestroyWindow(altro, sopra);
    XSync(altro, False);
    gtk_widget_destroy(finestra);
}

}  // namespace
