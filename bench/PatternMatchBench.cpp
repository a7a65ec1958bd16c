// The pattern functions of a script's state (the bounded matcher, its work
// charged to the script's count of steps) against stock Lua 5.1's own, on
// patterns scripts use every day: Script/<call> and Stock/<call> run the
// same Lua loop of a thousand calls, so their times compare directly.
#include "Script/ScriptLimits.h"
#include "Script/ScriptSandbox.h"

#include "lua.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

struct PatternCall {
    const char* name;
    // Lua declaring the locals the call reads.
    const char* setup;
    const char* call;
};

constexpr PatternCall kCalls[] = {
    {"trim", "local s = '   the quick brown fox  '", "string.match(s, '^%s*(.-)%s*$')"},
    {"key-value", "local s = 'screenWidth = 1024'", "string.match(s, '^(%w+)%s*=%s*(%w+)$')"},
    {"command", "local s = 'bind12'", "string.match(s, '^bind(%d+)$')"},
    {"number", "local s = 'lap 12 of 30'", "string.find(s, '%d+')"},
    {"split", "local s = 'a,bb,ccc,dddd,eeeee'", "for _ in string.gmatch(s, '[^,]+') do end"},
    {"words", "local s = 'the quick brown fox jumps over the lazy dog'",
     "for _ in string.gmatch(s, '%a+') do end"},
    {"plain", "local s = string.rep('x', 200) .. 'needle'", "string.find(s, 'needle', 1, true)"},
    {"spaces", "local s = 'a  b   c    d  e'", "string.gsub(s, '%s+', ' ')"},
    {"variables", "local s, v = '$name has $n laps', {name = 'Ann', n = '3'}",
     "string.gsub(s, '%$(%w+)', v)"},
    {"extension", "local s = 'Data/Textures/crate.tga'", "string.match(s, '([^/]-)%.(%w+)$')"},
};

// A Lua state and the loop of one call, left on its stack.
class CallLoop {
public:
    CallLoop(lua_State* state, const PatternCall& call) : L(state) {
        const std::string code =
            std::string(call.setup) + " return function() for i = 1, 1000 do " + call.call + " end end";
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
            error = lua_tostring(L, -1);
    }
    ~CallLoop() { lua_close(L); }
    CallLoop(const CallLoop&) = delete;
    CallLoop& operator=(const CallLoop&) = delete;

    // Runs the loop once; false (with the error) when it fails.
    bool Run() {
        lua_pushvalue(L, -1);
        if (lua_pcall(L, 0, 0, 0) == 0)
            return true;
        error = lua_tostring(L, -1);
        return false;
    }

    lua_State* L;
    std::string error;
};

void RunLoop(benchmark::State& state, CallLoop& loop, ScriptLimits* limits) {
    if (!loop.error.empty()) {
        state.SkipWithError(loop.error.c_str());
        return;
    }
    for (auto _ : state) {
        // A frame's count for every run, as a script has.
        if (limits)
            StartScriptFrame(loop.L, *limits);
        if (!loop.Run()) {
            state.SkipWithError(loop.error.c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void Stock(benchmark::State& state, const PatternCall& call) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    CallLoop loop(L, call);
    RunLoop(state, loop, nullptr);
}

void Script(benchmark::State& state, const PatternCall& call) {
    ScriptLimits limits;
    lua_State* L = NewLimitedState(limits);
    OpenScriptLibraries(L);
    CallLoop loop(L, call);
    RunLoop(state, loop, &limits);
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const PatternCall& call : kCalls) {
        benchmark::RegisterBenchmark((std::string("Stock/") + call.name).c_str(), Stock, call);
        benchmark::RegisterBenchmark((std::string("Script/") + call.name).c_str(), Script, call);
    }
    return true;
}();

} // namespace
