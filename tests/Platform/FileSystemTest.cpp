/*
 * Tests the platform file layer that maps engine paths, written with either separator and in any
 * case, onto files on disk, and the calls built on that mapping: opening for reading, replacing a
 * file whole, creating the log, removing temporaries of writers that have exited, and the
 * Win32-style find calls. Each test first makes a TempGameRoot, then names files by relative
 * paths, both through the root's helpers and through std::filesystem and POSIX calls directly.
 */
#include "Platform/FileSystem.h"
#include "Platform/Win32Find.h"

#include "Support/AllocationCounter.h"
#include "Support/HangAlarm.h"
#include "Support/TempGameRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(FileSystem, EnginePathsResolveAgainstMixedCaseFilesWithEitherSeparator) {
    TempGameRoot root;
    root.WriteFile("Data/Textures/A.tga", "a");
    root.WriteFile("Data/Effects/Bloom.FX", "b");

    // Each pair is an engine path and the path it should resolve to. Doubled separators collapse
    // to one, so "data\\\\textures//a.tga" gives "Data/Textures/A.tga".
    const std::pair<const char*, const char*> cases[] = {
        {"data\\textures\\a.tga", "Data/Textures/A.tga"},
        {"Data\\Textures\\A.tga", "Data/Textures/A.tga"},
        {"data/TEXTUREs/a.TGA", "Data/Textures/A.tga"},
        {"data/effects\\bloom.fx", "Data/Effects/Bloom.FX"},
        {"data\\\\textures//a.tga", "Data/Textures/A.tga"},
        // Missing parts are kept as given, below the resolved folders.
        {"data\\textures\\new\\b.tga", "Data/Textures/new/b.tga"},
        {"DATA\\missing.txt", "Data/missing.txt"},
    };
    for (const auto& [enginePath, expected] : cases)
        EXPECT_EQ(PlatResolvePath(enginePath), expected) << enginePath;

    // Opening resolves the same way, so the all-capitals name reads the file written as "A.tga",
    // whose first byte is 'a'.
    const PlatFile file = PlatOpenFileForReading("DATA\\TEXTURES\\A.TGA");
    ASSERT_TRUE(file);
    EXPECT_EQ(std::fgetc(file.get()), 'a');
}

// Three names differ only in case. In byte order "B.TXT" < "B.txt" < "b.txt", because 'B' (0x42)
// sorts before 'b' (0x62) and 'T' (0x54) before 't' (0x74).
TEST(FileSystem, SeveralCaseMatchesResolveToTheFirstInByteOrder) {
    TempGameRoot root;
    root.WriteFile("b.txt", "lower");
    root.WriteFile("B.TXT", "upper");
    root.WriteFile("B.txt", "mixed");
    // An exact match is taken even though it comes last in byte order; "b.TxT" has no exact match
    // and gets the first, "B.TXT".
    EXPECT_EQ(PlatResolvePath("b.txt"), "b.txt");
    EXPECT_EQ(PlatResolvePath("b.TxT"), "B.TXT");
}

// A script may name a file with megabytes of "/..": the path is built in
// place, not copied whole for each of its parts, which took seconds.
TEST(FileSystem, ANameOfThousandsOfPartsIsNotCopiedForEachPart) {
    TempGameRoot root;
    root.WriteFile("Data/a.txt", "a");
    // Each part is repeated 5000 times, paired with the start the result must have. In
    // "data\\..\\" every "data" takes the folder's real case.
    const std::pair<std::string, std::string> cases[] = {
        {"/..", "/../.."}, {"..\\", "../../"}, {"data\\..\\", "Data/../Data/../"}, {"x/", "x/x/"}};
    for (const auto& [part, resolvedStart] : cases) {
        std::string path;
        for (int i = 0; i < 5000; ++i)
            path += part;
        // Counting covers only the resolve call. A limit of 50 lies far below one allocation for
        // each of the 5000 parts.
        CountAllocations(true);
        const std::string resolved = PlatResolvePath(path);
        CountAllocations(false);
        EXPECT_LT(AllocationCount(), 50) << "the path was copied for its parts: " << part;
        EXPECT_TRUE(resolved.starts_with(resolvedStart)) << part;
        // Only a trailing separator is dropped. For example, "x/" repeated 5000 times is 10000
        // characters and resolves to 9999.
        EXPECT_EQ(resolved.size(), path.size() - (part.back() == '/' || part.back() == '\\' ? 1 : 0)) << part;
    }
}

TEST(FileSystem, OnlyRegularFilesOpenForReading) {
    TempGameRoot root;
    // The folder is named like a data file, so only its type can refuse it.
    std::filesystem::create_directories("Data/Folder.dat");
    EXPECT_FALSE(PlatOpenFileForReading("data\\folder.dat"));
    EXPECT_FALSE(PlatOpenFileForReading("data\\absent.dat"));
    // An empty path also opens nothing.
    EXPECT_FALSE(PlatOpenFileForReading(""));
}

TEST(FileSystem, ReplaceFileWritesWholeFilesAndLeavesNoTemporaries) {
    TempGameRoot root;
    // The old contents are longer than the new, so reading back exactly "new" shows that no tail
    // of the old file survives.
    root.WriteFile("Config/Actions.cfg", "old contents that are longer");
    ASSERT_TRUE(PlatReplaceFile("config\\actions.cfg", "new", 3));
    EXPECT_EQ(root.ReadFile("Config/Actions.cfg"), "new");
    // The listing shows that no temporary is left beside the file.
    EXPECT_EQ(root.Listing("Config"), std::vector<std::string>{"Actions.cfg"});

    // Zero bytes still make a file.
    ASSERT_TRUE(PlatReplaceFile("Config/empty.cfg", "", 0));
    EXPECT_EQ(root.ReadFile("Config/empty.cfg"), "");
}

TEST(FileSystem, ReplaceFileFailsCleanlyAndKeepsTheOldFile) {
    TempGameRoot root;
    // A missing parent folder fails before anything is written.
    EXPECT_FALSE(PlatReplaceFile("no/such/folder/file.cfg", "x", 1));
    std::filesystem::create_directories("Target.cfg");
    root.WriteFile("Target.cfg/inside", "kept");
    // A folder stands where the file should go: the rename fails.
    EXPECT_FALSE(PlatReplaceFile("Target.cfg", "x", 1));
    EXPECT_EQ(root.ReadFile("Target.cfg/inside"), "kept");
    // The listing shows that no temporary was left behind by the failed rename.
    EXPECT_EQ(root.Listing("."), std::vector<std::string>{"Target.cfg"});
}

TEST(FileSystem, PipesAndDevicesNeitherOpenNorBlock) {
    TempGameRoot root;
    // A named pipe stands where a config file would be.
    ASSERT_EQ(::mkfifo("config.cfg", 0644), 0);
    // Opening a pipe without a writer would wait forever: the alarm ends
    // the program saying so.
    HangAlarm alarm("opening a pipe with no writer", 60);
    EXPECT_FALSE(PlatOpenFileForReading("config.cfg"));
    EXPECT_FALSE(PlatIsRegularFile("config.cfg"));
    // An absolute device path is refused as well.
    EXPECT_FALSE(PlatOpenFileForReading("/dev/null"));
    EXPECT_FALSE(PlatIsRegularFile("/dev/zero"));
    // The log is not created over a pipe either.
    EXPECT_FALSE(PlatCreateLogFile("config.cfg"));
    root.WriteFile("plain.cfg", "x");
    // The case-insensitive lookup still finds a plain file.
    EXPECT_TRUE(PlatIsRegularFile("PLAIN.cfg"));
}

TEST(FileSystem, ReplaceFileWritesThroughLinksAndKeepsTheMode) {
    TempGameRoot root;
    root.WriteFile("store/real.cfg", "old");
    ::chmod("store/real.cfg", 0640);
    // The link "config.cfg" points at a real file in another folder. The link in "store" points at
    // "missing.cfg", which is read relative to "store".
    std::filesystem::create_symlink("store/real.cfg", "config.cfg");
    std::filesystem::create_symlink("missing.cfg", "store/dangling.cfg");

    ASSERT_TRUE(PlatReplaceFile("config.cfg", "new", 3));
    // The link stays a link; only its target's contents change.
    EXPECT_TRUE(std::filesystem::is_symlink("config.cfg"));
    EXPECT_EQ(root.ReadFile("store/real.cfg"), "new");
    struct stat info;
    ASSERT_EQ(::stat("store/real.cfg", &info), 0);
    // Masking with 07777 keeps the permission bits, which must stay 0640 after the replace.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // A dangling link creates its target beside the link.
    ASSERT_TRUE(PlatReplaceFile("store/dangling.cfg", "made", 4));
    EXPECT_EQ(root.ReadFile("store/missing.cfg"), "made");
    EXPECT_EQ(root.Listing("store"), (std::vector<std::string>{"dangling.cfg", "missing.cfg", "real.cfg"}));
}

// Only a regular file or a missing one is written over: renaming over a
// pipe or device (directly or at the end of a link) would replace it, as
// root even a system device. (No system device stands in here: with the
// check undone this test would replace it.)
TEST(FileSystem, ReplaceFileRefusesWhatIsNotARegularFile) {
    TempGameRoot root;
    // Each name made below is of one refused kind: a pipe, a link to a pipe, a link to a folder, a
    // link loop and a folder.
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    ASSERT_EQ(::mkfifo("config.cfg", 0644), 0);
    std::filesystem::create_symlink("pipe", "save0.sav");
    std::filesystem::create_directory("store");
    std::filesystem::create_symlink("store", "Actions.cfg");
    std::filesystem::create_symlink("loop.b", "loop.a");
    std::filesystem::create_symlink("loop.a", "loop.b");
    std::filesystem::create_directory("folder.cfg");
    const std::vector<std::string> before = root.Listing(".");
    for (const char* path : {"config.cfg", "save0.sav", "Actions.cfg", "loop.a", "folder.cfg"}) {
        // Clearing errno first means the check sees the error set by this call alone.
        errno = 0;
        EXPECT_FALSE(PlatReplaceFile(path, "x", 1)) << path;
        EXPECT_EQ(errno, EINVAL) << path;
    }
    // A refused call creates and removes nothing.
    EXPECT_EQ(root.Listing("."), before);
    EXPECT_EQ(std::filesystem::status("config.cfg").type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(std::filesystem::status("pipe").type(), std::filesystem::file_type::fifo);
    EXPECT_TRUE(std::filesystem::is_symlink("save0.sav"));
    EXPECT_TRUE(std::filesystem::is_directory("store"));
    EXPECT_TRUE(std::filesystem::is_symlink("loop.a"));
}

TEST(FileSystem, ReplaceFileRefusesAReadOnlyFile) {
    TempGameRoot root;
    root.WriteFile("Actions.cfg", "mine");
    ::chmod("Actions.cfg", 0444);
    errno = 0;
    EXPECT_FALSE(PlatReplaceFile("Actions.cfg", "theirs", 6));
    // The call fails with EACCES, and the contents and listing stay as they were.
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(root.ReadFile("Actions.cfg"), "mine");
    EXPECT_EQ(root.Listing("."), std::vector<std::string>{"Actions.cfg"});
}

TEST(FileSystem, StaleTemporariesOfDeadWritersAreRemoved) {
    TempGameRoot root;
    // A finished child's process id names no running process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // The parent of the test process is running, so its id marks a live writer.
    const std::string dead = std::to_string(child), alive = std::to_string(::getppid());
    const std::vector<std::string> names = {"config.cfg",
                                            "config.cfg.tmp" + dead + "-0",
                                            "config.cfg.tmp" + dead + "-12",
                                            "config.cfg.tmp" + alive + "-0",
                                            "config.cfg.tmpx-0",
                                            "other.cfg.tmp" + dead + "-0"};
    for (const std::string& name : names)
        root.WriteFile(name, "x");
    // The name is given in capitals and resolves to "config.cfg".
    PlatRemoveStaleTemporaries("CONFIG.CFG");
    EXPECT_EQ(root.Listing("."),
              (std::vector<std::string>{"config.cfg", "config.cfg.tmp" + alive + "-0", "config.cfg.tmpx-0",
                                        "other.cfg.tmp" + dead + "-0"}));
}

TEST(FileSystem, StaleTemporariesOfAWholeFolderAreRemoved) {
    TempGameRoot root;
    // These stay: the temporary of this process, a name without a process id, and a bare ".tmp"
    // name with no file before it.
    const std::vector<std::string> kept = {"mine.sav", "mine.sav.tmp" + std::to_string(::getpid()) + "-0",
                                           "notes.tmp", ".tmp999999999-0"};
    for (const std::string& name : kept)
        root.WriteFile("Saves/" + name, "x");
    // The id 999999999 is taken as one that no running process has. The temporaries of any file
    // go, even one whose base name itself ends in ".tmp".
    for (const char* name : {"mine.sav.tmp999999999-0", "save0.sav.tmp999999999-4", "a.tmp.tmp999999999-1"})
        root.WriteFile(std::string("Saves/") + name, "x");
    // The folder is named in capitals with a trailing backslash.
    PlatRemoveStaleTemporariesInFolder("SAVES\\");
    std::vector<std::string> expected = kept;
    // The listing is expected in sorted order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(root.Listing("Saves"), expected);
}

TEST(FileSystem, TheLogReplacesALinkInsteadOfWritingThroughIt) {
    TempGameRoot root;
    root.WriteFile("precious.txt", "keep me");
    std::filesystem::create_symlink("precious.txt", "log.txt");
    PlatFile log = PlatCreateLogFile("log.txt");
    ASSERT_TRUE(log);
    std::fputs("logged", log.get());
    // The file is let go before it is read back.
    log.reset();
    // The link was replaced by a file, and the file it pointed at was not written.
    EXPECT_FALSE(std::filesystem::is_symlink("log.txt"));
    EXPECT_EQ(root.ReadFile("log.txt"), "logged");
    EXPECT_EQ(root.ReadFile("precious.txt"), "keep me");
    // An existing log starts empty.
    log = PlatCreateLogFile("log.txt");
    log.reset();
    EXPECT_EQ(root.ReadFile("log.txt"), "");
}

// Collects each name with its directory bit, in the order the find calls return them. An invalid
// handle, whether from no match or a missing folder, gives an empty list.
std::vector<std::pair<std::string, bool>> FindAll(const char* pattern) {
    std::vector<std::pair<std::string, bool>> found;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern, &data);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    do {
        found.emplace_back(data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileA(search, &data));
    // Every search that opened must close.
    EXPECT_TRUE(FindClose(search));
    return found;
}

TEST(FileSystem, FindListsMatchesInNameOrderWithDirectoryBits) {
    TempGameRoot root;
    root.WriteFile("Data/game2.dat", "");
    root.WriteFile("Data/GAME3.DAT", "");
    root.WriteFile("Data/noext", "");
    std::filesystem::create_directories("Data/Textures");

    using Found = std::vector<std::pair<std::string, bool>>;
    // "." and ".." come first, then names in byte order rather than folded case, so capitalised
    // names precede "game2.dat". The pattern "*.*" also matches "noext", which has no dot.
    EXPECT_EQ(FindAll("data\\*.*"), (Found{{".", true},
                                           {"..", true},
                                           {"GAME3.DAT", false},
                                           {"Textures", true},
                                           {"game2.dat", false},
                                           {"noext", false}}));
    // Matching ignores case and takes forward slashes, so "game?.dat" finds "GAME3.DAT".
    EXPECT_EQ(FindAll("DATA/game?.dat"), (Found{{"GAME3.DAT", false}, {"game2.dat", false}}));
    EXPECT_EQ(FindAll("data\\tex*"), (Found{{"Textures", true}}));
    EXPECT_EQ(FindAll("data\\*.png"), Found{});
    // A missing folder yields no entries rather than an error.
    EXPECT_EQ(FindAll("nowhere\\*.*"), Found{});
}

} // namespace
