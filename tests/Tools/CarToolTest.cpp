/*
 * Runs the car tool's drive command on the demo car descriptions and checks the report it prints,
 * a heading line and then one row of time, speed, height, heading and wheels on the ground per
 * tenth of a second. Rows turns that report into numbers, and the tests compare rows across runs
 * at rest, at full throttle, with a heavier mass and while steering. The last test checks that bad
 * arguments and bad descriptions are refused with an exit code and no output.
 */
#include "Support/TempGameRoot.h"
#include "Support/ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kDescriptions = std::string(KV_SOURCE_DIR) + "/data/descriptions/";
const std::string kBuggy = kDescriptions + "buggy.xml";

ToolRun Cartool(const std::string& arguments) {
    return RunTool(CARTOOL_PATH, arguments);
}

struct Row {
    float time, speed, height, heading;
    int wheels;
};

// The report's rows after its heading line.
std::vector<Row> Rows(const std::string& output) {
    std::istringstream lines(output);
    std::string line;
    std::getline(lines, line);
    std::vector<Row> rows;
    Row row{};
    // Reading stops at the first line that is not five numbers, so any trailing text just ends the
    // list. Each push copies the reused row.
    while (lines >> row.time >> row.speed >> row.height >> row.heading >> row.wheels)
        rows.push_back(row);
    return rows;
}

TEST(CarTool, TheDemoCarSettlesOnItsSpringsAndDrivesOff) {
    const ToolRun rest = Cartool("drive " + kBuggy + " --seconds 3");
    ASSERT_EQ(rest.exitCode, 0);
    const std::vector<Row> rows = Rows(rest.output);
    // With 30 rows ending at 3.0 s, the first row is at 0.1 s.
    ASSERT_EQ(rows.size(), 30u) << "a line every 0.1 s";
    EXPECT_NEAR(rows.back().time, 3.0f, 1e-3f);
    EXPECT_NEAR(rows.back().height, 0.65f, 0.05f);
    EXPECT_EQ(rows.back().wheels, 4);
    EXPECT_NEAR(rows.back().heading, -90.0f, 0.5f) << "facing -y";

    const std::vector<Row> driven = Rows(Cartool("drive " + kBuggy + " --throttle 1 --seconds 2").output);
    ASSERT_EQ(driven.size(), 20u);
    // driven[5] is the row at 0.6 s, early in the run, so the speed must still be rising after it.
    EXPECT_GT(driven.back().speed, driven[5].speed);
    EXPECT_GT(driven.back().speed, 5.0f);
    // Heavier cars sit lower.
    const std::vector<Row> heavy = Rows(Cartool("drive " + kBuggy + " --mass 40 --seconds 3").output);
    ASSERT_FALSE(heavy.empty());
    // Compared with the default-mass rest run above, the heavy car must sit at least 0.02 lower.
    EXPECT_LT(heavy.back().height, rows.back().height - 0.02f);
}

// Every demo car description, held at full throttle in a turn for 16 s:
// from the second second on at least three wheels stay on the ground, and
// the car ends on its wheels near its riding height, still turning. At rest
// the body rides low over its wheels (their centres at most 0.3 under it),
// and from a standing start the car reaches speed 38 within 5 s.
TEST(CarTool, EveryDemoCarHoldsATurnOnItsWheels) {
    constexpr float kWheelRadius = 0.5f;
    for (const char* car : {"buggy.xml", "roadster.xml"}) {
        SCOPED_TRACE(car);
        const std::string description = kDescriptions + car;
        const std::vector<Row> rest = Rows(Cartool("drive " + description + " --seconds 3").output);
        ASSERT_FALSE(rest.empty());
        const float riding = rest.back().height;
        // The body's height may be at most 0.8, the wheel radius plus 0.3.
        EXPECT_LE(riding, kWheelRadius + 0.3f);
        const std::vector<Row> straight =
            Rows(Cartool("drive " + description + " --throttle 1 --seconds 5").output);
        ASSERT_FALSE(straight.empty());
        EXPECT_GE(straight.back().speed, 38.0f);
        for (const char* steering : {"0.3", "0.7"}) {
            SCOPED_TRACE(std::string("steering ") + steering);
            const std::vector<Row> rows = Rows(
                Cartool("drive " + description + " --throttle 1 --steering " + steering + " --seconds 16")
                    .output);
            // 16 s at a row every 0.1 s gives 160 rows.
            ASSERT_EQ(rows.size(), 160u);
            for (const Row& row : rows) {
                // The first second is left out while the car settles, so the checks start with the
                // row at 1.1 s.
                if (row.time > 1.0f) {
                    EXPECT_GE(row.wheels, 3) << "at " << row.time << " s";
                }
            }
            const Row& last = rows.back();
            EXPECT_NEAR(last.height, riding, 0.2f);
            // The row 21 from the end is 20 rows, or 2 s, before the last one: index 139 at 14.0 s
            // against index 159 at 16.0 s. std::remainder wraps the difference into -180..180, so
            // crossing the ±180 seam counts as a small turn: 170 to -175 gives -345, which becomes
            // 15.
            const float turned = std::remainder(last.heading - rows[rows.size() - 21].heading, 360.0f);
            EXPECT_GT(std::fabs(turned), 5.0f) << "degrees in the last 2 s";
        }
    }
}

TEST(CarTool, BadArgumentsAndDescriptionsAreRefused) {
    // The temporary folder becomes the working directory, so broken.xml and missing.xml are looked
    // up there.
    TempGameRoot root;
    root.WriteFile("broken.xml", "<car><physics>");
    const struct {
        std::string arguments;
        int exitCode;
    } cases[] = {
        {"", 2},
        {"fly " + kBuggy, 2},
        {"drive", 2},
        {"drive " + kBuggy + " --mass", 2},
        {"drive " + kBuggy + " --mass heavy", 2},
        {"drive " + kBuggy + " --mass -1", 2},
        {"drive " + kBuggy + " --seconds 0", 2},
        {"drive " + kBuggy + " --slope 80", 2},
        {"drive " + kBuggy + " --wings 2", 2},
        {"drive " + kBuggy + " other.xml", 2},
        {"drive missing.xml", 1},
        {"drive broken.xml", 1},
    };
    // Exit code 2 is given for a malformed command line and 1 for a description that cannot be
    // loaded. In every case nothing may be printed.
    for (const auto& c : cases) {
        const ToolRun run = Cartool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(run.output, "") << c.arguments;
    }
}

} // namespace
