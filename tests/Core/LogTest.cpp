#include "Core/Log.h"
#include "Platform/DialogBackends.h"
#include "Platform/ErrorSink.h"

#include <gtest/gtest.h>

#include <string>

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
