// A script cannot tune the collector into walking the whole heap at every
// allocation: collectgarbage keeps the pause and the step multiplier
// between 100 and 1000, and otherwise answers as Lua's own.
#include "LuaRunner.h"

#include "Script/ScriptLimits.h"
#include "Script/ScriptSandbox.h"

#include <string>

namespace {

// The chunk's results under pcall, each through tostring, joined by ",";
// or its error.
std::string Results(lua_State* L, const std::string& code) {
    const std::string wrapped =
        "local r = {pcall(function() " + code +
        " end)} for i = 1, #r do r[i] = tostring(r[i]) end return table.concat(r, ',')";
    if (luaL_dostring(L, wrapped.c_str()) != 0)
        return std::string("error: ") + lua_tostring(L, -1);
    std::string text = lua_tostring(L, -1);
    lua_settop(L, 0);
    return text;
}

// A sandboxed script's state.
class SandboxedState {
public:
    SandboxedState() : L(NewLimitedState(limits)) { OpenScriptLibraries(L); }
    ~SandboxedState() { lua_close(L); }
    SandboxedState(const SandboxedState&) = delete;
    SandboxedState& operator=(const SandboxedState&) = delete;

    // The setting the state works with: Lua answers a change with the
    // previous value, which is put back at once.
    int Effective(int setting) {
        const int value = lua_gc(L, setting, 200);
        lua_gc(L, setting, value);
        return value;
    }

    ScriptLimits limits;
    lua_State* L;
};

TEST(CollectorSettings, PauseAndStepMultiplierStayWithinBounds) {
    struct Case {
        const char* code;
        const char* received;
        int pause;
        int stepmul;
    };
    const Case cases[] = {
        {"return collectgarbage('setpause', 0)", "true,200", 100, 200},
        {"return collectgarbage('setstepmul', 1e9)", "true,200", 200, 1000},
        {"return collectgarbage('setstepmul', 0)", "true,200", 200, 100},
        {"return collectgarbage('setpause')", "true,200", 100, 200},
        {"return collectgarbage('setpause', 0/0)", "true,200", 100, 200},
        {"return collectgarbage('setpause', -1e300), collectgarbage('setstepmul', 1e300)", "true,200,200",
         100, 1000},
        {"return collectgarbage('setpause', 300.7), collectgarbage('setstepmul', '400')", "true,200,200", 300,
         400},
        {"collectgarbage('setpause', 0) collectgarbage('setstepmul', 1e9) "
         "return collectgarbage('setpause', 150), collectgarbage('setstepmul', 250)",
         "true,100,1000", 150, 250},
        {"return collectgarbage('setpause', 1000), collectgarbage('setstepmul', 1001)", "true,200,200", 1000,
         1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SandboxedState script;
        EXPECT_EQ(Results(script.L, c.code), c.received);
        EXPECT_EQ(script.Effective(LUA_GCSETPAUSE), c.pause);
        EXPECT_EQ(script.Effective(LUA_GCSETSTEPMUL), c.stepmul);
    }
}

// Every other use answers as stock Lua 5.1 does, its errors included.
TEST(CollectorSettings, OtherwiseAnswersAsLuasOwn) {
    SandboxedState script;
    LuaRunner stock;
    for (const char* call :
         {"collectgarbage('setpause', {})", "collectgarbage('setstepmul', 'many')",
          "collectgarbage('nothing')", "collectgarbage(5)", "collectgarbage('collect')", "collectgarbage()",
          "collectgarbage('step', 0) ~= nil", "type(collectgarbage('count'))", "collectgarbage('stop')",
          "collectgarbage('restart')"}) {
        SCOPED_TRACE(call);
        const std::string code = std::string("return ") + call;
        EXPECT_EQ(Results(script.L, code), Results(stock.L, code));
    }
}

} // namespace
