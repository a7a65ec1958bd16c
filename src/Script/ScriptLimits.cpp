#include "Script/ScriptLimits.h"

#include "Platform/QuitRequest.h"

#include "lua.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// What every resume of a coroutine is charged in advance, so that many
// short coroutines cannot slip their work between the looks.
constexpr uint64_t kResumeSteps = 1000;

// Lua's allocator over the script's budget: a request that would take the
// state past it fails, which Lua raises as "not enough memory".
void* BudgetedAlloc(void* userData, void* block, size_t oldSize, size_t newSize) {
    auto& limits = *static_cast<ScriptLimits*>(userData);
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

// Raises the stop at every instruction from now on, on this thread and on
// the threads waiting for it, each time with the message it was first
// raised with.
[[noreturn]] void StopAtEveryInstruction(lua_State* L, ScriptLimits& limits);

// The frame's deadline in seconds, as the log shows it.
std::string DeadlineText(std::chrono::steady_clock::duration deadline) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::chrono::duration<double>(deadline).count());
    return text;
}

enum class PassedDeadline { None, Frame, Quit };

// The deadline the frame is past at `now`: its own, or the quit's while
// the game quits. Safe in a signal handler.
PassedDeadline DeadlinePassed(const ScriptLimits& limits, std::chrono::steady_clock::time_point now) {
    const auto held = now - limits.frameStart.load();
    if (held >= limits.frameDeadline)
        return PassedDeadline::Frame;
    if (held >= limits.quitDeadline && PlatQuitRequested())
        return PassedDeadline::Quit;
    return PassedDeadline::None;
}

// Why the script must stop: it has run past its steps or held the frame
// past its deadline, the shorter one while the game quits. Empty while it
// may go on.
std::string OverrunReason(const ScriptLimits& limits) {
    if (limits.steps >= limits.stepLimit)
        return "the script ran " + std::to_string(limits.stepLimit) +
               " instructions without calling Update and is stopped";
    switch (DeadlinePassed(limits, std::chrono::steady_clock::now())) {
    case PassedDeadline::Frame:
        return "the script held the frame past its deadline of " + DeadlineText(limits.frameDeadline) +
               " s without calling Update and is stopped";
    case PassedDeadline::Quit:
        return "the script held the frame past its deadline of " + DeadlineText(limits.quitDeadline) +
               " s while the game quits, without calling Update, and is stopped";
    case PassedDeadline::None:
        break;
    }
    return {};
}

// The instructions the hook lets run after a look that let `looked` run.
int NextLook(int looked) {
    return std::min(kScriptLongestLook, looked + looked / 8 + 1);
}

// Charges the instructions the thread ran since the hook last looked, and
// stops a script that has run too long without giving the frame back.
// Past the limit the hook fires at every instruction, so a script catching
// the error with pcall meets it again as soon as it goes on.
void CountHook(lua_State* L, lua_Debug*) {
    ScriptLimits& limits = *ScriptLimitsOf(L);
    const int looked = lua_gethookcount(L);
    limits.steps += static_cast<uint64_t>(looked);
    if (limits.stopReason.empty())
        limits.stopReason = OverrunReason(limits);
    if (!limits.stopReason.empty())
        StopAtEveryInstruction(L, limits);
    lua_sethook(L, CountHook, LUA_MASKCOUNT, NextLook(looked));
}

void HookEveryInstruction(lua_State* thread) {
    if (lua_gethookcount(thread) != 1 || !lua_gethook(thread))
        LookAtScriptThreadAfter(thread, 1);
}

void HookEveryThread(lua_State* L, const ScriptLimits& limits) {
    for (lua_State* resumer : limits.resumers)
        HookEveryInstruction(resumer);
    HookEveryInstruction(L);
}

// "source:line: " of the innermost function of the script that runs a
// line: the running Lua function inside the hook, the caller of a library
// function inside one; empty when no Lua function is running.
void PushWhere(lua_State* L) {
    lua_Debug where;
    for (int level = 0; lua_getstack(L, level, &where); ++level) {
        lua_getinfo(L, "Sl", &where);
        if (where.currentline > 0) {
            lua_pushfstring(L, "%s:%d: ", where.short_src, where.currentline);
            return;
        }
    }
    lua_pushliteral(L, "");
}

void StopAtEveryInstruction(lua_State* L, ScriptLimits& limits) {
    HookEveryThread(L, limits);
    if (limits.stopMessage.empty()) {
        PushWhere(L);
        lua_pushstring(L, limits.stopReason.c_str());
        lua_concat(L, 2);
        limits.stopMessage = lua_tostring(L, -1);
    } else {
        lua_pushstring(L, limits.stopMessage.c_str());
    }
    lua_error(L);
    std::abort(); // lua_error does not return
}

// Turns the count on for a thread that becomes the running one while the
// count is on, unless it is already counted.
void CountIfOn(lua_State* thread, const ScriptLimits& limits) {
    if (limits.counting.load(std::memory_order_relaxed))
        LookAtScriptThreadAfter(thread, kScriptFirstLook);
    else
        lua_sethook(thread, nullptr, 0, 0);
}

// Adds the steps; true when they take the script past its limit, with the
// reason of the stop naming the function.
bool AddSteps(ScriptLimits& limits, uint64_t steps, const char* function) {
    limits.steps += steps;
    if (limits.steps < limits.stepLimit)
        return false;
    if (limits.stopReason.empty())
        limits.stopReason = std::string(function) + " worked past the script's limit of " +
                            std::to_string(limits.stepLimit) + " steps in one frame and is stopped";
    return true;
}

std::chrono::steady_clock::duration g_FrameDeadline = kScriptFrameDeadline;

} // namespace

void SetScriptFrameDeadline(std::chrono::steady_clock::duration deadline) {
    g_FrameDeadline = deadline;
}

std::chrono::steady_clock::duration ScriptFrameDeadline() {
    return g_FrameDeadline;
}

lua_State* NewLimitedState(ScriptLimits& limits) {
    return lua_newstate(BudgetedAlloc, &limits);
}

ScriptLimits* ScriptLimitsOf(lua_State* L) {
    void* userData = nullptr;
    return lua_getallocf(L, &userData) == BudgetedAlloc ? static_cast<ScriptLimits*>(userData) : nullptr;
}

void StartScriptFrame(lua_State* thread, ScriptLimits& limits,
                      std::chrono::steady_clock::time_point frameStart) {
    limits.steps = 0;
    limits.frameStart = frameStart;
    limits.stopReason.clear();
    limits.stopMessage.clear();
    limits.resumers.clear();
    limits.running.store(thread);
    limits.counting.store(limits.countDelay <= std::chrono::steady_clock::duration::zero());
    // Setting the hook again restarts its count: every frame starts afresh.
    CountIfOn(thread, limits);
}

bool ScriptFrameOverdue(const ScriptLimits& limits, std::chrono::steady_clock::time_point now) {
    return DeadlinePassed(limits, now) != PassedDeadline::None;
}

void LookAtScriptThreadAfter(lua_State* thread, int instructions) {
    lua_sethook(thread, CountHook, LUA_MASKCOUNT, instructions);
}

bool ScriptStopPending(lua_State* L) {
    const ScriptLimits* limits = ScriptLimitsOf(L);
    return limits && !limits->stopReason.empty();
}

void ChargeScriptWork(lua_State* L, uint64_t steps, const char* function) {
    ScriptLimits* limits = ScriptLimitsOf(L);
    if (limits && AddSteps(*limits, steps, function))
        StopAtEveryInstruction(L, *limits);
}

void ChargeScriptWorkQuietly(lua_State* L, uint64_t steps, const char* function) {
    ScriptLimits* limits = ScriptLimitsOf(L);
    if (limits && AddSteps(*limits, steps, function))
        HookEveryThread(L, *limits);
}

void StartCountedResume(lua_State* resumer, lua_State* coroutine) {
    ScriptLimits* limits = ScriptLimitsOf(resumer);
    if (!limits)
        return;
    ChargeScriptWork(resumer, kResumeSteps, "coroutine.resume");
    limits->resumers.push_back(resumer);
    limits->running.store(coroutine);
    CountIfOn(coroutine, *limits);
}

void EndCountedResume(lua_State* resumer) {
    ScriptLimits* limits = ScriptLimitsOf(resumer);
    if (!limits || limits->resumers.empty())
        return;
    limits->resumers.pop_back();
    limits->running.store(resumer);
    // The count may have come on while the coroutine ran.
    if (!lua_gethook(resumer))
        CountIfOn(resumer, *limits);
}

std::size_t ScriptMemoryLeft(lua_State* L) {
    const ScriptLimits* limits = ScriptLimitsOf(L);
    if (!limits)
        return std::numeric_limits<std::size_t>::max();
    return limits->memoryBudget > limits->used ? limits->memoryBudget - limits->used : 0;
}
