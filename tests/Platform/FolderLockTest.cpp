#include "Platform/FolderLock.h"

#include "Support/TempGameRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using State = PlatFolderLock::State;

// Whatever stands in the lock file's place, a first game holds a lock and a
// second one finds it taken until the first lets go.
TEST(FolderLock, ASecondLockOfTheFolderIsRefusedWhateverStandsAtTheLockFile) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool onFolder;
    };
    std::vector<Case> cases = {
        {"no lock file", [] {}, false},
        {"a lock file left behind", [] { TempGameRoot::WriteFile("Data/game.lock", ""); }, false},
        {"a folder", [] { std::filesystem::create_directories("Data/game.lock/inside"); }, true},
        {"a link loop", [] { std::filesystem::create_symlink("game.lock", "Data/game.lock"); }, true},
        {"a named pipe", [] { ::mkfifo("Data/game.lock", 0644); }, true},
    };
    // The superuser may create files in any folder.
    if (::geteuid() != 0)
        cases.push_back({"a folder without write permission", [] { ::chmod("Data", 0555); }, true});
    for (const Case& c : cases) {
        TempGameRoot root;
        std::filesystem::create_directory("Data");
        c.prepare();
        {
            const PlatFolderLock first("Data");
            EXPECT_EQ(first.GetState(), State::Held) << c.name;
            EXPECT_EQ(first.Problem().empty(), !c.onFolder) << c.name << ": " << first.Problem();
            EXPECT_EQ(PlatFolderLock("Data").GetState(), State::TakenByAnother) << c.name;
        }
        EXPECT_EQ(PlatFolderLock("Data").GetState(), State::Held) << c.name;
        ::chmod("Data", 0755);
    }
}

// Two game folders that share one Data folder through a link share its lock.
TEST(FolderLock, AFolderReachedThroughALinkHasTheSameLock) {
    TempGameRoot root;
    std::filesystem::create_directories("first/Data");
    std::filesystem::create_directories("second");
    std::filesystem::create_directory_symlink("../first/Data", "second/Data");
    const PlatFolderLock first("first/Data");
    ASSERT_EQ(first.GetState(), State::Held);
    EXPECT_EQ(PlatFolderLock("second/Data").GetState(), State::TakenByAnother);
    EXPECT_EQ(PlatFolderLock("second").GetState(), State::Held);
}

TEST(FolderLock, AMissingFolderNeedsNoLock) {
    TempGameRoot root;
    EXPECT_EQ(PlatFolderLock("Data").GetState(), State::Absent);
    root.WriteFile("Data", "a file, not a folder");
    EXPECT_EQ(PlatFolderLock("Data").GetState(), State::Absent);
}

} // namespace
