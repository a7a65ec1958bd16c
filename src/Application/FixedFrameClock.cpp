/*
 * A deterministic clock: time moves only with g_FrameCounter, and the random seed is pinned while
 * the clock lives.
 */
#include "Application/FixedFrameClock.h"

#include "Core/PGlobalTimer.h"
#include "Platform/Random.h"

#include <cmath>

FixedFrameClock::FixedFrameClock(double frameSeconds)
    : ticksPerFrame(std::llround(frameSeconds * static_cast<double>(kTicksPerSecond))) {
    PlatSetClockSource(this);
    PlatHoldSeed(kRaceSeed);
}

FixedFrameClock::~FixedFrameClock() {
    PlatHoldSeed(std::nullopt);
    PlatSetClockSource(nullptr);
}

bool FixedFrameClock::Frequency(LONGLONG& frequency) {
    frequency = kTicksPerSecond;
    return true;
}

LONGLONG FixedFrameClock::Counter() {
    return static_cast<LONGLONG>(g_FrameCounter) * ticksPerFrame;
}

DWORD FixedFrameClock::Milliseconds() {
    // Example: with 1/60 s frames a frame takes 16666667 ticks, so frame 60 reads 1000000020
    // ticks, which gives 1000 ms.
    return static_cast<DWORD>(Counter() / (kTicksPerSecond / 1000));
}
