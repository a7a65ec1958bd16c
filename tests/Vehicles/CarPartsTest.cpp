#include "Game/Vehicles/CarNitro.h"
#include "Game/Vehicles/CarSounds.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The tank burns 25 a second while asked for, only in frames that ask; an
// emptied tank drops the demand, and an empty one takes none until filled.
TEST(CarNitroTest, TheReserveBurnsWhileAskedForAndAnEmptyTankTakesNoDemand) {
    CarNitro nitro;
    nitro.Spend(1.0f);
    EXPECT_FLOAT_EQ(nitro.Reserve(), 100.0f) << "nothing asked";
    nitro.Demand(0.5f);
    nitro.Spend(1.0f);
    EXPECT_FLOAT_EQ(nitro.Reserve(), 75.0f) << "the burn does not scale with the demand";
    EXPECT_TRUE(nitro.Burning());
    nitro.Spend(4.0f);
    EXPECT_FLOAT_EQ(nitro.Reserve(), 0.0f);
    EXPECT_FLOAT_EQ(nitro.Demanded(), 0.0f) << "emptied";
    EXPECT_FLOAT_EQ(nitro.Push({0, -1, 0}, 20.0f, 0.5f).y, 0.0f) << "an emptied tank pushes nothing";
    nitro.Demand(1.0f);
    EXPECT_FLOAT_EQ(nitro.Demanded(), 0.0f) << "empty";
    EXPECT_FALSE(nitro.Burning());
    nitro.Fill();
    EXPECT_FLOAT_EQ(nitro.Reserve(), 100.0f);
    nitro.Fill();
    EXPECT_FLOAT_EQ(nitro.Reserve(), 100.0f) << "held to full";
    nitro.Demand(1.0f);
    const RbVector push = nitro.Push({0, -1, 0}, 20.0f, 0.5f);
    EXPECT_FLOAT_EQ(push.y, -80.0f * 20.0f * 0.5f);
}

// The engine's pitch eases from the last toward 0.5 + speed / 20, at most 3,
// at 5 a second of the frame; a frame of a fifth of a second or more reaches
// the target. A car without sounds still keeps the pitch, and the other
// calls leave it as it was: nothing loaded, the pitch unchanged.
TEST(CarSoundsTest, TheEnginePitchEasesTowardTheSpeedsAndNeverOvershoots) {
    struct Row {
        float speed, frameTime, pitch;
    } rows[] = {
        {0, 0.1f, 0.25f},                           // half way to 0.5
        {10, 0.1f, 0.625f},                         // half way from 0.25 to 1
        {100, 0.2f, 3.0f},                          // the cap, reached
        {100, 2.0f, 3.0f},                          // a long frame stops at it
        {20, 1.0f / 60, 3.0f - (3.0f - 1.5f) / 12}, // a twelfth of the way back down
    };
    CarSounds sounds;
    for (const Row& row : rows) {
        sounds.UpdateEngine(row.speed, row.frameTime);
        EXPECT_NEAR(sounds.EnginePitch(), row.pitch, 1e-5f) << row.speed << " " << row.frameTime;
    }
    const float pitch = sounds.EnginePitch();
    sounds.PlaySkid();
    sounds.PlayNitro();
    sounds.StopNitro();
    sounds.SetLevel(0.5f);
    EXPECT_EQ(sounds.Engine(), nullptr);
    EXPECT_EQ(sounds.Skid(), nullptr);
    EXPECT_EQ(sounds.Nitro(), nullptr);
    EXPECT_FLOAT_EQ(sounds.EnginePitch(), pitch);
}

} // namespace
