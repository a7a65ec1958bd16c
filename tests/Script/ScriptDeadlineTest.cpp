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
#include "Script/ScriptFrame.h"
#include "Script/ScriptSandbox.h"
#include "Support/ScopedGlobal.h"

#include "lua.hpp"

#include <optional>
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

// Lua that makes the local `full`, a table of 2^`power` array slots with
// keys (2^power + 1) * 2^k in its hash part, up to where Lua 5.1's search
// for its length gives up doubling and walks every slot from the first:
// `#full` is one instruction that takes as long as 2^power table reads.
std::string FullTable(int power) {
    return "local power = " + std::to_string(power) + R"lua(
local keys = {}
for k = 0, 30 - power do keys[#keys + 1] = '[' .. (2 ^ power + 1) * 2 ^ k .. '] = 1' end
local full = loadstring('return {' .. string.rep('1,', 2 ^ power) .. table.concat(keys, ',') .. '}')()
)lua";
}

// When a frame's script first saw the count on (countIsOn).
std::optional<std::chrono::steady_clock::time_point> g_CountSeenOn;

// Whether the count hook is set on the calling thread.
int CountIsOn(lua_State* L) {
    const bool on = lua_gethook(L) != nullptr;
    if (on && !g_CountSeenOn)
        g_CountSeenOn = std::chrono::steady_clock::now();
    lua_pushboolean(L, on);
    return 1;
}

// A script's thread under its limits, resumed a frame at a time inside a
// ScriptFrame as the game resumes it, for cases that look inside a frame.
// Besides the script's libraries and Update it has countIsOn(): whether
// the count is on.
class FramedScript {
public:
    explicit FramedScript(const std::string& source) : L(NewLimitedState(limits)) {
        OpenScriptLibraries(L);
        lua_register(L, "Update", YieldFrame);
        lua_register(L, "countIsOn", CountIsOn);
        thread = lua_newthread(L);
        EXPECT_EQ(luaL_loadstring(thread, source.c_str()), 0) << lua_tostring(thread, -1);
    }
    ~FramedScript() { lua_close(L); }
    FramedScript(const FramedScript&) = delete;
    FramedScript& operator=(const FramedScript&) = delete;

    // Runs a frame begun at `start`; "" when the script gave the frame
    // back, else its error. With `firstLook`, the count hook first looks
    // after that many instructions, as in a frame whose count has run long.
    std::string Frame(std::chrono::steady_clock::time_point start, int firstLook = 0) {
        g_CountSeenOn.reset();
        int status = 0;
        {
            const ScriptFrame frame(thread, limits, start);
            if (firstLook > 0)
                LookAtScriptThreadAfter(thread, firstLook);
            status = lua_resume(thread, 0);
        }
        std::string error = status == LUA_YIELD ? "" : lua_tostring(thread, -1);
        lua_settop(thread, 0);
        return error;
    }

    ScriptLimits limits;

private:
    lua_State* L;
    lua_State* thread = nullptr;
};

TEST_F(ScriptDeadlineTest, LoopsOfSlowInstructionsStopAtTheDeadline) {
    struct Case {
        const char* name;
        std::string setup;
        std::string loop;
    };
    const std::string fullTable = FullTable(16);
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

// The count comes on countDelay into the frame: not before, and not long
// after on however slow a machine. A script that waits for it and then
// loops is stopped by its steps.
TEST(ScriptFrame, TheCountComesOnAfterItsDelay) {
    const auto delay = 50ms;
    const auto run = [&] {
        FramedScript script("while not countIsOn() do end while true do end");
        script.limits.countDelay = delay;
        script.limits.stepLimit = 1000000;
        const auto start = std::chrono::steady_clock::now();
        const std::string error = script.Frame(start);
        EXPECT_NE(error.find("the script ran 1000000 instructions without calling Update"), std::string::npos)
            << error;
        ASSERT_TRUE(g_CountSeenOn) << "the count never came on";
        EXPECT_GE(*g_CountSeenOn - start, delay) << "the count came on before its delay";
        EXPECT_LT(*g_CountSeenOn - start, delay + 2s) << "the count came on long after its delay";
    };
    if (EndsInAChild("a loop waiting for the count", run))
        run();
}

// Once the count is on, the alarm still looks at the frame every tenth of
// a second: a loop of long instructions that the count hook looks at only
// every 16,384 (as in a frame that has run long, its looks grown) is
// stopped soon after its deadline, not at the hook's next look, which
// comes thousands of table walks later.
TEST(ScriptFrame, ALoopOfLongInstructionsIsStoppedSoonAfterTheDeadline) {
    const auto deadline = 500ms;
    const auto run = [&] {
        FramedScript script(FullTable(20) + "Update()\nwhile true do local n = #full end");
        ASSERT_EQ(script.Frame(std::chrono::steady_clock::now()), "");
        script.limits.countDelay = 0s;
        script.limits.frameDeadline = deadline;
        script.limits.stepLimit = UINT64_MAX;
        const auto start = std::chrono::steady_clock::now();
        const std::string error = script.Frame(start, kScriptLongestLook);
        const auto stopped = std::chrono::steady_clock::now() - start;
        EXPECT_NE(error.find("held the frame past its deadline of 0.5 s"), std::string::npos) << error;
        EXPECT_LT(stopped, deadline + 1500ms)
            << "stopped " << std::chrono::duration<double>(stopped - deadline).count()
            << " s after the deadline";
    };
    if (EndsInAChild("a loop of long instructions", run))
        run();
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
