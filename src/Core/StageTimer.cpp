/*
 * Each mark logs the time since the previous mark, and End logs the time since construction; the
 * ended flag keeps the destructor's End from logging a second total.
 */
#include "Core/StageTimer.h"

#include "Core/Log.h"

bool StageTimer::enabled = false;

namespace {

double Seconds(std::chrono::steady_clock::duration time) {
    return std::chrono::duration<double>(time).count();
}

} // namespace

StageTimer::StageTimer(const char* workName) : work(workName), start(Clock::now()), last(start) {}

StageTimer::~StageTimer() {
    End();
}

void StageTimer::End() {
    if (enabled && !ended)
        GetLog().Print(0, "Timing: %s: total %.3f s\n", work, Seconds(Clock::now() - start));
    ended = true;
}

void StageTimer::Stage(const char* stage) {
    const Clock::time_point now = Clock::now();
    if (enabled && !ended)
        GetLog().Print(0, "Timing: %s: %s %.3f s\n", work, stage, Seconds(now - last));
    // Moves even with timings off or after End, so each stage spans only its own time.
    last = now;
}
