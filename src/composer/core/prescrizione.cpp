#include "composer/core/prescrizione.h"

#include "platform/core/testo.h"

SessionePrescrizione& sessione_prescrizione_scrivibile()
{
    static SessionePrescrizione sessione;
    return sessione;
}

void azzera_sessione_prescrizione() { sessione_prescrizione_scrivibile() = SessionePrescrizione{}; }

namespace {

// The recorded substances and the names picked in the list, which both the
// close reset and "Cancella" empty.
void svuota_sostanze()
{
    Ricetta_sostanze_count = 0;
    Ricetta_sostanze_descrizione[0] = '\0';
    Ricetta_sostanze_nomi[0] = '\0';
    Ricetta_sostanze_quantita_txt[0] = '\0';
    Sostanza_selezionata_ricetta[0] = '\0';
    Eccipiente_selezionato_ricetta[0] = '\0';
    for (int i = 0; i < LIMIT_SOSTANZE; ++i) {
        Ricetta_sostanze_nome[i][0] = '\0';
        Ricetta_sostanze_quantita[i][0] = '\0';
    }
}

}  // namespace

void chiudi_prescrizione_stato()
{
    Cerca_in_ricetta = 0;
    PRESCRIZIONE_OPEN = 0;
    ARCHIVIO_IS_OPEN = 0;
    // A two-step entry left half done must not make the next composer take
    // its first number for the second one.
    NUM_SOSTANZE = 0;
    N_CARTINE = N_APRIBILI = 0;

    ricetta.nome_can.reset();
    ricetta.quantita_cn.reset();
    ricetta.quantita_crt.reset();
    ricetta.quantita_eccipiente.reset();
    ricetta.posologia_quantita.reset();
    ricetta.posologia_frequenza.reset();
    ricetta.metodo.reset();
    ricetta.scadenza_mesi.reset();
    ricetta.data_prescrizione.reset();

    svuota_sostanze();
}

void pulisci_sostanze_stato()
{
    ricetta.quantita_cn = std::string();
    // nome_can showed either the picked name or the joined names, both emptied
    // here: a later Enter must not record a substance that is no longer listed.
    ricetta.nome_can = std::string();
    svuota_sostanze();
    Cerca_in_ricetta = 0;
    NUM_SOSTANZE = 0;
    N_CARTINE = 0;
    N_APRIBILI = 0;
    Salva_prescrizione = 0;
}

void nessun_paziente_scelto()
{
    for (std::string* copia : {&Nome_paziente, &Indirizzo_paziente, &Citta_paziente, &Telefono_paziente,
                               &Codice_paziente, &Eta_paziente, &Sesso_paziente, &Residenza_asp})
        copia->clear();
    Asp_Residenza[0] = '\0';
    piano = piano_t{};
}

void nuova_composizione_stato()
{
    pulisci_sostanze_stato();
    ricetta.quantita_crt.reset();
    ricetta.quantita_eccipiente.reset();
    ricetta.eccipiente.reset();
    Global_qt_crt[0] = '\0';
    Global_qt_apribili[0] = '\0';
    Global_qt_ecp[0] = '\0';
    Global_ecp[0] = '\0';
}

void imposta_forma_iniziale()
{
    ricetta.forma_farmaceutica = FORMA_OLIO;
    ricetta.via_somministrazione = VIA_ORALE;
    copia_campo(Global_ff, sizeof Global_ff, FORMA_OLIO);
    Sel_Olio = 1;
    Sel_Cartine = Sel_Capsule = Sel_Apribili = 0;
    Via_Orale = 1;
    Via_Inalatoria = 0;
}
