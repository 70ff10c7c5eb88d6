/*
 * Runs the document buttons. prescrizione_pronta gates a prescription on the first fault found and
 * on confirming an unusual dose. esegui_pulsante_documento checks again and calls the generator,
 * and stampa_e_apri_pdf hands the PDF to the viewer, deleting it on any failure once it exists.
 * The last unusual composition the doctor confirmed is kept in dose_confermata, so the question is
 * not repeated for it.
 */
#include "output/documenti.h"

#include <glib/gi18n.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/core/testo.h"
#include "app/messaggio.h"
#include "app/widget.h"
#include "composer/core/controllo.h"
#include "archive/core/archivi.h"
#include "composer/core/prescrizione.h"
#include "composer/core/quantita.h"
#include "output/core/visualizzatore.h"

void stampa_e_apri_pdf(const char* file_input) {
    // Null or empty path: the generator made nothing, so there is nothing to delete.
    if (!file_input || !*file_input) {
        messaggio(_("Il documento PDF non è stato creato"));
        return;
    }
    if (!g_file_test(file_input, G_FILE_TEST_IS_REGULAR)) {
        messaggio(_("Il documento PDF non è stato creato nella cartella temporanea"));
        return;
    }
    // The viewer's path is relative, so it is looked up from the current working directory;
    // without a viewer the file is deleted, as nothing would show it.
    if (!g_file_test(PERCORSO_VISUALIZZATORE, G_FILE_TEST_IS_REGULAR)) {
        messaggio(_("Il visualizzatore PDF non è presente nella cartella reader dell'installazione"));
        g_remove(file_input);
        return;
    }
    std::string errore;
    if (avvia_visualizzatore_con_pulizia(PERCORSO_VISUALIZZATORE, file_input, errore)) return;
    if (errore.empty()) errore = "errore sconosciuto";
    // The reason is cut to at most 299 bytes, between characters, before it goes into the message.
    errore.resize(taglio_utf8(errore.c_str(), 299));
    g_autofree gchar* testo = g_strdup_printf(_("Impossibile aprire il PDF: %s"), errore.c_str());
    messaggio(testo);
    g_remove(file_input);
}

void mostra_errore_documento(const EsitoDocumento& esito, const char* ripiego) {
    messaggio(esito.errore.empty() ? ripiego : esito.errore.c_str());
}

void esegui_pulsante_documento(int prescrizione_presente, GtkWidget* finestra, GeneratorePdf generatore,
                               const char* ripiego) {
    if (!prescrizione_presente) {
        gdk_beep();
        messaggio(_("Inserisci prima una prescrizione"));
        return;
    }
    // Rebuilt quantities stop the button before the generator runs, so no file is made.
    if (sessione_prescrizione().quantita_ricostruite) {
        messaggio(_(TESTO_QUANTITA_RICOSTRUITE));
        return;
    }
    const EsitoDocumento esito = generatore(finestra);
    if (!esito) {
        mostra_errore_documento(esito, ripiego);
        return;
    }
    // A warning from a generator that succeeded is shown first; the document still opens.
    if (!esito.avviso.empty()) messaggio(esito.avviso.c_str());
    stampa_e_apri_pdf(esito.percorso.c_str());
}

void apri_manuale_velarion() {
    // Both paths are relative to the working directory and are tried in this order.
    for (const char* manuale : {"png/pdf/Manuale_Velarion.pdf", "../png/pdf/Manuale_Velarion.pdf"}) {
        if (g_file_test(manuale, G_FILE_TEST_IS_REGULAR)) {
            avvia_visualizzatore_senza_attesa(PERCORSO_VISUALIZZATORE, manuale);
            return;
        }
    }
    g_warning("Manuale Velarion non trovato");
}

namespace {

// The composition last confirmed as unusual: the same one is not asked again
// for each document and the save.
std::string dose_confermata;

// "Dose insolitamente alta: confermi?", modal, with the reason beneath.
bool conferma_dose(GtkWidget* finestra, const std::string& motivo) {
    GtkWidget* domanda = gtk_message_dialog_new(finestra ? GTK_WINDOW(finestra) : nullptr, GTK_DIALOG_MODAL,
                                                GTK_MESSAGE_WARNING, GTK_BUTTONS_YES_NO, "%s",
                                                _("Dose insolitamente alta: confermi?"));
    gtk_window_set_title(GTK_WINDOW(domanda), _("Dose insolitamente alta"));
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(domanda), "%s", motivo.c_str());
    // No is the default, so pressing Enter declines.
    gtk_dialog_set_default_response(GTK_DIALOG(domanda), GTK_RESPONSE_NO);
    gdk_beep();
    // gtk_dialog_run blocks until a button is pressed or the window is closed; closing gives a
    // response other than yes, which counts as no.
    const gint risposta = gtk_dialog_run(GTK_DIALOG(domanda));
    gtk_widget_destroy(domanda);
    return risposta == GTK_RESPONSE_YES;
}

// An unusual dose goes on only once the doctor has confirmed it.
bool dose_accettata(GtkWidget* finestra) {
    const SessionePrescrizione& s = sessione_prescrizione();
    const DatiDoseControllo dati{s.Global_ff, testo_o_vuoto(s.ricetta.posologia_quantita),
                                 testo_o_vuoto(s.ricetta.posologia_frequenza), get_testo(finestra, "totale_cannabis")};
    const std::optional<std::string> motivo = dose_insolita(dati);
    if (!motivo) return true;
    // The key joins form, posology, frequency, total and cannabis name with line breaks. A change
    // in any of them asks again, and a no keeps the last confirmed key.
    const std::string chiave = std::string(dati.forma) + '\n' + dati.posologia + '\n' + dati.frequenza + '\n' +
                               (dati.totale ? dati.totale : "") + '\n' + testo_o_vuoto(s.ricetta.nome_can);
    if (chiave == dose_confermata) return true;
    if (!conferma_dose(finestra, *motivo)) return false;
    dose_confermata = chiave;
    return true;
}

}  // namespace

bool prescrizione_pronta(GtkWidget* finestra) {
    const SessionePrescrizione& s = sessione_prescrizione();
    std::optional<std::string> errore;
    // The stamp carries the default doctor's name: without one it is empty.
    const std::string medico = std::string(Nome_start ? Nome_start : "") + " " + (Cognome_start ? Cognome_start : "");
    // The checks run in this order and only the first fault found is shown.
    if (!s.Salva_prescrizione) errore = _("Inserisci prima una prescrizione");
    else if (s.quantita_ricostruite) errore = _(TESTO_QUANTITA_RICOSTRUITE);
    if (!errore)
        errore = errore_composizione({s.Global_ff, s.Global_tipo, totale_quantita_sostanze_ricetta(),
                                      get_testo(finestra, "totale_cannabis"), s.Codice_paziente.c_str(), medico.c_str()});
    // The posology as the register and the document will write it.
    if (!errore)
        errore = errore_prescrizione({get_testo(finestra, "entry_data_sys2"), testo_o_vuoto(s.ricetta.posologia_quantita),
                                      testo_o_vuoto(s.ricetta.posologia_frequenza), s.Global_ff,
                                      get_testo(finestra, "capsule_qt")});
    if (!errore) return dose_accettata(finestra);
    messaggio(errore->c_str());  // with its beep
    return false;
}
