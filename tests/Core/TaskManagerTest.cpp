/*
 * Tests the CPTaskManager run loop by adding ScriptedTask objects that append their updates,
 * stops, suspends and resumes to one shared journal string, which is then compared with the
 * expected text. KernelTest owns the tasks in a map and owns the kernel. RunPasses adds a marker
 * task that runs last in each pass and posts WM_QUIT after the chosen number of passes. A table of
 * scenarios drives a parameterized test. Separate tests cover refused adds, the ways the loop can
 * end, the per-task timer, run-end handlers, the inactive loop with a fake event source, and
 * CPObjUpdater.
 */
#include "Core/PGlobalTimer.h"
#include "Core/PObjUpdater.h"
#include "Core/PTaskManager.h"
#include "Platform/Win32Messages.h"
#include "Platform/Win32Time.h"
#include "Support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Space-separated record of events from every task. SetUp clears it before each test.
std::string g_Journal;

// Puts exactly one space between events, so a whole run can be compared as one string such as "a b
// | stop:a".
void Note(const std::string& event) {
    if (!g_Journal.empty())
        g_Journal += ' ';
    g_Journal += event;
}

// A task that writes its name to the journal on every update and runs an
// optional action, so that one task can add, kill or suspend others.
class ScriptedTask : public CPTask {
public:
    // priority is a CPTask field, so it is assigned in the body rather than in the initializer
    // list.
    ScriptedTask(std::string name, int taskPriority) : name(std::move(name)) { priority = taskPriority; }
    void Update() override {
        Note(name);
        if (action)
            action();
    }
    // onStop runs after CPTask::Stop, so a task that re-adds itself from onStop does so once its
    // base stop has completed.
    void Stop() override {
        Note("stop:" + name);
        CPTask::Stop();
        if (onStop)
            onStop();
    }
    void OnSuspend() override { Note("suspend:" + name); }
    void OnResume() override { Note("resume:" + name); }
    int GetCategory() const override { return TASK_SYSTEM; }
    size_t GetSize() const override { return sizeof(ScriptedTask); }
    std::string GetClassName() const override { return "ScriptedTask"; }

    std::string name;
    std::function<void()> action;
    std::function<void()> onStop;
};

class KernelTest : public ::testing::Test {
protected:
    // Clearing the queue keeps a WM_QUIT left over from an earlier test from ending this test's
    // loop before it starts.
    void SetUp() override {
        g_Journal.clear();
        PlatResetMessageQueue();
    }
    void TearDown() override {
        // The event source is often a local in the test body, so it is unhooked before that object
        // is gone.
        PlatSetEventSource(nullptr);
        PlatResetMessageQueue();
    }

    // Creates a task without adding it. Reusing a name replaces the map entry, which deletes the
    // earlier task.
    ScriptedTask& Make(const std::string& name, int priority) {
        tasks[name] = std::make_unique<ScriptedTask>(name, priority);
        return *tasks[name];
    }
    ScriptedTask& Add(const std::string& name, int priority) {
        ScriptedTask& task = Make(name, priority);
        EXPECT_TRUE(kernel.AddTask(&task));
        return task;
    }

    // Runs the loop for the given number of passes: a last task marks the end
    // of each pass with "|" and posts WM_QUIT after the final one.
    void RunPasses(int passes) {
        // The large priority value keeps the marker behind every task these tests add, so "|"
        // closes each pass.
        ScriptedTask& marker = Make("|", 1000000);
        // count lives inside this lambda, so it counts only the marker's own updates. The quit is
        // posted on update number `passes`, and the loop ends after that pass.
        marker.action = [this, passes, count = 0]() mutable {
            if (++count == passes)
                PostQuitMessage(0);
        };
        // When the kernel stops the marker at the end, Note has just appended " stop:|". Cutting
        // those 7 characters turns "a | stop:a stop:|" into "a | stop:a", so expected journals
        // never list the marker's stop.
        marker.onStop = [] { g_Journal.erase(g_Journal.size() - std::string(" stop:|").size()); };
        ASSERT_TRUE(kernel.AddTask(&marker));
        // With the exit code passed to PostQuitMessage(0), Run is expected to return 0.
        EXPECT_EQ(kernel.Run(), 0);
    }

    // The loop runs tasks only while g_AppActive is true (see the inactive test), so every test
    // starts with it set.
    ScopedGlobal<bool> appActive{g_AppActive, true};
    // Declared before the kernel so that it lets go of its handles before
    // the tasks are deleted.
    std::map<std::string, std::unique_ptr<ScriptedTask>> tasks;
    CPTaskManager kernel;
};

// One table row: a name, a setup that adds and wires tasks, the number of passes to run, and the
// expected journal.
struct KernelScenario {
    const char* name;
    std::function<void(KernelTest&)> setup;
    int passes;
    const char* journal;
};

// Lets gtest print a scenario by its name rather than as raw bytes.
void PrintTo(const KernelScenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

// The using declarations make the fixture's protected members public, so the setup lambdas, which
// only get a KernelTest&, can reach them after a cast.
class KernelScenarios : public KernelTest, public ::testing::WithParamInterface<KernelScenario> {
public:
    using KernelTest::Add;
    using KernelTest::kernel;
    using KernelTest::Make;
    using KernelTest::tasks;
};

TEST_P(KernelScenarios, Journal) {
    GetParam().setup(*this);
    RunPasses(GetParam().passes);
    EXPECT_EQ(g_Journal, GetParam().journal);
}

const KernelScenario kScenarios[] = {
    {"PriorityOrderWithEqualPrioritiesInAddingOrder",
     [](KernelTest& t) {
         // setup is only called with the running KernelScenarios fixture, so this downcast reaches
         // the members made public above.
         auto& k = static_cast<KernelScenarios&>(t);
         // Tasks are added in a different order from the one they are expected to run in, so the
         // journal shows ordering by priority and not by adding. The stops at the end follow the
         // same order.
         k.Add("default", PRIORITY_DEFAULT);
         k.Add("level", PRIORITY_LEVEL);
         k.Add("music", PRIORITY_MUSIC);
         k.Add("input", PRIORITY_INPUT);
         k.Add("particles", PRIORITY_PARTICLES);
         k.Add("timer", PRIORITY_TIMER);
     },
     1,
     "timer music input level default particles | stop:timer stop:music stop:input stop:level stop:default "
     "stop:particles"},
    {"KillingALaterTaskRemovesItInTheSamePass",
     [](KernelTest& t) {
         auto& k = static_cast<KernelScenarios&>(t);
         ScriptedTask& a = k.Add("a", 10);
         ScriptedTask& b = k.Add("b", 20);
         // std::exchange makes this fire only on the first pass. Because b is killed before its
         // turn, "stop:b" follows "a" at once and b never updates.
         a.action = [&b, once = true]() mutable {
             if (std::exchange(once, false))
                 b.killFlag = true;
         };
     },
     2, "a stop:b | a | stop:a"},
    {"ATaskAddedBehindTheRunningOneRunsInTheSamePass",
     [](KernelTest& t) {
         auto& k = static_cast<KernelScenarios&>(t);
         ScriptedTask& a = k.Add("a", 10);
         k.Add("b", 20);
         ScriptedTask& c = k.Make("c", 30);
         // c is added again on the second pass. AddTask refuses a task that is already listed, so
         // c appears only once per pass.
         a.action = [&k, &c] { k.kernel.AddTask(&c); };
     },
     2, "a b c | a b c | stop:a stop:b stop:c"},
    {"ATaskAddedBeforeTheRunningOneRunsFromTheNextPass",
     [](KernelTest& t) {
         auto& k = static_cast<KernelScenarios&>(t);
         k.Add("a", 10);
         ScriptedTask& b = k.Add("b", 20);
         ScriptedTask& c = k.Make("c", 5);
         // c has a lower priority value than the running b, so it lands ahead of b and first runs
         // in pass two: "c a b".
         b.action = [&k, &c] { k.kernel.AddTask(&c); };
     },
     2, "a b | c a b | stop:c stop:a stop:b"},
    {"AResumedTaskGoesBehindItsEqualPriorities",
     [](KernelTest& t) {
         auto& k = static_cast<KernelScenarios&>(t);
         ScriptedTask& a = k.Add("a", 10);
         k.Add("b", 10);
         k.Add("x", 5);
         // Resuming places a behind b, which has the same priority, so the pass runs "x b a"
         // rather than "x a b".
         k.kernel.SuspendTask(&a);
         k.kernel.ResumeTask(&a);
     },
     1, "suspend:a resume:a x b a | stop:x stop:b stop:a"},
    {"ATaskSuspendingItselfFinishesItsUpdateAndLeavesThePass",
     [](KernelTest& t) {
         auto& k = static_cast<KernelScenarios&>(t);
         ScriptedTask& a = k.Add("a", 10);
         k.Add("b", 20);
         // The second suspend is ignored, so there is only one "suspend:a". a's update still
         // finishes and b still runs. A suspended task is not stopped at the end: the journal ends
         // with "stop:b" only.
         a.action = [&k, &a] {
             k.kernel.SuspendTask(&a);
             k.kernel.SuspendTask(&a);
         };
     },
     2, "a suspend:a b | b | stop:b"},
    {"ATaskStoppingItselfIsRemovedByTheNextPass",
     [](KernelTest& t) {
         auto& k = static_cast<KernelScenarios&>(t);
         ScriptedTask& a = k.Add("a", 10);
         k.Add("b", 20);
         // Unlike killing a later task, a task that sets its own killFlag is stopped only at the
         // start of the next pass, before b runs.
         a.action = [&a] { a.killFlag = true; };
     },
     2, "a b | stop:a b | stop:b"},
    {"ATaskStoppedAndAddedAgainInOnePassStaysListedOnce",
     [](KernelTest& t) {
         auto& k = static_cast<KernelScenarios&>(t);
         ScriptedTask& a = k.Add("a", 10);
         ScriptedTask& b = k.Add("b", 20);
         a.action = [&k, &b, once = true]() mutable {
             if (std::exchange(once, false)) {
                 // After being stopped and added within the same update, b still runs in this pass
                 // and shows up once in each pass after it.
                 b.Stop();
                 k.kernel.AddTask(&b);
             }
         };
     },
     2, "a stop:b b | a b | stop:a stop:b"},
    {"ATaskAddingItselfAgainFromTheStopThatRemovesItStaysListed",
     [](KernelTest& t) {
         auto& k = static_cast<KernelScenarios&>(t);
         ScriptedTask& a = k.Add("a", 10);
         k.Add("b", 20);
         a.action = [&a, once = true]() mutable {
             if (std::exchange(once, false))
                 a.killFlag = true;
         };
         // The first removal re-adds a from its own stop, so a runs again in passes two and three.
         // The final stop finds `once` already cleared and adds nothing.
         a.onStop = [&k, &a, once = true]() mutable {
             if (std::exchange(once, false)) {
                 EXPECT_TRUE(k.kernel.AddTask(&a));
             }
         };
     },
     3, "a b | stop:a a b | a b | stop:a stop:b"},
};

INSTANTIATE_TEST_SUITE_P(Kernel, KernelScenarios, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KernelTest, AddingAListedOrSuspendedTaskIsRefused) {
    ScriptedTask& a = Add("a", 10);
    EXPECT_FALSE(kernel.AddTask(&a));
    // An empty CPRefPtr is refused too, and refused adds leave the active list unchanged.
    EXPECT_FALSE(kernel.AddTask(CPRefPtr<CPTask>()));
    EXPECT_EQ(kernel.GetActiveTasks().size(), 1u);

    kernel.SuspendTask(&a);
    // Suspending an already suspended task does nothing: the journal checked below holds one
    // "suspend:a".
    kernel.SuspendTask(&a);
    EXPECT_FALSE(kernel.AddTask(&a));
    EXPECT_EQ(kernel.GetSuspendedTasks().size(), 1u);
    EXPECT_TRUE(kernel.GetActiveTasks().empty());

    ScriptedTask& b = Add("b", 10);
    kernel.ResumeTask(&b); // not suspended: nothing happens
    EXPECT_EQ(g_Journal, "suspend:a");
    EXPECT_EQ(kernel.GetActiveTasks().size(), 1u);
}

TEST_F(KernelTest, TheLastTaskKillingItselfEndsTheLoop) {
    ScriptedTask& a = Add("a", 10);
    // a is stopped once by its own action and once more when the kernel removes it. With no tasks
    // left, Run returns without any WM_QUIT.
    a.action = [&a] { a.Stop(); };
    EXPECT_EQ(kernel.Run(), 0);
    EXPECT_EQ(g_Journal, "a stop:a stop:a");
    EXPECT_FALSE(a.running);
}

TEST_F(KernelTest, QuitEndsTheLoopEvenWhenStoppingATaskAddsAnother) {
    ScriptedTask& a = Add("a", 10);
    ScriptedTask& late = Make("late", 20);
    a.onStop = [this, &late] { kernel.AddTask(&late); };
    // The quit is already waiting, so a is stopped without ever updating. The task added by that
    // stop still gets one update and a stop before Run returns.
    PostQuitMessage(0);
    EXPECT_EQ(kernel.Run(), 0);
    EXPECT_EQ(g_Journal, "stop:a late stop:late");
    EXPECT_TRUE(kernel.GetActiveTasks().empty());
}

// The task timer hears every update of the kernel, in pass order, with a time that
// covers the update's own work.
TEST_F(KernelTest, TheTaskTimerHearsEachUpdate) {
    ScriptedTask& slow = Add("slow", 10);
    ScriptedTask& last = Add("last", 20);
    slow.action = [] { Sleep(2); };
    int passes = 0;
    last.action = [&] {
        if (++passes == 2)
            PostQuitMessage(0);
    };
    std::vector<std::pair<std::string, std::chrono::nanoseconds>> heard;
    // The timer is static, so it is cleared after the run. Two tasks over two passes give 4 calls,
    // and index 2 is slow's second update, which sleeps 2 ms inside its own update.
    CPTaskManager::SetTaskTimer([&](const CPTask& task, std::chrono::nanoseconds time) {
        heard.emplace_back(static_cast<const ScriptedTask&>(task).name, time);
    });
    kernel.Run();
    CPTaskManager::SetTaskTimer({});
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].first, "slow");
    EXPECT_EQ(heard[1].first, "last");
    EXPECT_GE(heard[2].second, std::chrono::milliseconds(2));
}

TEST_F(KernelTest, QuitWithNoTasksEndsAtOnceEvenWhenInactive) {
    // No tasks and an inactive app: the pending quit alone has to end the loop.
    g_AppActive = false;
    PostQuitMessage(0);
    EXPECT_EQ(kernel.Run(), 0);
}

TEST_F(KernelTest, RunEndHandlersRunInOrderAfterTheLoop) {
    kernel.AddRunEndHandler([] { Note("materials"); });
    kernel.AddRunEndHandler([] { Note("settings"); });
    // KillAllTasks empties the loop after one update. The handlers run afterwards, in the order
    // they were added.
    Add("a", 10).action = [this] { kernel.KillAllTasks(); };
    kernel.Run();
    EXPECT_EQ(g_Journal, "a stop:a materials settings");
}

// Counts queue pumps and idle waits; quits after a number of waits.
class CountingEventSource : public PlatEventSource {
public:
    explicit CountingEventSource(int quitAfterWaits) : quitAfterWaits(quitAfterWaits) {}
    void Pump() override { ++pumps; }
    void Wait(int timeoutMilliseconds) override {
        lastTimeout = timeoutMilliseconds;
        // The quit is posted on wait number quitAfterWaits, so the loop makes exactly that many
        // idle waits.
        if (++waits == quitAfterWaits)
            PostQuitMessage(0);
    }
    int quitAfterWaits;
    int pumps = 0;
    int waits = 0;
    int lastTimeout = 0;
};

LRESULT RecordMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
    // Records "message:wParam", so WM_CHAR (258) carrying 'x' (120) shows up as "258:120".
    Note(std::to_string(message) + ":" + std::to_string(wParam));
    return 0;
}

TEST_F(KernelTest, InactiveLoopRunsNothingAndTakesOneMessagePerPass) {
    HWND window = reinterpret_cast<HWND>(0x1000);
    PlatSetWindowProc(window, RecordMessage);
    CountingEventSource source(2);
    PlatSetEventSource(&source);
    // The only task turns the app inactive during the first pass, so nothing updates again until
    // the quit stops it.
    Add("a", 10).action = [] { g_AppActive = false; };
    for (WPARAM c : {'x', 'y', 'z'})
        PostMessage(window, WM_CHAR, c, 0);
    // The run is expected to zero g_FrameTime, which starts at 0.5 here, once the loop goes
    // inactive.
    const ScopedGlobal frameTime(g_FrameTime, 0.5f);

    EXPECT_EQ(kernel.Run(), 0);
    // The first pass runs the task (active); after it messages come one per
    // pass with nothing running, then the idle loop waits instead of spinning.
    EXPECT_EQ(g_Journal, "258:120 a 258:121 258:122 stop:a");
    EXPECT_EQ(g_FrameTime, 0.0f);
    EXPECT_EQ(source.waits, 2);
    // Each idle wait is expected to ask for a 10 ms timeout.
    EXPECT_EQ(source.lastTimeout, 10);
    EXPECT_EQ(source.pumps, 6); // three messages, two empty polls, WM_QUIT
}

// A plain class with a member function for CPObjUpdater to call. It is not a task itself.
class Level {
public:
    void Update() { ++updates; }
    int updates = 0;
};

TEST_F(KernelTest, ObjectUpdaterCallsItsTargetEachPass) {
    Level level;
    // The updater wraps the object and a pointer to its member function as a task, calling
    // Level::Update once per update.
    CPObjUpdater updater(&level, &Level::Update);
    updater.priority = PRIORITY_LEVEL;
    ASSERT_TRUE(kernel.AddTask(&updater));
    RunPasses(3);
    EXPECT_EQ(level.updates, 3);
    EXPECT_EQ(updater.GetCategory(), 0);
    EXPECT_EQ(updater.GetClassName(), "CPObjUpdater");
}

} // namespace
