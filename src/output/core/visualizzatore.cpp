#include "output/core/visualizzatore.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// The thread owns its copy of the path; it shares nothing with the interface.
// GLib installs no SIGCHLD handler and the child is not reaped by anyone
// else, so waiting for it here is safe.
void attendi_e_cancella(GPid processo, std::string file) {
    int stato = 0;
    while (waitpid(processo, &stato, 0) < 0 && errno == EINTR) {
    }
    g_remove(file.c_str());
}

}  // namespace

bool avvia_visualizzatore_con_pulizia(const char* visualizzatore, const char* file, std::string& errore) {
    errore.clear();
    const std::unique_ptr<char, decltype(&std::free)> assoluto(realpath(visualizzatore, nullptr), std::free);
    if (!assoluto) {
        errore = g_strerror(errno);
        return false;
    }
    gchar* argomenti[] = {assoluto.get(), const_cast<gchar*>("-new-window"), const_cast<gchar*>(file), nullptr};
    GPid processo = 0;
    g_autoptr(GError) err = nullptr;
    if (!g_spawn_async(nullptr, argomenti, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &processo, &err)) {
        errore = err && err->message ? err->message : "";
        return false;
    }
    try {
        std::thread(attendi_e_cancella, processo, std::string(file)).detach();
    } catch (const std::system_error&) {
        // Without its thread the document simply stays in the temporary
        // folder until the next start empties it.
    }
    return true;
}

void avvia_visualizzatore_senza_attesa(const char* visualizzatore, const char* file) {
    gchar* argomenti[] = {const_cast<gchar*>(visualizzatore), const_cast<gchar*>(file), nullptr};
    // Without DO_NOT_REAP_CHILD GLib reaps the child itself.
    g_spawn_async(nullptr, argomenti, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr);
}
