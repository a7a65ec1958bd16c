#include "Platform/HeldFolder.h"

#include "Platform/FileSystem.h"
#include "Platform/FolderLock.h"

#include "Support/TempGameRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Once its path names another folder (the folder renamed and a link to
// another one put in its place), a file written through the held folder
// still lands in the folder held, and the other folder is left alone. A
// link in the held folder is written through, from the held folder.
TEST(HeldFolder, WritesLandInTheFolderHeldWhateverItsPathNamesNow) {
    TempGameRoot root;
    root.WriteFile("held/linked.txt", "");
    root.WriteFile("other/file.txt", "theirs");
    root.WriteFile("elsewhere/target.txt", "old");
    fs::create_symlink("../elsewhere/target.txt", "held/link.txt");
    const PlatHeldFolder held("HELD");
    ASSERT_TRUE(held.IsOpen()) << held.Problem();
    EXPECT_TRUE(held.IsAt("held"));

    fs::rename("held", "moved");
    fs::create_directory_symlink("other", "held");
    EXPECT_FALSE(held.IsAt("held"));
    EXPECT_TRUE(held.IsAt("moved"));
    ASSERT_TRUE(PlatReplaceFileIn(held, "file.txt", "mine", 4));
    ASSERT_TRUE(PlatReplaceFileIn(held, "link.txt", "new", 3));

    EXPECT_EQ(root.ReadFile("moved/file.txt"), "mine");
    EXPECT_EQ(root.ReadFile("other/file.txt"), "theirs");
    EXPECT_EQ(root.Listing("other"), std::vector<std::string>{"file.txt"});
    EXPECT_TRUE(fs::is_symlink("moved/link.txt"));
    EXPECT_EQ(root.ReadFile("elsewhere/target.txt"), "new");
}

// A folder that cannot be opened is not held, and says why; a folder held
// open is known as locked only while a lock of this process holds it.
TEST(HeldFolder, AMissingFolderIsNotHeldAndALockedOneIsKnownAsLocked) {
    TempGameRoot root;
    const PlatHeldFolder missing("nowhere");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.Problem(), "No such file or directory");
    EXPECT_FALSE(missing.IsAt("nowhere"));
    EXPECT_FALSE(PlatFolderLock::IsHeld(missing));

    fs::create_directories("game/Saves");
    fs::create_directory_symlink("game/Saves", "linked");
    const PlatHeldFolder held("linked");
    EXPECT_FALSE(PlatFolderLock::IsHeld(held));
    {
        const PlatFolderLock lock("game/Saves");
        ASSERT_EQ(lock.GetState(), PlatFolderLock::State::Held);
        EXPECT_TRUE(PlatFolderLock::IsHeld(held));
    }
    EXPECT_FALSE(PlatFolderLock::IsHeld(held));
}

} // namespace
