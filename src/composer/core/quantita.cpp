/*
 * Records the amounts typed into the composer's quantity entry, and builds the joined substance
 * texts and the previews from them. invio_quantita validates the text with valuta_quantita and
 * then takes one branch: the excipient amount; the two-step sachet or opening-capsule entry, grams
 * first and then the number of units, driven by N_CARTINE; or a substance of the other forms. Each
 * branch returns an EsitoQuantita telling the window what to do. After the window reloads its
 * list, dopo_ricarica puts back from the private buffers what the reload overwrote.
 */
#include "composer/core/quantita.h"

#include <glib.h>
#include <glib/gi18n.h>

#include <cstring>
#include <algorithm>
#include <initializer_list>

#include "platform/core/testo.h"
#include "composer/core/numeri.h"

namespace {

// The private copies of the quantity entry, made afresh each time they are set
// (60 bytes each in the archive's terms: at most 59 bytes of text).
std::string buffer_q_cannabis;     // quantity of a substance, or the excipient's millilitres
// These buffers outlive each call. ramo_cartine fills some at its first step and reads
// buffer_tipo_cannabis at its second, and dopo_ricarica reads them after the reload.
std::string buffer;                // grams of a sachet / opening-capsule entry
std::string buffer_n_cartine;      // number of sachets / opening capsules
std::string buffer_tipo_cannabis;  // the sachet / opening-capsule substance

// Keeps at most 59 bytes, fewer when byte 59 would fall inside a multibyte character.
std::string copia59(const char* testo) { return std::string(testo, taglio_utf8(testo, 59)); }


// Appends `parte` to the fixed text `campo`, " + " first when it is not the
// first item, cutting on a character boundary at the field's width.
void accoda(char* campo, std::size_t larghezza, const char* separatore, const std::string& parte, bool primo)
{
    // The whole text is rebuilt and copied back at the field's width, so once the field is full,
    // later parts are cut off.
    std::string testo = campo;
    if (!primo) testo += separatore;
    testo += parte;
    copia_campo(campo, larghezza, testo.c_str());
}

// "%s g %s" of a substance and its grams.
std::string voce_intera(const char* nome, const char* grammi)
{
    // g_autofree frees the GLib string at scope exit, after the return has built the std::string
    // from it.
    g_autofree char* v = g_strdup_printf("%s g %s", nome, grammi);
    return v;
}

// The same, cut to 139 bytes on a character boundary.
std::string voce(const char* nome, const char* grammi)
{
    const std::string v = voce_intera(nome, grammi);
    // Two entries of at most 139 bytes plus " + " take at most 281 bytes, within the 300 of
    // Ricetta_sostanze_descrizione.
    return v.substr(0, taglio_utf8(v.c_str(), 139));
}

// The picked substance and its grams, when none is recorded.
std::string voce_ricetta(const prescrizione& ricetta)
{
    // Absent fields print as empty, so an absent nome_can with quantita_cn "2" gives " g 2".
    return voce_intera(testo_o_vuoto(ricetta.nome_can), testo_o_vuoto(ricetta.quantita_cn));
}

}  // namespace

void aggiorna_sostanze_ricetta()
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // The joined texts are emptied and rebuilt from the arrays in recorded order, so repeated
    // calls never double them.
    s.Ricetta_sostanze_descrizione[0] = '\0';
    s.Ricetta_sostanze_nomi[0] = '\0';
    s.Ricetta_sostanze_quantita_txt[0] = '\0';
    for (int i = 0; i < s.Ricetta_sostanze_count && i < LIMIT_SOSTANZE; ++i) {
        const bool primo = i == 0;
        accoda(s.Ricetta_sostanze_descrizione, sizeof s.Ricetta_sostanze_descrizione, " + ",
               voce(s.Ricetta_sostanze_nome[i], s.Ricetta_sostanze_quantita[i]), primo);
        accoda(s.Ricetta_sostanze_nomi, sizeof s.Ricetta_sostanze_nomi, " + ", s.Ricetta_sostanze_nome[i], primo);
        accoda(s.Ricetta_sostanze_quantita_txt, sizeof s.Ricetta_sostanze_quantita_txt, " + ",
               s.Ricetta_sostanze_quantita[i], primo);
    }
    // Overwritten even when nothing is recorded; both then become empty texts. For example, "A"
    // with "1,5" and "B" with "0,5" give nome_can "A + B" and quantita_cn "1,5 + 0,5".
    s.ricetta.nome_can = std::string(s.Ricetta_sostanze_nomi);
    s.ricetta.quantita_cn = std::string(s.Ricetta_sostanze_quantita_txt);
    copia_campo(s.Global_tipo, sizeof s.Global_tipo, s.Ricetta_sostanze_nomi);
}

double totale_quantita_sostanze_ricetta()
{
    const SessionePrescrizione& s = sessione_prescrizione();
    // Recorded substances are summed one by one. Otherwise the joined quantita_cn is split at "+",
    // so "1,5 + 0,5" gives 2.
    if (s.Ricetta_sostanze_count > 0) {
        double somma = 0;
        for (int i = 0; i < s.Ricetta_sostanze_count && i < LIMIT_SOSTANZE; ++i)
            somma += numero_da_testo(s.Ricetta_sostanze_quantita[i]);
        return somma;
    }
    if (s.ricetta.quantita_cn && !s.ricetta.quantita_cn->empty()) return somma_quantita_testo(s.ricetta.quantita_cn->c_str());
    return 0;
}

std::string sostanze_con_quantita_ssn(const SessionePrescrizione& s)
{
    std::string testo;
    if (s.Ricetta_sostanze_count > 0) {
        // Entries are joined by a line break and "e ". With nothing recorded, the picked
        // substance's uncut entry is used instead.
        for (int i = 0; i < s.Ricetta_sostanze_count && i < LIMIT_SOSTANZE; ++i)
            testo += (i == 0 ? "" : "\ne ") + voce(s.Ricetta_sostanze_nome[i], s.Ricetta_sostanze_quantita[i]);
    } else {
        testo = voce_ricetta(s.ricetta);
    }
    // Cut to 359 bytes, so the text fits Ricetta_sostanze_stampa_ssn together with its zero byte.
    return taglia_utf8(std::move(testo), sizeof s.Ricetta_sostanze_stampa_ssn - 1);
}

const char* sostanze_con_quantita_ricetta_ssn()
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    copia_campo(s.Ricetta_sostanze_stampa_ssn, sizeof s.Ricetta_sostanze_stampa_ssn, sostanze_con_quantita_ssn(s).c_str());
    // A pointer into the session, which holds this text until the field is next written.
    return s.Ricetta_sostanze_stampa_ssn;
}

const char* descrizione_preparazione()
{
    SessionePrescrizione& sessione = sessione_prescrizione_scrivibile();
    // With recorded substances, the description last built by aggiorna_sostanze_ricetta is
    // returned as it stands. Otherwise Ricetta_sostanze_stampa is rewritten from nome_can and
    // quantita_cn.
    if (sessione.Ricetta_sostanze_count > 0) return sessione.Ricetta_sostanze_descrizione;
    copia_campo(sessione.Ricetta_sostanze_stampa, sizeof sessione.Ricetta_sostanze_stampa,
                voce_ricetta(sessione.ricetta).c_str());
    return sessione.Ricetta_sostanze_stampa;
}

namespace {

// How a typed quantity is made: its digits before and after the one
// separator, and which separators it holds.
struct FormaNumero {
    std::string intera, decimali;
    int virgole = 0, punti = 0;
    bool altro = false;  // a character that is neither digit nor separator
};

FormaNumero scomponi(const std::string& pulito)
{
    FormaNumero f;
    // Digits go to intera until the first separator of either kind, and every later digit goes to
    // decimali. So "1.2.3" gives intera "1", decimali "23" and punti 2.
    for (char c : pulito) {
        if (c >= '0' && c <= '9')
            (f.virgole + f.punti == 0 ? f.intera : f.decimali) += c;
        else if (c == ',')
            ++f.virgole;
        else if (c == '.')
            ++f.punti;
        else
            f.altro = true;
    }
    return f;
}

// Also true for an empty text.
bool solo_zeri(const std::string& cifre) { return cifre.find_first_not_of('0') == std::string::npos; }

}  // namespace

ValoreNumero valuta_quantita(const char* testo)
{
    std::string pulito(testo ? testo : "");
    // g_strstrip works in place and may leave the text shorter, ended by a zero byte, so the
    // resize trims the std::string to that length.
    g_strstrip(pulito.data());
    pulito.resize(std::strlen(pulito.c_str()));
    const FormaNumero f = scomponi(pulito);
    // The order of tests matters: "1,5.0" is reported as mixed separators, while "1.2.3" is
    // reported as non-numeric.
    if (f.altro || (f.intera.empty() && f.decimali.empty())) return ValoreNumero::non_numerico;
    if (f.virgole > 0 && f.punti > 0) return ValoreNumero::separatori_misti;
    if (f.virgole + f.punti > 1) return ValoreNumero::non_numerico;
    // Too many decimals is reported before ambiguity is tested.
    if (f.decimali.size() > MASSIMO_DECIMALI) return ValoreNumero::troppi_decimali;
    // "1.000" or "2,500": the separator may group thousands as well as start
    // the decimals, and reading it as 1 or 2,5 could be a thousandfold error.
    const std::string intera = f.intera.substr(std::min(f.intera.find_first_not_of('0'), f.intera.size()));
    // Three decimals after one to three significant integer digits are ambiguous, so "1.000" and
    // "2,500" are refused. "0,025" is not, because its integer part is empty after the zero is
    // dropped.
    if (f.decimali.size() == 3 && !intera.empty() && intera.size() <= 3) return ValoreNumero::ambiguo;
    // More than four significant digits is refused without parsing; otherwise the parsed value is
    // compared with MASSIMO_INTERO.
    if (intera.size() > 4 || g_ascii_strtoull(intera.c_str(), nullptr, 10) > MASSIMO_INTERO)
        return ValoreNumero::troppo_grande;
    // Zero only when every digit is 0, as in "0" or "00,0".
    return solo_zeri(f.intera) && solo_zeri(f.decimali) ? ValoreNumero::zero : ValoreNumero::valido;
}

bool quantita_valida(const char* testo) { return valuta_quantita(testo) == ValoreNumero::valido; }

const char* messaggio_quantita(ValoreNumero valore)
{
    // N_ only marks the text for translation, so callers receive it untranslated. For valido the
    // result is nullptr.
    switch (valore) {
    case ValoreNumero::non_numerico: return N_("Devi inserire solo un valore numerico");
    case ValoreNumero::zero: return N_("Devi inserire un valore maggiore di zero");
    case ValoreNumero::separatori_misti:
        return N_("Usa un solo separatore: la virgola per i decimali (1,5), nessun separatore per le migliaia (1000)");
    case ValoreNumero::troppi_decimali: return N_("Al massimo tre decimali (per esempio 0,025)");
    case ValoreNumero::ambiguo:
        return N_("Numero ambiguo: con tre cifre dopo il separatore può voler dire mille. Scrivi 1000 per mille, "
                  "1 o 1,5 per i decimali");
    case ValoreNumero::troppo_grande: return N_("Valore troppo grande: al massimo 9999");
    case ValoreNumero::valido: break;
    }
    return nullptr;
}

void rinfresca_da_quantita(const char* testo_entry, const char* metodo, const char* frequenza, const char* posologia)
{
    // The entry's text is no excipient amount until an excipient is entered
    // with it (ramo_eccipiente): taken at every key, the grams of a substance
    // printed as the millilitres of an excipient that was never there.
    (void)testo_entry;
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // The three combo texts always replace their fields, a null becoming empty text. Global_ff is
    // then copied from the record's form text, empty when that is absent.
    s.ricetta.metodo = std::string(metodo ? metodo : "");
    s.ricetta.posologia_frequenza = std::string(frequenza ? frequenza : "");
    s.ricetta.posologia_quantita = std::string(posologia ? posologia : "");
    copia_campo(s.Global_ff, sizeof s.Global_ff, testo_o_vuoto(s.ricetta.forma_farmaceutica));
}

DatiAnteprima dati_anteprima()
{
    const SessionePrescrizione& s = sessione_prescrizione();
    // Absent fields read as empty. descrizione is not filled here; callers that need it add it.
    DatiAnteprima d;
    d.nome = testo_o_vuoto(s.ricetta.nome_can);
    d.grammi = testo_o_vuoto(s.ricetta.quantita_cn);
    d.numero = testo_o_vuoto(s.ricetta.quantita_crt);
    d.eccipiente = testo_o_vuoto(s.ricetta.eccipiente);
    d.quantita_eccipiente = testo_o_vuoto(s.ricetta.quantita_eccipiente);
    d.metodo = testo_o_vuoto(s.ricetta.metodo);
    d.posologia = testo_o_vuoto(s.ricetta.posologia_quantita);
    d.frequenza = testo_o_vuoto(s.ricetta.posologia_frequenza);
    d.via = testo_o_vuoto(s.ricetta.via_somministrazione);
    d.motivo = s.Motivo;
    d.capsule = s.Global_qt_cps;
    return d;
}

namespace {

EsitoQuantita ramo_sostanza(const char* testo)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    EsitoQuantita e;
    e.ramo = Ramo::sostanza;
    // Even when nothing is recorded, the entry is cleared and the focus goes to the search.
    e.svuota = true;
    e.fuoco = Fuoco::cerca;
    const std::string nome = testo_o_vuoto(s.ricetta.nome_can);
    if (nome.empty()) {
        // Nothing picked yet: nothing to record, and the preview says what is missing.
        e.anteprima = anteprima_manca_sostanza();
        return e;
    }
    e.forme_sensibili = false;
    // Holds this entry's grams until aggiorna_sostanze_ricetta replaces them with the joined
    // grams; at the limit it keeps the refused entry's text.
    s.ricetta.quantita_cn = std::string(testo);
    buffer_q_cannabis = copia59(testo);
    // With two substances recorded, nothing more is stored and the preview reports the limit.
    if (s.Ricetta_sostanze_count >= LIMIT_SOSTANZE) {
        e.anteprima = anteprima_limite();
        return e;
    }
    // The count indexes the next free slot, which the test above keeps below LIMIT_SOSTANZE.
    copia_campo(s.Ricetta_sostanze_nome[s.Ricetta_sostanze_count], LARGHEZZA_NOME, nome.c_str());
    copia_campo(s.Ricetta_sostanze_quantita[s.Ricetta_sostanze_count], LARGHEZZA_NOME, testo);
    // NUM_SOSTANZE mirrors the new count, for example 1 after the first substance.
    s.NUM_SOSTANZE = ++s.Ricetta_sostanze_count;
    aggiorna_sostanze_ricetta();
    e.anteprima = anteprima_sostanza(s.Ricetta_sostanze_descrizione, testo_o_vuoto(s.ricetta.forma_farmaceutica),
                                     s.Global_qt_cps);
    e.ricarica = true;
    e.colore = COLORE_NEUTRO;
    e.concludi = true;
    return e;
}

EsitoQuantita ramo_eccipiente(const char* testo)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    EsitoQuantita e;
    e.ramo = Ramo::eccipiente;
    // The excipient picked becomes the prescription's only with its amount.
    if (s.Eccipiente_selezionato_ricetta[0]) s.ricetta.eccipiente = std::string(s.Eccipiente_selezionato_ricetta);
    // The copy lets dopo_ricarica write the amount back into quantita_eccipiente after the reload.
    buffer_q_cannabis = copia59(testo);
    s.ricetta.quantita_eccipiente = buffer_q_cannabis;
    // Global_qt_ecp is 10 bytes wide, so at most 9 bytes of the amount are kept.
    copia_campo(s.Global_qt_ecp, sizeof s.Global_qt_ecp, buffer_q_cannabis.c_str());
    copia_campo(s.Global_ff, sizeof s.Global_ff, testo_o_vuoto(s.ricetta.forma_farmaceutica));
    // Rebuilding the joined texts also resets nome_can and quantita_cn before dati_anteprima reads
    // them.
    aggiorna_sostanze_ricetta();
    DatiAnteprima d = dati_anteprima();
    d.descrizione = descrizione_preparazione();
    const Parole p = parole_per_numero(s.ricetta.posologia_quantita, s.ricetta.posologia_frequenza);
    // Decarboxylated capsules are recognised by the record's form text; every other form gets the
    // oil preview.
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

// A sachet or opening-capsule prescription already holds its one substance:
// an entry completed, or substances recorded for another form.
bool ha_gia_una_sostanza(const SessionePrescrizione& s)
{
    // A completed entry needs both a non-empty unit count and a substance name in Global_tipo.
    const bool completata = s.ricetta.quantita_crt && !s.ricetta.quantita_crt->empty() && s.Global_tipo[0] != '\0';
    return completata || s.Ricetta_sostanze_count > 0;
}

EsitoQuantita ramo_cartine(const char* testo)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    EsitoQuantita e;
    e.ramo = Ramo::cartine;
    e.forme_sensibili = false;
    e.svuota = true;
    e.concludi = true;
    const bool apribili = s.Sel_Apribili();
    const Parole p = parole_per_numero(s.ricetta.posologia_quantita, s.ricetta.posologia_frequenza);
    // Tested only at the first step, while N_CARTINE is 0.
    if (s.N_CARTINE == 0 && ha_gia_una_sostanza(s)) {
        // A second substance would silently take the place of the first.
        e.rifiutata = true;
        e.messaggio = N_("Cartine e capsule apribili contengono una sola sostanza: "
                         "per cambiarla premi \"Cancella\" e ricomincia");
        e.concludi = false;
        // On refusal forme_sensibili is left without a value, unlike the false set above.
        e.forme_sensibili.reset();
        e.fuoco = Fuoco::cerca;
        return e;
    }
    if (s.N_CARTINE == 0) {
        // The substance is the one picked now: a row picked before the
        // number is typed does not take its place.
        buffer_tipo_cannabis = copia59(testo_o_vuoto(s.ricetta.nome_can));
        // The grams wait in buffer and quantita_cn while the entry asks for the number.
        buffer = copia59(testo);
        s.ricetta.quantita_cn = buffer;
        e.anteprima = anteprima_cartine_grammi(dati_anteprima(), p, apribili);
        e.titolo_quantita = apribili ? "Inserisci il numero di capsule" : "Inserisci il numero di cartine";
        e.colore = apribili ? COLORE_APRIBILI : COLORE_CARTINE;
        e.fuoco = Fuoco::quantita;
        // If NUM_SOSTANZE already stands at LIMIT_SOSTANZE, it is zeroed and N_CARTINE stays 0, so
        // the next entry is read as grams again. Otherwise both two-step counters become 1 and the
        // next entry is read as the number.
        if (s.NUM_SOSTANZE == LIMIT_SOSTANZE)
            s.NUM_SOSTANZE = 0;
        else
            s.N_CARTINE = s.N_APRIBILI = 1;
        return e;
    }
    // Second step: the substance kept at the first step is put back, whatever row is picked now.
    // The typed number fills quantita_crt and both printed copies, at most 9 bytes each.
    s.ricetta.nome_can = buffer_tipo_cannabis;
    s.ricetta.quantita_crt = std::string(testo);
    buffer_n_cartine = copia59(testo);
    copia_campo(s.Global_qt_crt, sizeof s.Global_qt_crt, testo);
    copia_campo(s.Global_qt_apribili, sizeof s.Global_qt_apribili, testo);
    e.forme_sensibili = true;
    e.capsule_qt = std::string(testo);
    DatiAnteprima d = dati_anteprima();
    // For opening capsules the preview takes its number from the fixed-width copy.
    if (apribili) d.numero = s.Global_qt_apribili;
    e.anteprima = anteprima_cartine_numero(d, p, apribili);
    e.colore = COLORE_NEUTRO;
    // "Quantità", a no-break space, a blank.
    e.titolo_quantita = "<b>Quantit\u00e0\u00a0 in g o ml</b>";
    e.fuoco = Fuoco::cerca;
    // All three counters return to 0, so the next entry starts a new grams step.
    s.N_CARTINE = s.N_APRIBILI = 0;
    s.NUM_SOSTANZE = 0;
    e.ricarica = true;
    return e;
}

}  // namespace

EsitoQuantita invio_quantita(const char* testo_entry, bool eccipiente)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    const char* testo = testo_entry ? testo_entry : "";
    // Anything but valido is refused before any state changes, with a message naming the reason;
    // "1.000", for example, gets the ambiguity message.
    const ValoreNumero valore = valuta_quantita(testo);
    if (valore != ValoreNumero::valido) {
        EsitoQuantita e;
        e.rifiutata = true;
        e.messaggio = messaggio_quantita(valore);
        e.svuota = true;
        e.fuoco = Fuoco::quantita;
        return e;
    }
    // The excipient flag wins. Then sachets, recognised by the record's form text, or opening
    // capsules, recognised by their button, take the two-step branch; anything else is a
    // substance.
    if (eccipiente) return ramo_eccipiente(testo);
    if (forma_ricetta() == Forma::cartine || s.Sel_Apribili()) return ramo_cartine(testo);
    return ramo_sostanza(testo);
}

void dopo_ricarica(const EsitoQuantita& esito)
{
    SessionePrescrizione& sessione = sessione_prescrizione_scrivibile();
    switch (esito.ramo) {
    case Ramo::sostanza:
        // The joined texts are rebuilt after the reload. Global_ecp follows the excipient only
        // when one is present.
        aggiorna_sostanze_ricetta();
        if (sessione.ricetta.eccipiente) copia_campo(sessione.Global_ecp, sizeof sessione.Global_ecp, sessione.ricetta.eccipiente->c_str());
        break;
    case Ramo::eccipiente:
        aggiorna_sostanze_ricetta();
        // Restored from the copy ramo_eccipiente made, because the reload may have changed the
        // field.
        sessione.ricetta.quantita_eccipiente = buffer_q_cannabis;
        copia_campo(sessione.Global_ecp, sizeof sessione.Global_ecp, testo_o_vuoto(sessione.ricetta.eccipiente));
        break;
    case Ramo::cartine:
        // The reload picked the archive's first row; the prescription keeps
        // the substance it was entered for.
        copia_campo(sessione.Sostanza_selezionata_ricetta, sizeof sessione.Sostanza_selezionata_ricetta, buffer_tipo_cannabis.c_str());
        sessione.ricetta.nome_can = std::string(sessione.Sostanza_selezionata_ricetta);
        copia_campo(sessione.Global_tipo, sizeof sessione.Global_tipo, buffer_tipo_cannabis.c_str());
        // The grams and the number come back from the buffers filled at the first and second steps
        // of ramo_cartine.
        sessione.ricetta.quantita_cn = buffer;
        sessione.ricetta.quantita_crt = buffer_n_cartine;
        break;
    case Ramo::nessuno:
        break;
    }
}

void virgole_decimali_forma_solida()
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // Only decarboxylated capsules and sachets are handled; the grams and posology texts, when
    // present, are passed in place to get_float.
    if (!s.Sel_Capsule() && !s.Sel_Cartine()) return;
    for (testo_opzionale* testo : {&s.ricetta.quantita_cn, &s.ricetta.posologia_quantita})
        if (*testo) get_float((*testo)->data());
}
