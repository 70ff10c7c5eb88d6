// The composer's "Salva": the posology text is confirmed at once, the record
// is built and appended only when the user confirms.
#include "register/conferma_salva_pres.h"

#include <glib/gi18n.h>

#include <cstdio>

#include "app/messaggio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "composer/pagina_ricetta.h"
#include "output/documenti.h"
#include "composer/prescrizione.h"
#include "platform/core/testo.h"
#include "protect/core/formato_registro.h"
#include "protect/core/protezione_dati.h"
#include "register/archivio.h"
#include "register/composizione_composer.h"
#include "register/core/composizioni.h"
#include "register/core/registrazione.h"
#include "register/core/testi_accorciati.h"

StatoSalvataggio& stato_salvataggio_scrivibile() {
    static StatoSalvataggio stato;
    return stato;
}

namespace {

// A text of the composer; empty once it is closed.
const char* testo_composer(const char* nome) {
    return Prescrizione ? gtk_entry_get_text(GTK_ENTRY(lookup_widget(Prescrizione, nome))) : "";
}

// The record's texts from the composer's state; `totale` and `unita` are the
// texts of totale_cannabis and capsule_qt, which must outlive the result.
DatiRegistrazione dati_registrazione(const std::string& totale, const std::string& unita) {
    const SessionePrescrizione& s = sessione_prescrizione();
    const StatoSalvataggio& salva = stato_salvataggio();
    DatiRegistrazione d{};
    d.nome_paziente = s.Nome_paziente.c_str();
    d.codice_paziente = s.Codice_paziente.c_str();
    d.residenza_asp = s.Residenza_asp.c_str();
    d.indirizzo_paziente = s.Indirizzo_paziente.c_str();
    d.sostanze = s.Global_tipo;
    d.totale = totale.c_str();
    d.forma = testo_o_vuoto(s.ricetta.forma_farmaceutica);
    // The forms without excipient or method store "Nessuno"; the composer
    // keeps what it shows, so a later print is the same page.
    d.eccipiente = salva.eccipiente_nessuno ? "Nessuno" : s.Global_ecp;
    d.quantita_eccipiente = testo_o_vuoto(s.ricetta.quantita_eccipiente);
    d.unita = unita.c_str();
    d.forma_farmaceutica = s.Global_ff;
    d.metodo = salva.metodo_nessuno ? "Nessuno" : testo_o_vuoto(s.ricetta.metodo);
    d.posologia = salva.Posologia_conferma;
    d.via = testo_o_vuoto(s.ricetta.via_somministrazione);
    d.data_prescrizione = salva.Inizio_conferma.c_str();
    d.durata = salva.Durata_conferma.c_str();
    d.data_prima_prescrizione = s.DATA_PRIMA_PRESCRIZIONE;
    return d;
}

// The save question now open, null while none is: one at a time, and it
// goes with the composer whose prescription it would save.
GtkWidget* domanda_aperta = nullptr;

void domanda_chiusa(GtkWidget*, gpointer) { domanda_aperta = nullptr; }

void apri_domanda(bool gia_salvata) {
    if (domanda_aperta) {
        gtk_window_present(GTK_WINDOW(domanda_aperta));
        return;
    }
    domanda_aperta = create_conferma_salva_pres();
    g_signal_connect(domanda_aperta, "destroy", G_CALLBACK(domanda_chiusa), nullptr);
    // Closed with the composer: a "Conferma" afterwards would write a record
    // of nothing (no total, no method, no date).
    g_signal_connect_object(Prescrizione, "destroy", G_CALLBACK(gtk_widget_destroy), domanda_aperta, G_CONNECT_SWAPPED);
    gtk_window_set_transient_for(GTK_WINDOW(domanda_aperta), GTK_WINDOW(Prescrizione));
    if (gia_salvata)
        gtk_label_set_markup(GTK_LABEL(lookup_widget(domanda_aperta, "label_conferma_salva")),
                             _("<b>Questa prescrizione è già stata salvata: salvarla di nuovo?</b>"));
    gtk_widget_show(domanda_aperta);
}

}  // namespace

GtkWidget* create_conferma_salva_pres() { return costruisci_finestra("conferma_salva_pres.ui", "conferma_salva_pres"); }

extern "C" {

void on_salva_prescrizione_clicked(GtkToolButton*, gpointer) {
    // The session is left as it is: what the record stores for a form
    // without excipient or method is noted for the record alone.
    const SessionePrescrizione& s = sessione_prescrizione();
    StatoSalvataggio& salva = stato_salvataggio_scrivibile();
    salva.Inizio_conferma = testo_composer("entry_data_sys2");
    salva.Durata_conferma = testo_composer("scadenza_pt");
    const PosologiaConferma p = componi_posologia(testo_o_vuoto(s.ricetta.forma_farmaceutica),
                                                  testo_o_vuoto(s.ricetta.posologia_quantita),
                                                  testo_o_vuoto(s.ricetta.posologia_frequenza));
    std::fprintf(stderr, "Salva prescrizione: forma %s\n", testo_o_vuoto(s.ricetta.forma_farmaceutica));
    salva.eccipiente_nessuno = p.eccipiente_nessuno;
    salva.metodo_nessuno = p.metodo_nessuno;
    copia_campo(salva.Posologia_conferma, sizeof salva.Posologia_conferma, p.testo.c_str());
    // The posology is composed whatever the state; only a complete
    // prescription with a real date and numbers is offered for saving, and
    // the user hears why otherwise.
    if (!Prescrizione || !prescrizione_pronta(Prescrizione)) return;
    // A text the register cannot keep whole is said before the question, so
    // the user may still cancel and shorten it.
    const std::string totale = testo_composer("totale_cannabis");
    const std::string unita = testo_composer("capsule_qt");
    const std::string accorciati = messaggio_testi_accorciati(testi_accorciati(dati_registrazione(totale, unita)));
    if (!accorciati.empty()) messaggio(accorciati.c_str());
    // The composition stays as it is, for the documents printed after the save.
    apri_domanda(s.Prescrizione_salvata != 0);
}

void on_annulla_salva_clicked(GtkButton* bottone, gpointer) {
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(bottone)));
}

void on_conferma_salva_clicked(GtkButton* bottone, gpointer) {
    if (archivio_bloccato(FILE_REGISTRO)) return messaggio_archivio_non_salvato(FILE_REGISTRO, "");
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    if (!Prescrizione) {
        // Its composer is gone, and with it what the record would hold.
        gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(bottone)));
        return;
    }
    copia_campo(s.DATA_PRIMA_PRESCRIZIONE, sizeof s.DATA_PRIMA_PRESCRIZIONE, testo_composer("pp_data_init"));
    const std::string totale = testo_composer("totale_cannabis");
    const std::string unita = testo_composer("capsule_qt");
    // A register that cannot take the record is left as it was, and the
    // question stays open.
    EsitoRegistrazione esito = EsitoRegistrazione::fallita;
    // The whole composition goes beside the record, so a reopening prints the same pages.
    const VociComposizione composizione = Prescrizione ? cattura_composizione(Prescrizione) : VociComposizione{};
    if (!registra_con_composizione(FILE_REGISTRO, FILE_COMPOSIZIONI,
                                   componi_registrazione(dati_registrazione(totale, unita)), composizione, &esito)) {
        messaggio_archivio_non_salvato(FILE_REGISTRO, esito == EsitoRegistrazione::irriconoscibile
                                                          ? TESTO_REGISTRO_IRRICONOSCIBILE
                                                          : N_("Impossibile salvare la prescrizione: il registro non è stato modificato."));
        return;
    }
    if (esito == EsitoRegistrazione::accodata) messaggio(_(TESTO_ARCHIVIO_NON_ORDINATO));

    // The saved prescription stays, marked as saved, so that its documents
    // can be printed; the next change to it starts a new one from nothing.
    s.Cerca_in_ricetta = 0;
    segna_salvata(Prescrizione);
    // A browser open on the register would show a stale list.
    if (REGISTRO_OPEN) chiudi_archivio();
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(bottone)));
}

}  // extern "C"
