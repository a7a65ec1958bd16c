/*
 * Tests ParseRunOptions against tables of argument lists, each given the program name as argv[0].
 * For every row the tests check the returned success, whether an error text was set and the parsed
 * fields. ParseRunEnvironment is tested the same way against values of a script deadline setting,
 * including an unset one.
 */
#include "Application/RunOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RunOptions, CommandLine) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        int launcherResult;
        int frames;
    };
    // Without a mode flag the launcher shows its dialog, and the last of --fullscreen and
    // --windowed wins. --frames needs a whole number of zero or more with nothing after it, and
    // frames stays -1 when the flag is absent. An unknown option such as --window fails.
    const std::vector<Case> cases = {
        {{}, true, LAUNCH_DIALOG, -1},
        {{"--fullscreen"}, true, LAUNCH_FULLSCREEN, -1},
        {{"--fullscreen", "--windowed"}, true, LAUNCH_WINDOWED, -1},
        {{"--frames", "100", "--fullscreen"}, true, LAUNCH_FULLSCREEN, 100},
        {{"--frames", "0"}, true, LAUNCH_DIALOG, 0},
        {{"--frames"}, false, 0, 0},
        {{"--frames", "-3"}, false, 0, 0},
        {{"--frames", "12x"}, false, 0, 0},
        {{"--frames", ""}, false, 0, 0},
        {{"--window"}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The row index comes from the element's address within the vector, so a failure names its
        // row.
        SCOPED_TRACE("row " + std::to_string(&c - cases.data()));
        std::vector<const char*> argv{"kestrovar"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunOptions options;
        std::string error;
        const bool ok = ParseRunOptions(static_cast<int>(argv.size()), argv.data(), options, error);
        EXPECT_EQ(ok, c.ok) << argv.size();
        EXPECT_EQ(error.empty(), c.ok);
        // Fields are compared only when both the parse and the row report success.
        if (ok && c.ok) {
            EXPECT_EQ(options.launcherResult, c.launcherResult);
            EXPECT_EQ(options.frames, c.frames);
        }
    }
}

TEST(RunOptions, InputFile) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        std::string inputFile;
    };
    // --input needs a non-empty name; inputFile is checked even for failed parses and must stay
    // empty then.
    const std::vector<Case> cases = {
        {{"--windowed"}, true, ""},
        {{"--input", "keys.txt", "--windowed"}, true, "keys.txt"},
        {{"--input"}, false, ""},
        {{"--input", ""}, false, ""},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"kestrovar"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunOptions options;
        std::string error;
        EXPECT_EQ(ParseRunOptions(static_cast<int>(argv.size()), argv.data(), options, error), c.ok);
        EXPECT_EQ(options.inputFile, c.inputFile);
    }
}

} // namespace

TEST(RunOptions, LevelAndCar) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        std::string level;
        std::string car;
    };
    // The car is buggy unless --car gives one, options can come in any order, and a missing or
    // empty value fails.
    const std::vector<Case> cases = {
        {{"--windowed"}, true, "", "buggy"},
        {{"--level", "level1", "--windowed"}, true, "level1", "buggy"},
        {{"--car", "roadster1", "--level", "level1"}, true, "level1", "roadster1"},
        {{"--level"}, false, "", ""},
        {{"--car", ""}, false, "", ""},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"kestrovar"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunOptions options;
        std::string error;
        EXPECT_EQ(ParseRunOptions(static_cast<int>(argv.size()), argv.data(), options, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(options.level, c.level);
            EXPECT_EQ(options.car, c.car);
        }
    }
}

TEST(RunOptions, FrameTimeAndTrace) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        double frameTime;
        std::string traceFile;
    };
    // The frame time must be greater than 0 and at most 1 with no trailing text, and 0 means none
    // was given. Only the last row has --headless and exactly three arguments, which is why
    // headless is expected just when there are three.
    const std::vector<Case> cases = {
        {{"--windowed"}, true, 0, ""},
        {{"--frame-time", "0.0166667", "--trace", "trace.txt"}, true, 0.0166667, "trace.txt"},
        {{"--frame-time", "1"}, true, 1, ""},
        {{"--frame-time", "0"}, false, 0, ""},
        {{"--frame-time", "-0.01"}, false, 0, ""},
        {{"--frame-time", "1.5"}, false, 0, ""},
        {{"--frame-time", "nan"}, false, 0, ""},
        {{"--frame-time", "0.01s"}, false, 0, ""},
        {{"--frame-time", ""}, false, 0, ""},
        {{"--frame-time"}, false, 0, ""},
        {{"--trace"}, false, 0, ""},
        {{"--trace", ""}, false, 0, ""},
        {{"--headless", "--trace", "t.txt"}, true, 0, "t.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases.data()));
        std::vector<const char*> argv{"kestrovar"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunOptions options;
        std::string error;
        EXPECT_EQ(ParseRunOptions(static_cast<int>(argv.size()), argv.data(), options, error), c.ok);
        EXPECT_EQ(error.empty(), c.ok);
        if (c.ok) {
            EXPECT_EQ(options.frameTime, c.frameTime);
            EXPECT_EQ(options.traceFile, c.traceFile);
            EXPECT_EQ(options.headless, c.args.size() == 3);
        }
    }
}

TEST(RunOptions, TimingsAreAskedFor) {
    for (const bool asked : {false, true}) {
        // --timings after --windowed turns the flag on; without it the flag stays false.
        std::vector<const char*> argv{"kestrovar", "--windowed"};
        if (asked)
            argv.push_back("--timings");
        RunOptions options;
        std::string error;
        ASSERT_TRUE(ParseRunOptions(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
        EXPECT_EQ(options.timings, asked);
    }
}

TEST(RunOptions, ScriptDeadlineFromTheEnvironment) {
    const struct {
        const char* value;
        bool ok;
        double seconds;
    } cases[] = {
        {nullptr, true, 0}, {"2.5", true, 2.5}, {"3600", true, 3600}, {"0", false, 0},  {"-1", false, 0},
        {"3601", false, 0}, {"inf", false, 0},  {"nan", false, 0},    {"5s", false, 0}, {"", false, 0},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE needs text, so the unset case gets a name of its own.
        SCOPED_TRACE(c.value ? c.value : "(not set)");
        RunOptions options;
        std::string error;
        EXPECT_EQ(ParseRunEnvironment(c.value, options, error), c.ok);
        EXPECT_EQ(error.empty(), c.ok);
        EXPECT_EQ(options.scriptDeadline, c.seconds);
    }
}
