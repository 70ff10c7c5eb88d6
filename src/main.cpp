/*
 * Hands the program's arguments to velarion_main and returns its result as the exit status.
 */
#include "shell/avvio.h"

int main(int argc, char** argv) { return velarion_main(argc, argv); }
