// The composition of the composer window as a whole: the session, the plan
// and pilot pages' state and the texts and buttons of the window that the
// documents read, taken when a prescription is saved and put back when it is
// reopened from the register, so that every document prints the same page.
#pragma once

#include <gtk/gtk.h>

#include "register/core/composizioni.h"

// What the composer `finestra` holds now, with the patient's code and name.
VociComposizione cattura_composizione(GtkWidget* finestra);

// Puts `voci` back into the open composer `finestra`, whose patient is
// already chosen: the buttons and texts first (their handlers run), then
// the session and the plan state exactly as they were saved.
void ripristina_composizione(GtkWidget* finestra, const VociComposizione& voci);
