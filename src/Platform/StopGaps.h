#pragma once

#include <chrono>

// Finds the time the process stood stopped (Ctrl-Z or SIGSTOP, until
// SIGCONT) from the looks of a watcher that looks at a steady pace: the
// steady clock (CLOCK_MONOTONIC) runs on while the process stands, and
// every thread stands with it, so a look that comes more than a second
// after it was due comes after a stop, and all its lateness is time the
// process stood. A thread kept from running that long by anything else is
// taken as stood too: what it watches stood as well. Makes no call, so a
// signal handler may look.
class PlatStopGaps {
public:
    // A watcher whose first look is due at `firstLook` and each next one
    // `pace` after the last.
    PlatStopGaps(std::chrono::steady_clock::duration pace, std::chrono::steady_clock::time_point firstLook);

    // Notes a look at `now`: the time the process stood stopped since the
    // last look, zero for a look that came in time.
    std::chrono::steady_clock::duration Look(std::chrono::steady_clock::time_point now);

private:
    const std::chrono::steady_clock::duration pace;
    std::chrono::steady_clock::time_point due;
};
