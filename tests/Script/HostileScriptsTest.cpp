// Scripts written to crash or freeze the game through the Lua library: each
// ends in a script error or a refused call, and the other scripts go on.
#include "EndsInAChild.h"
#include "LuaRunner.h"
#include "ScriptFixture.h"

namespace {

using Texts = std::vector<std::string>;

// Scripts report to the never-run script "rec" as "step|<text>". `sparse`
// is a table whose length reads 2^29 although it holds 30 values: its keys
// sit in the hash part, where Lua finds the border by doubling.
const char* const kReport =
    "local function step(text) SendCommandByName('rec', 'step', '\"' .. tostring(text) .. '\"') end\n"
    "local dumped = string.dump(function() end)\n"
    "local keys = {} for i = 0, 29 do keys[#keys + 1] = '[' .. 2 ^ i .. '] = 1' end\n"
    "local sparse = loadstring('return {' .. table.concat(keys, ',') .. '}')()\n";

class HostileScriptsTest : public ScriptFixture {
protected:
    // Loads "rec" and "s" with the body, under small limits, and gives "s"
    // one turn.
    CPLuaScript& RunOnce(const std::string& body) {
        WriteScript("rec", "");
        WriteScript("s", std::string(kReport) + body);
        EXPECT_TRUE(Load("rec t_system\ns t_system\n"));
        CPLuaScript& script = Script("s");
        script.GetLimits().memoryBudget = 64 << 20;
        script.GetLimits().stepLimit = 2000000;
        EXPECT_TRUE(Script("rec").Start() && script.Start());
        Turn(script);
        return script;
    }
    Texts Steps() { return Drain(Script("rec")); }
    bool Logged(const std::string& text) const { return log.find(text) != std::string::npos; }
};

// Each case either stops the script with an error naming what it did, or
// has the script go on and report the refusal it met.
TEST_F(HostileScriptsTest, EndInAScriptErrorOrARefusal) {
    const std::string manyA = "string.rep('a', 28), string.rep('a*', 28) .. 'b'";
    struct Case {
        std::string name;
        std::string body;
        bool stopped;
        std::string text; // in the log when stopped, else the script's report
    };
    const std::vector<Case> cases = {
        {"a pattern item per byte of 200,000",
         "string.find(string.rep('a', 200000), string.rep('a?', 200000))", true, "pattern too complex"},
        {"the same caught by pcall",
         "step(select(2, pcall(string.find, string.rep('a', 200000), string.rep('a?', 200000))))", false,
         "pattern too complex"},
        {"find backtracking without end", "string.find(" + manyA + ")", true, "string.find worked past"},
        {"the same inside pcall", "pcall(string.find, " + manyA + ") step('after')", true,
         "string.find worked past"},
        {"match", "string.match(" + manyA + ")", true, "string.match worked past"},
        {"match as a method", "local s, p = " + manyA + " s:match(p)", true, "string.match worked past"},
        {"gmatch", "for _ in string.gmatch(" + manyA + ") do end", true, "string.gmatch worked past"},
        {"gfind, gmatch's old name", "for _ in string.gfind(" + manyA + ") do end", true,
         "string.gmatch worked past"},
        {"gsub", "string.gsub(" + manyA + ", '')", true, "string.gsub worked past"},
        {"lazy repetition", "string.find(string.rep('a', 28), string.rep('a-', 28) .. 'b')", true,
         "string.find worked past"},
        {"plain find", "string.find(string.rep('a', 1e6), string.rep('a', 5e5) .. 'b', 1, true)", true,
         "string.find worked past"},
        {"an empty text repeated without end", "step(#string.rep('', 1e15))", false, "0"},
        {"a repetition no memory holds", "string.rep('x', 1e12)", true, "string.rep: not enough memory"},
        {"insert below the first slot", "table.insert({}, -2^31, 1)", true, "position out of bounds"},
        {"insert at a border of 2^29", "table.insert(sparse, 1, 0)", true, "table.insert worked past"},
        {"remove at a border of 2^29", "table.remove(sparse, 1)", true, "table.remove worked past"},
        {"sort up to a border of 2^29", "table.sort(sparse)", true, "table.sort worked past"},
        {"a C function for each slot", "table.foreachi(sparse, rawequal)", true,
         "table.foreachi worked past"},
        {"no io.popen", "step(type(io.popen))", false, "nil"},
        {"loadstring", "step(select(2, loadstring(dumped)))", false,
         "loadstring: precompiled chunks are refused"},
        {"load", "step(select(2, load(function() local d = dumped dumped = nil return d end)))", false,
         "load: precompiled chunks are refused"},
        {"loadfile",
         "local f = io.open('b.luac', 'wb') f:write(dumped) f:close() step(select(2, loadfile('b.luac')))",
         false, "loadfile b.luac: precompiled chunks are refused"},
        {"loadfile after a # line",
         "local f = io.open('b.luac', 'wb') f:write('#!lua\\n', dumped) f:close() step(select(2, "
         "loadfile('b.luac')))",
         false, "loadfile b.luac: precompiled chunks are refused"},
        {"dofile", "local f = io.open('b.luac', 'wb') f:write(dumped) f:close() dofile('b.luac')", true,
         "dofile b.luac: precompiled chunks are refused"},
        {"dofile reading the game's input", "dofile()", true, "bad argument #1 to 'dofile'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!EndsInAChild(c.name, [&] { RunOnce(c.body); }))
            continue;
        CaptureLogAfresh();
        CPLuaScript& script = RunOnce(c.body);
        EXPECT_EQ(script.killFlag, c.stopped);
        const Texts steps = Steps();
        if (c.stopped) {
            EXPECT_TRUE(Logged("\nScript Error!\n") && Logged(c.text)) << log;
            EXPECT_EQ(steps, Texts{}) << "the script went on after the stop";
        } else {
            ASSERT_EQ(steps.size(), 1u);
            EXPECT_NE(steps[0].find(c.text), std::string::npos) << steps[0];
        }
        // The other scripts go on.
        manager->SendCommandByName("rec", "ping", "");
        EXPECT_EQ(Steps(), Texts{"ping"});
    }
}

// Every refused chunk is logged once, naming where it came from.
TEST_F(HostileScriptsTest, PrecompiledChunksAreLoggedOnceAndScriptsMadeOfThemRefused) {
    RunOnce("loadstring(dumped) load(function() local d = dumped dumped = nil return d end)");
    for (const char* line :
         {"loadstring: a precompiled Lua chunk is refused", "load: a precompiled Lua chunk is refused"})
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n') >= 2 && Logged(line), true) << line << log;

    LuaRunner lua;
    ASSERT_EQ(lua.Run("chunk = string.dump(loadstring(\"SendCommandByName('rec', 'ran')\"))"), "");
    WriteScript("s", lua.Eval("chunk"));
    WriteScript("rec", "");
    log.clear();
    ASSERT_TRUE(Load("rec t_system\ns t_system\n"));
    ASSERT_TRUE(Script("rec").Start() && Script("s").Start());
    Turn(Script("s"));
    EXPECT_TRUE(Script("s").killFlag);
    EXPECT_TRUE(Logged("the script s: a precompiled Lua chunk is refused")) << log;
    EXPECT_TRUE(Steps().empty());
}

} // namespace
