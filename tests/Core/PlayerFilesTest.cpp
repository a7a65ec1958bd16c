#include "Core/PlayerFiles.h"

#include "Support/TempGameRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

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

} // namespace
