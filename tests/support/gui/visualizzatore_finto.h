// A PDF viewer for the tests in place of the tree's launcher: it writes its
// arguments into <reader>/avvio.<pid> and stays open, like a window the user
// has not closed yet, until <reader>/chiudi appears.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Replaces the link `reader` of a test tree with a folder holding the fake
// viewer "viewer" with the permissions `modo`.
void installa_visualizzatore_finto(const std::string& reader, mode_t modo = 0755);
// The arguments of every viewer started so far, sorted; waits up to a second
// until there are at least `quanti`.
std::vector<std::vector<std::string>> avvii_visualizzatore(const std::string& reader, std::size_t quanti);
// Every fake viewer ends, as if the user closed its window.
void chiudi_visualizzatori(const std::string& reader);
