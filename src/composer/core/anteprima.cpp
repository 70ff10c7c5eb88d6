/*
 * Composes the composer's preview texts from DatiAnteprima values and the word forms held in
 * Parole. The word choice comes first: parole_per_numero reads the texts as numbers,
 * parole_per_testo compares them with "1", and both feed two flags to one builder. Each anteprima_
 * function then fills one fixed pattern through formato_testo, so every blank and line break comes
 * out exactly as it stands in the pattern. No state is kept between calls.
 */
#include "composer/core/anteprima.h"

#include <glib.h>

#include <cstring>

#include "composer/core/forma_farmaceutica.h"
#include "composer/core/numeri.h"
#include "platform/core/testo.h"

namespace {

// The posology flag picks the drop, capsule, sachet and second capsule words; the frequency flag
// picks only "volta"/"volte".
Parole parole(bool posologia_plurale, bool frequenza_plurale)
{
    return Parole{posologia_plurale ? "gocce" : "goccia", posologia_plurale ? "capsule" : "capsula",
                  posologia_plurale ? "cartine" : "cartina", frequenza_plurale ? "volte" : "volta",
                  posologia_plurale ? "capsule" : "capsula"};
}

// An absent text is singular, and so is any number of 1 or less; "2" or "1,5" gives the plural.
bool plurale_per_numero(const testo_opzionale& testo) { return testo && numero_da_testo(testo->c_str()) > 1; }

}  // namespace

Parole parole_per_numero(const testo_opzionale& posologia, const testo_opzionale& frequenza)
{
    Parole p = parole(plurale_per_numero(posologia), plurale_per_numero(frequenza));
    // Replaces the builder's choice: only a posology of exactly "1" keeps "capsula", so an absent
    // posology gives "capsule" here while its other words stay singular.
    p.capsula2 = (posologia && *posologia == "1") ? "capsula" : "capsule";
    return p;
}

Parole parole_per_testo(const std::string& posologia, const std::string& frequenza)
{
    // A plain string comparison, so an empty text is plural too.
    return parole(posologia != "1", frequenza != "1");
}

std::string anteprima_sostanza(const char* descrizione, const char* forma, int capsule)
{
    // Only the decarboxylated capsules carry the count; every other form, and a name that is none
    // of the four, gets the short text.
    if (forma_da_testo(forma) == Forma::capsule)
        return formato_testo("Prepara %s n. %d Capsule decarbossilate", descrizione, capsule);
    return formato_testo("Prepara %s", descrizione);
}

std::string anteprima_limite() { return formato_testo("Massimo %d sostanze non eccipienti per ricetta", LIMIT_SOSTANZE); }

std::string anteprima_manca_sostanza() { return "Scegli prima una sostanza dalla lista, poi inserisci la quantità"; }

std::string anteprima_eccipiente_capsule(const DatiAnteprima& d, const Parole& p)
{
    // The ten arguments follow the pattern's order, with the count as the only %d; this text uses
    // capsula2, where anteprima_combo_capsule uses capsula.
    return formato_testo(" Prepara %s n. %d capsule decarbossilate\n in %s %s somministra %s %s %s %s al di per via %s  "
                   "Validità 30 giorni\n %s",
                   d.descrizione.c_str(), d.capsule, d.eccipiente.c_str(), d.quantita_eccipiente.c_str(),
                   d.posologia.c_str(), p.capsula2, d.frequenza.c_str(), p.volta, d.via.c_str(), d.motivo.c_str());
}

std::string anteprima_eccipiente_olio(const DatiAnteprima& d, const Parole& p)
{
    // The doubled blank after "somministra %s" and the unaccented "Validita" belong to this text
    // only; anteprima_combo_olio differs in them.
    return formato_testo(" Prepara %s in %s ml %s\nmetodica %s somministra %s  %s %s %s al di per via %s\n Validita 30 giorni %s",
                   d.descrizione.c_str(), d.eccipiente.c_str(), d.quantita_eccipiente.c_str(), d.metodo.c_str(),
                   d.posologia.c_str(), p.goccia, d.frequenza.c_str(), p.volta, d.via.c_str(), d.motivo.c_str());
}

std::string anteprima_cartine_grammi(const DatiAnteprima& d, const Parole& p, bool apribili)
{
    // Both words follow the posology flag: opening capsules take the capsule word plus "apribili",
    // sachets the sachet word.
    if (apribili) return formato_testo("Prepara %s %s apribili da g %s", d.nome.c_str(), p.capsula, d.grammi.c_str());
    return formato_testo("Prepara %s %s da g %s", d.nome.c_str(), p.cartina, d.grammi.c_str());
}

std::string anteprima_cartine_numero(const DatiAnteprima& d, const Parole& p, bool apribili)
{
    // The same word is printed twice, after the name and after the posology; the two patterns
    // differ only by "apribili".
    const char* parola = apribili ? p.capsula : p.cartina;
    return formato_testo(apribili ? "Prepara %s %s apribili da g %s numero %s\n somministra %s %s %s %s al giorno per via %s\n "
                              "validità 30 giorni %s"
                            : "Prepara %s %s da g %s numero %s\n somministra %s %s %s %s al giorno per via %s\n "
                              "validità 30 giorni %s",
                   d.nome.c_str(), parola, d.grammi.c_str(), d.numero.c_str(), d.posologia.c_str(), parola,
                   d.frequenza.c_str(), p.volta, d.via.c_str(), d.motivo.c_str());
}

std::string anteprima_combo_cartine(const DatiAnteprima& d, const Parole& p)
{
    // "cartine" after the name is fixed plural, while the word after the posology follows the
    // posology's number.
    return formato_testo("Prepara %s cartine da g %s numero %s\n somministra %s %s %s %s al giorno per via %s\n Validità 30 "
                   "giorni %s",
                   d.nome.c_str(), d.grammi.c_str(), d.numero.c_str(), d.posologia.c_str(), p.cartina,
                   d.frequenza.c_str(), p.volta, d.via.c_str(), d.motivo.c_str());
}

std::string anteprima_combo_apribili(const DatiAnteprima& d, const Parole& p)
{
    // As anteprima_combo_cartine, with "capsule apribili" fixed after the name and the capsule
    // word after the posology.
    return formato_testo("Prepara %s capsule apribili da g %s numero %s\n somministra %s %s %s %s al giorno per via %s\n "
                   "Validità 30 giorni %s",
                   d.nome.c_str(), d.grammi.c_str(), d.numero.c_str(), d.posologia.c_str(), p.capsula,
                   d.frequenza.c_str(), p.volta, d.via.c_str(), d.motivo.c_str());
}

std::string anteprima_combo_olio(const DatiAnteprima& d, const Parole& p)
{
    return formato_testo(" Prepara %s in %s ml %s\n metodica %s somministra %s %s %s %s al di per via %s\n Validità 30 giorni %s",
                   d.descrizione.c_str(), d.eccipiente.c_str(), d.quantita_eccipiente.c_str(), d.metodo.c_str(),
                   d.posologia.c_str(), p.goccia, d.frequenza.c_str(), p.volta, d.via.c_str(), d.motivo.c_str());
}

std::string anteprima_combo_capsule(const DatiAnteprima& d, const Parole& p, bool blank_motivo)
{
    // The two patterns differ only in the blank after the last line break, before the reason.
    return formato_testo(blank_motivo ? " Prepara %s n. %d capsule decarbossilate\n in %s %s somministra %s %s %s %s al di per "
                                  "via %s Validità 30 giorni\n %s"
                                : " Prepara %s n. %d capsule decarbossilate\n in %s %s somministra %s %s %s %s al di per "
                                  "via %s Validità 30 giorni\n%s",
                   d.descrizione.c_str(), d.capsule, d.eccipiente.c_str(), d.quantita_eccipiente.c_str(),
                   d.posologia.c_str(), p.capsula, d.frequenza.c_str(), p.volta, d.via.c_str(), d.motivo.c_str());
}
