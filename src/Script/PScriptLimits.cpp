#include "Script/PScriptLimits.h"

#include "lua.hpp"

#include <cstdlib>
#include <limits>

namespace {

// How often the count hook looks at a running script, in VM instructions.
constexpr int kHookInterval = 1000000;

// Lua's allocator over the script's budget: a request that would take the
// state past it fails, which Lua raises as "not enough memory".
void* BudgetedAlloc(void* userData, void* block, size_t oldSize, size_t newSize) {
    auto& limits = *static_cast<SPScriptLimits*>(userData);
    if (newSize == 0) {
        std::free(block);
        limits.used -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && newSize - oldSize > limits.memoryBudget - limits.used)
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown)
        limits.used = limits.used - oldSize + newSize;
    return grown;
}

// Raises the stop again at every instruction from now on.
void StopAtEveryInstruction(lua_State* L, SPScriptLimits& limits);

// Stops a script that has run too long without giving the frame back.
// Past the limit the hook fires at every instruction, so a script catching
// the error with pcall meets it again as soon as it goes on.
void CountHook(lua_State* L, lua_Debug*) {
    SPScriptLimits& limits = *ScriptLimitsOf(L);
    limits.steps += limits.stepsPerHook;
    if (limits.steps < limits.stepLimit)
        return;
    if (limits.stopReason.empty())
        limits.stopReason = "the script ran " + std::to_string(limits.stepLimit) +
                            " instructions without calling Update and is stopped";
    StopAtEveryInstruction(L, limits);
}

void StopAtEveryInstruction(lua_State* L, SPScriptLimits& limits) {
    if (limits.stepsPerHook != 1) {
        limits.stepsPerHook = 1;
        lua_sethook(L, CountHook, LUA_MASKCOUNT, 1);
    }
    luaL_error(L, "%s", limits.stopReason.c_str());
}

} // namespace

lua_State* NewLimitedState(SPScriptLimits& limits) {
    return lua_newstate(BudgetedAlloc, &limits);
}

SPScriptLimits* ScriptLimitsOf(lua_State* L) {
    void* userData = nullptr;
    return lua_getallocf(L, &userData) == BudgetedAlloc ? static_cast<SPScriptLimits*>(userData) : nullptr;
}

void StartScriptFrame(lua_State* thread, SPScriptLimits& limits) {
    // Setting the hook again restarts its count: every frame starts afresh.
    limits.steps = 0;
    limits.stepsPerHook = kHookInterval;
    limits.stopReason.clear();
    lua_sethook(thread, CountHook, LUA_MASKCOUNT, kHookInterval);
}

void ChargeScriptWork(lua_State* L, uint64_t steps, const char* function) {
    SPScriptLimits* limits = ScriptLimitsOf(L);
    if (!limits)
        return;
    limits->steps += steps;
    if (limits->steps < limits->stepLimit)
        return;
    if (limits->stopReason.empty())
        limits->stopReason = std::string(function) + " worked past the script's limit of " +
                             std::to_string(limits->stepLimit) + " steps in one frame and is stopped";
    StopAtEveryInstruction(L, *limits);
}

std::size_t ScriptMemoryLeft(lua_State* L) {
    const SPScriptLimits* limits = ScriptLimitsOf(L);
    if (!limits)
        return std::numeric_limits<std::size_t>::max();
    return limits->memoryBudget > limits->used ? limits->memoryBudget - limits->used : 0;
}
