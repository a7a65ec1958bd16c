#pragma once

#include <string>
#include <vector>

// The commands the game starts: the exit page's browser and the scripts'
// os.execute. Each starts with every signal at its default action and none
// blocked, as from a shell, whatever the game ignores (SIGPIPE, SIGXFSZ:
// WriteFailures.h), handles or blocks (the script alarm's signal), since an
// ignored or blocked signal would stay so in the command: a command writing
// into a pipe whose reader has gone, such as `yes | head -c 1`, then ends
// as it should instead of looping or complaining of a broken pipe.

// Starts the program, looked up in PATH, with the arguments (the program's
// name first) and leaves it running. False when it cannot be started.
bool PlatStartProgram(const std::vector<std::string>& arguments);

// Runs the command line with /bin/sh and waits for it to end, as system(3)
// does: its wait status as waitpid gives it, that of an exit with status
// 127 when the shell cannot be started, -1 when the command cannot be
// waited for. Without a command (null), 1 when a shell can be started,
// else 0.
int PlatRunShellCommand(const char* command);
