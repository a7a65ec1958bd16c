// What the limits of a script's state cost an ordinary script. Each run of
// a loop is one frame of the script (ScriptFrame: the count and the clock,
// and the alarm that watches the frame). Script/<loop> runs a plain Lua loop
// on a script's state as the game runs a frame, Stock/<loop> the same loop
// on a stock Lua 5.1 state, and Counted/<loop> the loop on a script's state
// whose count is on from the start of the frame, as in the part of a frame
// past the limits' count delay.
#include "Script/ScriptFrame.h"
#include "Script/ScriptLimits.h"
#include "Script/ScriptSandbox.h"

#include "lua.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

struct Loop {
    const char* name;
    // A chunk that runs 100,000 times round its loop.
    const char* code;
};

constexpr Loop kLoops[] = {
    {"arithmetic", "local x = 0 for i = 1, 100000 do x = x + i * 2 end"},
    {"fields", "local t = {n = 0} for i = 1, 100000 do t.n = t.n + 1 end"},
    {"calls", "local function f(a) return a + 1 end local x = 0 for i = 1, 100000 do x = f(x) end"},
};

// Runs the loop's chunk once per iteration, each run a frame of its own
// when `limits` is given (null for a stock state).
void RunLoop(benchmark::State& state, lua_State* L, const Loop& loop, ScriptLimits* limits) {
    if (luaL_loadstring(L, loop.code) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        return;
    }
    for (auto _ : state) {
        std::optional<ScriptFrame> frame;
        if (limits)
            frame.emplace(L, *limits, std::chrono::steady_clock::now());
        lua_pushvalue(L, -1);
        if (lua_pcall(L, 0, 0, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

void Stock(benchmark::State& state, const Loop& loop) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    RunLoop(state, L, loop, nullptr);
    lua_close(L);
}

void RunOnScriptState(benchmark::State& state, const Loop& loop, std::chrono::milliseconds countDelay) {
    ScriptLimits limits;
    limits.countDelay = countDelay;
    lua_State* L = NewLimitedState(limits);
    OpenScriptLibraries(L);
    RunLoop(state, L, loop, &limits);
    lua_close(L);
}

void Script(benchmark::State& state, const Loop& loop) {
    RunOnScriptState(state, loop, kScriptCountDelay);
}

void Counted(benchmark::State& state, const Loop& loop) {
    RunOnScriptState(state, loop, std::chrono::milliseconds(0));
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const Loop& loop : kLoops) {
        benchmark::RegisterBenchmark((std::string("Stock/") + loop.name).c_str(), Stock, loop);
        benchmark::RegisterBenchmark((std::string("Script/") + loop.name).c_str(), Script, loop);
        benchmark::RegisterBenchmark((std::string("Counted/") + loop.name).c_str(), Counted, loop);
    }
    return true;
}();

} // namespace
