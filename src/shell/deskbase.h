// The main window: launcher, menu bar, clock, release label, protection icon.
#pragma once

#include <gtk/gtk.h>

#include <ctime>

#include "app/origine.h"

extern GtkWidget* deskbase;
extern GtkWidget* iconview;
extern GtkListStore* icon_list;
extern const char* testo_icone[10];
extern char release[10];
extern GtkWidget* label_release;
extern GtkWidget* eventime;
extern GtkWidget* event_menu;
extern GtkWidget* eventbox3;
extern GtkWidget* Info;

GtkWidget* create_deskbase();
void apri_deskbase_principale();
// The protection picture of the main window follows Protezione_dati_attiva.
void aggiorna_icona_protezione();
// The status bar's phrase about archives that are not files, cannot be read,
// read with another key or hold damaged records (empty when all are sound).
void mostra_stato_archivi();
// Gives the windows below the shell what they may ask of it (app/servizi_guscio.h).
void collega_guscio();
gboolean setTime(gpointer window);

// Where the clock takes its tick and its time (tests put their own here, so
// that what they check does not hang on how busy the machine is).
struct SorgentiOrologio {
    guint (*timer)(guint intervallo_ms, GSourceFunc funzione, gpointer dati);
    std::time_t (*adesso)();
};
extern SorgentiOrologio sorgenti_orologio;
// Ends the program (status 0); while the composer holds a composed
// prescription that was never saved it asks first, and a "no" ends nothing.
void esci_se_confermato();
void make_icon_view(GtkWidget* container, const char* child);
void load_menu_icons();


extern "C" {
void on_iconview1_item_activated(GtkIconView* iconview, GtkTreePath* path, gpointer user_data);
gboolean on_deskbase_delete_event(GtkWidget* widget, GdkEvent* event, gpointer user_data);
void on_nuova_prescrizione_menu_activate(GtkMenuItem* item, gpointer user_data);
void on_archivio_prescrizioni1_activate(GtkMenuItem* item, gpointer user_data);
void on_pazienti_activate(GtkMenuItem* item, gpointer user_data);
void on_anagrafica_medici1_activate(GtkMenuItem* item, gpointer user_data);
void on_sostanze_activate(GtkMenuItem* item, gpointer user_data);
void on_esci2_activate(GtkMenuItem* item, gpointer user_data);
void on_sicurezza_activate(GtkMenuItem* item, gpointer user_data);
void on_posizione_timbro_activate(GtkMenuItem* item, gpointer user_data);
void on_seleziona_medico_predefinito1_activate(GtkMenuItem* item, gpointer user_data);
void on_aggiorna_formato_registro1_activate(GtkMenuItem* item, gpointer user_data);
void on_modelli_proscrizione1_activate(GtkMenuItem* item, gpointer user_data);
void on_ripristina_copia_activate(GtkMenuItem* item, gpointer user_data);
}
