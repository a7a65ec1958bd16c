#include "Core/LogOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A file that cannot be cut back (a file system that refuses) is written on
// as a stream is: it stops at its first half and gets its latest reports
// when closed, never losing the end.
TEST(LogOutput, AFileThatCannotBeCutBackGoesOnAsAStream) {
    std::string written;
    int cuts = 0;
    LogOutput output(
        400, [&written](std::string_view text) { written += text; },
        [&cuts](std::size_t) {
            ++cuts;
            return false;
        });
    for (int i = 0; i < 100; ++i)
        output.Write("report " + std::to_string(i) + "\n");
    EXPECT_EQ(cuts, 1);
    EXPECT_LE(written.size(), 400u + 120u);
    EXPECT_NE(written.find("later messages are held back"), std::string::npos) << written;
    output.Close();
    EXPECT_EQ(written.rfind("report 0\n", 0), 0u) << written;
    EXPECT_TRUE(written.ends_with("report 98\nreport 99\n")) << written;
    EXPECT_LE(written.size(), 400u + 320u);
}

// A report longer than the room left for the latest ones is dropped whole,
// never written cut in the middle of a line.
TEST(LogOutput, TheLatestReportsStartAtALine) {
    std::string file;
    LogOutput output(
        400, [&file](std::string_view text) { file += text; },
        [&file](std::size_t length) {
            file.resize(length);
            return true;
        });
    output.Write(std::string(150, 'a') + "\n");
    output.Write(std::string(300, 'b') + "\n");
    EXPECT_LE(file.size(), 400u);
    EXPECT_EQ(file.find("bbbb"), std::string::npos) << file;
    output.Write("short\n");
    EXPECT_TRUE(file.ends_with("its latest below\nshort\n")) << file;
}

} // namespace
