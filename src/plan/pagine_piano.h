// The composer's plan page and the two pilot-project pages: their check
// buttons, kept texts, the therapy start date, the region, and what every
// page switch computes and fills in. The rules are in plan/core; these
// handlers read the widgets, call them and write back.
#pragma once

#include <gtk/gtk.h>

#include <initializer_list>
#include <string>

#include "output/core/esito_documento.h"

// The plan pages of a composer just built (`composer` is its window): every
// flag and kept text at its button's starting value, the prescription page's
// first-prescription mark cleared, and the stored region shown.
void prepara_pagine_piano(GtkWidget* composer);

// What entering each plan page fills in (`f` is the composer window): the
// plan page, the pilot project's first and second page.
void entra_piano(GtkWidget* f);
void entra_pilota1(GtkWidget* f);
void entra_pilota2(GtkWidget* f);

// The text of an editable combo's entry; empty when `combo` is not a combo
// with an entry.
std::string testo_combo_entry(GtkWidget* combo);

// A reopened prescription whose patient is no longer in the archive: the
// plan page says so, and the plan's documents refuse to print
// (documenti_piano_stampabili) until a patient is chosen in the list.
void segna_paziente_mancante(GtkWidget* composer);
// A patient chosen in the composer's list is the plan's patient again.
void paziente_piano_scelto(GtkWidget* composer);
// Why the plan's documents may not print now, as a failed outcome; no reason
// when they may. They may not while the plan's patient is missing, nor when
// one of the named date entries of `finestra` holds a text that is not a real
// calendar date (an empty entry is a date left out, and prints as such).
EsitoDocumento documenti_piano_bloccati(GtkWidget* finestra = nullptr, std::initializer_list<const char*> entry = {});

extern "C" {
void on_combo_regione_changed(GtkComboBox* combo, gpointer user_data);
gboolean on_pp_data_init_key_press_event(GtkWidget* entry, GdkEventKey* evento, gpointer user_data);
void on_entry_altro_changed(GtkEditable* entry, gpointer user_data);
void on_entry_prodotto_changed(GtkEditable* entry, gpointer user_data);
void on_entry_posologia_changed(GtkEditable* entry, gpointer user_data);
void on_entry_osservazioni_changed(GtkEditable* entry, gpointer user_data);
void on_entry_data_ultima_changed(GtkEditable* entry, gpointer user_data);
void on_entry_luogo_changed(GtkEditable* entry, gpointer user_data);
void on_entry_data_prescrizione_changed(GtkEditable* entry, gpointer user_data);
}
