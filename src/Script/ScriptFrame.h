#pragma once

#include "Platform/StopGaps.h"
#include "Platform/ThreadAlarm.h"
#include "Script/ScriptLimits.h"

#include <chrono>

// One frame of a script, around the resume of its coroutine: the coroutine
// runs under the limits' count and clock (StartScriptFrame), and an alarm
// watches the frame. countDelay into the frame the alarm turns the count on
// for the running thread; from then on (or from a deadline that comes
// earlier) it looks every tenth of a second, and once the frame is past its
// deadline (or the quit's, while the game quits) it has the count hook look
// at the next instruction, which stops the script. A look that finds the
// process stood stopped since the one before (Ctrl-Z, SIGSTOP) moves the
// frame's start on by the time it stood, so that the frame goes on from
// where it stood. The alarm is gone with the frame, so the state may be
// closed at once after it.
class ScriptFrame {
public:
    ScriptFrame(lua_State* thread, ScriptLimits& limits, std::chrono::steady_clock::time_point frameStart);
    ScriptFrame(const ScriptFrame&) = delete;
    ScriptFrame& operator=(const ScriptFrame&) = delete;

private:
    // The alarm's ring: safe in a signal handler.
    static void LookAtFrame(void* frame);

    ScriptLimits& limits;
    // When the alarm first rings. Made before the alarm, which may ring as
    // soon as it is set, as the stops are.
    const std::chrono::steady_clock::time_point firstRing;
    PlatStopGaps stops;
    PlatThreadAlarm alarm;
};
