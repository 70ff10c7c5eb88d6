// The composer's session as a composition and back: every value of the
// prescription that a document or the register reads (the substances with
// their grams, the excipient and its amount, form, route, method, posology,
// frequency, the unit counts and the amount per unit, the indication, the
// therapy start), so that a reopened prescription prints the same pages.
// The patient is not part of it: the reopening selects the record's patient
// in the archive.
#pragma once

#include "composer/core/prescrizione.h"
#include "register/core/composizioni.h"

// The session's values, each under its own name ("s.<name>"); an absent
// field of the prescription has no entry.
void voci_sessione(const SessionePrescrizione& s, VociComposizione& voci);
// Puts back every value `voci` holds; the prescription's fields without an
// entry become absent, the two-step entry's counters 0.
void applica_voci_sessione(const VociComposizione& voci, SessionePrescrizione& s);
