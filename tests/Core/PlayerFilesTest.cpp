#include "Core/PlayerFiles.h"

#include "Support/AnotherGame.h"
#include "Support/TempGameRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// What a killed write of each player file leaves goes at the next start;
// a running game's write in progress and the player's own files stay.
TEST(PlayerFiles, TheStartUpSweepRemovesTemporariesOfEveryPlayerFile) {
    TempGameRoot root;
    // No process has this id: the largest process id is far below it.
    const std::string dead = ".tmp999999999-0";
    const std::string alive = ".tmp" + std::to_string(::getppid()) + "-0";
    const std::vector<std::string> files = {"config.cfg", "Actions.cfg", "Data/scores.dat",
                                            "Data/Saves/save3.sav", "Data/Saves/named.sav"};
    for (const std::string& file : files) {
        root.WriteFile(file, "whole");
        root.WriteFile(file + dead, "half");
    }
    root.WriteFile("Data/scores.dat" + alive, "in progress");
    RemoveStalePlayerFileTemporaries();
    for (const std::string& file : files) {
        EXPECT_EQ(root.ReadFile(file), "whole") << file;
        EXPECT_FALSE(std::filesystem::exists(file + dead)) << file;
    }
    EXPECT_TRUE(std::filesystem::exists("Data/scores.dat" + alive));
}

// However often a player file is damaged, no damaged copy replaces an
// earlier one: each takes the first free name of the numbered line.
TEST(PlayerFiles, DamagedCopiesAreNumberedAndNeverReplaced) {
    TempGameRoot root;
    const std::vector<std::string> expected = {"save0.sav.damaged", "save0.sav.damaged2",
                                               "save0.sav.damaged3"};
    for (std::size_t damage = 0; damage < expected.size(); ++damage) {
        root.WriteFile("Data/Saves/save0.sav", "damage " + std::to_string(damage));
        EXPECT_EQ(MoveAsideAsDamaged("Data\\Saves\\save0.sav"), "Data\\Saves\\" + expected[damage]);
    }
    for (std::size_t damage = 0; damage < expected.size(); ++damage)
        EXPECT_EQ(root.ReadFile("Data/Saves/" + expected[damage]), "damage " + std::to_string(damage));
    EXPECT_FALSE(std::filesystem::exists("Data/Saves/save0.sav"));

    // A name set free is taken again before a new number.
    std::filesystem::remove("Data/Saves/save0.sav.damaged2");
    root.WriteFile("Data/Saves/save0.sav", "damage 3");
    EXPECT_EQ(MoveAsideAsDamaged("Data/Saves/save0.sav"), "Data/Saves/save0.sav.damaged2");
    EXPECT_EQ(root.ReadFile("Data/Saves/save0.sav.damaged3"), "damage 2");
    // Nothing to move.
    EXPECT_EQ(MoveAsideAsDamaged("Data/Saves/save0.sav"), "");
}

// Two copies of the game that share only their saves folder, their score
// table or a save through a link would write over each other's files: the
// folders those resolve to are among the player's folders, each once.
TEST(PlayerFiles, ThePlayersFoldersAreWhereTheFilesResolveTo) {
    TempGameRoot root;
    namespace fs = std::filesystem;
    for (const char* folder : {"game/Data", "shared/Saves", "records", "other"})
        fs::create_directories(folder);
    root.WriteFile("records/scores.dat", "");
    root.WriteFile("other/named.sav", "");
    root.WriteFile("game/config.cfg", "");
    fs::create_directory_symlink("../../shared/Saves", "game/Data/Saves");
    fs::create_symlink("../../records/scores.dat", "game/Data/scores.dat");
    fs::create_symlink("../../other/named.sav", "shared/Saves/named.sav");
    root.WriteFile("shared/Saves/save0.sav", "");
    const fs::path base = fs::canonical(".");
    fs::current_path("game");
    std::vector<std::string> found;
    for (const PlayerFileFolder& folder : PlayerFileFolders())
        found.push_back(folder.path + " | " + folder.what);
    fs::current_path(base);
    const std::string b = base.string();
    EXPECT_EQ(found, (std::vector<std::string>{
                         b + "/game | in this folder",
                         b + "/game/Data | with this Data folder",
                         b + "/shared/Saves | with the saves in " + b + "/shared/Saves",
                         b + "/records | with the player's files in " + b + "/records",
                         b + "/other | with the player's files in " + b + "/other",
                     }));
}

// Before any game has saved, a saves folder that is a link leads nowhere
// and a score table that is a link names a file not written yet: the saves
// folder is made where its link leads, and both are locked there. A link
// whose folder cannot be made refuses the start, naming it; a plain folder
// is made too, and none in a folder without Data.
TEST(PlayerFiles, LinksThatLeadNowhereYetAreLockedWhereTheyLead) {
    TempGameRoot root;
    namespace fs = std::filesystem;
    for (const char* folder : {"game/Data", "plain/Data", "blocked/Data", "shared", "empty"})
        fs::create_directories(folder);
    root.WriteFile("blocked/file", "");
    fs::create_directory_symlink("../../plain/Data/Saves", "game/Data/Saves");
    fs::create_symlink("../../shared/scores.dat", "game/Data/scores.dat");
    fs::create_directory_symlink("../file/Saves", "blocked/Data/Saves");
    const fs::path base = fs::canonical(".");
    const std::string b = base.string();

    fs::current_path(base / "game");
    EXPECT_FALSE(MakeSavesFolder().Refuses());
    std::vector<std::string> found;
    for (const PlayerFileFolder& folder : PlayerFileFolders())
        found.push_back(folder.path);
    EXPECT_EQ(found, (std::vector<std::string>{b + "/game", b + "/game/Data", b + "/plain/Data/Saves",
                                               b + "/shared"}));
    fs::current_path(base / "plain");
    fs::remove("Data/Saves");
    EXPECT_FALSE(MakeSavesFolder().Refuses());
    EXPECT_TRUE(fs::is_directory("Data/Saves"));
    fs::current_path(base / "blocked");
    EXPECT_EQ(MakeSavesFolder().why, "the saves folder " + b + "/blocked/Data/Saves is a link to " + b +
                                         "/blocked/file/Saves, which could not be created");
    fs::current_path(base / "empty");
    EXPECT_FALSE(MakeSavesFolder().Refuses());
    EXPECT_TRUE(fs::is_empty("."));
    fs::current_path(base);
}

// A saves folder that no save could be written in refuses the start,
// saying why and naming the folder in full: a link that leads back to
// itself, however many links the loop has, and a file in the folder's
// place.
TEST(PlayerFiles, ASavesFolderThatCannotBeMadeRefusesTheStart) {
    namespace fs = std::filesystem;
    const std::string loop =
        "the saves folder FOLDER/Data/Saves is a loop of symbolic links that leads to no folder";
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> links;
        const char* file;
        std::string refusal;
    } cases[] = {
        {"a link to itself", {{"Saves", "Data/Saves"}}, nullptr, loop},
        {"a loop of two", {{"Saves2", "Data/Saves"}, {"Saves", "Data/Saves2"}}, nullptr, loop},
        {"a loop of three", {{"A", "Data/Saves"}, {"B", "Data/A"}, {"Saves", "Data/B"}}, nullptr, loop},
        {"a file",
         {},
         "Data/Saves",
         "the saves folder FOLDER/Data/Saves could not be created (Not a directory)"},
    };
    for (const auto& test : cases) {
        TempGameRoot root;
        fs::create_directories("Data");
        for (const auto& [target, link] : test.links)
            fs::create_directory_symlink(target, link);
        if (test.file)
            root.WriteFile(test.file, "");
        std::string refusal = test.refusal;
        refusal.replace(refusal.find("FOLDER"), 6, fs::canonical(".").string());
        EXPECT_EQ(MakeSavesFolder().why, refusal) << test.what;
    }
}

// The start's probes and locks leave no descriptor open but the locks':
// however many folders the player's files are written in, the probe file
// made in each is closed and removed, whether the folder takes it or not.
TEST(PlayerFiles, TheStartsProbesLeaveNoDescriptorOpen) {
    TempGameRoot root;
    namespace fs = std::filesystem;
    for (const char* folder : {"game/Data/Saves", "records", "other", "closed"})
        fs::create_directories(folder);
    fs::create_symlink("../../records/scores.dat", "game/Data/scores.dat");
    fs::create_symlink("../other/config.cfg", "game/config.cfg");
    fs::create_symlink("../../../closed/save0.sav", "game/Data/Saves/save0.sav");
    fs::current_path("game");
    for (const bool writable : {true, false}) {
        fs::permissions("../closed",
                        writable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_exec);
        const std::size_t descriptors = OpenDescriptorCount();
        const StartRefusal refusal = UnwritablePlayerFileFolder();
        EXPECT_EQ(OpenDescriptorCount(), descriptors) << (writable ? "all written" : "one refused");
        // The superuser writes in a folder without write permission.
        EXPECT_EQ(refusal.Refuses(), !writable && ::geteuid() != 0) << refusal.why;
    }
    fs::permissions("../closed", fs::perms::owner_all);
    fs::current_path(root.Path());
}

} // namespace
