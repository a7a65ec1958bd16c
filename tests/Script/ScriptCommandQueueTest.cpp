#include "Script/ScriptCommandQueue.h"
#include "ScriptFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Drain(ScriptCommandQueue& queue) {
    std::vector<std::string> names;
    for (; !queue.Empty(); queue.PopOldest())
        names.push_back(queue.Oldest().name + "(" + std::to_string(queue.Oldest().params.size()) + ")");
    return names;
}

void Push(ScriptCommandQueue& queue, const std::string& name, const std::string& params) {
    EXPECT_TRUE(queue.Push(ScriptCommand(name, params), "s")) << name;
}

// Pushes that wrap round the ring and pushes that grow it while it wraps
// keep the order; a slot written over keeps none of the texts it held.
TEST(ScriptCommandQueue, OldestFirstAcrossWrapsAndGrowth) {
    ScriptCommandQueue queue;
    Push(queue, "a", "1,2,3");
    Push(queue, "b", "");
    queue.PopOldest();
    Push(queue, "c", "x");
    Push(queue, "d", "y,z");
    Push(queue, "e", "");
    EXPECT_EQ(queue.Size(), 4u);
    EXPECT_EQ(Drain(queue), (std::vector<std::string>{"b(0)", "c(1)", "d(2)", "e(0)"}));
    for (int round = 0; round < 3; ++round) {
        Push(queue, "f", "1");
        Push(queue, "g", "");
        EXPECT_EQ(Drain(queue), (std::vector<std::string>{"f(1)", "g(0)"})) << round;
    }
    EXPECT_EQ(queue.Bytes(), 0u);
}

// Filled by many short commands or by a few long ones, the queue refuses
// the next with one log line for its whole life, takes commands again once
// some are taken, and gives back every byte it counted.
TEST(ScriptCommandQueue, RefusesCommandsPastItsBoundsWithOneLogLine) {
    struct Case {
        const char* name;
        std::string params;
        std::size_t fits;
    };
    const std::string longText(64 * 1024, 'x');
    const std::size_t longBytes = ScriptCommand("long", longText).Bytes();
    const Case cases[] = {
        {"short", "", ScriptCommandQueue::kMaxCommands},
        {"long", longText, ScriptCommandQueue::kMaxBytes / longBytes},
    };
    for (const Case& c : cases) {
        std::string log;
        GetLog().SetSink([&log](std::string_view text) { log += text; });
        ScriptCommandQueue queue;
        const ScriptCommand command(c.name, c.params);
        std::size_t queued = 0;
        while (queued < c.fits + 10 && queue.Push(command, "hoarder"))
            ++queued;
        EXPECT_EQ(queued, c.fits) << c.name;
        EXPECT_LE(queue.Bytes(), ScriptCommandQueue::kMaxBytes) << c.name;
        queue.PopOldest();
        EXPECT_TRUE(queue.Push(command, "hoarder")) << c.name;
        EXPECT_FALSE(queue.Push(command, "hoarder")) << c.name;
        EXPECT_EQ(log, "The script hoarder does not take its commands: its queue holds " +
                           std::to_string(c.fits) + " commands of " +
                           std::to_string(c.fits * command.Bytes()) +
                           " bytes, and commands sent to it are dropped until it takes some\n")
            << c.name;
        Drain(queue);
        EXPECT_EQ(queue.Bytes(), 0u) << c.name;
        GetLog().SetSink({});
    }
    // One command larger than the whole queue never fits.
    ScriptCommandQueue queue;
    EXPECT_FALSE(queue.Push(ScriptCommand("huge", std::string(ScriptCommandQueue::kMaxBytes, 'x')), "s"));
    EXPECT_TRUE(queue.Empty());
}

class ScriptCommandFlood : public ScriptFixture {};

// A script that sends itself long texts and never takes them: what it sent
// stops at the queue's bound, the game's trace says which were dropped,
// and the script itself runs on.
TEST_F(ScriptCommandFlood, AScriptThatNeverTakesItsCommandsIsBounded) {
    WriteScript("hoarder", R"(
local text = string.rep("x", 65536)
while true do
    for _ = 1, 100 do SendCommandByObject(globalObject, "keep", text) end
    Update()
end)");
    ASSERT_TRUE(Load("hoarder t_system\n"));
    std::size_t dropped = 0;
    manager->SetCommandObserver([&](const std::string&, const std::string&, const std::string&, bool queued) {
        dropped += queued ? 0 : 1;
    });
    CPLuaScript& script = Script("hoarder");
    script.Start();
    for (int frame = 0; frame < 4; ++frame)
        Turn(script);
    EXPECT_FALSE(script.IsFinished()) << log;
    const std::size_t fits =
        ScriptCommandQueue::kMaxBytes / ScriptCommand("keep", std::string(65536, 'x')).Bytes();
    EXPECT_EQ(script.GetQueueLength(), fits);
    EXPECT_EQ(dropped, 400 - fits);
    EXPECT_EQ(log.find("The script hoarder does not take its commands"), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

} // namespace
