// What a script makes the engine hold outside the script's own memory: a
// script function or a command must not leave the game's heap larger by
// the texts a script handed over once it is done with them.
#include "LuaRunner.h"
#include "ScriptFixture.h"
#include "Support/HeapBytes.h"

#include <string>

namespace {

// Far below what any case hands over, far above the few small blocks the
// engine may keep (a queue's slot, a log line).
constexpr long long kKeptAtMost = 1 << 20;

class ScriptEngineMemoryTest : public ScriptFixture {};

// GetEnemyData asked about many long names keeps none of them.
TEST_F(ScriptEngineMemoryTest, GetEnemyDataKeepsNothingOfTheNamesAsked) {
    LuaRunner lua;
    ASSERT_EQ(lua.Run("names = {} for i = 1, 16 do names[i] = string.rep('n', 2 ^ 20) .. i end"), "");
    const long long before = HeapBytesInUse();
    ASSERT_EQ(lua.Run("for i = 1, 16 do answer = {GetEnemyData(names[i])} end"), "");
    EXPECT_LT(HeapBytesInUse() - before, kKeptAtMost);
    EXPECT_EQ(lua.Values("GetEnemyData(names[16])"), "0,,0,,");
}

// The command the manager splits for sending gives a large text's storage
// back, whether the command was queued and taken or dropped.
TEST_F(ScriptEngineMemoryTest, SendingKeepsNoLargeCommand) {
    struct Case {
        const char* name;
        std::size_t bytes;
        bool byCategory;
    };
    const Case cases[] = {
        {"dropped, by name", 12 << 20, false},
        {"dropped, by category", 12 << 20, true},
        {"queued and taken", 3 << 20, false},
    };
    LoadCommandSink("sink");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string params(c.bytes, 'x');
        const long long before = HeapBytesInUse();
        if (c.byCategory)
            manager->SendCommandByCategory("interface", "big", params);
        else
            manager->SendCommandByName("sink", "big", params);
        Drain(Script("sink"));
        EXPECT_LT(HeapBytesInUse() - before, kKeptAtMost);
    }
}

} // namespace
