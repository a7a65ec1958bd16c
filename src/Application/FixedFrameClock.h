#pragma once

#include "Platform/Win32Time.h"

// A clock that stands still within a frame and moves on by the same step
// with every frame the frame clock counts: every frame then lasts exactly
// the step, and everything that reads the time (the lap clocks) repeats
// from run to run. Installed as the clock source while it lives. While it
// lives the random generator's seed is held too: a race seeds it from the
// millisecond clock as it loads, which would make a race loaded in another
// frame draw other numbers, so the same keys from "go" on give the same
// race wherever in the run it was started (from the menu or --level).
class FixedFrameClock : public PlatClockSource {
public:
    explicit FixedFrameClock(double frameSeconds);
    ~FixedFrameClock() override;
    FixedFrameClock(const FixedFrameClock&) = delete;
    FixedFrameClock& operator=(const FixedFrameClock&) = delete;

    bool Frequency(LONGLONG& frequency) override;
    LONGLONG Counter() override;
    DWORD Milliseconds() override;

    // Counter ticks per second.
    static constexpr LONGLONG kTicksPerSecond = 1000000000;
    // The seed every restart of the random sequence takes.
    static constexpr unsigned int kRaceSeed = 1;

private:
    LONGLONG ticksPerFrame;
};
