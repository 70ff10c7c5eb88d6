// What the posology, frequency, method and capsule-count controls of the
// composer do to the shared prescription state, and the preview they compose.
#pragma once

#include <optional>
#include <string>

// Which control changed.
enum class Controllo { posologia, frequenza, metodo, capsule };

// The integer value of a typed count ("30", "60.00" → 60); 0 without a number.
int intero_da_testo(const char* testo);

// Refreshes `ricetta` from the three combos' texts as the control asks: the
// posology and frequency controls take all three; the method control takes
// the method and only those of the other two that are absent; the capsule
// count none. While a reopened prescription is shown, the first three put
// back the excipient name the reopening left in BUFFER_ECCIPIENTE (when it
// holds one), so the reopened excipient stays.
void rinfresca_da_combo(Controllo controllo, const char* metodo, const char* frequenza, const char* posologia);

// The preview the control composes from the state, or nothing when the state
// lacks what the current form needs (the preview then keeps its text).
std::optional<std::string> anteprima_combo(Controllo controllo);

// The N° entry changed: for sachets and opening capsules it is the number of
// units, so the copies the documents print (Global_qt_crt, Global_qt_apribili
// and, once the two-step entry has given it, quantita_crt) follow it, and the
// documents, the register and the total count the same units. Other forms
// are left alone.
void numero_unita_scritto(const char* testo);
