/*
 * Owns the single prescription session and the resets that clear it in nested layers.
 * chiudi_prescrizione_stato calls nuova_composizione_stato, which calls pulisci_sostanze_stato,
 * which empties the substance arrays through svuota_sostanze. Each outer layer then clears more of
 * ricetta and of the printed copies. composizione_non_salvata and imposta_forma_iniziale read and
 * seed the same session.
 */
#include "composer/core/prescrizione.h"

#include "platform/core/testo.h"

SessionePrescrizione& sessione_prescrizione_scrivibile()
{
    // A function-local static built on the first call, so every reader and writer gets this same
    // object.
    static SessionePrescrizione sessione;
    return sessione;
}

// Assigns a default-built session to the existing object, so references obtained earlier stay
// valid and see the fresh values.
void azzera_sessione_prescrizione() { sessione_prescrizione_scrivibile() = SessionePrescrizione{}; }

namespace {

// The recorded substances and the names picked in the list, which both the
// close reset and "Cancella" empty.
void svuota_sostanze()
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    s.Ricetta_sostanze_count = 0;
    s.Ricetta_sostanze_descrizione[0] = '\0';
    s.Ricetta_sostanze_nomi[0] = '\0';
    s.Ricetta_sostanze_quantita_txt[0] = '\0';
    s.Sostanza_selezionata_ricetta[0] = '\0';
    s.Eccipiente_selezionato_ricetta[0] = '\0';
    // Clearing the first byte is enough for zero-terminated readers. Ricetta_sostanze_stampa and
    // Ricetta_sostanze_stampa_ssn are left untouched here.
    for (int i = 0; i < LIMIT_SOSTANZE; ++i) {
        s.Ricetta_sostanze_nome[i][0] = '\0';
        s.Ricetta_sostanze_quantita[i][0] = '\0';
    }
}

}  // namespace

void chiudi_prescrizione_stato()
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    s.Cerca_in_ricetta = 0;
    s.PRESCRIZIONE_OPEN = 0;
    s.ARCHIVIO_IS_OPEN = 0;
    s.quantita_ricostruite = false;
    // A two-step entry left half done must not make the next composer take
    // its first number for the second one.
    s.NUM_SOSTANZE = 0;
    s.N_CARTINE = s.N_APRIBILI = 0;

    // Runs first. It sets quantita_cn and nome_can to empty text, and the resets below then make
    // them absent.
    nuova_composizione_stato();
    s.ricetta.nome_can.reset();
    s.ricetta.quantita_cn.reset();
    s.ricetta.posologia_quantita.reset();
    s.ricetta.posologia_frequenza.reset();
    s.ricetta.metodo.reset();
    s.ricetta.scadenza_mesi.reset();
    s.ricetta.data_prescrizione.reset();
}

void pulisci_sostanze_stato()
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // Empty text rather than absent, because presence and emptiness are tested separately by
    // readers. Only the close reset goes on to make it absent.
    s.ricetta.quantita_cn = std::string();
    // nome_can showed either the picked name or the joined names, both emptied
    // here: a later Enter must not record a substance that is no longer listed.
    s.ricetta.nome_can = std::string();
    svuota_sostanze();
    s.Cerca_in_ricetta = 0;
    s.NUM_SOSTANZE = 0;
    s.N_CARTINE = 0;
    s.N_APRIBILI = 0;
    s.Salva_prescrizione = 0;
    s.quantita_ricostruite = false;
}

void nessun_paziente_scelto()
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    for (std::string* copia : {&s.Nome_paziente, &s.Indirizzo_paziente, &s.Citta_paziente, &s.Telefono_paziente,
                               &s.Codice_paziente, &s.Eta_paziente, &s.Sesso_paziente, &s.Residenza_asp})
        copia->clear();
    s.Asp_Residenza[0] = '\0';
    // Value-initialised, so every char array in piano becomes an empty text.
    s.piano = piano_t{};
}

void nuova_composizione_stato()
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // The substance reset runs first, so Salva_prescrizione and the counters are already 0 when
    // the quantities and excipient go.
    pulisci_sostanze_stato();
    s.ricetta.quantita_crt.reset();
    s.ricetta.quantita_eccipiente.reset();
    s.ricetta.eccipiente.reset();
    s.Global_qt_crt[0] = '\0';
    s.Global_qt_apribili[0] = '\0';
    s.Global_qt_ecp[0] = '\0';
    s.Global_ecp[0] = '\0';
    s.Global_tipo[0] = '\0';
    // Emptying it stops rinfresca_da_combo from restoring the excipient of an earlier reopened
    // prescription.
    s.BUFFER_ECCIPIENTE[0] = '\0';
    s.Prescrizione_salvata = 0;
}

bool composizione_non_salvata()
{
    const SessionePrescrizione& s = sessione_prescrizione();
    // With no composer, a saved composition or a reopened record, there is nothing to lose.
    if (!s.PRESCRIZIONE_OPEN || s.Prescrizione_salvata || s.ARCHIVIO_IS_OPEN) return false;
    const bool grammi = s.ricetta.quantita_cn && !s.ricetta.quantita_cn->empty();
    // Any recorded substance, a sachet or capsule substance in Global_tipo, or non-empty grams
    // counts as unsaved. A quantita_cn of "" alone does not.
    return s.Ricetta_sostanze_count > 0 || s.Global_tipo[0] != '\0' || grammi;
}

void imposta_forma_iniziale()
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // The record's text, its Global_ff copy and the flag are set together, so forma_ricetta,
    // anteprima_combo and Sel_Olio agree when the composer opens.
    s.ricetta.forma_farmaceutica = FORMA_OLIO;
    s.ricetta.via_somministrazione = VIA_ORALE;
    copia_campo(s.Global_ff, sizeof s.Global_ff, FORMA_OLIO);
    s.forma_selezionata = Forma::olio;
    s.Via_Orale = 1;
    s.Via_Inalatoria = 0;
}
