#include "Script/ScriptFrame.h"

#include <algorithm>

namespace {

// How often the alarm looks at a frame once the count is on: how late
// after its deadline a script that never lets the count hook look (each of
// its instructions long) is stopped.
constexpr std::chrono::milliseconds kLookAtFrameEvery{100};

// Starts the frame and gives the time of the alarm's first ring: when the
// count is to come on, or at a deadline that comes earlier.
std::chrono::steady_clock::time_point StartFrame(lua_State* thread, ScriptLimits& limits,
                                                 std::chrono::steady_clock::time_point frameStart) {
    StartScriptFrame(thread, limits, frameStart);
    return frameStart + std::min({limits.countDelay, limits.frameDeadline, limits.quitDeadline});
}

} // namespace

ScriptFrame::ScriptFrame(lua_State* thread, ScriptLimits& limits,
                         std::chrono::steady_clock::time_point frameStart)
    : limits(limits), firstRing(StartFrame(thread, limits, frameStart)),
      stops(kLookAtFrameEvery, std::max(firstRing, std::chrono::steady_clock::now())),
      alarm(firstRing, kLookAtFrameEvery, LookAtFrame, this) {
    if (ScriptFrameOverdue(limits, std::chrono::steady_clock::now()))
        LookAtScriptThreadAfter(thread, 1);
    // Without an alarm the frame is counted from its start, and the count
    // hook's looks read the clock.
    else if (!alarm.IsSet() && !limits.counting.exchange(true))
        LookAtScriptThreadAfter(thread, kScriptFirstLook);
}

static_assert(std::atomic<std::chrono::steady_clock::time_point>::is_always_lock_free,
              "the alarm moves the frame's start inside a signal handler");

// Reads and writes atomics, reads the clock and sets a hook, all safe in a
// signal handler.
void ScriptFrame::LookAtFrame(void* context) {
    ScriptFrame& frame = *static_cast<ScriptFrame*>(context);
    ScriptLimits& limits = frame.limits;
    const auto now = std::chrono::steady_clock::now();
    limits.frameStart.store(limits.frameStart.load() + frame.stops.Look(now));
    lua_State* running = limits.running.load();
    if (!running)
        return;
    if (ScriptFrameOverdue(limits, now))
        LookAtScriptThreadAfter(running, 1);
    else if (!limits.counting.exchange(true))
        LookAtScriptThreadAfter(running, kScriptFirstLook);
}
