#include "Application/FixedFrameClock.h"
#include "Core/PGlobalTimer.h"
#include "Platform/Random.h"
#include "Support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The first numbers after seeding the random generator.
std::array<int, 4> Seeded(unsigned int seed) {
    PlatSRand(seed);
    return {PlatRand(), PlatRand(), PlatRand(), PlatRand()};
}

} // namespace

// The clock moves on by its step with every frame and stands still within
// one. A race seeds the random generator from the millisecond clock as it
// loads: on the fixed clock it draws the same numbers in whichever frame it
// is loaded, so the same keys from "go" on give the same race; once the
// clock is gone, the seeds come through again.
TEST(FixedFrameClock, FramesLastTheStepAndRacesDrawTheSameNumbersInAnyFrame) {
    const ScopedGlobal<int32_t> frames(g_FrameCounter, 42);
    {
        FixedFrameClock clock(0.02);
        EXPECT_EQ(timeGetTime(), 840u);
        EXPECT_EQ(timeGetTime(), 840u) << "within a frame";
        const std::array<int, 4> loadedInFrame42 = Seeded(timeGetTime());
        g_FrameCounter = 1;
        EXPECT_EQ(timeGetTime(), 20u);
        EXPECT_EQ(Seeded(timeGetTime()), loadedInFrame42);
    }
    EXPECT_NE(Seeded(840), Seeded(20));
}
