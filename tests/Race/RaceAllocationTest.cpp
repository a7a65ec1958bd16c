#include "Application/PApplication.h"
#include "Core/PGlobalTimer.h"
#include "Core/PTaskManager.h"
#include "Game/PLevel.h"
#include "Platform/Win32Window.h"
#include "Support/AllocationCounter.h"
#include "Support/DemoRaceFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

constexpr int kFrames = 420;
// Race frames from the race's first on that grow the buffers, pools and
// queues the race keeps to their sizes.
constexpr int kWarmUpFrames = 200;

// A race of the demo game on the OpenGL device (SDL's offscreen driver,
// 320 x 240): the engine's heap blocks allocated through operator new on
// the main thread, frame by frame. Lua's allocator is not operator new: the
// scripts' own Lua allocations are not counted here.
class RaceAllocations : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    // The allocations of each race frame after the warm-up.
    std::vector<long> CountRaceFrames() {
        DemoRaceFolder folder("kv-race-allocations", "screenWidth = 320\r\nscreenHeight = 240\r\n");
        std::vector<long> counts(kFrames + 2, 0);
        std::vector<bool> race(counts.size(), false);
        CPTaskManager::SetTaskTimer([&](const CPTask&, std::chrono::nanoseconds) {
            const long count = AllocationCount();
            CountAllocations(false);
            const auto frame = static_cast<std::size_t>(g_FrameCounter);
            if (frame < counts.size()) {
                counts[frame] += count;
                race[frame] = race[frame] || g_Level != nullptr;
            }
            CountAllocations(true);
        });
        RunOptions options;
        options.launcherResult = LAUNCH_WINDOWED;
        options.frames = kFrames;
        options.inputFile = "input.txt";
        options.frameTime = 1.0 / 60;
        CountAllocations(true);
        const int status = ApplicationMain(nullptr, SW_SHOWNORMAL, options);
        CountAllocations(false);
        CPTaskManager::SetTaskTimer({});
        EXPECT_EQ(status, 0);
        std::vector<long> steady;
        int raceFrames = 0;
        for (std::size_t frame = 0; frame < counts.size(); ++frame)
            if (race[frame] && ++raceFrames > kWarmUpFrames)
                steady.push_back(counts[frame]);
        return steady;
    }
};

// Once the race has run for a while, a frame allocates only where a kept
// buffer or pool first grows past its size (a few blocks, now and then):
// nine frames in ten allocate nothing. Anything the engine allocated every
// frame, or for every shot fired, fails this.
TEST_F(RaceAllocations, SteadyRaceFramesOnOpenGLAllocateNothing) {
    const std::vector<long> counts = CountRaceFrames();
    ASSERT_GE(counts.size(), 100u);
    std::ostringstream allocating;
    std::size_t quiet = 0;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        if (counts[k] == 0)
            ++quiet;
        else
            allocating << " " << k << ":" << counts[k];
    }
    EXPECT_GE(quiet * 10, counts.size() * 9) << "race frame:allocations" << allocating.str();
}

} // namespace
