// The date entries of the composer's header and the four calendar pop-ups
// that fill the date entries of the composer and its plan pages.
//
// A pop-up is a small undecorated window holding one calendar, opened at the
// mouse pointer. It closes itself on Escape, when it loses the focus with the
// pointer outside it, and on a click outside it; picking a day (a double
// click, or a single left click on the days) writes the date into its entry.
// Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>

// The open pop-up of each kind, null while closed (at most one of each).
extern GtkWidget* window_cal;   // calendar1: the composer's general calendar
extern GtkWidget* window_cal2;  // calendar2: therapy start, pp_data_init
extern GtkWidget* window_cal3;  // calendar3: therapy suspension, pp_data_sosp
extern GtkWidget* window_cal4;  // calendar4: last intake, entry_data_ultima

// The entry of `Prescrizione` the general calendar fills ("entry_scadenza" at start).
extern char calendar1_entry_target[64];
// Monotonic time, in microseconds, when a picked date last closed a pop-up; 0
// until then. A click on an opener within 700 ms of it is the click that
// picked the day reaching the button too, and opens nothing.
extern std::int64_t ultimo_click_calendario_chiuso;

// Opens the general calendar for the named entry of `Prescrizione`.
void apri_calendario1_per_entry(const char* entry_name);
// Makes `cal_window` a pop-up that closes by itself; `cal_window_ref` is the
// pointer variable cleared when it closes.
void prepara_window_cal_popup(GtkWidget* cal_window, GtkWidget* calendar, GtkWidget** cal_window_ref);
// Releases the grabs the pop-up of `widget` holds and destroys it.
void chiudi_window_cal(GtkWidget* widget);

extern "C" {
gboolean on_window_cal_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
gboolean on_window_cal_focus_out_event(GtkWidget* widget, GdkEventFocus* event, gpointer user_data);
gboolean on_window_cal_button_press_event(GtkWidget* widget, GdkEventButton* event, gpointer user_data);
gboolean on_calendar_popup_button_release_event(GtkWidget* widget, GdkEventButton* event, gpointer user_data);
void on_calendar1_day_selected_double_click(GtkCalendar* calendar, gpointer user_data);
void on_calendar2_day_selected_double_click(GtkCalendar* calendar, gpointer user_data);
void on_calendar3_day_selected_double_click(GtkCalendar* calendar, gpointer user_data);
void on_calendar4_day_selected_double_click(GtkCalendar* calendar, gpointer user_data);

// The openers on the composer's pages.
void on_data_sys_clicked(GtkButton* button, gpointer user_data);
void on_data_sys2_clicked(GtkButton* button, gpointer user_data);
void on_btt_calendar_clicked(GtkButton* button, gpointer user_data);
void on_button_data_corrente_clicked(GtkButton* button, gpointer user_data);
void on_pp_cal_init_terapia_clicked(GtkButton* button, gpointer user_data);
void on_pp_cal_fine_clicked(GtkButton* button, gpointer user_data);
void on_button_data_ultima_clicked(GtkButton* button, gpointer user_data);

// The date entries of the composer's header.
gboolean on_entry_data_sys_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
void on_entry_data_sys_changed(GtkEditable* editable, gpointer user_data);
gboolean on_entry_data_sys2_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);
}
