#include "Application/AutoDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A car at the origin facing +x, steering straight, steers at targets
// around it, right for a target anticlockwise of its heading (the screen's
// right): the throttle is held (every other frame in sharp turns), small
// errors need no steering, nitro only when the target lies nearly ahead,
// fire in the first frames of each period.
TEST(AutoDriver, SteersTowardTheTarget) {
    struct Case {
        float targetAngle;
        int frame;
        AutoDriveKeys keys;
    };
    const float pi = std::numbers::pi_v<float>;
    const std::vector<Case> cases = {
        {0.0f, 10, {true, false, false, true, false}},
        {0.009f, 10, {true, false, false, true, false}},
        {0.04f, 10, {true, false, false, true, false}},
        {-0.04f, 10, {true, false, false, true, false}},
        {0.3f, 10, {true, false, true, false, false}},
        {-0.3f, 10, {true, true, false, false, false}},
        {pi / 2, 10, {true, false, true, false, false}},
        {pi / 2, 11, {false, false, true, false, false}},
        {-pi / 2, 11, {false, true, false, false, false}},
        {pi - 0.1f, 11, {false, false, true, false, false}},
        {-pi + 0.1f, 10, {true, true, false, false, false}},
        {0.0f, 0, {true, false, false, true, true}},
        {0.0f, AutoDriver::kFireFrames - 1, {true, false, false, true, true}},
        {0.0f, AutoDriver::kFirePeriod + 1, {true, false, false, true, true}},
        {0.0f, AutoDriver::kFirePeriod - 1, {true, false, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases.data()));
        const D3DXVECTOR3 target(20 * std::cos(c.targetAngle), 20 * std::sin(c.targetAngle), 0);
        const AutoDriveKeys keys = AutoDriver::Decide({0, 0, 0}, {1, 0, 0}, target, 0.0f, c.frame);
        EXPECT_EQ(keys.up, c.keys.up);
        EXPECT_EQ(keys.left, c.keys.left);
        EXPECT_EQ(keys.right, c.keys.right);
        EXPECT_EQ(keys.nitro, c.keys.nitro);
        EXPECT_EQ(keys.fire, c.keys.fire);
    }
}

// The key is held while the car's steering falls short of the share of
// full lock the error wants (the error over kFullTurn, negative to the
// right) and let go once it is within kSteerSlack of it or beyond.
TEST(AutoDriver, HoldsTheKeyUntilTheSteeringIsAsMuchAsWanted) {
    struct Case {
        float targetAngle;
        float steering;
        bool left;
        bool right;
    };
    const float half = AutoDriver::kFullTurn / 2;
    const Case cases[] = {
        {half, 0.0f, false, true},   {half, -0.44f, false, true}, {half, -0.46f, false, false},
        {half, -0.8f, false, false}, {-half, 0.3f, true, false},  {-half, 0.46f, false, false},
        {-half, -0.5f, true, false}, {0.6f, -0.9f, false, true},  {0.03f, 0.5f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        const D3DXVECTOR3 target(20 * std::cos(c.targetAngle), 20 * std::sin(c.targetAngle), 0);
        const AutoDriveKeys keys = AutoDriver::Decide({0, 0, 0}, {1, 0, 0}, target, c.steering, 10);
        EXPECT_EQ(keys.left, c.left);
        EXPECT_EQ(keys.right, c.right);
    }
}

// The heading comes from the car's forward direction, wherever the car is:
// a car at (100, 50) facing -y with the target further down -y and to its
// +x side turns counterclockwise about z, which in the left-handed world
// is to the right on the screen.
TEST(AutoDriver, MeasuresTheErrorFromTheCarsHeading) {
    const AutoDriveKeys keys = AutoDriver::Decide({100, 50, 1}, {0, -1, 0}, {110, 30, 0}, 0.0f, 15);
    EXPECT_TRUE(keys.right);
    EXPECT_FALSE(keys.left);
}

} // namespace
