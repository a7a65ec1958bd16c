/*
 * Starts outside programs through posix_spawn with every signal at its default action and an empty
 * signal mask, so what the game ignores or blocks does not carry into them. PlatStartProgram
 * searches PATH and leaves the child running. PlatRunShellCommand runs /bin/sh -c, waits for it,
 * and gives system-style statuses.
 */
#include "Platform/Commands.h"

#include <cerrno>
#include <csignal>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// Spawns the program with every signal at its default and an empty signal
// mask; false when it cannot be started.
bool Spawn(pid_t& child, const char* program, bool searchPath, char* const arguments[]) {
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return false;
    sigset_t every;
    sigset_t none;
    sigfillset(&every);
    sigemptyset(&none);
    // posix_spawnp looks the name up in PATH; posix_spawn takes the path as given.
    const auto spawn = searchPath ? posix_spawnp : posix_spawn;
    const bool spawned =
        posix_spawnattr_setsigdefault(&attributes, &every) == 0 &&
        posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0 &&
        spawn(&child, program, nullptr, &attributes, arguments, environ) == 0;
    posix_spawnattr_destroy(&attributes);
    return spawned;
}

int WaitStatus(pid_t child) {
    int status = 0;
    pid_t waited = 0;
    // waitpid is tried again when a signal interrupts it; any other failure gives -1.
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited == child ? status : -1;
}

} // namespace

bool PlatStartProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    pid_t child = 0;
    // An empty argument list starts nothing and gives false.
    return !arguments.empty() && Spawn(child, pointers.front(), true, pointers.data());
}

int PlatRunShellCommand(const char* command) {
    if (!command)
        return PlatRunShellCommand("exit 0") == 0 ? 1 : 0;
    char shell[] = "sh";
    char option[] = "-c";
    // "--" keeps a command that begins with "-" from being read as an option of sh.
    char endOfOptions[] = "--";
    char* arguments[] = {shell, option, endOfOptions, const_cast<char*>(command), nullptr};
    pid_t child = 0;
    if (!Spawn(child, "/bin/sh", false, arguments))
        return W_EXITCODE(127, 0);
    return WaitStatus(child);
}
