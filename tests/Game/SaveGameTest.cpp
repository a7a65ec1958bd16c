#include "Core/Log.h"
#include "Core/PlayerFiles.h"
#include "Game/PGameData.h"
#include "Platform/FileSystem.h"
#include "Platform/FolderLock.h"
#include "Support/AnotherGame.h"
#include "Support/GameDataFixture.h"
#include "Support/SaveFileBytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <limits>
#include <optional>
#include <tuple>

namespace {

class SaveGameTest : public GameDataFixture {
protected:
    void SetUp() override {
        PlatSetLocalTimeSource([this] { return now; });
        CaptureLogAfresh();
    }
    // An empty capture that sees the next report even when it repeats the
    // last one (the log folds repeats into a count).
    void CaptureLogAfresh() {
        GetLog().SetSink([this](std::string_view text) { log += text; });
        log.clear();
    }
    void TearDown() override {
        PlatSetLocalTimeSource({});
        GetLog().SetSink({});
    }

    static std::string SlotPath(int slot) { return "Data/Saves/save" + std::to_string(slot) + ".sav"; }
    static void WriteSlot(int slot, const std::string& bytes) { Write(SlotPath(slot), bytes); }
    static std::string ReadSlot(int slot) { return TempGameRoot::ReadFile(SlotPath(slot)); }

    // A save of the profile written at the given day and time.
    static std::string SaveAt(const std::string& profile, WORD day, WORD hour, WORD second = 0,
                              WORD milliseconds = 0) {
        SYSTEMTIME time = GoldenSaveTime();
        time.wDay = day;
        time.wHour = hour;
        time.wSecond = second;
        time.wMilliseconds = milliseconds;
        time.wDayOfWeek = static_cast<WORD>(day % 7);
        SaveFileBytes file;
        file.Text(profile).Text("car").Time(time).Int(1).Int(2);
        for (int race = 0; race < 10; ++race)
            file.EmptyRace(0, 4);
        return file.bytes;
    }

    // What a load may change.
    auto State() const {
        return std::make_tuple(data.profileName, data.playerName, data.currentSlot, data.currentMission,
                               data.racesPassed, data.points, data.raceProgress[0].bestTime,
                               data.raceProgress[0].carModel, data.raceProgress[0].samples.size(),
                               data.raceProgress[5].value);
    }

    // A profile with a best run in races 0 and 1.
    void GiveProgress() {
        data.profileName = "P";
        data.playerName = "old";
        data.currentMission = 5;
        data.points = 9;
        for (RaceProgress* race : {&data.raceProgress[0], &data.raceProgress[1]}) {
            race->bestTime = 50;
            race->carModel = "jeep";
            race->samples.resize(3);
        }
    }

    SYSTEMTIME now = GoldenSaveTime();
    std::string log;
};

TEST_F(SaveGameTest, GoldenFileLoadsAndSavesBackByteForByte) {
    const std::string golden = GoldenSaveFile();
    ASSERT_EQ(golden.size(), 227u);
    WriteSlot(2, golden);
    ASSERT_TRUE(data.LoadGame("save2.sav"));
    EXPECT_EQ(data.profileName, "P");
    EXPECT_EQ(data.playerName, "Q");
    EXPECT_EQ(data.currentSlot, 2);
    EXPECT_EQ(data.racesPassed, 3);
    EXPECT_EQ(data.points, 120);
    const RaceProgress& best = data.raceProgress[0];
    EXPECT_EQ(best.bestTime, 75.25f);
    EXPECT_EQ(best.value, 7);
    EXPECT_EQ(best.carModel, "buggy");
    ASSERT_EQ(best.samples.size(), 2u);
    EXPECT_EQ(best.samples[1].position.y, 11.5f);
    EXPECT_EQ(best.samples[1].orientation.w, 16.5f);
    EXPECT_EQ(best.samples[1].raceTime, 17.5f);
    EXPECT_EQ(data.raceProgress[9].bestTime, 13.5f);
    EXPECT_EQ(data.raceProgress[9].value, 9);

    ASSERT_EQ(data.SaveGameWrite("save3.sav"), S_OK);
    EXPECT_EQ(ReadSlot(3), golden);
    // The same slot is written again by SaveGame.
    data.SaveGameChooseSlot();
    EXPECT_EQ(ReadSlot(2), golden);
}

TEST_F(SaveGameTest, EveryTruncationIsRefusedAndChangesNothing) {
    const std::string golden = GoldenSaveFile();
    GiveProgress();
    const auto before = State();
    for (std::size_t length = 1; length < golden.size(); ++length) {
        WriteSlot(1, golden.substr(0, length));
        CaptureLogAfresh();
        EXPECT_FALSE(data.LoadGame("save1.sav")) << length;
        EXPECT_EQ(State(), before) << length;
        EXPECT_NE(log.find("save1.sav"), std::string::npos) << length;
        EXPECT_NE(log.find(" at byte "), std::string::npos) << log;
        EXPECT_EQ(ReadSlot(1), golden.substr(0, length));
    }
}

TEST_F(SaveGameTest, DamagedFilesAreRefusedNamingFieldAndByte) {
    const std::string golden = GoldenSaveFile();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SaveFileBytes nanBest;
    nanBest.Text("P").Text("Q").Time(GoldenSaveTime()).Int(3).Int(120).Float(nan).Int(4).Int(0);
    SaveFileBytes hugeCount;
    hugeCount.Text("P")
        .Text("Q")
        .Time(GoldenSaveTime())
        .Int(3)
        .Int(120)
        .Float(1)
        .Int(4)
        .Int(0x7FFFFFFF)
        .Text("m");
    SaveFileBytes negativeCount;
    negativeCount.Text("P").Text("Q").Time(GoldenSaveTime()).Int(3).Int(120).Float(1).Int(4).Int(-1);
    const struct {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"negative length", SaveFileBytes().Int(-5).bytes + golden.substr(4),
         "the profile name at byte 0: its length is negative"},
        {"length past the end", SaveFileBytes().Int(100000).bytes + golden.substr(4),
         "the profile name at byte 0: its length runs past the end"},
        {"huge sample count", hugeCount.bytes,
         "the samples of race 0 at byte 51: the file ends before the counted samples"},
        {"negative sample count", negativeCount.bytes,
         "the sample count of race 0 at byte 42: it is negative"},
        {"trailing byte", golden + "x", "at byte 227: bytes are left over"},
        {"NaN best time", nanBest.bytes, "the best time of race 0 at byte 34: it is not a finite number"},
    };
    for (const auto& c : cases) {
        GiveProgress();
        const auto before = State();
        WriteSlot(0, c.bytes);
        log.clear();
        EXPECT_FALSE(data.LoadGame("save0.sav")) << c.name;
        EXPECT_EQ(State(), before) << c.name;
        EXPECT_NE(log.find(c.error), std::string::npos) << c.name << ": " << log;
        EXPECT_EQ(data.GetSaveProfiles()[0], "") << c.name;
    }
}

TEST_F(SaveGameTest, SlotChoiceTakesTheFirstEmptyThenTheOldest) {
    struct Slots {
        const char* name;
        std::vector<std::optional<std::string>> files; // nullopt: no file
        int chosen;
    };
    const std::string damagedTime = SaveFileBytes().Text("P").Int(50).bytes;
    const std::string golden = GoldenSaveFile();
    const std::string damagedBody = golden.substr(0, golden.size() - 1);
    const std::vector<Slots> cases = {
        {"no saves", {}, 0},
        {"slot 0 deleted", {std::string(), SaveAt("B", 1, 1)}, 0},
        {"six full",
         {SaveAt("A", 9, 1), SaveAt("B", 3, 1), SaveAt("C", 2, 23), SaveAt("D", 4, 1), SaveAt("E", 3, 2),
          SaveAt("F", 5, 1)},
         2},
        {"equal times to the second",
         {SaveAt("A", 9, 1), SaveAt("B", 2, 1, 7, 900), SaveAt("C", 9, 1), SaveAt("D", 2, 1, 7, 100),
          SaveAt("E", 9, 1), SaveAt("F", 9, 1)},
         1},
        {"a damaged time is free",
         {SaveAt("A", 1, 1), SaveAt("B", 1, 1), SaveAt("C", 1, 1), damagedTime, SaveAt("E", 1, 1),
          SaveAt("F", 1, 1)},
         3},
        {"a damaged body is free though its time reads",
         {SaveAt("A", 1, 1), SaveAt("B", 9, 1), SaveAt("C", 9, 1), SaveAt("D", 9, 1), damagedBody,
          SaveAt("F", 9, 1)},
         4},
    };
    for (const Slots& c : cases) {
        TempGameRoot fresh;
        CPGameData game;
        game.profileName = "new";
        for (std::size_t slot = 0; slot < c.files.size(); ++slot) {
            if (c.files[slot])
                WriteSlot(static_cast<int>(slot), *c.files[slot]);
        }
        game.SaveGameChooseSlot();
        EXPECT_EQ(game.currentSlot, c.chosen) << c.name;
        EXPECT_EQ(game.GetSaveProfiles()[static_cast<std::size_t>(c.chosen)], "new") << c.name;
    }
}

// A damaged first slot, as a game that starts with a fresh profile meets it
// at every launch: the new profile takes slot 0 and the damaged file is kept
// beside it, so the next launch loads the new profile.
TEST_F(SaveGameTest, ADamagedSlotIsMovedAsideAndWrittenAgain) {
    const std::string damaged = GoldenSaveFile().substr(0, 100);
    WriteSlot(0, damaged);
    WriteSlot(1, SaveAt("B", 1, 1));
    for (int launch = 0; launch < 3; ++launch) {
        CPGameData game;
        if (!game.LoadGame("save0.sav")) {
            game.profileName = "fresh";
            log.clear();
            game.SaveGameChooseSlot();
            EXPECT_NE(log.find("Data\\Saves\\save0.sav was moved aside as save0.sav.damaged"),
                      std::string::npos)
                << log;
        }
        EXPECT_EQ(game.currentSlot, 0) << launch;
        EXPECT_EQ(game.profileName, "fresh") << launch;
    }
    EXPECT_EQ(TempGameRoot::ReadFile("Data/Saves/save0.sav.damaged"), damaged);
    EXPECT_EQ(data.GetSaveProfiles(), (std::vector<std::string>{"fresh", "B", "", "", "", ""}));
}

// The fresh profile written in place of a damaged save is damaged too: it
// is kept as a second copy, and the player's first profile, in the first
// copy, is still there to recover.
TEST_F(SaveGameTest, ASecondDamagedSaveNeverReplacesTheFirstCopy) {
    const std::string first = GoldenSaveFile().substr(0, 100);
    const std::string second = GoldenSaveFile().substr(0, 40);
    for (const std::string& damaged : {first, second}) {
        WriteSlot(0, damaged);
        CPGameData game;
        EXPECT_FALSE(game.LoadGame("save0.sav"));
        game.profileName = "fresh";
        game.SaveGameChooseSlot();
        EXPECT_EQ(game.currentSlot, 0);
    }
    EXPECT_NE(log.find("Data\\Saves\\save0.sav was moved aside as save0.sav.damaged2"), std::string::npos)
        << log;
    EXPECT_EQ(TempGameRoot::ReadFile("Data/Saves/save0.sav.damaged"), first);
    EXPECT_EQ(TempGameRoot::ReadFile("Data/Saves/save0.sav.damaged2"), second);
    EXPECT_EQ(data.GetSaveProfiles()[0], "fresh");
}

TEST_F(SaveGameTest, StaleTemporariesOfEverySaveAreSwept) {
    WriteSlot(2, GoldenSaveFile());
    Write("Data/Saves/save2.sav.tmp999999999-0", "half");
    Write("Data/Saves/save5.sav.tmp999999999-3", "half");
    // A save a script named itself is swept too.
    Write("Data/Saves/mine.sav.tmp999999999-1", "half");
    RemoveStalePlayerFileTemporaries();
    EXPECT_EQ(TempGameRoot::Listing("Data/Saves"), std::vector<std::string>{"save2.sav"});
}

// The saves folder a game locked at start, as a game's start locks it.
static void LockSavesFolderAtStart() {
    ASSERT_FALSE(LockPlayerFileFolder({PlatRealPath("Data/Saves"), "with the saves", true}).Refuses());
}

// The saves folder a game locked at start stays the only one it saves in
// while no other can be had: when Data/Saves is swapped for a link to
// another game's saves folder while it runs (its own deleted or moved
// away), every save and deletion is refused with a line saying why, and
// nothing of the other game's is written over. With its own folder back in
// place, the saves go there.
TEST_F(SaveGameTest, ASaveGoesOnlyIntoTheSavesFolderTheGameLocked) {
    namespace fs = std::filesystem;
    const std::string theirs = SaveAt("theirs", 1, 1);
    for (const bool keptAside : {false, true}) {
        TempGameRoot game;
        CaptureLogAfresh();
        fs::create_directories("Data/Saves");
        Write("other/Saves/save0.sav", theirs);
        Write("other/Saves/named.sav", theirs);
        const AnotherGame other("other/Saves");
        LockSavesFolderAtStart();
        if (keptAside)
            fs::rename("Data/Saves", "Data/Mine");
        else
            fs::remove("Data/Saves");
        fs::create_directory_symlink("../other/Saves", "Data/Saves");

        CPGameData player;
        player.profileName = "mine";
        player.SaveGameChooseSlot();
        player.NewPlayer("me");
        EXPECT_EQ(player.SaveGameWrite("named.sav"), E_FAIL);
        player.DeleteSave("save0.sav");
        EXPECT_NE(
            log.find("The save Data\\Saves\\save0.sav was not written: the saves folder Data\\Saves\\ no "
                     "longer leads to the folder the game locked when it started, and another game holds "
                     "the folder it leads to now, " +
                     fs::canonical("other/Saves").string()),
            std::string::npos)
            << log;
        if (keptAside) {
            EXPECT_TRUE(fs::is_empty("Data/Mine"));
            fs::remove("Data/Saves");
            fs::rename("Data/Mine", "Data/Saves");
            EXPECT_EQ(player.SaveGameWrite("named.sav"), S_OK);
            EXPECT_EQ(TempGameRoot::Listing("Data/Saves"), std::vector<std::string>{"named.sav"});
        }
        EXPECT_EQ(TempGameRoot::Listing("other/Saves"), (std::vector<std::string>{"named.sav", "save0.sav"}));
        for (const char* file : {"other/Saves/save0.sav", "other/Saves/named.sav"})
            EXPECT_EQ(TempGameRoot::ReadFile(file), theirs) << file << (keptAside ? " (kept aside)" : "");
    }
}

// A saves folder deleted while the game runs, made again, or put back from
// a backup, or a link to a folder no game holds in its place: the folder
// Data/Saves leads to now is locked and every later save goes there, the
// backup's other saves kept.
TEST_F(SaveGameTest, ASavesFolderDeletedOrRestoredWhileTheGameRunsTakesTheSaves) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        void (*replace)();
        const char* folder;
        std::vector<std::string> files;
    } cases[] = {
        {"deleted", [] { fs::remove_all("Data/Saves"); }, "Data/Saves", {"save0.sav"}},
        {"deleted and made again",
         [] {
             fs::remove_all("Data/Saves");
             fs::create_directory("Data/Saves");
         },
         "Data/Saves",
         {"save0.sav"}},
        {"a backup put back",
         [] {
             fs::rename("Data/Saves", "Data/Old");
             fs::copy("Backup", "Data/Saves");
         },
         "Data/Saves",
         {"save0.sav", "save4.sav"}},
        {"a link to a folder no game holds",
         [] {
             fs::remove_all("Data/Saves");
             fs::create_directory_symlink("../Backup", "Data/Saves");
         },
         "Backup",
         {"save0.sav", "save4.sav"}},
    };
    for (const auto& c : cases) {
        TempGameRoot game;
        CaptureLogAfresh();
        fs::create_directories("Data/Saves");
        Write("Backup/save4.sav", SaveAt("kept", 2, 2));
        LockSavesFolderAtStart();
        c.replace();
        CPGameData player;
        player.profileName = "mine";
        player.NewPlayer("me");
        EXPECT_EQ(TempGameRoot::Listing(c.folder), c.files) << c.what;
        EXPECT_EQ(player.GetSaveProfiles()[0], "mine") << c.what;
        EXPECT_EQ(player.GetSaveProfiles()[4], c.files.size() == 2 ? "kept" : "") << c.what;
        EXPECT_EQ(log, "") << c.what;
        // The folder taken is held as the one locked at start was.
        EXPECT_EQ(LockStateInAnotherGame(c.folder), PlatFolderLock::State::TakenByAnother) << c.what;
    }
}

// A save is written into the saves folder chosen for it even when
// Data/Saves is swapped for a link while the save is being written (here
// right after its damaged file was moved aside): the save lands in the
// folder held, never in the one the link leads to.
TEST_F(SaveGameTest, ASaveSwappedAwayWhileItIsWrittenLandsInTheFolderHeld) {
    namespace fs = std::filesystem;
    fs::create_directories("Data/Saves");
    fs::create_directories("other");
    WriteSlot(0, "damaged");
    LockSavesFolderAtStart();
    GetLog().SetSink([this](std::string_view text) {
        log += text;
        if (text.find("was moved aside") != std::string_view::npos && !fs::exists("Data/Held")) {
            fs::rename("Data/Saves", "Data/Held");
            fs::create_directory_symlink("../other", "Data/Saves");
        }
    });
    data.profileName = "mine";
    EXPECT_EQ(data.SaveGameWrite("save0.sav"), S_OK);
    EXPECT_NE(log.find("moved aside as save0.sav.damaged"), std::string::npos) << log;
    EXPECT_EQ(TempGameRoot::Listing("Data/Held"),
              (std::vector<std::string>{"save0.sav", "save0.sav.damaged"}));
    EXPECT_TRUE(fs::is_empty("other"));
}

TEST_F(SaveGameTest, LoadingTheSameProfileKeepsItsMissionAndRuns) {
    SaveFileBytes file;
    file.Text("P").Text("R").Time(GoldenSaveTime()).Int(4).Int(8);
    for (int race = 0; race < 10; ++race)
        file.EmptyRace(2, 4);
    WriteSlot(4, file.bytes);

    GiveProgress();
    ASSERT_TRUE(data.LoadGame("save4.sav"));
    EXPECT_EQ(data.currentSlot, 4);
    EXPECT_EQ(data.currentMission, 5);
    EXPECT_EQ(data.playerName, "R");
    EXPECT_EQ(data.points, 8);
    EXPECT_EQ(data.raceProgress[0].bestTime, 2.0f);
    EXPECT_EQ(data.raceProgress[0].carModel, "jeep");
    EXPECT_EQ(data.raceProgress[1].samples.size(), 3u);

    // Another profile's runs do not survive its races saved without samples.
    GiveProgress();
    data.profileName = "other";
    ASSERT_TRUE(data.LoadGame("save4.sav"));
    EXPECT_EQ(data.currentSlot, 4);
    EXPECT_EQ(data.currentMission, 1);
    EXPECT_EQ(data.raceProgress[0].carModel, "");
    EXPECT_TRUE(data.raceProgress[1].samples.empty());
}

TEST_F(SaveGameTest, OnlyTheSixSlotNamesGiveASlot) {
    const struct {
        const char* name;
        int slot;
    } cases[] = {{"save0.sav", 0}, {"SAVE5.SAV", 5}, {"save6.sav", -1}, {"save10.sav", -1},
                 {"save", -1},     {"", -1},         {"sav", -1},       {"save-1.sav", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CPGameData::SlotOfSaveName(c.name), c.slot) << c.name;
    WriteSlot(0, GoldenSaveFile());
    Write("Data/Saves/mine.sav", GoldenSaveFile());
    data.currentSlot = 3;
    ASSERT_TRUE(data.LoadGame("mine.sav"));
    EXPECT_EQ(data.currentSlot, -1);
    for (const char* unsafe : {"../save0.sav", "..", "Saves/save0.sav", "a\\b"})
        EXPECT_FALSE(data.LoadGame(unsafe)) << unsafe;
}

TEST_F(SaveGameTest, BothSpellingsReachOneFolderCreatedWhenMissing) {
    std::filesystem::create_directories("Data");
    data.profileName = "first";
    data.SaveGameChooseSlot();
    EXPECT_EQ(TempGameRoot::Listing("Data"), std::vector<std::string>{"Saves"});
    EXPECT_EQ(data.GetSaveProfiles(), (std::vector<std::string>{"first", "", "", "", "", ""}));

    TempGameRoot lowerCase;
    std::filesystem::create_directories("data/saves");
    CPGameData game;
    game.profileName = "second";
    game.SaveGameChooseSlot();
    game.DeleteSave("save1.sav");
    EXPECT_EQ(TempGameRoot::Listing("data/saves"), (std::vector<std::string>{"save0.sav", "save1.sav"}));
    EXPECT_EQ(game.GetSaveProfiles()[0], "second");
    game.DeleteSave("save0.sav");
    EXPECT_EQ(game.GetSaveProfiles()[0], "");
    EXPECT_EQ(TempGameRoot::ReadFile("data/saves/save0.sav"), "");
}

TEST_F(SaveGameTest, AFailedWriteKeepsTheOldSave) {
    WriteSlot(0, GoldenSaveFile());
    ::chmod(SlotPath(0).c_str(), 0444);
    data.profileName = "other";
    data.currentSlot = 0;
    data.SaveGameChooseSlot();
    EXPECT_EQ(ReadSlot(0), GoldenSaveFile());
    EXPECT_EQ(data.currentSlot, 0);
    EXPECT_NE(log.find("save0.sav"), std::string::npos) << log;
    EXPECT_EQ(TempGameRoot::Listing("Data/Saves"), std::vector<std::string>{"save0.sav"});
}

// A run whose numbers ran away (a position or a time that is not finite) is
// saved without them: the save reads back whole, keeps its place in the
// list of profiles and is never moved aside as damaged by the next save.
TEST_F(SaveGameTest, NumbersThatAreNotFiniteAreNeverWritten) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    GiveProgress();
    for (RaceProgress* race : {&data.raceProgress[0], &data.raceProgress[1]}) {
        for (std::size_t i = 0; i < race->samples.size(); ++i)
            race->samples[i].raceTime = static_cast<float>(i);
    }
    data.raceProgress[0].samples[1].position.y = nan;
    data.raceProgress[1].bestTime = nan;
    data.raceProgress[1].samples[0].raceTime = inf;
    data.raceProgress[1].samples[2].orientation.w = -inf;
    data.raceProgress[2] = {inf, 4, "jeep", std::vector<RunSample>(2, RunSample{{nan, 0, 0}, {}, 1})};
    data.SaveGameChooseSlot();
    data.SaveGameChooseSlot();
    EXPECT_EQ(data.GetSaveProfiles(), (std::vector<std::string>{"P", "", "", "", "", ""}));
    EXPECT_EQ(TempGameRoot::Listing("Data/Saves"), std::vector<std::string>{"save0.sav"});

    CPGameData game;
    ASSERT_TRUE(game.LoadGame("save0.sav")) << log;
    const auto& races = game.raceProgress;
    EXPECT_EQ(races[0].bestTime, 50.0f);
    ASSERT_EQ(races[0].samples.size(), 2u);
    EXPECT_EQ(races[0].samples[0].raceTime, 0.0f);
    EXPECT_EQ(races[0].samples[1].raceTime, 2.0f);
    EXPECT_EQ(races[1].bestTime, 0.0f);
    ASSERT_EQ(races[1].samples.size(), 1u);
    EXPECT_EQ(races[1].samples[0].raceTime, 1.0f);
    EXPECT_EQ(races[1].carModel, "jeep");
    EXPECT_EQ(races[2].bestTime, 0.0f);
    EXPECT_TRUE(races[2].samples.empty());
    EXPECT_EQ(races[2].carModel, "");
    EXPECT_EQ(log.find("damaged"), std::string::npos) << log;
}

TEST_F(SaveGameTest, ChangeProfileResetsOnlyForAnotherName) {
    GiveProgress();
    data.currentSlot = 2;
    EXPECT_FALSE(data.ChangeProfile("P"));
    EXPECT_EQ(data.currentSlot, 2);
    EXPECT_EQ(data.currentMission, 5);
    EXPECT_TRUE(data.ChangeProfile("Pe"));
    EXPECT_EQ(data.profileName, "Pe");
    EXPECT_EQ(data.currentSlot, -1);
    EXPECT_EQ(data.currentMission, 1);
    EXPECT_EQ(data.points, 0);
    EXPECT_EQ(data.raceProgress[0].bestTime, 0.0f);
    EXPECT_EQ(data.raceProgress[0].carModel, "");
    // The recorded runs stay.
    EXPECT_EQ(data.raceProgress[0].samples.size(), 3u);
}

} // namespace
