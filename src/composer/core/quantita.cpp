#include "composer/core/quantita.h"

#include <glib.h>
#include <glib/gi18n.h>

#include <cstring>
#include <initializer_list>

#include "platform/core/testo.h"
#include "composer/core/numeri.h"

namespace {

// The private copies of the quantity entry, made afresh each time they are set
// (60 bytes each in the archive's terms: at most 59 bytes of text).
std::string buffer_q_cannabis;     // quantity of a substance, or the excipient's millilitres
std::string buffer;                // grams of a sachet / opening-capsule entry
std::string buffer_n_cartine;      // number of sachets / opening capsules
std::string buffer_tipo_cannabis;  // the sachet / opening-capsule substance

std::string copia59(const char* testo) { return std::string(testo, taglio_utf8(testo, 59)); }


// Appends `parte` to the fixed text `campo`, " + " first when it is not the
// first item, cutting on a character boundary at the field's width.
void accoda(char* campo, std::size_t larghezza, const char* separatore, const std::string& parte, bool primo)
{
    std::string testo = campo;
    if (!primo) testo += separatore;
    testo += parte;
    copia_campo(campo, larghezza, testo.c_str());
}

std::string voce(const char* nome, const char* grammi)
{
    char* v = g_strdup_printf("%s g %s", nome, grammi);
    std::string risultato(v, taglio_utf8(v, 139));
    g_free(v);
    return risultato;
}

}  // namespace

void aggiorna_sostanze_ricetta()
{
    Ricetta_sostanze_descrizione[0] = '\0';
    Ricetta_sostanze_nomi[0] = '\0';
    Ricetta_sostanze_quantita_txt[0] = '\0';
    for (int i = 0; i < Ricetta_sostanze_count && i < LIMIT_SOSTANZE; ++i) {
        const bool primo = i == 0;
        accoda(Ricetta_sostanze_descrizione, sizeof Ricetta_sostanze_descrizione, " + ",
               voce(Ricetta_sostanze_nome[i], Ricetta_sostanze_quantita[i]), primo);
        accoda(Ricetta_sostanze_nomi, sizeof Ricetta_sostanze_nomi, " + ", Ricetta_sostanze_nome[i], primo);
        accoda(Ricetta_sostanze_quantita_txt, sizeof Ricetta_sostanze_quantita_txt, " + ",
               Ricetta_sostanze_quantita[i], primo);
    }
    ricetta.nome_can = std::string(Ricetta_sostanze_nomi);
    ricetta.quantita_cn = std::string(Ricetta_sostanze_quantita_txt);
    copia_campo(Global_tipo, sizeof Global_tipo, Ricetta_sostanze_nomi);
}

double totale_quantita_sostanze_ricetta()
{
    if (Ricetta_sostanze_count > 0) {
        double somma = 0;
        for (int i = 0; i < Ricetta_sostanze_count && i < LIMIT_SOSTANZE; ++i)
            somma += numero_da_testo(Ricetta_sostanze_quantita[i]);
        return somma;
    }
    if (ricetta.quantita_cn && !ricetta.quantita_cn->empty()) return somma_quantita_testo(ricetta.quantita_cn->c_str());
    return 0;
}

std::string sostanze_con_quantita_ssn(const SessionePrescrizione& s)
{
    std::string testo;
    if (s.Ricetta_sostanze_count > 0) {
        for (int i = 0; i < s.Ricetta_sostanze_count && i < LIMIT_SOSTANZE; ++i)
            testo += (i == 0 ? "" : "\ne ") + voce(s.Ricetta_sostanze_nome[i], s.Ricetta_sostanze_quantita[i]);
    } else {
        testo = formato_testo("%s g %s", testo_o_vuoto(s.ricetta.nome_can), testo_o_vuoto(s.ricetta.quantita_cn));
    }
    return taglia_utf8(std::move(testo), sizeof s.Ricetta_sostanze_stampa_ssn - 1);
}

const char* sostanze_con_quantita_ricetta_ssn()
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    copia_campo(s.Ricetta_sostanze_stampa_ssn, sizeof s.Ricetta_sostanze_stampa_ssn, sostanze_con_quantita_ssn(s).c_str());
    return s.Ricetta_sostanze_stampa_ssn;
}

const char* descrizione_preparazione()
{
    if (Ricetta_sostanze_count > 0) return Ricetta_sostanze_descrizione;
    char* v = g_strdup_printf("%s g %s", testo_o_vuoto(ricetta.nome_can), testo_o_vuoto(ricetta.quantita_cn));
    copia_campo(Ricetta_sostanze_stampa, sizeof Ricetta_sostanze_stampa, v);
    g_free(v);
    return Ricetta_sostanze_stampa;
}

ValoreNumero valuta_quantita(const char* testo)
{
    const std::string copia = copia59(testo ? testo : "");
    std::string pulito(copia);
    g_strstrip(pulito.data());
    pulito.resize(std::strlen(pulito.c_str()));
    int cifre = 0, separatori = 0;
    bool non_zero = false;
    for (char c : pulito) {
        if (c >= '0' && c <= '9') {
            ++cifre;
            non_zero = non_zero || c != '0';
        } else if (c == ',' || c == '.') {
            ++separatori;
        } else {
            return ValoreNumero::non_numerico;
        }
    }
    if (cifre == 0 || separatori > 1) return ValoreNumero::non_numerico;
    return non_zero ? ValoreNumero::valido : ValoreNumero::zero;
}

bool quantita_valida(const char* testo) { return valuta_quantita(testo) == ValoreNumero::valido; }

const char* messaggio_quantita(ValoreNumero valore)
{
    switch (valore) {
    case ValoreNumero::non_numerico: return N_("Devi inserire solo un valore numerico");
    case ValoreNumero::zero: return N_("Devi inserire un valore maggiore di zero");
    case ValoreNumero::valido: break;
    }
    return nullptr;
}

void rinfresca_da_quantita(const char* testo_entry, const char* metodo, const char* frequenza, const char* posologia)
{
    ricetta.quantita_eccipiente = std::string(testo_entry ? testo_entry : "");
    ricetta.metodo = std::string(metodo ? metodo : "");
    ricetta.posologia_frequenza = std::string(frequenza ? frequenza : "");
    ricetta.posologia_quantita = std::string(posologia ? posologia : "");
    copia_campo(Global_qt_ecp, sizeof Global_qt_ecp, ricetta.quantita_eccipiente->c_str());
    copia_campo(Global_ff, sizeof Global_ff, testo_o_vuoto(ricetta.forma_farmaceutica));
}

DatiAnteprima dati_anteprima()
{
    DatiAnteprima d;
    d.nome = testo_o_vuoto(ricetta.nome_can);
    d.grammi = testo_o_vuoto(ricetta.quantita_cn);
    d.numero = testo_o_vuoto(ricetta.quantita_crt);
    d.eccipiente = testo_o_vuoto(ricetta.eccipiente);
    d.quantita_eccipiente = testo_o_vuoto(ricetta.quantita_eccipiente);
    d.metodo = testo_o_vuoto(ricetta.metodo);
    d.posologia = testo_o_vuoto(ricetta.posologia_quantita);
    d.frequenza = testo_o_vuoto(ricetta.posologia_frequenza);
    d.via = testo_o_vuoto(ricetta.via_somministrazione);
    d.motivo = Motivo;
    d.capsule = Global_qt_cps;
    return d;
}

namespace {

EsitoQuantita ramo_sostanza(const char* testo)
{
    EsitoQuantita e;
    e.ramo = Ramo::sostanza;
    e.svuota = true;
    e.fuoco = Fuoco::cerca;
    const std::string nome = testo_o_vuoto(ricetta.nome_can);
    if (nome.empty()) {
        // Nothing picked yet: nothing to record, and the preview says what is missing.
        e.anteprima = anteprima_manca_sostanza();
        return e;
    }
    e.forme_sensibili = false;
    ricetta.quantita_cn = std::string(testo);
    buffer_q_cannabis = copia59(testo);
    if (Ricetta_sostanze_count >= LIMIT_SOSTANZE) {
        e.anteprima = anteprima_limite();
        return e;
    }
    copia_campo(Ricetta_sostanze_nome[Ricetta_sostanze_count], LARGHEZZA_NOME, nome.c_str());
    copia_campo(Ricetta_sostanze_quantita[Ricetta_sostanze_count], LARGHEZZA_NOME, testo);
    NUM_SOSTANZE = ++Ricetta_sostanze_count;
    aggiorna_sostanze_ricetta();
    e.anteprima = anteprima_sostanza(Ricetta_sostanze_descrizione, testo_o_vuoto(ricetta.forma_farmaceutica),
                                     Global_qt_cps);
    e.ricarica = true;
    e.colore = COLORE_NEUTRO;
    e.concludi = true;
    return e;
}

EsitoQuantita ramo_eccipiente()
{
    EsitoQuantita e;
    e.ramo = Ramo::eccipiente;
    buffer_q_cannabis = copia59(testo_o_vuoto(ricetta.quantita_eccipiente));
    copia_campo(Global_ff, sizeof Global_ff, testo_o_vuoto(ricetta.forma_farmaceutica));
    aggiorna_sostanze_ricetta();
    DatiAnteprima d = dati_anteprima();
    d.descrizione = descrizione_preparazione();
    const Parole p = parole_per_numero(ricetta.posologia_quantita, ricetta.posologia_frequenza);
    e.anteprima = forma_ricetta() == Forma::capsule ? anteprima_eccipiente_capsule(d, p)
                                                                     : anteprima_eccipiente_olio(d, p);
    e.svuota = true;
    e.fuoco = Fuoco::cerca;
    e.forme_sensibili = true;
    e.ricarica = true;
    e.colore = COLORE_NEUTRO;
    e.concludi = true;
    return e;
}

EsitoQuantita ramo_cartine(const char* testo)
{
    EsitoQuantita e;
    e.ramo = Ramo::cartine;
    e.forme_sensibili = false;
    e.svuota = true;
    e.concludi = true;
    const bool apribili = Sel_Apribili != 0;
    const Parole p = parole_per_numero(ricetta.posologia_quantita, ricetta.posologia_frequenza);
    if (N_CARTINE == 0) {
        buffer = copia59(testo);
        ricetta.quantita_cn = buffer;
        e.anteprima = anteprima_cartine_grammi(dati_anteprima(), p, apribili);
        e.titolo_quantita = apribili ? "Inserisci il numero di capsule" : "Inserisci il numero di cartine";
        e.colore = apribili ? COLORE_APRIBILI : COLORE_CARTINE;
        e.fuoco = Fuoco::quantita;
        if (NUM_SOSTANZE == LIMIT_SOSTANZE)
            NUM_SOSTANZE = 0;
        else
            N_CARTINE = N_APRIBILI = 1;
        return e;
    }
    ricetta.quantita_crt = std::string(testo);
    buffer_n_cartine = copia59(testo);
    copia_campo(Global_qt_crt, sizeof Global_qt_crt, testo);
    copia_campo(Global_qt_apribili, sizeof Global_qt_apribili, testo);
    e.forme_sensibili = true;
    e.capsule_qt = std::string(testo);
    DatiAnteprima d = dati_anteprima();
    if (apribili) d.numero = Global_qt_apribili;
    e.anteprima = anteprima_cartine_numero(d, p, apribili);
    e.colore = COLORE_NEUTRO;
    // "Quantità", a no-break space, a blank.
    e.titolo_quantita = "<b>Quantit\u00e0\u00a0 in g o ml</b>";
    e.fuoco = Fuoco::cerca;
    N_CARTINE = N_APRIBILI = 0;
    NUM_SOSTANZE = 0;
    buffer_tipo_cannabis = copia59(testo_o_vuoto(ricetta.nome_can));
    e.ricarica = true;
    return e;
}

}  // namespace

EsitoQuantita invio_quantita(const char* testo_entry, bool eccipiente)
{
    const char* testo = testo_entry ? testo_entry : "";
    const ValoreNumero valore = valuta_quantita(testo);
    if (valore != ValoreNumero::valido) {
        EsitoQuantita e;
        e.rifiutata = true;
        e.messaggio = messaggio_quantita(valore);
        e.svuota = true;
        e.fuoco = Fuoco::quantita;
        return e;
    }
    if (eccipiente) return ramo_eccipiente();
    if (forma_ricetta() == Forma::cartine || Sel_Apribili) return ramo_cartine(testo);
    return ramo_sostanza(testo);
}

void dopo_ricarica(const EsitoQuantita& esito)
{
    switch (esito.ramo) {
    case Ramo::sostanza:
        aggiorna_sostanze_ricetta();
        if (ricetta.eccipiente) copia_campo(Global_ecp, sizeof Global_ecp, ricetta.eccipiente->c_str());
        break;
    case Ramo::eccipiente:
        aggiorna_sostanze_ricetta();
        ricetta.quantita_eccipiente = buffer_q_cannabis;
        copia_campo(Global_ecp, sizeof Global_ecp, testo_o_vuoto(ricetta.eccipiente));
        break;
    case Ramo::cartine:
        // The reload picked the archive's first row; the prescription keeps
        // the substance it was entered for.
        copia_campo(Sostanza_selezionata_ricetta, sizeof Sostanza_selezionata_ricetta, buffer_tipo_cannabis.c_str());
        ricetta.nome_can = std::string(Sostanza_selezionata_ricetta);
        copia_campo(Global_tipo, sizeof Global_tipo, buffer_tipo_cannabis.c_str());
        ricetta.quantita_cn = buffer;
        ricetta.quantita_crt = buffer_n_cartine;
        break;
    case Ramo::nessuno:
        break;
    }
}

void virgole_decimali_forma_solida()
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    if (!s.Sel_Capsule && !s.Sel_Cartine) return;
    for (testo_opzionale* testo : {&s.ricetta.quantita_cn, &s.ricetta.posologia_quantita})
        if (*testo) get_float((*testo)->data());
}
