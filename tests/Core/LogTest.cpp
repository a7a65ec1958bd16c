/*
 * Checks the process log's formatting and its limits through sinks that collect every piece the
 * log writes. A test sets a lambda with SetSink, or with SetOutputSink for WriteOutput's stream,
 * prints, then compares the collected text. LogCapture wraps the shared log from GetLog. Tests
 * that need a fresh run or a byte limit build their own CPLog. The cases cover printf formatting,
 * the fixed platform-error report, cutting of long lines and long reports, folding of repeated
 * reports, a file kept within a limit, and ending abruptly while another thread is inside a write.
 */
#include "Core/Log.h"
#include "Platform/DialogBackends.h"
#include "Platform/ErrorSink.h"
#include "Support/TempGameRoot.h"
#include "Support/TextDifference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// Collects what the shared log writes while the object lives. The sink captures this, so the
// capture must outlive every Print made through it. Each SetSink replaces the earlier sink, so two
// captures alive at once would not both receive text.
class LogCapture {
public:
    LogCapture() {
        GetLog().SetSink([this](std::string_view piece) { text += piece; });
    }
    // An empty sink is set on destruction, so the log never calls a lambda whose captured object
    // is gone.
    ~LogCapture() { GetLog().SetSink({}); }
    std::string text;
};

} // namespace

TEST(Log, PrintFormatsLikePrintf) {
    LogCapture capture;
    ASSERT_TRUE(GetLog().IsReady());
    // The expected text is exactly what printf would produce for this format and these arguments.
    GetLog().Print(0, "%dx%dx%d%s\n", 1024, 768, 32, " (current)");
    EXPECT_EQ(capture.text, "1024x768x32 (current)\n");
}

TEST(Log, PlatformErrorReportHasTheFixedFormat) {
    LogCapture capture;
    // The report has three lines: the place and line number, the code's name, then its
    // description.
    ReportPlatformError("Render\\PRender", 120, E_FAIL);
    EXPECT_EQ(capture.text, "DXError if Render\\PRender on line 120\nE_FAIL\nUnspecified error.\n");
}

TEST(Log, UnknownCodesStillGiveAReadableReport) {
    LogCapture capture;
    // A code with no known name still gives a full report. The name line reads Unknown, and the
    // description shows the code as eight hex digits.
    ReportPlatformError("Sound\\NAudio", 7, static_cast<HRESULT>(0x8877000Au));
    EXPECT_EQ(capture.text, "DXError if Sound\\NAudio on line 7\nUnknown\nUnknown error 0x8877000A.\n");
}

TEST(Log, PlatformErrorsReachTheLogOnceRouted) {
    LogCapture capture;
    // Loading a module from a path that does not exist fails, and the failure goes through the
    // platform error sink into the log. The sink is emptied right after, so later tests are not
    // routed to this capture.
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
    // Each line of a report is kept up to 1024 bytes, and the rest is replaced by a count of the
    // bytes cut. For example, 1024 x's followed by "yz" keeps the x's and adds " [... 2 bytes
    // cut]". A character that would straddle the limit is dropped whole, so the third case keeps
    // 1023 bytes and cuts 2. For 50,000,000 bytes, 50,000,000 − 1024 = 49,998,976 are cut.
    const Case cases[] = {
        {line + "\n", line + "\n"},
        {line + "yz\nnext\n", line + " [... 2 bytes cut]\nnext\n"},
        {cyrillic + "\n", std::string(1023, 'a') + " [... 2 bytes cut]\n"},
        {std::string(50'000'000, 'x'), line + " [... 49998976 bytes cut]"},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        GetLog().Print(0, "%s", c.given.c_str());
        EXPECT_TRUE(SameText(capture.text, c.logged)) << c.given.substr(0, 40);
    }

    // Many short lines: the report stops at 16 KB.
    std::string many;
    // 10,000 five-byte lines make 50,000 bytes, well past the 16 KB limit on one report. The size
    // check allows 40 bytes beyond 16,384 for the cut marker.
    for (int i = 0; i < 10'000; ++i)
        many += "line\n";
    LogCapture capture;
    GetLog().Print(0, "%s", many.c_str());
    EXPECT_LE(capture.text.size(), 16u * 1024 + 40);
    EXPECT_NE(capture.text.find("bytes cut]\n"), std::string::npos);
    // rfind from position 0 can only match at the start, so this asserts the text still begins
    // with the report's first lines.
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
    // A report folds only into an identical report just before it, compared after cutting. The
    // repeat count is written when a different report arrives or when the file is closed. The two
    // 2001-byte lines differ only past byte 1024, so both cut to the same text and the second
    // counts as a repeat; 2001 − 1024 = 977 bytes are cut.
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
        // A fresh CPLog for each case, so no run of repeats carries over from one case to the
        // next.
        CPLog log;
        std::string text;
        log.SetSink([&text](std::string_view piece) { text += piece; });
        for (const std::string& report : c.reports)
            log.Print(0, "%s", report.c_str());
        // Closing ends the run, which is when a pending repeat count is written, as the second
        // case shows.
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
    // Switching the sink first gives the pending repeat count to the old sink. The new sink then
    // starts with no run, so the third "same" is written in full.
    log.SetSink([&second](std::string_view piece) { second += piece; });
    log.Print(0, "same\n");
    EXPECT_EQ(first, "same\nThe last message was repeated 1 more times\n");
    EXPECT_EQ(second, "same\n");
}

// The file, rewritten as the log goes on, holds at every moment (a kill
// too) its start, a line saying where it was cut and its latest reports;
// stderr holds its latest reports back and writes them when the log ends.
// Neither passes the limit, however long the run.
TEST(Log, TheFileAndStderrKeepTheirStartAndTheirEndWithinTheLimit) {
    const TempGameRoot root;
    constexpr std::size_t kLimit = 400;
    std::string stream;
    {
        // With a 400-byte limit, the file keeps its start and its latest reports with a cut line
        // between them. On stderr, the sink writes up to half the limit, then a held-back notice,
        // and keeps the latest later messages for the end.
        CPLog log(kLimit);
        log.SetSink([&stream](std::string_view piece) { stream += piece; });
        ASSERT_TRUE(log.OpenFile("log.txt"));
        for (int i = 0; i < 100; ++i) {
            log.Print(0, "report %d\n", i);
            // The file is read back after every print, so the limit, the kept start and the latest
            // end must all hold at every moment, not only at close.
            const std::string file = TempGameRoot::ReadFile("log.txt");
            ASSERT_LE(file.size(), kLimit) << i;
            EXPECT_TRUE(file.starts_with("report 0\n")) << file;
            EXPECT_TRUE(file.ends_with("report " + std::to_string(i) + "\n")) << file;
        }
        log.Print(0, "Script Error!\nthe last words\n");
        const std::string file = TempGameRoot::ReadFile("log.txt");
        EXPECT_TRUE(file.ends_with("report 99\nScript Error!\nthe last words\n")) << file;
        EXPECT_NE(file.find("report 98\n"), std::string::npos) << file;
        EXPECT_NE(
            file.find("\nThe log reached 400 bytes and was cut here: its first messages are kept above, "
                      "its latest below\n"),
            std::string::npos)
            << file;
        // 100 reports of about ten bytes each cannot fit in 400 bytes, so report 50 from the
        // middle must be gone.
        EXPECT_EQ(file.find("report 50\n"), std::string::npos) << "the middle was dropped: " << file;

        // While the log lives, the stream stops near half the limit, 200 bytes, and ends with the
        // held-back notice. The extra 200 bytes leave room for that notice.
        EXPECT_LE(stream.size(), kLimit / 2 + 200);
        EXPECT_TRUE(stream.ends_with("The log reached 200 bytes here: later messages are held back, and the "
                                     "latest of them written when the game ends\n"))
            << stream;
    }
    // Leaving the scope ends the log, which writes the held-back latest messages. The stream then
    // ends with the last words while staying within the limit plus room for the notice.
    EXPECT_LE(stream.size(), kLimit + 200);
    EXPECT_EQ(stream.rfind("report 0\nreport 1\n", 0), 0u) << stream;
    EXPECT_TRUE(stream.ends_with("report 99\nScript Error!\nthe last words\n")) << stream;
}

TEST(Log, ANewFileStartsAfresh) {
    const TempGameRoot root;
    CPLog log(400);
    log.SetSink([](std::string_view) {});
    ASSERT_TRUE(log.OpenFile("log.txt"));
    for (int i = 0; i < 100; ++i)
        log.Print(0, "report %d\n", i);
    // Opening the file again starts it empty, so nothing of the 100 earlier reports or of the cut
    // line survives.
    ASSERT_TRUE(log.OpenFile("log.txt"));
    log.Print(0, "again\n");
    log.CloseFile();
    EXPECT_EQ(TempGameRoot::ReadFile("log.txt"), "again\n");
}

// An exit that runs no shut-down still ends both streams as a normal end
// does: stdout and stderr get what they held back, and the reason comes
// last on stderr and in the file.
TEST(Log, AnAbruptEndWritesWhatTheStreamsHeldBack) {
    const TempGameRoot root;
    constexpr std::size_t kLimit = 400;
    std::string out, err;
    CPLog log(kLimit);
    // Standard output goes through SetOutputSink and WriteOutput, and stderr through SetSink; both
    // hold text back once past the limit.
    log.SetOutputSink([&out](std::string_view piece) { out += piece; });
    log.SetSink([&err](std::string_view piece) { err += piece; });
    ASSERT_TRUE(log.OpenFile("log.txt"));
    for (int i = 0; i < 100; ++i) {
        log.WriteOutput("line " + std::to_string(i) + "\n");
        log.Print(0, "report %d\n", i);
    }
    // Guards the test's premise: the output stream must have passed its limit, so something is
    // being held back.
    ASSERT_FALSE(out.ends_with("line 99\n")) << "nothing was held back";
    // Returns true here because no other thread holds the log within the ten-second wait. Both
    // streams get what they held back, and the reason comes last.
    EXPECT_TRUE(log.EndAbruptly("ending at once\n", std::chrono::seconds(10)));
    EXPECT_TRUE(out.ends_with("line 98\nline 99\n"))
        << out.substr(out.size() - std::min<std::size_t>(out.size(), 80));
    EXPECT_TRUE(err.ends_with("report 99\nending at once\n"))
        << err.substr(err.size() - std::min<std::size_t>(err.size(), 80));
    EXPECT_TRUE(TempGameRoot::ReadFile("log.txt").ends_with("report 99\nending at once\n"));
    EXPECT_LE(out.size(), kLimit);
    EXPECT_LE(err.size(), kLimit);
}

// A thread stuck inside a write holds the log: the abrupt end waits for it
// only so long, then writes its reason to stderr alone.
TEST(Log, AnAbruptEndDoesNotWaitForAThreadStuckInTheLog) {
    CPLog log;
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    // The sink signals that it has been entered, then blocks until released, so the writing thread
    // holds the log for as long as the test needs.
    log.SetOutputSink([&entered, released](std::string_view) {
        entered.set_value();
        released.wait();
    });
    std::thread stuck([&log] { log.WriteOutput("a write that never returns\n"); });
    entered.get_future().wait();
    // With the log held by the stuck thread, EndAbruptly gives up after 50 ms and returns false.
    EXPECT_FALSE(
        log.EndAbruptly("the log test ends a log held by a stuck thread\n", std::chrono::milliseconds(50)));
    // Releasing the sink lets the stuck write return, so the thread can be joined before log is
    // destroyed.
    release.set_value();
    stuck.join();
}
