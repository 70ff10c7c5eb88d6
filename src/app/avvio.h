// Start-up of the program.
#pragma once

int velarion_main(int argc, char** argv);

// Makes the folder of the running executable the current directory; returns
// that folder (empty when it could not be found).
const char* imposta_cartella_eseguibile();

// Font rules loaded before any text is drawn: "Arial" is Liberation Sans.
void carica_regole_caratteri();
