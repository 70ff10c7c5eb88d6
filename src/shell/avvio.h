// Start-up of the program.
#pragma once

#include "output/core/caratteri.h"

int velarion_main(int argc, char** argv);

// Makes the folder of the running executable the current directory; returns
// that folder (empty when it could not be found).
const char* imposta_cartella_eseguibile();

