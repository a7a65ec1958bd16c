#pragma once

#include <cstdint>

// The race rules' clocks besides the race time and the countdown.
struct RaceClock {
    // Milliseconds of the system clock at the rules' construction, kept
    // whole so that differences stay exact however long the machine has run.
    uint32_t mark = 0;
    float checkpointTimer = 0;
    float padSoundCooldown = 0;
};
