/*
 * Tests the Lua functions for named sounds, volumes, music and video, run through LuaRunner
 * against the sound manager on the loopback device. SetUp writes the sounds, a music piece and a
 * one-line script list, starts the script "main" and then the audio. Each test calls functions
 * through Run, Eval or Values. It then checks the sounds' state, the globals or the rendered mix.
 * HeardFrequency counts zero crossings in the mix, so a test can tell which half of "two" is
 * playing.
 */
#include "LuaRunner.h"

#include "Core/PTaskManager.h"
#include "Render/PAVIPlayer1.h"
#include "Script/PScriptManager.h"
#include "Sound/SoundFixture.h"
#include "Support/ScopedGlobal.h"

namespace {

// The sound manager on the loopback device with the named sounds "two"
// (3D: half a second at 440 Hz, then half a second at 880 Hz) and "flat"
// (2D), a music piece and a running script "main".
class SoundFunctionsTest : public SoundFixture, public LuaRunner {
protected:
    // testing::Test has a Run of its own.
    using LuaRunner::Run;

    void SetUp() override {
        SoundFixture::SetUp();
        std::vector<float> twoTones = Tone(440, 0.5f);
        const std::vector<float> high = Tone(880, 0.5f);
        // "two" is 440 Hz for its first half second and 880 Hz after, so the pitch heard shows
        // whether it was restarted.
        twoTones.insert(twoTones.end(), high.begin(), high.end());
        WriteSound("two.wav", twoTones);
        WriteSound("flat.wav", Tone(440, 1));
        // Each line is name;file, with "3d" as an optional third field.
        TempGameRoot::WriteFile("Data/Sounds/Sounds.dat", "two;two.wav;3d\nflat;flat.wav\n");
        TempGameRoot::WriteFile("Data/Music/piece.wav", AsText(EncodeWave(Tone(440, 0.2f), {})));
        TempGameRoot::WriteFile("Data/Scripts/list.dat", "main t_system main\n");
        TempGameRoot::WriteFile("Data/Scripts/main.lua", "");
        scripts = std::make_unique<CPScriptManager>();
        ASSERT_TRUE(scripts->LoadScripts());
        // "main" must be running to take the "stop_music" command in
        // MusicWithoutLoopTellsMainWhenItEnds.
        scripts->GetScript("main")->Start();
        StartAudio();
    }
    void TearDown() override {
        scripts.reset();
        SoundFixture::TearDown();
    }

    // This dereferences the found sound, so it is only for names listed in Sounds.dat.
    CNSound& Named(const std::string& name) { return *audio->FindSound(name).Get(); }
    // Each Render call takes the next stretch of the mix, so time moves on with every measurement.
    float HeardFrequency(float seconds) { return Render(seconds).Frequency(PlatGetSoundMixFrequency()); }

    std::unique_ptr<CPScriptManager> scripts;
};

TEST_F(SoundFunctionsTest, PlaySpecialSound3DKeepsOrRestartsAPlayingSound) {
    EXPECT_EQ(Eval("PlaySpecialSound3D('two', 0, 0, 0.5)"), "true");
    EXPECT_TRUE(Named("two").IsPlaying());
    // After 0.6 seconds the sound is in its 880 Hz half.
    Render(0.6f);
    // The sixth argument true keeps the playing sound, and the call returns false.
    EXPECT_EQ(Eval("PlaySpecialSound3D('two', 0, 0, 0.5, false, true)"), "false");
    EXPECT_NEAR(HeardFrequency(0.2f), 880, 20) << "kept playing, not restarted";
    // Only a boolean counts: the number 1 does not ask to keep the sound.
    EXPECT_EQ(Eval("PlaySpecialSound3D('two', 0, 0, 0.5, false, 1)"), "true");
    EXPECT_NEAR(HeardFrequency(0.2f), 440, 20) << "restarted from the start";
    EXPECT_FLOAT_EQ(Named("two").Get3DParameters().vPosition.z, 0.5f);
    // A name not in Sounds.dat still returns true.
    EXPECT_EQ(Eval("PlaySpecialSound3D('missing', 0, 0, 0, true, true)"), "true");
    EXPECT_NE(Run("PlaySpecialSound3D()"), "") << "the name is required";
}

TEST_F(SoundFunctionsTest, NamedSoundsPlayStopAndReport) {
    EXPECT_EQ(Run("PlaySpecialSound('flat')"), "");
    EXPECT_EQ(Eval("IsSpecialSoundPlaying('flat')"), "true");
    EXPECT_EQ(Run("StopSpecialSound('flat') StopSpecialSound('missing') PlaySpecialSound('missing')"), "");
    EXPECT_EQ(Eval("IsSpecialSoundPlaying('flat')"), "false");
    EXPECT_EQ(Eval("IsSpecialSoundPlaying('missing')"), "false");

    EXPECT_EQ(Run("UpdateSoundPosition('two', 1, 2, 3, 4, 5, 6)"), "");
    const DS3DBUFFER& moved = Named("two").Get3DParameters();
    EXPECT_FLOAT_EQ(moved.vPosition.y, 2);
    EXPECT_FLOAT_EQ(moved.vVelocity.z, 6);
    // With only two velocity numbers, the velocity is set to zero rather than kept at 4, 5, 6.
    EXPECT_EQ(Run("UpdateSoundPosition('two', 1, 2, 3, 4, 5)"), "");
    EXPECT_FLOAT_EQ(Named("two").Get3DParameters().vVelocity.x, 0) << "velocity needs all three numbers";
    // A missing sound and a call with no arguments both finish without an error.
    EXPECT_EQ(Run("UpdateSoundPosition('missing', 1, 2, 3) UpdateSoundPosition()"), "");
}

TEST_F(SoundFunctionsTest, StopSoundsStopsLiveSoundsWithOrWithoutTheCache) {
    EXPECT_EQ(Run("PlaySpecialSound('flat') PlaySpecialSound3D('two', 0, 0, 0)"), "");
    EXPECT_EQ(Run("StopSounds()"), "");
    EXPECT_FALSE(Named("flat").IsPlaying());
    EXPECT_FALSE(Named("two").IsPlaying());

    {
        // g_SoundCache is null only inside this block, and StopSounds still stops the live "flat".
        const ScopedGlobal<CNSoundCache*> noCache(g_SoundCache, nullptr);
        EXPECT_EQ(Run("PlaySpecialSound('flat') StopSounds()"), "");
    }
    EXPECT_FALSE(Named("flat").IsPlaying());
}

// NaN is refused: the volume stays.
TEST_F(SoundFunctionsTest, VolumesAreClampedBeforeTheyAreStored) {
    const std::pair<const char*, const char*> cases[] = {
        {"0.25", "0.25"}, {"-1", "0"}, {"2", "1"}, {"0/0", "1"}, {"'x'", "0"}};
    for (const auto& [given, stored] : cases) {
        EXPECT_EQ(Run(std::string("SetSoundVolume(") + given + ") SetMusicVolume(" + given + ")"), "");
        EXPECT_EQ(Values("GetSoundVolume(), GetMusicVolume()"), std::string(stored) + "," + stored) << given;
    }
    // The last case stored 0, and g_MasterVolume shows the same value.
    EXPECT_FLOAT_EQ(g_MasterVolume, 0) << "the sounds got the stored volume";
}

TEST_F(SoundFunctionsTest, MusicWithoutLoopTellsMainWhenItEnds) {
    music = std::make_unique<CPMusic>();
    EXPECT_EQ(Run("PlayMusicNoLoop('piece.wav')"), "");
    EXPECT_EQ(Eval("GetMusicName()"), "piece.wav");
    // Up to 30 frames of 0.02 seconds, which is 0.6 seconds, is ample for the 0.2-second piece.
    // The loop ends early once the music unloads.
    for (int frame = 0; frame < 30 && music->IsLoaded(); ++frame) {
        music->Update();
        Render(0.02f);
    }
    EXPECT_FALSE(music->IsLoaded());
    CPLuaScript& main = *scripts->GetScript("main");
    // The end of music started by PlayMusicNoLoop queues "stop_music" for "main".
    ASSERT_TRUE(main.SetNextCommand());
    EXPECT_EQ(main.GetCurrentCommand()->name, "stop_music");
    EXPECT_EQ(Run("PlayMusicNoLoop('piece.wav') StopPlayingMusic()"), "");
    EXPECT_FALSE(music->IsLoaded());
}

TEST_F(SoundFunctionsTest, VideosRunAsTasksOfThePlayers) {
    CPAVIPlayer first;
    CPAVIPlayer1 second;
    CPTaskManager tasks;
    const ScopedGlobal firstPlayer(g_AVIPlayer, &first);
    const ScopedGlobal secondPlayer(g_AVIPlayer1, &second);
    // Even with a missing file, each player is marked as started by a script and added to the task
    // manager. The first player also gets the video priority.
    EXPECT_EQ(Run("PlayVideo('missing.avi', true) PlayVideo1('missing.avi')"), "");
    EXPECT_TRUE(first.scriptFlag);
    EXPECT_TRUE(second.scriptFlag);
    EXPECT_EQ(first.priority, PRIORITY_VIDEO);
    EXPECT_TRUE(tasks.IsActive(&first));
    EXPECT_TRUE(tasks.IsActive(&second));
    EXPECT_EQ(Run("StopVideo() StopVideo1()"), "");
    EXPECT_FALSE(first.running);
    EXPECT_FALSE(second.running);
    EXPECT_NE(Run("PlayVideo1()"), "") << "the name is required";
}

TEST_F(SoundFunctionsTest, WithoutPlayersVideoCallsOnlyLogOnce) {
    log.clear();
    EXPECT_EQ(
        Run("PlayVideo('a.avi') PlayVideoNoSound('a.avi') PlayVideo1('a.avi') StopVideo() StopVideo1()"), "");
    std::size_t reports = 0;
    // Counts every report by searching again from one past each match.
    for (std::size_t at = log.find("no video player"); at != std::string::npos;
         at = log.find("no video player", at + 1))
        ++reports;
    EXPECT_LE(reports, 1u);
}

} // namespace
