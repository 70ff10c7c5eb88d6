// The print-position calibration window: one page per movable block of the
// SSN print, each with its X and Y in millimetres, arrows moving them by one
// millimetre, the page's defaults, saving to the block's file and closing;
// and the test page, printed from the values the entries hold now.
#pragma once

#include <gtk/gtk.h>

#include "output/core/coordinate_ssn.h"

// The calibration window, null while none is open.
extern GtkWidget* coordinate;

GtkWidget* create_coordinate();
// Builds and shows the window with every page filled from its file; when it
// is already open it is raised instead, so two windows never hold different
// unsaved values.
void apri_coordinate();

// The positions the print would use if every page were saved as its entries
// stand now (an empty entry keeps the default).
PosizioniSsn posizioni_della_finestra(GtkWidget* finestra);

extern "C" {
void on_button_up_clicked(GtkButton* button, gpointer user_data);
void on_up_txt_clicked(GtkButton* button, gpointer user_data);
void on_up_data_clicked(GtkButton* button, gpointer user_data);
void on_up_asp_clicked(GtkButton* button, gpointer user_data);
void on_button_dn_clicked(GtkButton* button, gpointer user_data);
void on_dn_txt_clicked(GtkButton* button, gpointer user_data);
void on_data_dn_clicked(GtkButton* button, gpointer user_data);
void on_dn_asp_clicked(GtkButton* button, gpointer user_data);
void on_button_sx_clicked(GtkButton* button, gpointer user_data);
void on_left_txt_clicked(GtkButton* button, gpointer user_data);
void on_data_sx_clicked(GtkButton* button, gpointer user_data);
void on_left_asp_clicked(GtkButton* button, gpointer user_data);
void on_button_dx_clicked(GtkButton* button, gpointer user_data);
void on_txt_dx_clicked(GtkButton* button, gpointer user_data);
void on_data_dx_clicked(GtkButton* button, gpointer user_data);
void on_right_asp_clicked(GtkButton* button, gpointer user_data);
void on_def_coord_btt_clicked(GtkButton* button, gpointer user_data);
void on_def_coord_txt_clicked(GtkButton* button, gpointer user_data);
void on_def_coord_data_clicked(GtkButton* button, gpointer user_data);
void on_asp_def_clicked(GtkButton* button, gpointer user_data);
void on_ok_coord_btt_clicked(GtkButton* button, gpointer user_data);
void on_btt_salva_testo_clicked(GtkButton* button, gpointer user_data);
void on_btt_salva_data_clicked(GtkButton* button, gpointer user_data);
void on_asp_memo_clicked(GtkButton* button, gpointer user_data);
void on_coordinate_chiudi_clicked(GtkButton* button, gpointer user_data);
void on_chiudi_def_txt_clicked(GtkButton* button, gpointer user_data);
void on_chiudi_def_data_clicked(GtkButton* button, gpointer user_data);
void on_asp_exit_clicked(GtkButton* button, gpointer user_data);
gboolean on_coordinate_delete_event(GtkWidget* widget, GdkEvent* event, gpointer user_data);
void on_notebook5_switch_page(GtkNotebook* notebook, gpointer page, guint page_num, gpointer user_data);
void on_stampa_prova_clicked(GtkButton* button, gpointer user_data);
}
