// The "Prescrizione" page of the composer: substances and quantities, forms
// and routes, posology, preview and totals. The rules live in
// composer/core; these handlers read the widgets, call them and write back.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "composer/core/quantita.h"

// The newest form-choice window, null while none is open.
extern GtkWidget* Selezione;

GtkWidget* create_Selezione();
// Shows the form-choice window with "Cartine" chosen; when one is already
// open it is raised instead, so its button always acts on the window seen.
void apri_selezione();

// Recomputes `totale_cannabis` (and `capsule_qt` for decarboxylated
// capsules) from the composer's widgets; refreshes the five fields of
// `ricetta` it reads. Nothing while no composer is open.
void calcola_totale();
// The same on the composer window `finestra`.
void calcola_totale_in(GtkWidget* finestra);

// Puts the prescription page back to an empty composition, as "Cancella"
// does: no substance and no excipient, the list whole again, capsule_qt
// "30", the combos on their first item, preview "Anteprima", totals
// recomputed. The form and the route stay.
void pulisci_composizione(GtkWidget* finestra);

// The composition shown was just saved: it stays, for its documents, and
// the window's title says it is in the register.
void segna_salvata(GtkWidget* finestra);
// The first change to a saved composition (a substance searched, picked or
// typed, a form, route, posology, frequency, method or unit count changed,
// another patient) starts a new prescription: the saved one's substances,
// excipient and quantities go, so the new one counts only its own; the
// form, the route and the combos stay as the user has them. Nothing while
// the composition was not saved; true when it started a new one.
bool nuova_se_salvata(GtkWidget* finestra);

// Small helpers shared by the page's handlers; `finestra` is any widget of the composer.
void forme_sensibili(GtkWidget* finestra, bool sensibili);
void colore_quantita(GtkWidget* finestra, const Colore& colore);
// Text of an editable combo (its entry), "" when none.
std::string testo_combo(GtkWidget* finestra, const char* nome);
// The integer value of `capsule_qt`.
int capsule_scritte(GtkWidget* finestra);

extern "C" {
gboolean on_cerca_sostanze_key_press_event(GtkWidget* entry, GdkEventKey* evento, gpointer user_data);
void on_treeview4_cursor_changed(GtkTreeView* vista, gpointer user_data);
void on_treeview4_row_activated(GtkTreeView* vista, GtkTreePath* percorso, GtkTreeViewColumn* colonna,
                                gpointer user_data);
gboolean on_quantita_sostanze_key_press_event(GtkWidget* entry, GdkEventKey* evento, gpointer user_data);
void on_reload_sostanze2_pressed(GtkToolButton* bottone, gpointer user_data);
void on_pulisci_ricetta_clicked(GtkToolButton* bottone, gpointer user_data);

void on_check_cartine_toggled(GtkToggleButton* bottone, gpointer user_data);
void on_check_olio_toggled(GtkToggleButton* bottone, gpointer user_data);
void on_check_capsule_toggled(GtkToggleButton* bottone, gpointer user_data);
void on_check_apribili_toggled(GtkToggleButton* bottone, gpointer user_data);
void on_check_orale_toggled(GtkToggleButton* bottone, gpointer user_data);
void on_check_inalatoria_toggled(GtkToggleButton* bottone, gpointer user_data);
void on_combo_posologia_changed(GtkComboBox* combo, gpointer user_data);
void on_combo_freq_changed(GtkComboBox* combo, gpointer user_data);
void on_combo_metodi_changed(GtkComboBox* combo, gpointer user_data);
void on_capsule_qt_changed(GtkEditable* entry, gpointer user_data);
void on_btt_selezione_clicked(GtkButton* bottone, gpointer user_data);
}
