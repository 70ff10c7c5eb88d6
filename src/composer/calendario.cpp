/*
 * Opens and runs four date-picking pop-ups for the prescription composer. apri_calendario builds
 * the window for a code from 1 to 4 out of the table and selects today. It hooks the release
 * handler with that code, stores the window in its pointer variable and grabs input.
 * prepara_window_cal_popup routes Escape, focus loss and clicks outside to chiudi_window_cal, and
 * clears the pointer on destroy. A picked day, from a release in the day area or a double click,
 * goes through giorno_scelto, which fills the target entry, may set the plan duration, stamps the
 * time and closes the pop-up.
 */
#include "composer/calendario.h"

#include <gdk/gdkkeysyms.h>

#include <cstring>
#include <string>

#include "app/core/date.h"
#include "platform/core/testo.h"
#include "app/supporto.h"
#include "composer/core/prescrizione.h"
#include "composer/prescrizione.h"

GtkWidget* window_cal = nullptr;
GtkWidget* window_cal2 = nullptr;
GtkWidget* window_cal3 = nullptr;
GtkWidget* window_cal4 = nullptr;
// Entry the general calendar fills: apri_calendario sets it only when given a target, and
// giorno_scelto reads it at the pick. The default "entry_scadenza" is the one general target that
// also updates the plan duration.
char calendar1_entry_target[64] = "entry_scadenza";
// Monotonic time in microseconds of the last pick; 0 means no pick yet, so the first opening is
// never held back.
std::int64_t ultimo_click_calendario_chiuso = 0;

namespace {

// A click that picked a day can reach the opener under the pop-up too: for
// this long after a pick, openers do nothing.
constexpr std::int64_t PAUSA_DOPO_SCELTA = 700000;  // microseconds

// The four pop-ups, by their release code 1 to 4.
struct Calendario {
    const char* finestra;  // window file and top-level name
    const char* calendario;
    // Address of the global holding this pop-up while it is open, null otherwise.
    GtkWidget** aperto;
    const char* entry;     // fixed target; null for the general calendar
};
const Calendario calendari[4] = {
    {"window_cal", "calendar1", &window_cal, nullptr},
    {"window_cal2", "calendar2", &window_cal2, "pp_data_init"},
    {"window_cal3", "calendar3", &window_cal3, "pp_data_sosp"},
    {"window_cal4", "calendar4", &window_cal4, "entry_data_ultima"},
};

// Clears the variable only while it still points to the window being destroyed, so a newer pop-up
// stored there is kept.
void dimentica(GtkWidget* finestra, gpointer riferimento) {
    auto** aperto = static_cast<GtkWidget**>(riferimento);
    if (*aperto == finestra) *aperto = nullptr;
}

// Whether the screen point lies inside the widget's window.
bool dentro(GtkWidget* widget, int x_root, int y_root) {
    if (!widget || !gtk_widget_get_window(widget)) return false;
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    // A windowless widget's allocation is relative to its parent's window, so its offset is added;
    // a widget with its own window starts at that window's origin.
    if (gtk_widget_get_has_window(widget) == FALSE) {
        x += a.x;
        y += a.y;
    }
    // Half-open bounds: a point on the right or bottom edge is outside.
    return x_root >= x && x_root < x + a.width && y_root >= y && y_root < y + a.height;
}

// `bersaglio`: the entry the general calendar is to fill.
void apri_calendario(int codice, const char* bersaglio = nullptr) {
    // Example: a pick at time t and an opener click at t plus 500000 µs gives 500000 < 700000, so
    // nothing opens.
    if (ultimo_click_calendario_chiuso != 0 &&
        g_get_monotonic_time() - ultimo_click_calendario_chiuso < PAUSA_DOPO_SCELTA)
        return;
    if (bersaglio) copia_campo(calendar1_entry_target, sizeof calendar1_entry_target, bersaglio);
    // codice must be 1 to 4: it indexes the table directly.
    const Calendario& c = calendari[codice - 1];
    // Reopening the same code first closes the pop-up already open, so each variable tracks at
    // most one window.
    if (*c.aperto) chiudi_window_cal(*c.aperto);
    GtkWidget* finestra = costruisci_finestra((std::string(c.finestra) + ".ui").c_str(), c.finestra);
    GtkWidget* calendario = lookup_widget(finestra, c.calendario);
    prepara_window_cal_popup(finestra, calendario, c.aperto);
    const auto data = oggi();
    // Without today's date the window is destroyed unshown; the variable was not yet set to it.
    if (!data) {
        chiudi_window_cal(finestra);
        return;
    }
    // GtkCalendar counts months from 0, Data from 1.
    gtk_calendar_select_month(GTK_CALENDAR(calendario), data->mese - 1, data->anno);
    gtk_calendar_select_day(GTK_CALENDAR(calendario), data->giorno);
    // The code travels as pointer data so one release handler serves all four pop-ups.
    g_signal_connect(calendario, "button_release_event", G_CALLBACK(on_calendar_popup_button_release_event),
                     GINT_TO_POINTER(codice));
    if (Prescrizione) gtk_window_set_transient_for(GTK_WINDOW(finestra), GTK_WINDOW(Prescrizione));
    *c.aperto = finestra;
    gtk_widget_show(finestra);
    gtk_widget_grab_focus(calendario);
    // With the grab, clicks on other windows of the program reach this pop-up, where the
    // button-press handler closes it.
    gtk_grab_add(finestra);
}

// A picked day: its text into the target entry, the plan duration, then the
// pop-up closes.
void giorno_scelto(GtkCalendar* calendario, int codice) {
    const Calendario& c = calendari[codice - 1];
    guint anno = 0, mese = 0, giorno = 0;
    gtk_calendar_get_date(calendario, &anno, &mese, &giorno);
    const Data scelta{static_cast<int>(giorno), static_cast<int>(mese) + 1, static_cast<int>(anno)};
    const char* bersaglio = c.entry ? c.entry : calendar1_entry_target;
    // The composer may have gone while its pop-up stayed open: there is no entry to fill.
    if (Prescrizione) {
        if (GtkWidget* entry = lookup_widget(Prescrizione, bersaglio))
            gtk_entry_set_text(GTK_ENTRY(entry), data_calendario(scelta).c_str());
        // Example: opened from on_data_sys_clicked, the target is "entry_data_sys", so only the
        // date is written and the duration is left alone.
        const bool conta_durata = c.entry || std::strcmp(calendar1_entry_target, "entry_scadenza") == 0;
        if (conta_durata) {
            GtkWidget* inizio = lookup_widget(Prescrizione, "entry_data_sys");
            const auto durata = durata_piano(inizio ? gtk_entry_get_text(GTK_ENTRY(inizio)) : "", scelta);
            // When durata_piano finds no duration, the fixed-entry pop-ups reset it to 1, while
            // the general calendar keeps the previous value.
            if (durata)
                sessione_prescrizione_scrivibile().Durata_Piano_T = *durata;
            else if (c.entry)
                sessione_prescrizione_scrivibile().Durata_Piano_T = 1;
        }
    }
    // Stamped before closing so the same click, passing through to an opener underneath, is
    // ignored.
    ultimo_click_calendario_chiuso = g_get_monotonic_time();
    chiudi_window_cal(GTK_WIDGET(calendario));
}

}  // namespace

void apri_calendario1_per_entry(const char* entry_name) { apri_calendario(1, entry_name); }

void prepara_window_cal_popup(GtkWidget* cal_window, GtkWidget* calendar, GtkWidget** cal_window_ref) {
    // Not modal: input is held by the grab taken in apri_calendario instead.
    gtk_window_set_modal(GTK_WINDOW(cal_window), FALSE);
    g_object_set_data(G_OBJECT(cal_window), "calendar", calendar);
    gtk_widget_add_events(cal_window, GDK_KEY_PRESS_MASK | GDK_FOCUS_CHANGE_MASK | GDK_BUTTON_PRESS_MASK);
    gtk_widget_add_events(calendar, GDK_KEY_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(cal_window, "key_press_event", G_CALLBACK(on_window_cal_key_press_event), cal_window_ref);
    g_signal_connect(calendar, "key_press_event", G_CALLBACK(on_window_cal_key_press_event), cal_window_ref);
    g_signal_connect(cal_window, "focus_out_event", G_CALLBACK(on_window_cal_focus_out_event), cal_window_ref);
    g_signal_connect(cal_window, "button_press_event", G_CALLBACK(on_window_cal_button_press_event), cal_window_ref);
    // However the pop-up goes, its pointer variable never outlives it.
    g_signal_connect(cal_window, "destroy", G_CALLBACK(dimentica), cal_window_ref);
}

void chiudi_window_cal(GtkWidget* widget) {
    GtkWidget* finestra = gtk_widget_get_toplevel(widget);
    // The grab is removed only when this window holds it, leaving any other grab in place.
    if (gtk_grab_get_current() == finestra) gtk_grab_remove(finestra);
    gdk_keyboard_ungrab(GDK_CURRENT_TIME);
    gdk_pointer_ungrab(GDK_CURRENT_TIME);
    gtk_widget_destroy(finestra);
}

extern "C" {

gboolean on_window_cal_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer) {
    if (event->keyval != GDK_Escape) return FALSE;
    chiudi_window_cal(widget);
    return TRUE;
}

gboolean on_window_cal_focus_out_event(GtkWidget* widget, GdkEventFocus*, gpointer) {
    int x = 0, y = 0;
    GdkModifierType stato;
    gdk_window_get_pointer(gdk_get_default_root_window(), &x, &y, &stato);
    // Focus lost while the pointer is still over the pop-up keeps it open; FALSE lets the event go
    // on.
    if (dentro(widget, x, y)) return FALSE;
    chiudi_window_cal(widget);
    return TRUE;
}

gboolean on_window_cal_button_press_event(GtkWidget* widget, GdkEventButton* event, gpointer) {
    auto* calendario = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), "calendar"));
    const int x = static_cast<int>(event->x_root), y = static_cast<int>(event->y_root);
    // The calendar is measured too, so a press on it never counts as outside.
    if (dentro(widget, x, y) || dentro(calendario, x, y)) return FALSE;
    chiudi_window_cal(widget);
    return TRUE;
}

gboolean on_calendar_popup_button_release_event(GtkWidget* widget, GdkEventButton* event, gpointer user_data) {
    if (event->button != 1) return FALSE;
    // The calendar draws its days in child windows: measure the release from
    // the calendar's own top, so the heading and the day names (the upper
    // 35 %) never pick a day, and the month arrows keep working.
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    // Example: for a calendar 200 px high, a release in its top 70 px returns FALSE and reaches
    // the calendar's own handling.
    if (event->y_root - y < 0.35 * a.height) return FALSE;
    giorno_scelto(GTK_CALENDAR(widget), GPOINTER_TO_INT(user_data));
    return TRUE;
}

// A double click on a day picks it the same way as a release.
void on_calendar1_day_selected_double_click(GtkCalendar* c, gpointer) { giorno_scelto(c, 1); }
void on_calendar2_day_selected_double_click(GtkCalendar* c, gpointer) { giorno_scelto(c, 2); }
void on_calendar3_day_selected_double_click(GtkCalendar* c, gpointer) { giorno_scelto(c, 3); }
void on_calendar4_day_selected_double_click(GtkCalendar* c, gpointer) { giorno_scelto(c, 4); }

void on_data_sys_clicked(GtkButton*, gpointer) { apri_calendario1_per_entry("entry_data_sys"); }
void on_data_sys2_clicked(GtkButton*, gpointer) { apri_calendario1_per_entry("entry_data_sys2"); }
void on_btt_calendar_clicked(GtkButton*, gpointer) { apri_calendario1_per_entry("entry_scadenza"); }
void on_button_data_corrente_clicked(GtkButton*, gpointer) { apri_calendario1_per_entry("entry_data_prescrizione"); }
void on_pp_cal_init_terapia_clicked(GtkButton*, gpointer) { apri_calendario(2); }
void on_pp_cal_fine_clicked(GtkButton*, gpointer) { apri_calendario(3); }
void on_button_data_ultima_clicked(GtkButton*, gpointer) { apri_calendario(4); }

}  // extern "C"
