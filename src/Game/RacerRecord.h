#pragma once

#include <vector>

// What the race keeps of one racer: its laps (the one under way, 1 first),
// its lap clocks and its distance along the racing line from the start
// line, in world units, laps included.
struct RacerRecord {
    static constexpr int kLapTimeCount = 20;

    int lapCount = 1;
    std::vector<float> lapTimes = std::vector<float>(kLapTimeCount, 0.0f);
    float distance = 0;
    // The car was wrecked: it takes no place and ranks behind every racer
    // still running.
    bool wrecked = false;
};
