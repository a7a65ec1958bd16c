#include "Core/Log.h"
#include "Platform/DialogBackends.h"
#include "Platform/ErrorSink.h"
#include "Support/TempGameRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LogCapture {
public:
    LogCapture() {
        GetLog().SetSink([this](std::string_view piece) { text += piece; });
    }
    ~LogCapture() { GetLog().SetSink({}); }
    std::string text;
};

} // namespace

TEST(Log, PrintFormatsLikePrintf) {
    LogCapture capture;
    ASSERT_TRUE(GetLog().IsReady());
    GetLog().Print(0, "%dx%dx%d%s\n", 1024, 768, 32, " (current)");
    EXPECT_EQ(capture.text, "1024x768x32 (current)\n");
}

TEST(Log, PlatformErrorReportHasTheFixedFormat) {
    LogCapture capture;
    ReportPlatformError("Render\\PRender", 120, E_FAIL);
    EXPECT_EQ(capture.text, "DXError if Render\\PRender on line 120\nE_FAIL\nUnspecified error.\n");
}

TEST(Log, UnknownCodesStillGiveAReadableReport) {
    LogCapture capture;
    ReportPlatformError("Sound\\NAudio", 7, static_cast<HRESULT>(0x8877000Au));
    EXPECT_EQ(capture.text, "DXError if Sound\\NAudio on line 7\nUnknown\nUnknown error 0x8877000A.\n");
}

TEST(Log, PlatformErrorsReachTheLogOnceRouted) {
    LogCapture capture;
    RoutePlatformErrorsToLog();
    EXPECT_EQ(PlatLoadDialogModule("/nonexistent/dialogs.so"), nullptr);
    PlatSetErrorSink({});
    EXPECT_NE(capture.text.find("The dialogs cannot be loaded: "), std::string::npos) << capture.text;
    EXPECT_NE(capture.text.find("/nonexistent/dialogs.so"), std::string::npos) << capture.text;
}

TEST(Log, LongLinesAndLongReportsAreCutAndMarked) {
    const std::string line(1024, 'x');
    const std::string cyrillic = std::string(1023, 'a') + "\xd0\xb6"; // the second byte would be past 1 KB
    struct Case {
        std::string given;
        std::string logged;
    };
    const Case cases[] = {
        {line + "\n", line + "\n"},
        {line + "yz\nnext\n", line + " [... 2 bytes cut]\nnext\n"},
        {cyrillic + "\n", std::string(1023, 'a') + " [... 2 bytes cut]\n"},
        {std::string(50'000'000, 'x'), line + " [... 49998976 bytes cut]"},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        GetLog().Print(0, "%s", c.given.c_str());
        EXPECT_EQ(capture.text, c.logged) << c.given.substr(0, 40);
    }

    // Many short lines: the report stops at 16 KB.
    std::string many;
    for (int i = 0; i < 10'000; ++i)
        many += "line\n";
    LogCapture capture;
    GetLog().Print(0, "%s", many.c_str());
    EXPECT_LE(capture.text.size(), 16u * 1024 + 40);
    EXPECT_NE(capture.text.find("bytes cut]\n"), std::string::npos);
    EXPECT_EQ(capture.text.rfind("line\nline\n", 0), 0u);
}

// A fault in a frame's loop repeats its report thousands of times a frame.
TEST(Log, RepeatedReportsAreFoldedIntoOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string> reports;
        std::string logged;
    };
    const std::string told1 = "The last message was repeated 1 more times\n";
    const std::string told3 = "The last message was repeated 3 more times\n";
    const Case cases[] = {
        {"one run, then another report", {"a\n", "a\n", "a\n", "a\n", "b\n"}, "a\n" + told3 + "b\n"},
        {"a run told at the end", {"a\n", "b\n", "b\n"}, "a\nb\n" + told1},
        {"only neighbours fold", {"a\n", "b\n", "a\n", "b\n"}, "a\nb\na\nb\n"},
        {"reports of several lines", {"x\ny\n", "x\ny\n", "x\n"}, "x\ny\n" + told1 + "x\n"},
        {"lines alike once cut",
         {std::string(2000, 'z') + "1\n", std::string(2000, 'z') + "2\n"},
         std::string(1024, 'z') + " [... 977 bytes cut]\n" + told1},
    };
    for (const Case& c : cases) {
        CPLog log;
        std::string text;
        log.SetSink([&text](std::string_view piece) { text += piece; });
        for (const std::string& report : c.reports)
            log.Print(0, "%s", report.c_str());
        log.CloseFile();
        EXPECT_EQ(text, c.logged) << c.name;
    }
}

TEST(Log, ANewOutputStartsWithoutARun) {
    CPLog log;
    std::string first, second;
    log.SetSink([&first](std::string_view piece) { first += piece; });
    log.Print(0, "same\n");
    log.Print(0, "same\n");
    log.SetSink([&second](std::string_view piece) { second += piece; });
    log.Print(0, "same\n");
    EXPECT_EQ(first, "same\nThe last message was repeated 1 more times\n");
    EXPECT_EQ(second, "same\n");
}

// The file keeps its start and says where it was cut; stderr gets every
// report.
TEST(Log, TheFileStopsAtItsLimitWithItsStartKept) {
    const TempGameRoot root;
    constexpr std::size_t kLimit = 400;
    CPLog log(kLimit);
    std::string sink;
    log.SetSink([&sink](std::string_view piece) { sink += piece; });
    ASSERT_TRUE(log.OpenFile("log.txt"));
    for (int i = 0; i < 100; ++i)
        log.Print(0, "report %d\n", i);
    log.CloseFile();
    const std::string file = TempGameRoot::ReadFile("log.txt");
    EXPECT_LE(file.size(), kLimit);
    EXPECT_EQ(file.rfind("report 0\nreport 1\n", 0), 0u) << file;
    EXPECT_EQ(file.substr(file.rfind('\n', file.size() - 2) + 1),
              "The log reached 400 bytes and was cut here; later messages go to stderr only\n");
    EXPECT_NE(sink.find("report 99\n"), std::string::npos);

    // Opening the file again starts it afresh.
    ASSERT_TRUE(log.OpenFile("log.txt"));
    log.Print(0, "again\n");
    log.CloseFile();
    EXPECT_EQ(TempGameRoot::ReadFile("log.txt"), "again\n");
}
