#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

// How long one frame of a script may last on the wall clock: far more than
// an honest frame takes, a level load the script starts or a frame of
// thousands of log lines included, on a slow and busy machine. A run may
// set another (SetScriptFrameDeadline).
inline constexpr std::chrono::milliseconds kScriptFrameDeadline{30000};
// Once the game is asked to quit, a frame is stopped as soon as it has
// lasted this long, so that it ends and the shut-down saves well before the
// quit gives up waiting for it (QuitWatchdog's grace).
inline constexpr std::chrono::milliseconds kScriptQuitDeadline{3000};
// How long a frame runs before its instructions are counted: longer than
// the frames an honest script runs each time the game draws.
inline constexpr std::chrono::milliseconds kScriptCountDelay{10};

// The frame deadline of the scripts' limits made from now on:
// kScriptFrameDeadline until a run sets another (for tests).
void SetScriptFrameDeadline(std::chrono::steady_clock::duration deadline);
std::chrono::steady_clock::duration ScriptFrameDeadline();

// What one script's Lua state may take: memory through its allocator, and
// work and time between two frames it gives back. Work is counted in steps:
// VM instructions of every thread of the script, and the work the bounded
// library functions charge to the same count. A frame runs at Lua's own
// speed until it has lasted countDelay: only then does the count hook come
// on, so that the short frames of an honest script pay nothing for it. Time
// is watched by an alarm (ScriptFrame.h), which has the hook stop the script
// at its next instruction once the frame is past its deadline, however long
// each instruction takes.
struct ScriptLimits {
    std::size_t memoryBudget = std::size_t(256) << 20;
    std::size_t used = 0;
    uint64_t stepLimit = 200000000;
    uint64_t steps = 0;
    std::chrono::steady_clock::duration frameDeadline = ScriptFrameDeadline();
    std::chrono::steady_clock::duration quitDeadline = kScriptQuitDeadline;
    std::chrono::steady_clock::duration countDelay = kScriptCountDelay;
    // When the kernel's frame began: both deadlines and the count's delay
    // are measured from it, however many scripts ran before this one. The
    // frame's alarm moves it on by the time the process stood stopped
    // while the script ran, which is no script's time.
    std::atomic<std::chrono::steady_clock::time_point> frameStart{std::chrono::steady_clock::now()};
    // The threads waiting for a coroutine they resumed, outermost first: a
    // stop raised in the coroutine is raised on each of them as well.
    std::vector<lua_State*> resumers;
    // The thread running the script's instructions now (the innermost
    // coroutine resumed), and whether the count is on in this frame. Both
    // are read by the frame's alarm.
    std::atomic<lua_State*> running{nullptr};
    std::atomic<bool> counting{false};
    // Why the script was stopped this frame; empty while it may go on.
    std::string stopReason;
    // The stop as first raised, naming the line that ran when it came:
    // every thread the stop reaches raises it as it is.
    std::string stopMessage;
};

// How many VM instructions the count hook lets a thread run before its
// first look once the count is on; each look lets an eighth more run before
// the next, up to kScriptLongestLook, so that looking costs next to nothing
// in a long loop and what runs after a thread's last look is at most about
// an eighth of what was counted.
inline constexpr int kScriptFirstLook = 100;
inline constexpr int kScriptLongestLook = 1 << 14;

// Bytes a library function may copy, convert or compare for one step.
inline constexpr uint64_t kScriptBytesPerStep = 4;

// The steps of touching `bytes` bytes.
inline uint64_t ScriptByteSteps(std::size_t bytes) {
    return bytes / kScriptBytesPerStep;
}

// A new Lua state whose memory and work count against the limits, or null.
lua_State* NewLimitedState(ScriptLimits& limits);

// The limits of a state made by NewLimitedState (or one of its
// coroutines); null for any other state.
ScriptLimits* ScriptLimitsOf(lua_State* L);

// Starts the count and the clock of a frame, begun at `frameStart`, for the
// coroutine about to be resumed. The count comes on at once when countDelay
// is zero; otherwise the frame's alarm turns it on (ScriptFrame.h).
void StartScriptFrame(lua_State* thread, ScriptLimits& limits,
                      std::chrono::steady_clock::time_point frameStart = std::chrono::steady_clock::now());

// Whether the frame begun at limits.frameStart is past its deadline at
// `now`, or past the quit's while the game quits. Safe in a signal handler.
bool ScriptFrameOverdue(const ScriptLimits& limits, std::chrono::steady_clock::time_point now);

// Has the count hook look at the thread after `instructions` instructions
// (1: at every one, which stops a script whose frame is overdue). Safe in a
// signal handler, as Lua 5.1 allows of lua_sethook.
void LookAtScriptThreadAfter(lua_State* thread, int instructions);

// Whether the script is being stopped: it may run no further in its frame.
bool ScriptStopPending(lua_State* L);

// Charges work a library function did inside one instruction. Past the
// frame's limit the script is stopped as a runaway script is, the message
// naming the function and the line of the script that called it: the error
// is raised at once and again at every instruction after, on this thread
// and on every thread waiting for it, so neither a pcall around the call
// nor a coroutine.resume can keep it running.
void ChargeScriptWork(lua_State* L, uint64_t steps, const char* function);

// The same without raising, for a destructor: past the limit the stop
// comes at the next instruction.
void ChargeScriptWorkQuietly(lua_State* L, uint64_t steps, const char* function);

// Around one resume of `coroutine` by `resumer` (coroutine.resume and the
// functions coroutine.wrap makes): the resume is charged the instructions
// the coroutine may run before its count first looks at it, its count
// starts afresh (when the count is on), and the resumer waits in the
// limits' resumers until EndCountedResume. A coroutine is counted like the
// script's own thread, however short each of its runs.
void StartCountedResume(lua_State* resumer, lua_State* coroutine);
void EndCountedResume(lua_State* resumer);

// The bytes the state may still allocate (unbounded for other states).
std::size_t ScriptMemoryLeft(lua_State* L);
