// Font rules of the documents, loaded before any text is drawn.
#pragma once

// The documents ask for "Arial" and for the toy face "Arial Bold": both become
// Liberation Sans (metric-compatible), the second in its bold weight, so every
// document embeds the same two faces whatever fonts the machine has.
void carica_regole_caratteri();
