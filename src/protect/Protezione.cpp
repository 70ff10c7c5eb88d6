// The data protection window: the mode is chosen here and confirmed in the
// login window, which then converts the archives.
#include "protect/Protezione.h"

#include <glib/gi18n.h>

#include <string>
#include <vector>

#include "app/cancella.h"
#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/copie_protette.h"
#include "protect/accesso.h"
#include "protect/core/conferma_accesso.h"
#include "protect/primo_accesso.h"

// Set when apri_protezione builds the window, or by the confirm handler from the button's
// toplevel. It is cleared only by the destroy handler, and only when the destroyed window is this
// one.
GtkWidget* Protezione = nullptr;

namespace {

// The copies that stayed plain, while the question about them is open.
std::vector<std::string> copie_in_chiaro;
// At most one question window exists at a time: any previous one is destroyed before a new one is
// built.
GtkWidget* domanda_copie = nullptr;

// Resetting the pointer makes a second call do nothing.
void chiudi_domanda_copie() {
    if (domanda_copie) gtk_widget_destroy(domanda_copie);
    domanda_copie = nullptr;
}

// Keeps the files as they are: only the question and the list are dropped.
void su_tieni_copie(GtkButton*, gpointer) {
    chiudi_domanda_copie();
    copie_in_chiaro.clear();
}

// Removes the listed copies from the current folder. The list is cleared whether or not
// togli_copie reports success.
void su_togli_copie(GtkButton*, gpointer) {
    chiudi_domanda_copie();
    if (!togli_copie(".", copie_in_chiaro)) messaggio(_("Non è stato possibile eliminare tutte le copie di sicurezza non protette."));
    copie_in_chiaro.clear();
}

}  // namespace

// Converts the copies in the current folder and keeps the ones that could not be converted.
// Nothing is shown when every copy was converted.
void proteggi_copie_di_sicurezza() {
    copie_in_chiaro = proteggi_copie(".").non_convertite;
    if (copie_in_chiaro.empty()) return;
    chiudi_domanda_copie();
    // Only the count fills the placeholder, so the bold markup of the template is kept. For
    // example, 3 copies left gives "…proteggere 3 copie…".
    g_autofree gchar* domanda = g_markup_printf_escaped(
        _("<b>Copie di sicurezza non protette</b>\nNon è stato possibile proteggere %zu copie di sicurezza: contengono "
          "ancora i dati in chiaro. Eliminarle?"),
        copie_in_chiaro.size());
    domanda_copie = crea_finestra_cancella(
        {"conferma_togli_copie", 520, "tieni_copie", "togli_copie_in_chiaro", su_tieni_copie, su_togli_copie, nullptr});
    gtk_label_set_markup(GTK_LABEL(lookup_widget(domanda_copie, "label_conferma_togli_copie")), domanda);
    gtk_window_set_title(GTK_WINDOW(domanda_copie), _("Protezione dati"));
    gtk_widget_show(domanda_copie);
}

GtkWidget* create_Protezione() { return costruisci_finestra("Protezione.ui", "Protezione"); }

void apri_protezione() {
    if (Protezione) {
        gtk_window_present(GTK_WINDOW(Protezione));
        return;
    }
    Protezione = create_Protezione();
    colora(Protezione, "eventbox34", 255, 255, 255);
    // Entry 1 means protection is on and entry 0 means off, the same mapping on_cifratura_changed
    // uses to pick the image.
    gtk_combo_box_set_active(GTK_COMBO_BOX(lookup_widget(Protezione, "Cifratura")), Protezione_dati_attiva ? 1 : 0);
    gtk_widget_show(Protezione);
}

extern "C" {

void on_cifratura_changed(GtkComboBox* combo, gpointer) {
    GtkWidget* immagine = lookup_widget(GTK_WIDGET(combo), "image1925");
    if (!immagine) return;
    // The image path is relative, so it is resolved against the current directory.
    gtk_image_set_from_file(GTK_IMAGE(immagine), gtk_combo_box_get_active(combo) == 1
                                                     ? "../img/Protezione_attiva.png"
                                                     : "../img/Protezione_inattiva.png");
}

void on_conferma_scelta_clicked(GtkButton* bottone, gpointer) {
    if (!Protezione) Protezione = gtk_widget_get_toplevel(GTK_WIDGET(bottone));
    GObject* finestra = G_OBJECT(Protezione);
    // Looks up the combo box in the window's object data under "Cifratura", falling back to
    // "comboboxentry2". When neither is a combo box, -1 is passed and scelta_protezione decides
    // what happens.
    auto* combo = static_cast<GtkWidget*>(g_object_get_data(finestra, "Cifratura"));
    if (!combo) combo = static_cast<GtkWidget*>(g_object_get_data(finestra, "comboboxentry2"));
    const int voce = GTK_IS_COMBO_BOX(combo) ? gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) : -1;
    // The outcome either shows a message, closes the window, or stores the request and opens the
    // login window. In that last case this window stays open.
    const EsitoSceltaProtezione esito = scelta_protezione(voce, Protezione_dati_attiva);
    if (esito.messaggio) {
        messaggio(_(esito.messaggio));
    } else if (esito.chiudi) {
        gtk_widget_destroy(Protezione);
    } else {
        Richiesta_accesso = esito.richiesta;
        apri_primo_accesso();
    }
}

void on_prot_annulla_clicked(GtkButton*, gpointer) {
    if (Protezione) gtk_widget_destroy(Protezione);
}

// Comparing with the global means that destroying any other window connected to this handler
// leaves the pointer alone.
void on_Protezione_destroyed(GtkWidget* finestra, gpointer) {
    if (finestra == Protezione) Protezione = nullptr;
}

}  // extern "C"
