/*
 * Runs the packtool executable as a separate process and checks its build, list and extract
 * commands from the outside. The test writes files and the tool reads them through the same
 * relative paths, so both resolve them against the same directory. The tests check four things: a
 * built folder lists and extracts back to the same tree, the engine's pack mounting reads a built
 * pack, a leave-out list keeps files out, and bad input ends with a nonzero exit code without
 * writing outside the target.
 */
#include "Core/PFileReader.h"
#include "Core/PackFiles.h"

#include "Support/PackFixtures.h"
#include "Support/ScopedGlobal.h"
#include "Support/TempGameRoot.h"
#include "Support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace std::string_literals;

// Passes the whole argument string to the executable at PACKTOOL_PATH. The tests compare the
// returned exit code and output.
ToolRun Packtool(const std::string& arguments) {
    return RunTool(PACKTOOL_PATH, arguments);
}

// Every regular file below the folder, by its path relative to it.
std::map<std::string, std::string> Tree(const std::filesystem::path& folder) {
    // A std::map keeps its keys sorted, so two trees compare equal whatever order the directory
    // iterator visits files in.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Only regular files count, so directories alone, empty ones included, never make two
        // trees differ.
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] =
                TempGameRoot::ReadFile(entry.path());
    }
    return files;
}

TEST(PackTool, BuildListExtractRoundTripsAFolder) {
    TempGameRoot root;
    // Byte i is i * 7 modulo 256, and because 7 is odd the values cycle through all 256 of them.
    // For example, i = 37 gives 259, which is stored as 3.
    std::string big(5000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    // The s suffix keeps the leading zero byte in the string: zero, 0x01, 0xff, space and "tga"
    // make the 7 bytes listed below.
    root.WriteFile("src/data/textures/a.tga", "\0\x01\xff tga"s);
    root.WriteFile("src/data/empty.txt", "");
    root.WriteFile("src/data/scripts/deep/x.lua", "print(1)\n");
    root.WriteFile("src/data/big.bin", big);

    ASSERT_EQ(Packtool("build src/data game1.dat").exitCode, 0);
    const ToolRun list = Packtool("list game1.dat");
    EXPECT_EQ(list.exitCode, 0);
    // Each line gives the path from the folder's last component "data", lowercase with
    // backslashes, then a tab and the size. Lines come in sorted order, and the empty file lists
    // as 0.
    EXPECT_EQ(list.output, "data\\big.bin\t5000\n"
                           "data\\empty.txt\t0\n"
                           "data\\scripts\\deep\\x.lua\t9\n"
                           "data\\textures\\a.tga\t7\n");

    ASSERT_EQ(Packtool("extract game1.dat out").exitCode, 0);
    // Extract recreates "data" under out, so that tree must match the source byte for byte.
    EXPECT_EQ(Tree("out/data"), Tree("src/data"));
}

TEST(PackTool, ABuiltPackServesTheEnginesDataPaths) {
    TempGameRoot root;
    // The source name is mixed case, but the reader below asks for the all-lowercase path.
    root.WriteFile("src/Data/Textures/Load.TGA", "image");
    // The pack goes into Data, where the argument-less MountPackFiles call below is expected to
    // find it.
    std::filesystem::create_directories("Data");
    ASSERT_EQ(Packtool("build src/Data Data/game1.dat").exitCode, 0);

    const ScopedGlobal packFiles(g_PackFiles, {});
    ASSERT_EQ(MountPackFiles(), S_OK);
    CPFileReader reader("data\\textures\\load.tga", false);
    ASSERT_EQ(reader.Load(), S_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.GetData()), reader.GetSize()), "image");
}

// The files a leave-out list names stay out of the pack, at any depth when
// the pattern says so; comments and blanks in the list are no patterns.
TEST(PackTool, LeavesOutTheFilesTheListNames) {
    TempGameRoot root;
    for (const char* file : {"Data/Scripts/main.lua", "Data/Sounds/Sounds.dat", "Data/Sounds/beep.wav",
                             "Data/Music/menu.ogg", "Data/.stamp", "Data/Levels/.built", "Data/game1.dat"})
        root.WriteFile(std::string("src/") + file, "x");
    root.WriteFile("loose.txt", "# the loose files\n"
                                "game*.dat\n"
                                ".*\n"
                                "*/.*   # stamps below\n"
                                "\n"
                                "Sounds/*.wav\n"
                                "Music/*\n");
    std::filesystem::create_directories("Data");
    ASSERT_EQ(Packtool("build src/Data Data/game1.dat loose.txt").exitCode, 0);
    // Only the two survivors remain, each holding the one byte "x".
    EXPECT_EQ(Packtool("list Data/game1.dat").output, "data\\scripts\\main.lua\t1\n"
                                                      "data\\sounds\\sounds.dat\t1\n");
    // A leave-out list that does not exist fails the whole build.
    EXPECT_NE(Packtool("build src/Data Data/game1.dat missing.txt").exitCode, 0);
}

TEST(PackTool, RefusesBadInputWithoutWritingOutsideTheTarget) {
    TempGameRoot root;
    // The pack's "data" folder holds a folder named "..", which holds evil.txt. Extracting into
    // out/inner would resolve that path to out/evil.txt.
    PackItem escaping{"data", true, {}, {PackItem{"..", true, {}, {PackItem{"evil.txt", false, {'x'}, {}}}}}};
    std::vector<uint8_t> pack;
    ASSERT_TRUE(BuildPack(escaping, pack));
    root.WriteFile("escaping.dat", std::string(pack.begin(), pack.end()));
    root.WriteFile("broken.dat", "not a pack");

    // The extract must fail, and neither the escaped path nor the path inside the target may exist
    // afterwards.
    EXPECT_NE(Packtool("extract escaping.dat out/inner").exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists("out/evil.txt"));
    EXPECT_FALSE(std::filesystem::exists("out/inner/evil.txt"));
    EXPECT_NE(Packtool("list broken.dat").exitCode, 0);
    EXPECT_NE(Packtool("list missing.dat").exitCode, 0);
    EXPECT_NE(Packtool("build missing game.dat").exitCode, 0);
    // An unknown command must exit with exactly 2, not just any nonzero code.
    EXPECT_EQ(Packtool("frobnicate").exitCode, 2);
}

} // namespace
