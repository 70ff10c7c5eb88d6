// The substances of the prescription and the quantity entry of the composer:
// the joined substance texts, the quantity sums, and what Enter in the
// quantity entry does to the shared prescription state. The handler of the
// entry applies the returned outcome to the widgets; the state itself is
// written here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "composer/core/anteprima.h"
#include "composer/core/numeri.h"
#include "composer/core/prescrizione.h"

// Rebuilds Ricetta_sostanze_descrizione, _nomi and _quantita_txt from the
// recorded substances; nome_can and quantita_cn then hold the joined names and
// quantities (both empty when nothing is recorded) and Global_tipo the names.
void aggiorna_sostanze_ricetta();
// Grams of the prescription: the recorded quantities, else the parts of quantita_cn.
double totale_quantita_sostanze_ricetta();
// The substance lines of the SSN form and the non-SSN document, "\ne " between
// two substances: "nome g grammi" of each recorded substance, else of nome_can
// and quantita_cn; at most 359 bytes. The documents read it from the session.
std::string sostanze_con_quantita_ssn(const SessionePrescrizione& sessione);
// The same, kept in Ricetta_sostanze_stampa_ssn; returns it.
const char* sostanze_con_quantita_ricetta_ssn();
// The description of the preparation: the recorded substances, else "%s g %s"
// of nome_can and quantita_cn written into Ricetta_sostanze_stampa.
const char* descrizione_preparazione();

// A quantity as typed, blanks at both ends ignored: digits with at most one
// decimal separator (comma or full stop) and at most three decimals, a value
// above zero (no preparation holds 0 g, 0 ml or 0 sachets) and at most 9999.
// Refused, never cut or guessed: both separators ("1.000,5"), more than three
// decimals, and three decimals after a non-zero whole part of one to three
// digits ("1.000", "2,500"), where the separator could group thousands.
enum class ValoreNumero { valido, non_numerico, zero, separatori_misti, troppi_decimali, ambiguo, troppo_grande };
inline constexpr std::size_t MASSIMO_DECIMALI = 3;
inline constexpr unsigned long long MASSIMO_INTERO = 9999;
ValoreNumero valuta_quantita(const char* testo);
bool quantita_valida(const char* testo);
// The message that refuses a value (the untranslated text), null for a valid one.
const char* messaggio_quantita(ValoreNumero valore);

// First step of every key press in the quantity entry: the three combos'
// texts into `ricetta` and the copy Global_ff. The entry's text is not kept:
// it becomes the excipient amount only when an excipient is entered with it.
void rinfresca_da_quantita(const char* testo_entry, const char* metodo, const char* frequenza,
                           const char* posologia);

// Background of the frame around the quantity entry.
struct Colore {
    int rosso, verde, blu;
    bool operator==(const Colore&) const = default;
};
inline constexpr Colore COLORE_NEUTRO{239, 240, 241};
inline constexpr Colore COLORE_TROVATA{54, 181, 164};    // substance found with the oil form
inline constexpr Colore COLORE_CARTINE{111, 219, 239};   // waiting for the number of sachets
inline constexpr Colore COLORE_APRIBILI{13, 242, 36};    // waiting for the number of opening capsules

enum class Ramo { nessuno, sostanza, eccipiente, cartine };
enum class Fuoco { resta, quantita, cerca };

// What Enter in the quantity entry asks of the window, in this order: show
// `messaggio` and consume the key when `rifiutata`; otherwise set the form
// buttons, `capsule_qt`, the preview, the frame title and colour, empty the
// entry, move the focus, show the whole archive again when `ricarica` (and the
// archive has records), then call dopo_ricarica(), and when `concludi`,
// finish: search mode off, the prescription saveable, totals recomputed.
struct EsitoQuantita {
    Ramo ramo = Ramo::nessuno;
    bool rifiutata = false;
    const char* messaggio = nullptr;  // with `rifiutata`: messaggio_quantita, untranslated
    std::optional<bool> forme_sensibili;
    std::optional<std::string> capsule_qt;
    std::optional<std::string> anteprima;
    std::optional<std::string> titolo_quantita;  // markup of label_quantita
    std::optional<Colore> colore;
    bool svuota = false;
    Fuoco fuoco = Fuoco::resta;
    bool ricarica = false;
    bool concludi = false;
};

// Enter (Tab, Return, keypad Enter) on a non-empty quantity entry, after
// rinfresca_da_quantita. `eccipiente` is the flag of the picked row.
EsitoQuantita invio_quantita(const char* testo_entry, bool eccipiente);
// The state steps that follow the reloading of the whole archive (whose
// cursor placement picks its first row and so rewrites nome_can).
void dopo_ricarica(const EsitoQuantita& esito);

// Printing the prescription of a solid form (capsules, sachets) writes the
// grams and the units per administration back with decimal commas, as the
// composer shows them afterwards; the texts keep their length.
void virgole_decimali_forma_solida();

// The texts a preview is composed from, out of the shared state; the
// description as descrizione_preparazione().
DatiAnteprima dati_anteprima();
