#include "Platform/FolderLock.h"

#include "Support/TempGameRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using State = PlatFolderLock::State;

// The state of the folder's lock as another game (another process) finds
// it; as another player (nobody) when this one may become them.
State StateInAnotherGame(const std::string& folder, bool asAnotherPlayer = false) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (asAnotherPlayer && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        const PlatFolderLock lock(folder);
        ::_exit(static_cast<int>(lock.GetState()));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 4) << "the other game could not check: " << status;
    return static_cast<State>(WEXITSTATUS(status));
}

// Whatever stands where older games kept a lock file, and whatever the
// folder lets the player create, a first game holds a lock and a second one
// finds it taken until the first lets go.
TEST(FolderLock, ASecondGameFindsTheFolderTakenWhateverIsInIt) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"an empty folder", [] {}},
        {"a lock file left behind", [] { TempGameRoot::WriteFile("Data/game.lock", ""); }},
        {"a lock file no one may open", [] { ::close(::open("Data/game.lock", O_CREAT | O_WRONLY, 0)); }},
        {"a folder", [] { std::filesystem::create_directories("Data/game.lock/inside"); }},
        {"a link loop", [] { std::filesystem::create_symlink("game.lock", "Data/game.lock"); }},
        {"a named pipe", [] { ::mkfifo("Data/game.lock", 0644); }},
        {"a folder without write permission", [] { ::chmod("Data", 0555); }},
    };
    for (const Case& c : cases) {
        TempGameRoot root;
        std::filesystem::create_directory("Data");
        c.prepare();
        {
            const PlatFolderLock first("Data");
            EXPECT_EQ(first.GetState(), State::Held) << c.name;
            EXPECT_EQ(first.Problem(), "") << c.name;
            EXPECT_EQ(StateInAnotherGame("Data"), State::TakenByAnother) << c.name;
        }
        EXPECT_EQ(StateInAnotherGame("Data"), State::Held) << c.name;
        ::chmod("Data", 0755);
    }
}

// A player whose umask keeps every file they make to themselves starts the
// game first: another player's game, which could open no file of theirs,
// still meets their lock on the shared folder.
TEST(FolderLock, AnotherPlayersGameMeetsTheSameLock) {
    TempGameRoot root;
    ::chmod(root.Path().c_str(), 0755);
    std::filesystem::create_directory("Data");
    ::chmod("Data", 0777);
    const mode_t umask = ::umask(077);
    const PlatFolderLock first("Data");
    TempGameRoot::WriteFile("Data/game.lock", "");
    ::umask(umask);
    ASSERT_EQ(first.GetState(), State::Held);
    EXPECT_EQ(StateInAnotherGame(root.Path() / "Data", true), State::TakenByAnother);
}

// Two game folders that share one Data folder through a link share its
// lock; within one game the second path to a folder it holds is held too.
TEST(FolderLock, AFolderReachedThroughALinkHasTheSameLock) {
    TempGameRoot root;
    std::filesystem::create_directories("first/Data");
    std::filesystem::create_directories("second");
    std::filesystem::create_directory_symlink("../first/Data", "second/Data");
    const PlatFolderLock first("first/Data");
    ASSERT_EQ(first.GetState(), State::Held);
    EXPECT_EQ(StateInAnotherGame("second/Data"), State::TakenByAnother);
    EXPECT_EQ(StateInAnotherGame("second"), State::Held);
    {
        const PlatFolderLock again("second/Data");
        EXPECT_EQ(again.GetState(), State::Held);
    }
    EXPECT_EQ(StateInAnotherGame("first/Data"), State::TakenByAnother) << "the first lock still holds";
}

TEST(FolderLock, AMissingFolderNeedsNoLockAndAnUnreadableOneFails) {
    TempGameRoot root;
    EXPECT_EQ(PlatFolderLock("Data").GetState(), State::Absent);
    root.WriteFile("Data", "a file, not a folder");
    EXPECT_EQ(PlatFolderLock("Data").GetState(), State::Absent);
    std::filesystem::create_symlink("loop", "loop");
    const PlatFolderLock loop("loop");
    EXPECT_EQ(loop.GetState(), State::Failed);
    EXPECT_NE(loop.Problem(), "");
}

} // namespace
