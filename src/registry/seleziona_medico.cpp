// The default-doctor chooser. The archive work is done by the data core
// (archivi.h); the handlers fill the combo and write the chosen doctor.
#include "registry/seleziona_medico.h"

#include <string>

#include "app/core/righe.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "registry/anagrafica.h"

GtkWidget* seleziona_medico = nullptr;
bool Caricamento_medico_predefinito = false;
void (*altro_combo_cambiato)(GtkComboBox* combo) = nullptr;

namespace {

std::string nome_e_cognome(const card& m) {
    return testo_mostrabile((std::string(m.nome) + " " + m.cognome).c_str());
}

// The composer's window while it is open: the composer registers its window
// under its own name, "Prescrizione", like every window. Null when closed.
GtkWidget* composer_aperto() {
    GtkWidget* trovato = nullptr;
    GList* finestre = gtk_window_list_toplevels();
    for (GList* f = finestre; f && !trovato; f = f->next)
        if (g_object_get_data(G_OBJECT(f->data), "Prescrizione") == f->data) trovato = GTK_WIDGET(f->data);
    g_list_free(finestre);
    return trovato;
}

// The doctor of the combo entry `indice`: the record at that position when
// it is still the doctor the entry names; otherwise (the archive was changed
// since the combo was filled) the first doctor the entry names, if any.
bool medico_della_voce(int indice, const char* testo, card& m) {
    if (medico_leggi_da_indice(indice, &m) && nome_e_cognome(m) == testo) return true;
    const int n = elementi_file12(FILE_MEDICI);
    for (int i = 0; i < n; ++i)
        if (medico_leggi_da_indice(i, &m) && nome_e_cognome(m) == testo) return true;
    return false;
}

}  // namespace

GtkWidget* create_seleziona_medico() { return costruisci_finestra("seleziona_medico.ui", "seleziona_medico"); }

void apri_seleziona_medico() {
    if (seleziona_medico) {
        gtk_window_present(GTK_WINDOW(seleziona_medico));
        return;
    }
    seleziona_medico = create_seleziona_medico();
    popola_combo_medici(lookup_widget(seleziona_medico, "combo_medici"));
    gtk_widget_show(seleziona_medico);
}

void popola_combo_medici(GtkWidget* combo) {
    if (!GTK_IS_COMBO_BOX_TEXT(combo)) return;
    const int n = elementi_file12(FILE_MEDICI);
    if (n <= 0) return;
    Caricamento_medico_predefinito = true;
    int predefinito = -1;
    for (int i = 0; i < n; ++i) {
        card m;
        if (!medico_leggi_da_indice(i, &m)) break;  // entries stay aligned with positions
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), nome_e_cognome(m).c_str());
        if (predefinito < 0 && medico_is_default(&m)) predefinito = i;
    }
    if (predefinito >= 0) gtk_combo_box_set_active(GTK_COMBO_BOX(combo), predefinito);
    Caricamento_medico_predefinito = false;
}

void mostra_medico_nel_composer(GtkWidget* composer, const card& m) {
    if (!composer) return;
    text_to(composer, "Entry_centro", testo_mostrabile(m.centro_pres).c_str());
    text_to(composer, "entry_Azienda_San", testo_mostrabile(m.azienda_san).c_str());
    text_to(composer, "entry_Med_Pres", nome_e_cognome(m).c_str());
    text_to(composer, "entry_tel", testo_mostrabile(m.tel).c_str());
    text_to(composer, "entry_mail", testo_mostrabile(m.email).c_str());
    text_to(composer, "pp_nome", testo_mostrabile(m.nome).c_str());
    text_to(composer, "pp_cognome", testo_mostrabile(m.cognome).c_str());
    text_to(composer, "pp_tel", testo_mostrabile(m.tel).c_str());
    text_to(composer, "pp_mail", testo_mostrabile(m.email).c_str());
    text_to(composer, "pp_specialista", testo_mostrabile(m.special).c_str());
}

void seleziona_medico_predefinito_da_combo(GtkComboBox* combobox) {
    if (Caricamento_medico_predefinito || !GTK_IS_COMBO_BOX_TEXT(combobox)) return;
    const int indice = gtk_combo_box_get_active(combobox);
    if (indice < 0) return;  // a text typed by hand names no doctor
    gchar* testo = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(combobox));
    card m;
    const bool trovato = medico_della_voce(indice, testo ? testo : "", m);
    g_free(testo);
    if (!trovato || !medico_scrivi_default(&m)) return;
    imposta_medico_predefinito(m);
    mostra_medico_nel_composer(composer_aperto(), m);
    if (anagrafica) set_label(anagrafica, "label_predf", nome_e_cognome(m).c_str());
}

extern "C" {

void on_comboboxentry1_changed(GtkComboBox* combo, gpointer) {
    if (seleziona_medico && g_object_get_data(G_OBJECT(seleziona_medico), "combo_medici") == combo) {
        seleziona_medico_predefinito_da_combo(combo);
        return;
    }
    if (altro_combo_cambiato) altro_combo_cambiato(combo);
}

void on_esc_medici_clicked(GtkButton*, gpointer) {
    if (seleziona_medico) gtk_widget_destroy(seleziona_medico);
}

void on_seleziona_medico_destroyed(GtkWidget*, gpointer) { seleziona_medico = nullptr; }

}  // extern "C"
