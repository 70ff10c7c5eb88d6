// pontepdf: hands a PostScript file and the name of the PDF to produce to
// Ghostscript's console program, without waiting for the conversion.
//
//   pontepdf input.ps output.pdf
//
// Ghostscript is "../gs/gs" relative to the current folder. Each file name is
// passed as one element of the argument vector (no shell, no command text), so
// a name of any length and with any characters reaches Ghostscript unchanged
// and can never change what is run. The result of the launch is not checked:
// a missing Ghostscript or an unreadable input simply yields no PDF. The one
// second pause is the caller's only allowance for the conversion; the exit
// status is always 0.

#include <spawn.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

extern char** environ;

namespace {

constexpr const char* ghostscript = "../gs/gs";

void avvia_ghostscript(const char* postscript, const char* pdf)
{
    // Children we never wait for are reaped by the system: nothing is left
    // behind as a zombie while the pause runs.
    std::signal(SIGCHLD, SIG_IGN);

    // Ghostscript must not inherit the ignored SIGCHLD (it may start helpers
    // of its own and wait for them).
    posix_spawnattr_t attributi;
    posix_spawnattr_init(&attributi);
    sigset_t predefiniti;
    sigemptyset(&predefiniti);
    sigaddset(&predefiniti, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributi, &predefiniti);
    posix_spawnattr_setflags(&attributi, POSIX_SPAWN_SETSIGDEF);

    char* const argomenti[] = {
        const_cast<char*>(ghostscript),
        const_cast<char*>("-sDEVICE=pdfwrite"),
        const_cast<char*>("-o"),
        const_cast<char*>(pdf),
        const_cast<char*>(postscript),
        nullptr,
    };
    pid_t pid;
    posix_spawn(&pid, ghostscript, nullptr, &attributi, argomenti, environ);
    posix_spawnattr_destroy(&attributi);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("Sintassi: pontepdf file_output.ps file_input.pdf\n", stdout);
        return 0;
    }
    avvia_ghostscript(argv[1], argv[2]);
    sleep(1);
    return 0;
}
