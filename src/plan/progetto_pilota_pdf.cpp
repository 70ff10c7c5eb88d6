/*
 * Produces the two pages of the pilot-project form. Each generator first calls
 * documenti_piano_bloccati with its own date entries, so a missing patient or a date that does not
 * exist stops it before open_def. Page 1 combines the region as the combo shows it, the session's
 * patient and administration routes, the default doctor, the entries as the doctor may have
 * corrected them, and the FlagPilota flags. Page 2 takes the page-2 flags, the texts kept from its
 * entries, three entries read at print time and the doctor's stamp through
 * copia_medico_predefinito. The two toolbar handlers pass each generator, the top-level window and
 * an error title to esegui_pulsante_documento.
 */
#include "plan/progetto_pilota_pdf.h"

#include <glib/gi18n.h>

#include "app/supporto.h"
#include "app/widget.h"
#include "archive/core/archivi.h"
#include "composer/core/prescrizione.h"
#include "output/core/pagina_pilota.h"
#include "output/documenti.h"
#include "output/medico_documenti.h"
#include "plan/core/stato_piano.h"
#include "plan/pagine_piano.h"

namespace {

// The region as the combo shows it now (an item or a typed name); the last
// one taken when the combo has no entry.
const char* regione_del_combo(GtkWidget* finestra) {
    // The returned pointer refers either to the entry's own buffer or to the state's string, so it
    // is only good until one of them changes.
    GtkWidget* combo = finestra ? lookup_widget(finestra, "combo_regione") : nullptr;
    GtkWidget* entry = combo && GTK_IS_BIN(combo) ? gtk_bin_get_child(GTK_BIN(combo)) : nullptr;
    return entry && GTK_IS_ENTRY(entry) ? gtk_entry_get_text(GTK_ENTRY(entry)) : stato_piano().Regione.c_str();
}

}  // namespace

EsitoDocumento print_prg_pilota(GtkWidget* finestra) {
    const MedicoPredefinito& predefinito = medico_predefinito();
    const SessionePrescrizione& sessione = sessione_prescrizione();
    // A reopened record whose patient is gone must not print another patient.
    if (EsitoDocumento bloccato = documenti_piano_bloccati(finestra, {"pp_data_init", "pp_data_sosp"});
        !bloccato.errore.empty())
        return bloccato;
    // The default doctor is read after the checks, so a refused document does not read the file.
    open_def();
    // A reference into the live state, so the flags are the ones ticked at the moment of printing.
    const FlagPilota& f = stato_piano().pilota;
    DatiPilotaPg1 d;
    d.regione = regione_del_combo(finestra);
    d.asl = sessione.Asp_Residenza;
    d.medico_nome = predefinito.Nome_start;
    d.medico_cognome = predefinito.Cognome_start;
    d.medico_tel = predefinito.Tel_start;
    d.medico_email = predefinito.Email_start;
    d.medico_specialita = predefinito.Special_start;
    // These c_str pointers refer to the session's strings and are used right away by
    // crea_pdf_pilota_pg1.
    d.codice_paziente = sessione.Codice_paziente.c_str();
    d.eta_paziente = sessione.Eta_paziente.c_str();
    d.sesso_paziente = sessione.Sesso_paziente.c_str();
    // What the window shows, as the doctor may have corrected it.
    d.varieta = get_testo(finestra, "pp_varieta");
    d.giorni = get_testo(finestra, "pp_giorni_ter");
    d.data_inizio = get_testo(finestra, "pp_data_init");
    d.dose_die = get_testo(finestra, "pp_dose_die");
    d.somministrazioni = get_testo(finestra, "pp_somm_num");
    d.altro = get_testo(finestra, "entry_pp_altro");
    d.data_sospensione = get_testo(finestra, "pp_data_sosp");
    // The flags are copied as they stand; this function does not check that the buttons of a group
    // exclude each other.
    d.special = f.SPECIAL;
    d.mmg = f.MMG;
    d.fm2 = f.FM2;
    d.fm19 = f.FM19;
    d.importazione = f.IMPORTAZIONE;
    // The administration routes come from the prescription session, not from the pilot flags.
    d.via_orale = sessione.Via_Orale;
    d.via_inalatoria = sessione.Via_Inalatoria;
    d.spasticita = f.PP_SPA;
    d.cronico = f.PP_CRONIC;
    d.antiemetico = f.PP_ANTIEMET;
    d.stimolante = f.PP_STIMOL;
    d.glaucoma = f.PP_GLAUC;
    d.gilles = f.PP_GILLES;
    d.uso_altro = f.PP_ALTRO;
    d.prima = f.PP_PRIMA;
    d.prosecuzione = f.PP_PROSEC;
    d.sospensione = f.PP_STOP_TR;
    d.prosecuzione_migliorata = f.PP_PROSEC_SINT_PIU;
    d.prosecuzione_stabile = f.PP_PROSEC_SINT_STAB;
    d.sospensione_peggiorata = f.PP_SOSP_PEG;
    d.sospensione_indesiderati = f.PP_SOSP_IND;
    d.sospensione_stabile = f.PP_SOSP_STAB;
    d.sostituisce = f.PP_SOSTITUISCE;
    d.integra = f.PP_INTEGRA;
    return crea_pdf_pilota_pg1(d, MODELLO_PILOTA_PG1);
}

EsitoDocumento modello_prg_pilota_pg2(GtkWidget* finestra) {
    // Page 2 checks its own dates, the last one and the prescription date, and not those of page
    // 1.
    if (EsitoDocumento bloccato = documenti_piano_bloccati(finestra, {"entry_data_ultima", "entry_data_prescrizione"});
        !bloccato.errore.empty())
        return bloccato;
    // The stamp needs the doctor's address, which only the file has whole.
    open_def();
    const FlagPilota& f = stato_piano().pilota;
    const TestiPilota& testi = stato_piano().testi;
    DatiPilotaPg2 d;
    d.nessun_effetto = f.PP2_TR_PREC;
    d.effetti_indesiderati = f.PP2_EF_IND;
    d.incrementi = f.PP2_INC;
    d.meno_6_mesi = f.PP2_MIN6;
    d.da_6_a_12_mesi = f.PP2_612;
    d.oltre_12_mesi = f.PP2_OVER12;
    d.migliorata = f.PP2_MIGLIORATA;
    d.non_modificata = f.PP2_NON_MDF;
    d.peggiorata = f.PP2_PEGGIORATA;
    d.comparsa_effetti = f.PP2_OLD_EF_IND;
    d.timbro = f.PP2_TIMBRO;
    // The kept texts, rather than a fresh read of the entries, feed these four lines.
    d.altro = testi.TEXT_ALTRO.c_str();
    d.prodotto = testi.TEXT_PRODOTTO.c_str();
    d.posologia = testi.TEXT_POSOLOGIA.c_str();
    d.osservazioni = testi.TEXT_OSSERVAZIONI.c_str();
    d.data_ultima = get_testo(finestra, "entry_data_ultima");
    d.luogo = get_testo(finestra, "entry_luogo");
    d.data = get_testo(finestra, "entry_data_prescrizione");
    // The doctor's stamp data is filled only after open_def has reloaded the file.
    copia_medico_predefinito(d);
    return crea_pdf_pilota_pg2(d, MODELLO_PILOTA_PG2);
}

extern "C" {

// The prescription's save flag and the button's top-level window go to esegui_pulsante_documento
// together with the generator.
void on_stampa_prg_pl_clicked(GtkToolButton* button, gpointer) {
    const SessionePrescrizione& sessione = sessione_prescrizione();
    esegui_pulsante_documento(sessione.Salva_prescrizione, gtk_widget_get_toplevel(GTK_WIDGET(button)), print_prg_pilota,
                              _("Errore creazione file di stampa"));
}

void on_button_pp_pg2_clicked(GtkToolButton* button, gpointer) {
    const SessionePrescrizione& sessione = sessione_prescrizione();
    esegui_pulsante_documento(sessione.Salva_prescrizione, gtk_widget_get_toplevel(GTK_WIDGET(button)), modello_prg_pilota_pg2,
                              _("Errore creazione progetto pilota (pagina 2)"));
}

}  // extern "C"
