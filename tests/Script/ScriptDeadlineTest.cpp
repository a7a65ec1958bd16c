// A script that holds its frame past the wall-clock deadline is stopped as
// one past its steps, however its loop spends the time: instructions whose
// work grows with their operands, engine functions that each do much. The
// loops never end by themselves, so a case whose loop is not stopped fails
// by its alarm; what stops them is the frame's deadline, whenever it comes
// on a busy machine. Their count never comes on, so only the alarm watching
// the frame can see the deadline pass.
#include "EndsInAChild.h"
#include "ScriptFixture.h"

#include "Core/PTaskManager.h"
#include "Game/CallTask.h"
#include "Platform/QuitRequest.h"
#include "Platform/Win32Messages.h"
#include "Support/ScopedGlobal.h"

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
    // setup, then a frame given back, then the loop without end. The setup
    // runs in a first turn under the usual deadline, the loop in a second
    // under a deadline of a tenth of a second.
    CPLuaScript& RunLoop(const std::string& setup, const std::string& loop) {
        WriteScript("rec", "");
        WriteScript("quiet", "");
        WriteScript("s", std::string(kReport) + setup + "\nUpdate()\nwhile true do " + loop + " end\n");
        EXPECT_TRUE(Load("rec t_system\nquiet t_system members\ns t_system\n"));
        CPLuaScript& script = Script("s");
        EXPECT_TRUE(Script("rec").Start() && script.Start());
        Turn(script);
        EXPECT_FALSE(script.killFlag) << log;
        script.GetLimits().frameDeadline = 100ms;
        script.GetLimits().countDelay = 1h;
        Turn(script);
        return script;
    }
    Texts Steps() { return Drain(Script("rec")); }
};

// Forgets a quit request: watching afresh starts with none.
void ForgetQuitRequest() {
    PlatWatchQuitSignals();
    PlatUnwatchQuitSignals();
}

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
        EXPECT_NE(
            log.find("the script held the frame past its deadline of 0.1 s without calling Update and is "
                     "stopped"),
            std::string::npos)
            << log;
    }
}

// The count comes on countDelay into the frame, however the frame began:
// a loop that never looks at the clock is then stopped by its steps.
TEST_F(ScriptDeadlineTest, TheCountComesOnAfterItsDelay) {
    const auto run = [this]() -> CPLuaScript& {
        WriteScript("rec", "");
        WriteScript("s", std::string(kReport) + "step('start') while true do end");
        EXPECT_TRUE(Load("rec t_system\ns t_system\n"));
        CPLuaScript& script = Script("s");
        script.GetLimits().frameDeadline = 1h;
        script.GetLimits().countDelay = 20ms;
        script.GetLimits().stepLimit = 1000000;
        EXPECT_TRUE(Script("rec").Start() && script.Start());
        Turn(script);
        return script;
    };
    if (!EndsInAChild("a loop counted from the count's delay", run))
        return;
    CPLuaScript& script = run();
    EXPECT_TRUE(script.killFlag);
    EXPECT_NE(log.find("the script ran 1000000 instructions without calling Update"), std::string::npos)
        << log;
    EXPECT_EQ(Steps(), Texts{"step|start"});
}

// Both deadlines hold for the kernel's frame and are measured from its
// start: once the first script has held the frame past one, the scripts
// after it in the pass wait for the next frame, instead of each holding
// the frame as long again (or being stopped for a time they did not take).
TEST_F(ScriptDeadlineTest, TheDeadlinesHoldForTheKernelsFrame) {
    struct Case {
        const char* name;
        bool quitting;
        const char* stop;
    };
    const Case cases[] = {
        {"the frame's deadline", false, "held the frame past its deadline of 0.15 s without calling Update"},
        {"the quit's deadline", true, "held the frame past its deadline of 0.15 s while the game quits"},
    };
    // One pass of the kernel over "a", "b" and "c", which each report their
    // name and loop without end; a first task asks to quit, a last one ends
    // the run after the pass.
    const auto runOnePass = [this](const Case& c) {
        WriteScript("rec", "");
        std::string list = "rec t_system\n";
        for (const char* name : {"a", "b", "c"}) {
            WriteScript(name, std::string(kReport) + "step('" + name + "') while true do end");
            list += std::string(name) + " t_system\n";
        }
        ASSERT_TRUE(Load(list));
        ASSERT_TRUE(Script("rec").Start());
        ScopedGlobal<bool> appActive{g_AppActive, true};
        PlatResetMessageQueue();
        CallTask quitter([&] {
            if (c.quitting)
                PlatRequestQuit();
        });
        quitter.priority = PRIORITY_TIMER;
        CallTask last([] { PostQuitMessage(0); });
        last.priority = PRIORITY_RENDER;
        CPTaskManager kernel;
        ASSERT_TRUE(kernel.AddTask(&quitter));
        for (const char* name : {"a", "b", "c"}) {
            ScriptLimits& limits = Script(name).GetLimits();
            limits.frameDeadline = c.quitting ? 1h : std::chrono::steady_clock::duration(150ms);
            limits.quitDeadline = c.quitting ? std::chrono::steady_clock::duration(150ms) : 1h;
            limits.stepLimit = UINT64_MAX;
            ASSERT_TRUE(kernel.AddTask(&Script(name)));
        }
        ASSERT_TRUE(kernel.AddTask(&last));
        kernel.Run();
        ForgetQuitRequest();
        PlatResetMessageQueue();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!EndsInAChild(c.name, [&] { runOnePass(c); }))
            continue;
        CaptureLogAfresh();
        runOnePass(c);
        EXPECT_EQ(Steps(), Texts{"step|a"}) << "a script ran after the frame was past its deadline";
        EXPECT_NE(log.find("\nScript Error!\n[string \"a\"]"), std::string::npos) << log;
        EXPECT_NE(log.find(c.stop), std::string::npos) << log;
        EXPECT_FALSE(Script("b").IsFinished() || Script("c").IsFinished())
            << "a script that did not run was stopped: " << log;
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
        limits.frameStart = limits.frameStart.load() - 1h;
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
        ForgetQuitRequest();
        EXPECT_EQ(script.killFlag, quitting);
        EXPECT_EQ(log.find("deadline of 0 s while the game quits") != std::string::npos, quitting) << log;
        EXPECT_EQ(Steps(), quitting ? Texts{} : Texts{"step|done"});
    }
}

} // namespace
