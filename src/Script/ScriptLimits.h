#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

// How long one frame of a script may last on the wall clock: far more than
// an honest frame takes, a level load the script starts or a frame of
// thousands of log lines included, on a slow and busy machine.
inline constexpr std::chrono::milliseconds kScriptFrameDeadline{30000};
// Once the game is asked to quit, a frame is stopped as soon as it has
// lasted this long, so that it ends and the shut-down saves well before the
// quit gives up waiting for it (QuitWatchdog's grace).
inline constexpr std::chrono::milliseconds kScriptQuitDeadline{3000};

// What one script's Lua state may take: memory through its allocator, and
// work and time between two frames it gives back. Work is counted in steps:
// VM instructions of every thread of the script, and the work the bounded
// library functions charge to the same count. Time is read from the wall
// clock at the same looks as the instructions are counted, so that a loop
// of instructions that each do much work (a length of a huge table, a
// number read from a huge text) is stopped too.
struct ScriptLimits {
    std::size_t memoryBudget = std::size_t(256) << 20;
    std::size_t used = 0;
    uint64_t stepLimit = 200000000;
    uint64_t steps = 0;
    std::chrono::steady_clock::duration frameDeadline = kScriptFrameDeadline;
    std::chrono::steady_clock::duration quitDeadline = kScriptQuitDeadline;
    std::chrono::steady_clock::time_point frameStart = std::chrono::steady_clock::now();
    // The threads waiting for a coroutine they resumed, outermost first: a
    // stop raised in the coroutine is raised on each of them as well.
    std::vector<lua_State*> resumers;
    // Why the script was stopped this frame; empty while it may go on.
    std::string stopReason;
};

// How often the count hook looks at a thread of a script, in VM
// instructions: often enough that a loop of instructions taking 10 ms each
// (the length of a crafted table, a number read from a huge numeral) is
// looked at every second. What runs after its last look is not charged,
// once a frame.
inline constexpr int kScriptHookInterval = 100;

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

// Starts the count and the clock of a frame for the coroutine about to be
// resumed.
void StartScriptFrame(lua_State* thread, ScriptLimits& limits);

// Charges work a library function did inside one instruction. Past the
// frame's limit the script is stopped as a runaway script is, the message
// naming the function: the error is raised at once and again at every
// instruction after, on this thread and on every thread waiting for it, so
// neither a pcall around the call nor a coroutine.resume can keep it
// running.
void ChargeScriptWork(lua_State* L, uint64_t steps, const char* function);

// The same without raising, for a destructor: past the limit the stop
// comes at the next instruction.
void ChargeScriptWorkQuietly(lua_State* L, uint64_t steps, const char* function);

// Around one resume of `coroutine` by `resumer` (coroutine.resume and the
// functions coroutine.wrap makes): the resume is charged the instructions
// the coroutine may run before its count first looks at it, its count
// starts afresh, and the resumer waits in the limits' resumers until
// EndCountedResume. A coroutine is counted like the script's own thread,
// however short each of its runs.
void StartCountedResume(lua_State* resumer, lua_State* coroutine);
void EndCountedResume(lua_State* resumer);

// The bytes the state may still allocate (unbounded for other states).
std::size_t ScriptMemoryLeft(lua_State* L);
