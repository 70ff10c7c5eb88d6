/*
 * Turns the texts of the posology, frequency, method and unit-count controls into the shared
 * prescription session, and builds the preview each control asks for. anteprima_combo reads only
 * the session, so it shows the combo texts only after rinfresca_da_combo has stored them.
 * numero_unita_scritto keeps the printed unit copies in step with the N° entry.
 */
#include "composer/core/posologia.h"

#include <glib.h>

#include <climits>

#include "composer/core/anteprima.h"
#include "composer/core/prescrizione.h"
#include "composer/core/quantita.h"
#include "platform/core/testo.h"

// g_ascii_strtoll stops at the first non-digit, so "60.00" gives 60 and "abc" gives 0. The 64-bit
// result is then clamped to the int range, so "9999999999" gives INT_MAX.
int intero_da_testo(const char* testo)
{
    if (!testo) return 0;
    const gint64 valore = g_ascii_strtoll(testo, nullptr, 10);
    if (valore > INT_MAX) return INT_MAX;
    if (valore < INT_MIN) return INT_MIN;
    return static_cast<int>(valore);
}

void rinfresca_da_combo(Controllo controllo, const char* metodo, const char* frequenza, const char* posologia)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    // With sempre the field is always overwritten; otherwise only an absent field is filled, so a
    // field already present, even as empty text, stays. A null text is stored as empty text.
    auto prendi = [](testo_opzionale& campo, const char* testo, bool sempre) {
        if (sempre || !campo) campo = std::string(testo ? testo : "");
    };
    switch (controllo) {
    case Controllo::posologia:
    case Controllo::frequenza:
        prendi(s.ricetta.metodo, metodo, true);
        prendi(s.ricetta.posologia_quantita, posologia, true);
        prendi(s.ricetta.posologia_frequenza, frequenza, true);
        break;
    // Posology and frequency are filled only where still absent; the method is then always taken.
    case Controllo::metodo:
        prendi(s.ricetta.posologia_quantita, posologia, false);
        prendi(s.ricetta.posologia_frequenza, frequenza, false);
        prendi(s.ricetta.metodo, metodo, true);
        break;
    // The capsule count changes no field and also skips the excipient restore below.
    case Controllo::capsule:
        return;
    }
    // Reached only from the three combo cases. An empty BUFFER_ECCIPIENTE leaves the excipient
    // unchanged.
    if (s.ARCHIVIO_IS_OPEN && s.BUFFER_ECCIPIENTE[0]) s.ricetta.eccipiente = std::string(s.BUFFER_ECCIPIENTE);
}

std::optional<std::string> anteprima_combo(Controllo controllo)
{
    const SessionePrescrizione& s = sessione_prescrizione();
    // The form comes from Global_ff, the composer's copy. Only the capsule case below reads the
    // record's text instead.
    const bool nome = s.ricetta.nome_can && !s.ricetta.nome_can->empty();
    const std::optional<Forma> forma = forma_da_testo(s.Global_ff);
    const Parole p = parole_per_testo(s.ricetta.posologia_quantita.value_or(""), s.ricetta.posologia_frequenza.value_or(""));
    // The description is added only on the branches that call this lambda, since
    // descrizione_preparazione may rewrite Ricetta_sostanze_stampa.
    auto descritta = [] {
        DatiAnteprima d = dati_anteprima();
        d.descrizione = descrizione_preparazione();
        return d;
    };
    switch (controllo) {
    case Controllo::posologia:
    case Controllo::frequenza:
        if (!nome || !forma) return std::nullopt;
        // Each form has its own precondition: sachets need quantita_crt, opening capsules need
        // quantita_cn, and the oil and decarboxylated capsules need both grams and an excipient.
        // When it is missing, the case falls through to nullopt.
        if (forma == Forma::cartine) {
            if (s.ricetta.quantita_crt) return anteprima_combo_cartine(dati_anteprima(), p);
        } else if (forma == Forma::apribili) {
            if (s.ricetta.quantita_cn) return anteprima_combo_apribili(dati_anteprima(), p);
        } else if (s.ricetta.quantita_cn && s.ricetta.eccipiente) {  // the oil or the decarboxylated capsules
            if (forma == Forma::olio) return anteprima_combo_olio(descritta(), p);
            // The last argument is true only for the posology control.
            return anteprima_combo_capsule(descritta(), p, controllo == Controllo::posologia);
        }
        return std::nullopt;
    case Controllo::metodo:
        if (forma == Forma::olio && s.ricetta.quantita_cn && s.ricetta.eccipiente && nome)
            return anteprima_combo_olio(descritta(), p);
        return std::nullopt;
    case Controllo::capsule:
        // Uses forma_ricetta, the record's text, and needs neither a name nor an excipient.
        if (s.ricetta.quantita_cn && forma_ricetta() == Forma::capsule)
            return anteprima_combo_capsule(descritta(), p, false);
        return std::nullopt;
    }
    return std::nullopt;
}

void numero_unita_scritto(const char* testo)
{
    SessionePrescrizione& s = sessione_prescrizione_scrivibile();
    const std::optional<Forma> forma = forma_da_testo(s.Global_ff);
    // Returns without writing when Global_ff names no known form, or a form whose description
    // lacks numero_a_parte.
    if (!forma || !descrizione(*forma).numero_a_parte) return;
    const int n = intero_da_testo(testo);
    // Zero, a negative count or no number clears the copies rather than writing "0".
    const std::string numero = n > 0 ? std::to_string(n) : std::string();
    copia_campo(s.Global_qt_crt, sizeof s.Global_qt_crt, numero.c_str());
    copia_campo(s.Global_qt_apribili, sizeof s.Global_qt_apribili, numero.c_str());
    // quantita_crt is replaced only when it already exists, so the two-step entry alone decides
    // when it first appears.
    if (s.ricetta.quantita_crt) s.ricetta.quantita_crt = numero;
}
