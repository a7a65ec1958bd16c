/*
 * Sets the whole process to ignore the signals raised by failing writes, and reads its file-size
 * limit.
 */
#include "Platform/WriteFailures.h"

#include <array>
#include <csignal>

#include <sys/resource.h>

void PlatIgnoreWriteSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    for (const int signal : std::array{SIGPIPE, SIGXFSZ})
        ::sigaction(signal, &action, nullptr);
}

uint64_t PlatFileSizeLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    return limit.rlim_cur;
}
