#include "Platform/FolderLock.h"

#include "Platform/FileSystem.h"
#include "Support/AnotherGame.h"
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
            EXPECT_EQ(LockStateInAnotherGame("Data"), State::TakenByAnother) << c.name;
        }
        EXPECT_EQ(LockStateInAnotherGame("Data"), State::Held) << c.name;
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
    EXPECT_EQ(LockStateInAnotherGame(root.Path() / "Data", true), State::TakenByAnother);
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
    EXPECT_EQ(LockStateInAnotherGame("second/Data"), State::TakenByAnother);
    EXPECT_EQ(LockStateInAnotherGame("second"), State::Held);
    {
        const PlatFolderLock again("second/Data");
        EXPECT_EQ(again.GetState(), State::Held);
    }
    EXPECT_EQ(LockStateInAnotherGame("first/Data"), State::TakenByAnother) << "the first lock still holds";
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

// Once its path names another folder (the folder renamed and a link to
// another one put in its place), a file written through the locked folder
// still lands in the folder held, and the other folder is left alone. A
// link in the held folder is written through, from the held folder.
TEST(FolderLock, WritesLandInTheFolderHeldWhateverItsPathNamesNow) {
    namespace fs = std::filesystem;
    TempGameRoot root;
    root.WriteFile("held/linked.txt", "");
    root.WriteFile("other/file.txt", "theirs");
    root.WriteFile("elsewhere/target.txt", "old");
    fs::create_symlink("../elsewhere/target.txt", "held/link.txt");
    const PlatFolderLock held("held");
    ASSERT_EQ(held.GetState(), State::Held);
    EXPECT_TRUE(held.IsAt("HELD"));

    fs::rename("held", "moved");
    fs::create_directory_symlink("other", "held");
    EXPECT_FALSE(held.IsAt("held"));
    EXPECT_TRUE(held.IsAt("moved"));
    std::string heldBy;
    ASSERT_TRUE(PlatReplacePlayerFile(&held, "file.txt", "mine", 4, heldBy));
    ASSERT_TRUE(PlatReplacePlayerFile(&held, "link.txt", "new", 3, heldBy));

    EXPECT_EQ(root.ReadFile("moved/file.txt"), "mine");
    EXPECT_EQ(root.ReadFile("other/file.txt"), "theirs");
    EXPECT_EQ(root.Listing("other"), std::vector<std::string>{"file.txt"});
    EXPECT_TRUE(fs::is_symlink("moved/link.txt"));
    EXPECT_EQ(root.ReadFile("elsewhere/target.txt"), "new");
}

// A player file is written only in a folder this game holds the lock of, or
// whose lock it can take for the write. A link made while the game runs (a
// save, the score table or the folder above it replaced by a link into
// another game's folder) refuses the write, naming that folder, and the
// other game's file stays as it was. A link to a folder no game holds, or
// to one this game holds, is written through, and a lock taken for the
// write is let go. No descriptor stays open, written or refused.
TEST(FolderLock, APlayerFileIsWrittenOnlyInAFolderThisGameHolds) {
    namespace fs = std::filesystem;
    TempGameRoot root;
    for (const char* folder : {"mine/Data/Saves", "theirs/Data/Saves", "free"})
        fs::create_directories(folder);
    root.WriteFile("theirs/Data/Saves/save0.sav", "their save");
    root.WriteFile("theirs/Data/scores.dat", "their scores");
    const std::string theirs = fs::canonical("theirs/Data").string();
    const PlatFolderLock saves("mine/Data/Saves");
    ASSERT_EQ(saves.GetState(), State::Held);
    const AnotherGame other(theirs);
    const AnotherGame otherSaves(theirs + "/Saves");

    const struct {
        const char* what;
        bool inSaves;
        const char* file;
        const char* link;
        const char* refusedIn;
        const char* written;
    } cases[] = {
        {"a save linked to another game's", true, "save0.sav", "../../../theirs/Data/Saves/save0.sav",
         "/Saves", nullptr},
        {"the scores linked to another game's", false, "mine/Data/scores.dat", "../../theirs/Data/scores.dat",
         "", nullptr},
        {"a chain of links ending in another game's folder", true, "save1.sav", "../chain.sav", "", nullptr},
        {"a folder on the way linked to another game's", false, "mine/Linked/scores.dat", nullptr, "",
         nullptr},
        {"a save linked to a folder no game holds", true, "save2.sav", "../../../free/save2.sav", nullptr,
         "free/save2.sav"},
        {"a file linked into the folder this game holds", false, "mine/own.cfg", "Data/Saves/own.cfg",
         nullptr, "mine/Data/Saves/own.cfg"},
    };
    fs::create_symlink("../../theirs/Data/scores.dat", "mine/Data/chain.sav");
    fs::create_directory_symlink("../theirs/Data", "mine/Linked");
    for (const auto& c : cases) {
        const std::string path = c.inSaves ? std::string("mine/Data/Saves/") + c.file : c.file;
        if (c.link)
            fs::create_symlink(c.link, path);
        const std::size_t descriptors = OpenDescriptorCount();
        std::string heldBy;
        const bool written = PlatReplacePlayerFile(c.inSaves ? &saves : nullptr, c.file, "mine", 4, heldBy);
        const int error = errno;
        EXPECT_EQ(OpenDescriptorCount(), descriptors) << c.what;
        EXPECT_EQ(written, c.written != nullptr) << c.what;
        if (c.refusedIn) {
            EXPECT_EQ(error, EWOULDBLOCK) << c.what;
            EXPECT_EQ(heldBy, theirs + c.refusedIn) << c.what;
        } else {
            EXPECT_EQ(root.ReadFile(c.written), "mine") << c.what;
            EXPECT_TRUE(fs::is_symlink(path)) << c.what;
        }
    }
    EXPECT_EQ(root.ReadFile("theirs/Data/Saves/save0.sav"), "their save");
    EXPECT_EQ(root.ReadFile("theirs/Data/scores.dat"), "their scores");
    EXPECT_EQ(root.Listing("theirs/Data/Saves"), std::vector<std::string>{"save0.sav"});
    EXPECT_EQ(LockStateInAnotherGame("free"), State::Held) << "the lock taken for the write was kept";
}

} // namespace
