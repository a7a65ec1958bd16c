/*
 * Tests that SetNextWeapon and SetPrevWeapon move a car's weapon slot and play the change or undo
 * sound. SetUp writes the two named sounds, fits only the second weapon and makes the car the Lua
 * global "car".
 */
#include "LuaRunner.h"

#include "Game/PGameData.h"
#include "Game/Vehicles/PPlayer.h"
#include "Sound/SoundFixture.h"

#include <gtest/gtest.h>

namespace {

// The sound manager on the loopback device with the two weapon sounds, the
// game data with only the second weapon fitted, and a car.
class WeaponSounds : public SoundFixture, public LuaRunner {
protected:
    using LuaRunner::Run;
    void SetUp() override {
        SoundFixture::SetUp();
        WriteSound("change.wav", Tone(440, 1));
        WriteSound("undo.wav", Tone(880, 1));
        TempGameRoot::WriteFile("Data/Sounds/Sounds.dat", "change_weapon;change.wav\nundo_weapon;undo.wav\n");
        StartAudio();
        data.realCarInfo.weapon2 = "gun";
        SetHandle("car", &car);
    }
    bool Playing(const char* name) { return audio->FindSound(name)->IsPlaying(); }

    CPGameData data;
    CPPlayer car;
};

} // namespace

TEST_F(WeaponSounds, ChangingToTheSameWeaponSoundsTheUndo) {
    // From slot 0, 2 or -1, the next weapon is slot 1 and the change sound plays.
    for (int slot : {0, 2, -1}) {
        SCOPED_TRACE(slot);
        car.Weapons().SetSlot(slot);
        ASSERT_EQ(Run("SetNextWeapon(car)"), "");
        EXPECT_EQ(car.Weapons().Slot(), 1);
        EXPECT_TRUE(Playing("change_weapon"));
        EXPECT_FALSE(Playing("undo_weapon"));
        // Stopping the sound lets each pass see it start again.
        audio->FindSound("change_weapon")->Stop();
    }
    // Going back stays on slot 1, so the undo sound plays in place of the change sound.
    ASSERT_EQ(Run("SetPrevWeapon(car)"), "");
    EXPECT_EQ(car.Weapons().Slot(), 1);
    EXPECT_TRUE(Playing("undo_weapon"));
    EXPECT_FALSE(Playing("change_weapon"));
}
