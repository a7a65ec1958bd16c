// A script that holds its frame past the wall-clock deadline is stopped as
// one past its steps, however its loop spends the time: instructions whose
// work grows with their operands, engine functions that each do much. The
// tests give the frame a deadline of zero, which every look of the count
// hook finds passed, so they do not depend on the machine's speed: each
// loop runs a few hundred instructions, more than the hook lets pass
// between two looks, and ends at once when nothing stops it, which fails
// the case.
#include "EndsInAChild.h"
#include "ScriptFixture.h"

#include "Platform/QuitRequest.h"

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using namespace std::chrono_literals;

// Scripts report to the never-run script "rec" as "step|<text>".
const char* const kReport =
    "local function step(text) SendCommandByName('rec', 'step', '\"' .. tostring(text) .. '\"') end\n";

class ScriptDeadlineTest : public ScriptFixture {
protected:
    // Loads "rec", the never-run "quiet" and "s", whose source is the
    // setup, then a frame given back, then the loop 60 times between the
    // reports "start" and "done". The setup runs in a first turn under the
    // usual deadline, the loop in a second under a deadline of zero.
    CPLuaScript& RunLoop(const std::string& setup, const std::string& loop) {
        WriteScript("rec", "");
        WriteScript("quiet", "");
        WriteScript("s", std::string(kReport) + setup + "\nUpdate()\nstep('start')\nfor i = 1, 60 do " +
                             loop + " end\nstep('done')\n");
        EXPECT_TRUE(Load("rec t_system\nquiet t_system members\ns t_system\n"));
        CPLuaScript& script = Script("s");
        EXPECT_TRUE(Script("rec").Start() && script.Start());
        Turn(script);
        EXPECT_FALSE(script.killFlag) << log;
        script.GetLimits().frameDeadline = 0s;
        Turn(script);
        return script;
    }
    Texts Steps() { return Drain(Script("rec")); }
};

TEST_F(ScriptDeadlineTest, LoopsOfSlowInstructionsStopAtTheDeadline) {
    struct Case {
        const char* name;
        std::string setup;
        std::string loop;
    };
    // `full` has its array part full and keys (2^16 + 1) * 2^k in its hash
    // part, up to where Lua 5.1's search for its length gives up doubling
    // and walks every slot from the first.
    const std::string fullTable =
        "local keys = {} for k = 0, 14 do keys[#keys + 1] = '[' .. (2 ^ 16 + 1) * 2 ^ k .. '] = 1' end\n"
        "local full = loadstring('return {' .. string.rep('1,', 2 ^ 16) .. table.concat(keys, ',') .. "
        "'}')()\n";
    const Case cases[] = {
        {"the length of a table searched slot by slot", fullTable, "local n = #full"},
        {"a number read from a long numeral", "local digits = string.rep('7', 2e5)", "local n = digits + 0"},
        {"select over thousands of arguments",
         "local args = {} for i = 1, 7990 do args[i] = i end\n"
         "local function count(...) for j = 1, 60 do local n = select('#', ...) end end",
         "count(unpack(args))"},
        {"joining long texts", "local a = string.rep('a', 2 ^ 20)", "local b = a .. a"},
        {"comparing long texts", "local a, b = string.rep('a', 2 ^ 20), string.rep('a', 2 ^ 20) .. 'b'",
         "local less = a < b"},
        {"an engine function copying a long text to every member", "local text = string.rep('x', 2 ^ 20)",
         "SendCommandByCategory('members', 'x', text)"},
        {"the loop inside a coroutine", fullTable,
         "coroutine.wrap(function() for j = 1, 60 do local n = #full end end)()"},
        {"the loop under pcall", fullTable, "pcall(function() for j = 1, 60 do local n = #full end end)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!EndsInAChild(c.name, [&] { RunLoop(c.setup, c.loop); }))
            continue;
        CaptureLogAfresh();
        CPLuaScript& script = RunLoop(c.setup, c.loop);
        EXPECT_TRUE(script.killFlag);
        EXPECT_NE(log.find("\nScript Error!\n"), std::string::npos) << log;
        EXPECT_NE(log.find("the script held the frame past its deadline of 0 s without calling Update and is "
                           "stopped"),
                  std::string::npos)
            << log;
        EXPECT_EQ(Steps(), Texts{"step|start"}) << "the loop was not stopped";
    }
}

// Each frame has the whole deadline, however long ago the script's first
// frame or its last began.
TEST_F(ScriptDeadlineTest, EachFrameStartsTheClockAfresh) {
    WriteScript("rec", "");
    WriteScript(
        "s", std::string(kReport) +
                 "for frame = 1, 2 do local x = 0 for i = 1, 1000 do x = x + i end step(frame) Update() end");
    ASSERT_TRUE(Load("rec t_system\ns t_system\n"));
    CPLuaScript& script = Script("s");
    ASSERT_TRUE(Script("rec").Start() && script.Start());
    ScriptLimits& limits = script.GetLimits();
    limits.frameDeadline = 1min;
    for (int frame = 0; frame < 2; ++frame) {
        limits.frameStart -= 1h;
        Turn(script);
    }
    EXPECT_FALSE(script.killFlag) << log;
    EXPECT_EQ(Steps(), (Texts{"step|1", "step|2"}));
}

// Once the game is asked to quit, a frame that has lasted the quit
// deadline is stopped, however far off its own deadline is; a frame while
// the game is not quitting is not.
TEST_F(ScriptDeadlineTest, AQuitStopsTheFrameAtTheQuitDeadline) {
    for (const bool quitting : {false, true}) {
        SCOPED_TRACE(quitting ? "quitting" : "not quitting");
        CaptureLogAfresh();
        WriteScript("rec", "");
        WriteScript("s", std::string(kReport) + "local x = 0 for i = 1, 1000 do x = x + i end step('done')");
        ASSERT_TRUE(Load("rec t_system\ns t_system\n"));
        CPLuaScript& script = Script("s");
        ASSERT_TRUE(Script("rec").Start() && script.Start());
        script.GetLimits().frameDeadline = 1h;
        script.GetLimits().quitDeadline = 0s;
        if (quitting)
            PlatRequestQuit();
        Turn(script);
        // Watching afresh forgets the request.
        PlatWatchQuitSignals();
        PlatUnwatchQuitSignals();
        EXPECT_EQ(script.killFlag, quitting);
        EXPECT_EQ(log.find("deadline of 0 s while the game quits") != std::string::npos, quitting) << log;
        EXPECT_EQ(Steps(), quitting ? Texts{} : Texts{"step|done"});
    }
}

} // namespace
