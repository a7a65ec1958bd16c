/*
 * Checks that StageTimer logs one line per stage and a total line, and only while timing is
 * enabled. TimeStages captures everything the log writes through a sink, runs a fixed sequence of
 * stages, then restores the disabled state and an empty sink.
 */
#include "Core/StageTimer.h"
#include "Core/Log.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

std::string TimeStages(bool enabled) {
    std::string text;
    GetLog().SetSink([&text](std::string_view piece) { text += piece; });
    StageTimer::SetEnabled(enabled);
    {
        StageTimer timer("level load");
        timer.Stage("terrain");
        timer.Stage("cars");
        timer.End();
        // This stage comes after End, and the expected text stops at the total line, so a stage
        // after End must log nothing.
        timer.Stage("after the end");
    }
    // Timing and the sink are reset before returning, so later tests start disabled and no longer
    // write into the captured string.
    StageTimer::SetEnabled(false);
    GetLog().SetSink({});
    return text;
}

TEST(StageTimer, LogsEachStageAndTheTotalOnlyWhenAskedFor) {
    EXPECT_EQ(TimeStages(false), "");
    // Each duration must have at least one digit before the point and exactly three after it, as
    // in "0.002 s".
    const std::regex expected("Timing: level load: terrain [0-9]+\\.[0-9]{3} s\n"
                              "Timing: level load: cars [0-9]+\\.[0-9]{3} s\n"
                              "Timing: level load: total [0-9]+\\.[0-9]{3} s\n");
    const std::string text = TimeStages(true);
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

} // namespace
