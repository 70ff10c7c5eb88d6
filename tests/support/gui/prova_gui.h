// Support for the tests that drive real windows under Xvfb.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

// Flushes X and runs every pending event of the main loop.
void svuota_eventi();
// Runs the main loop for about `millisecondi`.
void attendi(int millisecondi);
// Sends a key press (and release) to a realized widget.
void premi_tasto(GtkWidget* widget, guint keyval);
// Texts of the message windows now open, oldest first.
std::vector<std::string> messaggi_aperti();
// Every open top-level window registered under `nome`.
std::vector<GtkWidget*> finestre_aperte(const char* nome);
// Text column of every row of a list view, in order.
std::vector<std::string> righe_della_vista(GtkWidget* vista);
std::string leggi_file(const std::string& percorso);
void scrivi_file(const std::string& percorso, const std::string& contenuto);
bool esiste_file(const std::string& percorso);

// A fresh working folder laid out like the installed tree (bin/ is the
// current folder, the pictures, catalogue and tools of the built tree are
// linked beside it), the test default key installed, and every GLib warning
// or critical recorded: a test fails on any warning it did not take with
// prendi_avvisi().
class ProvaGui : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::vector<std::string> prendi_avvisi();
    std::string cartella;  // the tree root; the current folder is cartella + "/bin"
};
