#include "Script/ScriptCommandQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Drain(ScriptCommandQueue& queue) {
    std::vector<std::string> names;
    for (; !queue.Empty(); queue.PopOldest())
        names.push_back(queue.Oldest().name + "(" + std::to_string(queue.Oldest().params.size()) + ")");
    return names;
}

// Pushes that wrap round the ring and pushes that grow it while it wraps
// keep the order; a slot written over keeps none of the texts it held.
TEST(ScriptCommandQueue, OldestFirstAcrossWrapsAndGrowth) {
    ScriptCommandQueue queue;
    queue.PushNewest().Assign("a", "1,2,3");
    queue.PushNewest().Assign("b", "");
    queue.PopOldest();
    queue.PushNewest().Assign("c", "x");
    queue.PushNewest().Assign("d", "y,z");
    queue.PushNewest().Assign("e", "");
    EXPECT_EQ(queue.Size(), 4u);
    EXPECT_EQ(Drain(queue), (std::vector<std::string>{"b(0)", "c(1)", "d(2)", "e(0)"}));
    for (int round = 0; round < 3; ++round) {
        queue.PushNewest().Assign("f", "1");
        queue.PushNewest().Assign("g", "");
        EXPECT_EQ(Drain(queue), (std::vector<std::string>{"f(1)", "g(0)"})) << round;
    }
}

} // namespace
