#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;

// What one script's Lua state may take: memory through its allocator, and
// work between two frames it gives back. Work is counted in VM
// instructions; the bounded library functions charge theirs to the same
// count.
struct SPScriptLimits {
    std::size_t memoryBudget = std::size_t(256) << 20;
    std::size_t used = 0;
    uint64_t stepLimit = 200000000;
    uint64_t steps = 0;
    int stepsPerHook = 0;
    // Why the script was stopped this frame; empty while it may go on.
    std::string stopReason;
};

// A new Lua state whose memory and work count against the limits, or null.
lua_State* NewLimitedState(SPScriptLimits& limits);

// The limits of a state made by NewLimitedState (or one of its
// coroutines); null for any other state.
SPScriptLimits* ScriptLimitsOf(lua_State* L);

// Starts the count of a frame for the coroutine about to be resumed.
void StartScriptFrame(lua_State* thread, SPScriptLimits& limits);

// Charges work a library function did inside one instruction. Past the
// frame's limit the script is stopped as a runaway script is, the message
// naming the function: the error is raised at once and again at every
// instruction after, so a pcall around the call cannot keep it running.
void ChargeScriptWork(lua_State* L, uint64_t steps, const char* function);

// The bytes the state may still allocate (unbounded for other states).
std::size_t ScriptMemoryLeft(lua_State* L);
