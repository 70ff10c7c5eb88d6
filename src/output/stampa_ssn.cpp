/*
 * Gathers the composer's prescription into a PrintData record, builds a one-page A4 GTK print
 * operation that owns the record, and runs it through the system dialog or as a PDF export. The
 * toolbar handler checks that the prescription is ready, allocates the record, fills it from
 * dati_ricetta_ssn and passes it to stampa_ssn_diretta. crea_operazione_stampa_ssn attaches the
 * record to the operation, so it is freed with the operation, and draw_page reads it back when the
 * page is drawn. Settings from a completed print are stored in Impostazioni_stampa_ssn and copied
 * into the next operation. After each run, any test-page blocks drawn at the sheet's edge are
 * reported in a message.
 */
#include "output/stampa_ssn.h"

#include <glib/gi18n.h>

#include "app/messaggio.h"
#include "app/supporto.h"
#include "archive/core/archivi.h"
#include "composer/core/prescrizione.h"
#include "composer/core/quantita.h"
#include "output/core/cairo_raii.h"
#include "output/core/stampa_su_file.h"
#include "output/documenti.h"
#include "output/medico_documenti.h"
#include "platform/core/testo.h"

// Holds a reference of its own to the settings of the last non-export print that returned APPLY,
// and is empty until then. Each new operation starts from a copy of it, so the dialog never edits
// the stored object.
Oggetto<GtkPrintSettings> Impostazioni_stampa_ssn;

namespace {

// The key under which the PrintData record hangs on the operation, with print_data_free as its
// destroy function.
const char* const CHIAVE_PRINT_DATA = "velarion-print-data-ssn";

// Returns an empty string when the window is null or has no widget of that name, so a missing date
// entry gives an empty date instead of a failed lookup.
std::string testo_entry(GtkWidget* finestra, const char* nome) {
    GtkWidget* entry = finestra ? lookup_widget(finestra, nome) : nullptr;
    return entry ? gtk_entry_get_text(GTK_ENTRY(entry)) : "";
}

}  // namespace

// Only matches the `new PrintData` of the handler below, so every record given to an operation
// must be allocated that way.
void print_data_free(gpointer user_data) { delete static_cast<PrintData*>(user_data); }

// Copies each value out of the session into a new record, so what is printed is the prescription
// as it stood when the button was pressed. The date is the only field taken from the window.
DatiRicettaSsn dati_ricetta_ssn(GtkWidget* finestra) {
    const SessionePrescrizione& sessione = sessione_prescrizione();
    open_def();
    DatiRicettaSsn d;
    d.forma = testo_o_vuoto(sessione.ricetta.forma_farmaceutica);
    d.posologia_quantita = testo_o_vuoto(sessione.ricetta.posologia_quantita);
    d.posologia_frequenza = testo_o_vuoto(sessione.ricetta.posologia_frequenza);
    d.via = testo_o_vuoto(sessione.ricetta.via_somministrazione);
    d.metodo = testo_o_vuoto(sessione.ricetta.metodo);
    d.eccipiente = testo_o_vuoto(sessione.ricetta.eccipiente);
    d.quantita_eccipiente = testo_o_vuoto(sessione.ricetta.quantita_eccipiente);
    d.qt_crt = sessione.Global_qt_crt;
    d.qt_cps = sessione.Global_qt_cps;
    d.qt_apribili = sessione.Global_qt_apribili;
    d.ecp = sessione.Global_ecp;
    d.qt_ecp = sessione.Global_qt_ecp;
    d.sostanze = sostanze_con_quantita_ssn(sessione);
    d.grammi_unita = totale_quantita_sostanze_ricetta();
    d.motivo = sessione.Motivo;
    d.codice_paziente = sessione.Codice_paziente;
    d.asp = sessione.Residenza_asp;
    copia_medico_predefinito(d);
    d.data = testo_entry(finestra, "entry_data_sys2");
    return d;
}

// A null record draws nothing. When `prova` is set, the test page is drawn instead of the form,
// and the blocks it placed at the edge are stored in `fuori` for esegui_stampa_ssn to report once
// the run ends.
void draw_page(GtkPrintOperation*, GtkPrintContext* context, gint, gpointer user_data) {
    auto* dati = static_cast<PrintData*>(user_data);
    if (!dati) return;
    cairo_t* cr = gtk_print_context_get_cairo_context(context);
    if (dati->prova) {
        dati->fuori = disegna_pagina_prova_ssn(cr, *dati->prova, gtk_print_context_get_width(context),
                                               gtk_print_context_get_height(context));
        return;
    }
    dati->font_size = 10.0;
    // Read at every drawing, so a position saved a moment ago is the one printed.
    disegna_ricetta_ssn(cr, dati->dati, posizioni_ssn_salvate(), gtk_print_context_get_width(context),
                        gtk_print_context_get_height(context));
}

// The record is attached with a destroy function before anything else, so it is freed when the
// operation's last reference is dropped. The "draw-page" handler receives the same pointer.
GtkPrintOperation* crea_operazione_stampa_ssn(PrintData* dati) {
    GtkPrintOperation* operazione = gtk_print_operation_new();
    g_object_set_data_full(G_OBJECT(operazione), CHIAVE_PRINT_DATA, dati, print_data_free);
    g_signal_connect(operazione, "draw-page", G_CALLBACK(draw_page), dati);
    gtk_print_operation_set_n_pages(operazione, 1);
    gtk_print_operation_set_unit(operazione, GTK_UNIT_MM);
    // The form is A4 whatever the printer's default paper.
    const Oggetto<GtkPageSetup> pagina(gtk_page_setup_new());
    // Frees the paper size at the end of the scope; the page setup keeps its own copy.
    const std::unique_ptr<GtkPaperSize, decltype(&gtk_paper_size_free)> a4(gtk_paper_size_new(GTK_PAPER_NAME_A4),
                                                                           gtk_paper_size_free);
    gtk_page_setup_set_paper_size_and_default_margins(pagina.get(), a4.get());
    gtk_print_operation_set_default_page_setup(operazione, pagina.get());
    // "Print to File" proposes the documents folder, never the data folder
    // the program works in: the form carries the patient's data.
    Oggetto<GtkPrintSettings> impostazioni(Impostazioni_stampa_ssn ? gtk_print_settings_copy(Impostazioni_stampa_ssn.get())
                                                                   : gtk_print_settings_new());
    // The program's current folder is passed so that uri_stampa_su_file can steer the proposed
    // file away from it.
    g_autofree gchar* cartella_dati = g_get_current_dir();
    const std::string uri = uri_stampa_su_file(
        gtk_print_settings_get(impostazioni.get(), GTK_PRINT_SETTINGS_OUTPUT_URI),
        g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS), g_get_home_dir(), g_get_tmp_dir(), cartella_dati);
    // An empty result leaves the output URI of the settings as it was.
    if (!uri.empty()) gtk_print_settings_set(impostazioni.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.c_str());
    // The operation takes its own reference to the settings; the local Oggetto releases ours on
    // return.
    gtk_print_operation_set_print_settings(operazione, impostazioni.get());
    return operazione;
}

namespace {

// The test page marked a block at the sheet's edge: its position is off this printer's page.
void avvisa_fuori_dal_foglio(const PrintData& dati) {
    // Nothing is shown when no block fell off the sheet. Otherwise the names are joined with ", ",
    // so {"A", "B"} gives "A, B".
    if (dati.fuori.empty()) return;
    std::string nomi;
    for (const std::string& n : dati.fuori) nomi += (nomi.empty() ? "" : ", ") + n;
    g_autofree gchar* testo =
        g_strdup_printf(_("Fuori dal foglio, segnati sul bordo: %s. Correggi le coordinate."), nomi.c_str());
    messaggio(testo);
}

}  // namespace

// Dropping the local reference on return can free `dati` through the destroy function, so the
// report must happen before that and callers must not use `dati` afterwards.
GtkPrintOperationResult esegui_stampa_ssn(PrintData* dati, GtkPrintOperationAction azione, GtkWindow* genitore,
                                          const char* file_esportazione, GError** errore) {
    const Oggetto<GtkPrintOperation> operazione(crea_operazione_stampa_ssn(dati));
    // The file name is set only when given; the EXPORT action writes to it.
    if (file_esportazione) gtk_print_operation_set_export_filename(operazione.get(), file_esportazione);
    const GtkPrintOperationResult esito = gtk_print_operation_run(operazione.get(), azione, genitore, errore);
    // Reported whatever the result, because `fuori` is only filled while the page is drawn.
    avvisa_fuori_dal_foglio(*dati);
    // Export runs are not stored, so writing a PDF never replaces the printer choice offered by
    // the next dialog.
    if (esito == GTK_PRINT_OPERATION_RESULT_APPLY && azione != GTK_PRINT_OPERATION_ACTION_EXPORT) {
        // The settings are kept for the next dialog by a reference of our own.
        if (GtkPrintSettings* usate = gtk_print_operation_get_print_settings(operazione.get()))
            Impostazioni_stampa_ssn.reset(GTK_PRINT_SETTINGS(g_object_ref(usate)));
    }
    return esito;
}

// A null error, or one with no message, reads "errore sconosciuto". The combined text is passed
// through a fixed 500-byte buffer with copia_campo before it is shown.
void mostra_errore_stampa_ssn(const char* prefisso, const GError* error) {
    g_autofree gchar* completo =
        g_strdup_printf("%s: %s", prefisso, error && error->message ? error->message : _("errore sconosciuto"));
    char testo_errore[500];
    copia_campo(testo_errore, sizeof testo_errore, completo);
    messaggio(testo_errore);
}

// Only an ERROR result raises a message; APPLY and a cancelled dialog stay silent. g_autoptr frees
// the GError.
void stampa_ssn_diretta(PrintData* dati, GtkWindow* genitore) {
    g_autoptr(GError) errore = nullptr;
    if (esegui_stampa_ssn(dati, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, genitore, nullptr, &errore) ==
        GTK_PRINT_OPERATION_RESULT_ERROR)
        mostra_errore_stampa_ssn(_("Errore durante la stampa SSN"), errore);
}

extern "C" {

// The toplevel of the toolbar button is the composer window that holds the date entry. From this
// point the new record is owned by the operation and is never freed here.
void on_stampa_ricetta_clicked(GtkToolButton* button, gpointer) {
    GtkWidget* finestra = gtk_widget_get_toplevel(GTK_WIDGET(button));
    // Nothing composed, an impossible date or a zero posology: said, nothing printed.
    if (!prescrizione_pronta(finestra)) return;
    auto* dati = new PrintData;
    dati->dati = dati_ricetta_ssn(finestra);
    stampa_ssn_diretta(dati, GTK_WINDOW(finestra));
}

}  // extern "C"
