// The default-doctor chooser. The archive work is done by the data core
// (archivi.h); the handlers fill the combo and write the chosen doctor.
#include "registry/seleziona_medico.h"

#include <cstring>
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

std::string nome_e_cognome(const char* nome, const char* cognome) {
    return testo_mostrabile(testo_riga_medico(nome, cognome).c_str());
}
std::string nome_e_cognome(const card& m) { return nome_e_cognome(m.nome, m.cognome); }

// The composer's window while it is open: the composer registers its window
// under its own name, "Prescrizione", like every window. Null when closed.
GtkWidget* composer_aperto() {
    GtkWidget* trovato = nullptr;
    g_autoptr(GList) finestre = gtk_window_list_toplevels();
    for (GList* f = finestre; f && !trovato; f = f->next)
        if (g_object_get_data(G_OBJECT(f->data), "Prescrizione") == f->data) trovato = GTK_WIDGET(f->data);
    return trovato;
}

// The doctor of the combo entry `indice`: the record at that position when
// it is still the doctor the entry names; otherwise (the archive was changed
// since the combo was filled) the first doctor the entry names, if any.
bool medico_della_voce(int indice, const char* testo, card& m) {
    if (medico_leggi_da_indice(indice, &m) && nome_e_cognome(m) == testo) return true;
    // One pass over the names; only the doctor found is read whole.
    int trovato = -1;
    leggi_righe(FILE_MEDICI, ELENCO_MEDICI, -1, [&](int posizione, const char* campi) {
        if (trovato < 0 && nome_e_cognome(campi, campi + LUNGHEZZA_CAMPO) == testo) trovato = posizione;
    });
    return trovato >= 0 && medico_leggi_da_indice(trovato, &m);
}

}  // namespace

GtkWidget* create_seleziona_medico() {
    // The doctors drop down as a scrolled list: a menu builds one item per
    // doctor, each inserted in a list, which grows with the square of the
    // archive (minutes for a large one); a list view shows only what is seen.
    static const bool stile = [] {
        gtk_rc_parse_string(
            "style \"velarion-scelta-a-elenco\" { GtkComboBox::appears-as-list = 1 }\n"
            "widget \"*.combo_medici\" style \"velarion-scelta-a-elenco\"\n");
        return true;
    }();
    (void)stile;
    return costruisci_finestra("seleziona_medico.ui", "seleziona_medico");
}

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
    const long n = elementi_file12(FILE_MEDICI);
    if (n <= 0) return;
    Caricamento_medico_predefinito = true;
    // One bulk read of the names, as the doctor list does, instead of opening
    // the archive and "default.bin" again for every doctor. Only a doctor
    // whose names are the default's is read whole and compared field by field.
    char nome_predefinito[LUNGHEZZA_CAMPO], cognome_predefinito[LUNGHEZZA_CAMPO];
    const bool c_e_predefinito = leggi_nome_predefinito(nome_predefinito, cognome_predefinito);
    int predefinito = -1;
    // The rows go into the store while the combo does not show it, so the
    // combo does not rebuild its popup for each row; its style (a list, not
    // a menu) is taken first, so that giving the store back costs nothing.
    gtk_widget_ensure_style(combo);
    GtkComboBox* scelta = GTK_COMBO_BOX(combo);
    GtkTreeModel* modello = gtk_combo_box_get_model(scelta);
    g_autoptr(GObject) tenuto = G_OBJECT(g_object_ref(modello));  // while the combo does not hold it
    gtk_combo_box_set_model(scelta, nullptr);
    GtkListStore* store = GTK_LIST_STORE(modello);
    leggi_righe(FILE_MEDICI, ELENCO_MEDICI, n, [&](int posizione, const char* campi) {
        const char* cognome = campi + LUNGHEZZA_CAMPO;
        gtk_list_store_insert_with_values(store, nullptr, -1, 0, nome_e_cognome(campi, cognome).c_str(), -1);
        if (predefinito >= 0 || !c_e_predefinito || std::strcmp(campi, nome_predefinito) != 0 ||
            std::strcmp(cognome, cognome_predefinito) != 0)
            return;
        card m;
        if (medico_leggi_da_indice(posizione, &m) && medico_is_default(&m)) predefinito = posizione;
    });
    gtk_combo_box_set_model(scelta, modello);
    if (predefinito >= 0) gtk_combo_box_set_active(scelta, predefinito);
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
    g_autofree gchar* testo = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(combobox));
    card m;
    const bool trovato = medico_della_voce(indice, testo ? testo : "", m);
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
