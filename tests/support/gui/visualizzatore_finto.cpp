/*
 * Puts a shell-script viewer in a test tree's reader folder. The script records each launch's
 * arguments in its own file and then waits. avvii_visualizzatore polls that folder for the
 * recorded launches. chiudi_visualizzatori creates the file that ends every waiting script.
 */
#include "support/gui/visualizzatore_finto.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "support/gui/prova_gui.h"

namespace {
// It lets go of the test's output at once (a runner waits for every holder
// of its pipe) and ends when its test tree is gone, whatever happened to it.
constexpr const char* script = R"sh(#!/bin/sh
exec >/dev/null 2>&1 </dev/null
cartella=$(cd "$(dirname "$0")" && pwd)
printf '%s\n' "$@" > "$cartella/avvio.tmp.$$"
mv "$cartella/avvio.tmp.$$" "$cartella/avvio.$$"
while [ ! -e "$cartella/chiudi" ] && [ -d "$cartella" ]; do sleep 0.02; done
)sh";
}  // namespace

void installa_visualizzatore_finto(const std::string& reader, mode_t modo) {
    GStatBuf info;
    // lstat detects the link itself, so only the link is removed and never its target.
    if (g_lstat(reader.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        ASSERT_EQ(g_remove(reader.c_str()), 0);
    }
    g_mkdir_with_parents(reader.c_str(), 0755);
    scrivi_file(reader + "/viewer", script);
    ASSERT_EQ(chmod((reader + "/viewer").c_str(), modo), 0);
}

std::vector<std::vector<std::string>> avvii_visualizzatore(const std::string& reader, std::size_t quanti) {
    std::vector<std::vector<std::string>> trovati;
    // At most 100 rounds of about 10 ms each, roughly one second.
    for (int i = 0; i < 100; ++i) {
        trovati.clear();
        GDir* d = g_dir_open(reader.c_str(), 0, nullptr);
        while (const char* n = d ? g_dir_read_name(d) : nullptr) {
            // Skips the files the script writes before renaming them, so only complete argument
            // lists are read.
            if (!g_str_has_prefix(n, "avvio.") || g_str_has_prefix(n, "avvio.tmp")) continue;
            gchar** righe = g_strsplit(leggi_file(reader + "/" + n).c_str(), "\n", -1);
            std::vector<std::string> argomenti;
            for (gchar** r = righe; *r; ++r)
                if (**r) argomenti.emplace_back(*r);
            g_strfreev(righe);
            trovati.push_back(argomenti);
        }
        if (d) g_dir_close(d);
        if (trovati.size() >= quanti) break;
        attendi(10);
    }
    // Sorted because directory order is arbitrary.
    std::sort(trovati.begin(), trovati.end());
    return trovati;
}

// The script loops check for this file every 0.02 s.
void chiudi_visualizzatori(const std::string& reader) { scrivi_file(reader + "/chiudi", ""); }
