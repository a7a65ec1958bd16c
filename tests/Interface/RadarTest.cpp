#include "Interface/Radar.h"
#include "Core/PSettings.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// The radar's centre stands 109 pixels left of the screen's right edge and
// 100 down; a level's larger side spans 500 pixels. A point left of the
// radar (more than 96 pixels left of the centre) or below it (more than 100
// pixels down) goes right of the screen, at the width plus 50.
TEST(Radar, PointsOutsideTheRadarLeaveTheScreen) {
    const int savedWidth = g_ScreenWidth;
    g_ScreenWidth = 1024;
    constexpr float kOff = 1024 + 50;
    constexpr float kQuarter = std::numbers::pi_v<float> / 2;
    struct Case {
        const char* what;
        D3DXVECTOR3 player;
        float x, y, heading;
        D3DXVECTOR2 point;
    };
    // With the camera heading a quarter turn the radar shows x as it is and
    // y flipped; a half turn turns it a further quarter.
    const Case cases[] = {
        {"the player's own place", {10, 20, 5}, 10, 20, kQuarter, {915, 100}},
        {"ahead and to the right", {0, 0, 0}, 100, 60, kQuarter, {965, 70}},
        {"on the radar's left edge", {0, 0, 0}, -192, 0, kQuarter, {819, 100}},
        {"past the left edge", {0, 0, 0}, -194, 0, kQuarter, {kOff, 100}},
        {"on the bottom edge", {0, 0, 0}, 0, -200, kQuarter, {915, 200}},
        {"past the bottom edge", {0, 0, 0}, 0, -202, kQuarter, {kOff, 201}},
        {"turned a half turn", {0, 0, 0}, 0, 100, 2 * kQuarter, {965, 100}},
        {"turned past the bottom", {0, 0, 0}, 202, 0, 2 * kQuarter, {kOff, 201}},
    };
    for (const Case& c : cases) {
        const D3DXVECTOR2 point = RadarPoint(c.player, c.x, c.y, 1000, c.heading);
        EXPECT_NEAR(point.x, c.point.x, 1e-3) << c.what;
        EXPECT_NEAR(point.y, c.point.y, 1e-3) << c.what;
    }
    g_ScreenWidth = savedWidth;
}

} // namespace
