#include "Platform/ThreadAlarm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>

namespace {

std::atomic<int> g_Rings{0};

void CountRing(void* context) {
    ++*static_cast<std::atomic<int>*>(context);
}

// The rings come on the thread that set the alarm, first at its time and
// then again at its interval; the wait ends when they have come.
TEST(ThreadAlarm, RingsOnItsThreadAtItsTimeAndAgain) {
    g_Rings = 0;
    const auto start = std::chrono::steady_clock::now();
    const PlatThreadAlarm alarm(start + std::chrono::milliseconds(20), std::chrono::milliseconds(10),
                                CountRing, &g_Rings);
    ASSERT_TRUE(alarm.IsSet());
    while (g_Rings < 3) {
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

// A signal of an alarm held back while an inner alarm lives, or until the
// alarm is gone, does not ring: the context the ring would touch may be
// another frame's, or gone.
TEST(ThreadAlarm, ASignalOfAnOuterOrGoneAlarmDoesNotRing) {
    g_Rings = 0;
    sigset_t all;
    sigfillset(&all);
    sigset_t before;
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &all, &before), 0);
    {
        const PlatThreadAlarm alarm(std::chrono::steady_clock::now(), std::chrono::milliseconds(1), CountRing,
                                    &g_Rings);
        ASSERT_TRUE(alarm.IsSet());
        sigset_t pending;
        do
            sigpending(&pending);
        while (!sigismember(&pending, PlatThreadAlarm::Signal()));
        const PlatThreadAlarm inner(std::chrono::steady_clock::now() + std::chrono::hours(1),
                                    std::chrono::hours(1), CountRing, &g_Rings);
        // The outer alarm's signal comes while the inner one lives.
        ASSERT_EQ(pthread_sigmask(SIG_SETMASK, &before, nullptr), 0);
        EXPECT_EQ(g_Rings, 0) << "an outer alarm rang while an inner one lived";
        ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &all, nullptr), 0);
    }
    ASSERT_EQ(pthread_sigmask(SIG_SETMASK, &before, nullptr), 0);
    EXPECT_EQ(g_Rings, 0);
}

} // namespace
