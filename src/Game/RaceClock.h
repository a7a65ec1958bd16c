#pragma once

#include <cstdint>

// The race rules' clocks besides the race time and the countdown.
struct RaceClock {
    // Milliseconds of the system clock at the rules' construction, kept
    // whole so that differences stay exact however long the machine has run.
    uint32_t mark = 0;
    // The allowance of the timed checkpoint reached last, 0 before the first.
    // Nothing counts it down: it is what the next checkpoint gives as bonus.
    float lastAllowance = 0;
    float padSoundCooldown = 0;
};
