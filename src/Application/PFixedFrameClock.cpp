/*
 * Serves as the platform's clock while it exists and holds the random seed at the race seed, so
 * time moves by the same tick count every frame, not by wall time.
 */
#include "Application/PFixedFrameClock.h"

#include "Core/PGlobalTimer.h"
#include "Platform/Random.h"

#include <cmath>

CPFixedFrameClock::CPFixedFrameClock(double frameSeconds)
    : ticksPerFrame(std::llround(frameSeconds * static_cast<double>(kTicksPerSecond))) {
    PlatSetClockSource(this);
    PlatHoldSeed(kRaceSeed);
}

CPFixedFrameClock::~CPFixedFrameClock() {
    PlatHoldSeed(std::nullopt);
    PlatSetClockSource(nullptr);
}

bool CPFixedFrameClock::Frequency(LONGLONG& frequency) {
    frequency = kTicksPerSecond;
    return true;
}

LONGLONG CPFixedFrameClock::Counter() {
    return static_cast<LONGLONG>(g_FrameCounter) * ticksPerFrame;
}

DWORD CPFixedFrameClock::Milliseconds() {
    // With 0.02-second frames, frame 50 gives one second's ticks, read here as about 1000
    // milliseconds.
    return static_cast<DWORD>(Counter() / (kTicksPerSecond / 1000));
}
