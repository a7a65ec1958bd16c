/*
 * Drives CPLuaScript through starting, turns, stopping, restarting and one kernel run. Each case
 * checks the steps the script sends to "rec", whether the script is finished or killed, and what
 * the log shows. Each helper call writes the scripts and loads them into a fresh manager, so a
 * case sees only its own scripts. Cases that rely on limits to end runaway work, or that end the
 * kernel loop, are first passed to EndsInAChild and run here only when it returns true.
 */
#include "EndsInAChild.h"
#include "ScriptFixture.h"

#include "Core/PTaskManager.h"
#include "Platform/Win32Messages.h"

namespace {

using Texts = std::vector<std::string>;

// Scripts report each step to the never-run script "rec" as "step|<n>".
const char* const kReport = "local function step(n) SendCommandByName('rec', 'step', n) end\n";

// Log checks go by substring, so a case can name just the part of a report it cares about.
class ScriptLifecycleTest : public ScriptFixture {
protected:
    // Loads "rec" and the script "s" with the given body, starts both and
    // gives "s" the given number of turns.
    CPLuaScript& RunTurns(const std::string& body, int turns) {
        WriteScript("rec", "");
        WriteScript("s", std::string(kReport) + body);
        // "rec" is started but never turned, so it serves only as a queue whose commands Steps
        // reads.
        EXPECT_TRUE(Load("rec t_system\ns t_system\n"));
        EXPECT_TRUE(Script("rec").Start());
        EXPECT_TRUE(Script("s").Start());
        for (int i = 0; i < turns; ++i)
            Turn(Script("s"));
        return Script("s");
    }
    // Draining empties the queue of "rec", so each call returns only the steps reported since the
    // previous call.
    Texts Steps() { return Drain(Script("rec")); }
    bool Logged(const std::string& text) const { return log.find(text) != std::string::npos; }
};

TEST_F(ScriptLifecycleTest, RunsYieldsEndsAndFails) {
    struct Case {
        const char* name;
        const char* body;
        int turns;
        Texts steps;
        bool finished;
        bool killed;
        const char* logged; // nullptr: nothing logged
    };
    const std::vector<Case> cases = {
        {"yields every frame",
         "for i = 1, 3 do step(i) Update() end",
         3,
         {"step|1", "step|2", "step|3"},
         false,
         false,
         nullptr},
        {"ends after its last frame",
         "for i = 1, 2 do step(i) Update() end",
         5,
         {"step|1", "step|2"},
         true,
         false,
         "The script s ended\n"},
        {"ends without Update", "step(1)", 3, {"step|1"}, true, false, "The script s ended\n"},
        {"text error on frame 2",
         "step(1) Update() step(2) error('boom')",
         2,
         {"step|1", "step|2"},
         true,
         true,
         "\nScript Error!\n[string \"s\"]:2: boom\n"},
        {"error with a number below the message",
         "local a = 5 local b = nil + 1",
         1,
         {},
         true,
         true,
         "attempt to perform arithmetic on a nil value"},
        {"error that is not text",
         "step(1) error({})",
         1,
         {"step|1"},
         true,
         false,
         "\nScript Error!\ns: (error object is a table value)\n"},
        {"does not compile", "this is not Lua", 1, {}, true, true, "\nScript Error!\n[string \"s\"]:2:"},
        {"returns the wait value, then fails",
         "step(1) return 7",
         2,
         {"step|1"},
         true,
         true,
         "s: cannot resume dead coroutine"},
        {"returns a function that never runs",
         "return function() step('again') end",
         3,
         {},
         true,
         false,
         "The script s ended\n"},
        {"Update inside pcall does not wait",
         "pcall(Update) step(1)",
         1,
         {"step|1"},
         true,
         false,
         "The script s ended\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureLogAfresh();
        // Each case gets a fresh log capture and a fresh manager, so steps and log lines from an
        // earlier case cannot leak in.
        CPLuaScript& script = RunTurns(c.body, c.turns);
        EXPECT_EQ(Steps(), c.steps);
        EXPECT_EQ(script.IsFinished(), c.finished);
        EXPECT_EQ(script.killFlag, c.killed);
        if (c.logged)
            EXPECT_TRUE(Logged(c.logged)) << log;
        else
            EXPECT_EQ(log, "");
    }
}

// After one turn "s" has reported step 1 and waits in Update. Stopping it and starting it again
// must resume it where it waited rather than start it over. The next turn therefore adds only step
// 2, and a rerun would show step 1 a second time.
TEST_F(ScriptLifecycleTest, RestartContinuesAWaitingScriptAndFailsAnEndedOne) {
    CPLuaScript& waiting = RunTurns("step(1) Update() step(2) Update() step(3)", 1);
    waiting.Stop();
    Turn(waiting); // the kernel would not run it now; nothing happens
    EXPECT_FALSE(waiting.running);
    EXPECT_TRUE(waiting.Start());
    EXPECT_FALSE(waiting.Start()) << "already running";
    Turn(waiting);
    EXPECT_EQ(Steps(), (Texts{"step|1", "step|2"}));
    EXPECT_FALSE(waiting.IsFinished());

    // Start clears IsFinished, but the next turn resumes a coroutine that has already ended. That
    // turn sets killFlag and logs the resume error, and the returned function never reports
    // "again".
    CPLuaScript& ended = RunTurns("return function() step('again') end", 1);
    EXPECT_TRUE(ended.IsFinished());
    ended.Stop();
    EXPECT_TRUE(ended.Start());
    EXPECT_FALSE(ended.IsFinished());
    Turn(ended);
    EXPECT_TRUE(ended.killFlag);
    EXPECT_TRUE(ended.IsFinished());
    EXPECT_TRUE(Steps().empty());
    EXPECT_TRUE(Logged("\nScript Error!\ns: cannot resume dead coroutine\n")) << log;
}

TEST_F(ScriptLifecycleTest, RunawayScriptsAreStoppedAndTheirMemoryReturned) {
    struct Case {
        const char* name;
        const char* body;
        int turns;
        bool stopped;
        const char* logged;
    };
    // The cases run with an 8 MiB budget and 1,000,000 steps, counted from the start of the frame.
    // "works a while" spends about 600,000 loop steps in each of three frames, 1.8 million in all,
    // and must not be stopped, which shows the limit applies to each frame and not to the total.
    // Its fourth turn ends the script after step 1.
    const std::vector<Case> cases = {
        {"allocates without end",
         "local s, t = string.rep('x', 1000), {} while true do t[#t + 1] = s .. #t end", 1, true,
         "not enough memory"},
        {"never yields", "step(1) for i = 1, 1e7 do end step(2)", 1, true,
         "without calling Update and is stopped"},
        {"catches the stop with pcall",
         "for i = 1, 50 do pcall(function() for j = 1, 1e6 do end end) end step(2)", 1, true,
         "without calling Update and is stopped"},
        {"a finalizer of its own",
         "local p = newproxy(true) getmetatable(p).__gc = function() step(2) end p = nil collectgarbage()", 1,
         true, "newproxy"},
        {"a finalizer on files",
         "getmetatable(io.stdout).__gc = function() step(2) end io.tmpfile() collectgarbage()", 1, true,
         "attempt to index"},
        {"works a while in every frame", "for i = 1, 3 do for j = 1, 600000 do end Update() end step(1)", 4,
         false, nullptr},
    };
    const auto run = [this](const Case& c) -> CPLuaScript& {
        WriteScript("rec", "");
        WriteScript("s", std::string(kReport) + c.body);
        EXPECT_TRUE(Load("rec t_system\ns t_system\n"));
        CPLuaScript& runaway = Script("s");
        runaway.GetLimits().memoryBudget = 8 << 20;
        runaway.GetLimits().stepLimit = 1000000;
        // The limits are set after Load and before Start, so they hold from the first turn.
        runaway.GetLimits().countDelay = std::chrono::milliseconds(0);
        EXPECT_TRUE(Script("rec").Start() && runaway.Start());
        for (int i = 0; i < c.turns; ++i)
            Turn(runaway);
        return runaway;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is finite work that only the limits stop: where they
        // fail, it runs to its end, which fails the case at once.
        if (!EndsInAChild(c.name, [&] { run(c); }))
            continue;
        CaptureLogAfresh();
        CPLuaScript& runaway = run(c);
        EXPECT_EQ(runaway.killFlag, c.stopped);
        // A stopped script must report zero memory use, and one that ran to its end must report
        // some.
        EXPECT_EQ(runaway.GetMemoryUse() == 0, c.stopped);
        if (c.logged)
            EXPECT_TRUE(Logged(std::string("\nScript Error!\n")) && Logged(c.logged)) << log;
        else
            EXPECT_EQ(log, "The script s ended\n");
        // The other scripts go on.
        Steps();
        manager->SendCommandByName("rec", "ping", "");
        EXPECT_EQ(Steps(), Texts{"ping"});
    }
}

// A script that failed and one that ended normally must both leave a command sent to them out of
// their queue.
TEST_F(ScriptLifecycleTest, AFailedOrEndedScriptTakesNoMoreCommands) {
    for (const char* body : {"error('x')", "step(1)"}) {
        CPLuaScript& script = RunTurns(body, 1);
        manager->SendCommandByName("s", "ping", "");
        EXPECT_EQ(script.GetQueueLength(), 0u) << body;
    }
}

// Under the kernel: "main" kills every task; its own resume still ends,
// and no task runs after that pass. os.exit quits the same way (the game's
// shut-down then saves its files), and gives the frame back at once.
TEST_F(ScriptLifecycleTest, KillAllTasksAndOsExitEndTheKernelLoop) {
    struct Case {
        const char* quit;
        Texts steps;
        const char* logged;
    };
    // KillAllTasks lets main's resume run on to its next Update, so step 3 is reported. os.exit
    // gives the frame back at once and logs one line, so the list stops at step 2. In neither case
    // does a later pass reach "never".
    const Case cases[] = {
        {"KillAllTasks()", {"step|1", "step|2", "step|3"}, ""},
        {"os.exit(3)", {"step|1", "step|2"}, "os.exit: the game quits as from its menu\n"},
    };
    const auto run = [this](const Case& c) {
        // Clears any quit message left in the queue, so the kernel loop ends only because of what
        // this case does.
        PlatResetMessageQueue();
        WriteScript("rec", "");
        WriteScript("main", std::string(kReport) + "step(1) Update() step(2) " + c.quit +
                                " step(3) Update() step('never')");
        ASSERT_TRUE(Load("rec t_system\nmain t_system main\n"));
        Script("rec").Start();
        // The capture is reset after loading, so the exact-match check sees only what the kernel
        // run writes.
        CaptureLogAfresh();
        CPTaskManager kernel;
        CPRefPtr<CPLuaScript> main = manager->GetScript("main");
        main->priority = PRIORITY_MAIN_SCRIPT;
        ASSERT_TRUE(kernel.AddTask(main));
        EXPECT_EQ(kernel.Run(), 0);
        // After the run, no task may be left active and main must no longer be running.
        EXPECT_TRUE(kernel.GetActiveTasks().empty());
        EXPECT_FALSE(main->running);
        EXPECT_EQ(Steps(), c.steps);
        EXPECT_EQ(log, c.logged);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quit);
        // A quit that ends the process instead of the kernel's loop would
        // end the test program here, taking the later cases with it.
        if (EndsInAChild(c.quit, [&] { run(c); }))
            run(c);
    }
}

} // namespace
