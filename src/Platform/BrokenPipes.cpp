/*
 * Sets SIGPIPE to ignored through sigaction, with all other fields zeroed.
 */
#include "Platform/BrokenPipes.h"

#include <csignal>

void PlatIgnoreBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}
