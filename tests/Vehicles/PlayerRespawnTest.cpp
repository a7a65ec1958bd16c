/*
 * Tests the respawn watch that each vehicle exposes through Respawns(). The tests cover what
 * triggers a respawn (falling, tilt, leaving the terrain, forcing, the cool-down and the lock) and
 * how a wedged car with its throttle held is detected. They also cover which candidate point of
 * the racing line's first piece a respawned vehicle is put on, and how the followed car turns the
 * camera and starts the screen fade. A respawn is recognised by the cool-down being reset to
 * RespawnWatch::kCoolDown and by the vehicle moving more than a unit. Table-driven cases share the
 * VehicleScene fixture and clear the vehicles, level cars and chase target between cases.
 */
#include "VehicleTestSupport.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Builds a rotation about the x axis from degrees. For example, 90 becomes pi/2 radians, which
// lays the car on its side.
D3DXQUATERNION RotationX(float degrees) {
    D3DXQUATERNION q;
    const D3DXVECTOR3 axis(1, 0, 0);
    D3DXQuaternionRotationAxis(&q, &axis, degrees * kPi / 180.0f);
    return q;
}

// Beside the racing line, off the ring's first piece: its start, centre and
// end are the candidate points.
const D3DXVECTOR3 kBeside(262, 6, 1);

struct TriggerCase {
    const char* name;
    std::function<void(CPPlayer&)> prepare;
    bool force;
    bool respawns;
};

TEST_F(VehicleScene, WhatPutsAVehicleBackOnTheTrack) {
    // Each helper returns a prepare step, so the table below can state a case's setup in one
    // expression.
    const auto velocity = [](float x, float y, float z) {
        return [=](CPPlayer& v) { v.GetCar()->SenseVelocity(RbVector(x, y, z)); };
    };
    const auto tilted = [](float degrees) {
        return [=](CPPlayer& v) { v.SetOrientation(RotationX(degrees)); };
    };
    const auto nothing = [](CPPlayer&) {};
    // The table brackets each threshold from both sides. A straight fall at 6 triggers a respawn,
    // but 4.9 does not, and neither does a fall of 6 with 5 units of sideways speed. A tilt of 71
    // degrees triggers one and 69 does not. Exactly 90 degrees does not, but 180 does.
    const TriggerCase cases[] = {
        {"standing on the terrain", nothing, false, false},
        {"falling straight down", velocity(0, 0, -6), false, true},
        {"dropping while driving on", velocity(5, 0, -6), false, false},
        {"falling too slowly", velocity(0, 0, -4.9f), false, false},
        {"tilted 71 degrees", tilted(71), false, true},
        {"tilted 69 degrees", tilted(69), false, false},
        {"lying exactly on its side", tilted(90), false, false},
        {"upside down", tilted(180), false, true},
        {"off the terrain", [](CPPlayer& v) { v.physicData->candidateCount = 0; }, false, true},
        {"not yet stepped by the physics",
         [](CPPlayer& v) {
             // With terrainQueried false, the physics has not looked for ground yet, so having no
             // candidates is not read as being off the terrain.
             v.physicData->candidateCount = 0;
             v.physicData->terrainQueried = false;
         },
         false, false},
        {"forced", nothing, true, true},
        {"forced during the cool-down", [](CPPlayer& v) { v.Respawns().SetCoolDown(0.01f); }, true, false},
        {"forced right after the cool-down", [](CPPlayer& v) { v.Respawns().SetCoolDown(0); }, true, true},
        {"forced while locked", [](CPPlayer& v) { v.Lock(true); }, true, false},
    };
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPPlayer& vehicle = AddVehicle(kBeside);
        c.prepare(vehicle);
        vehicle.Respawns().Respawn(c.force);
        // A cool-down equal to kCoolDown means a respawn has just happened. The move of more than
        // a unit away from kBeside is the second sign of it.
        EXPECT_EQ(vehicle.Respawns().CoolDown() == RespawnWatch::kCoolDown, c.respawns);
        const D3DXVECTOR3 moved = vehicle.GetPosition() - kBeside;
        EXPECT_EQ(D3DXVec3Length(&moved) > 1.0f, c.respawns);
        // The fixture's vehicles are cleared, so each case starts with only the vehicle it adds.
        vehicles.clear();
    }
}

struct WedgeCase {
    const char* name;
    float throttle;
    bool locked;
    // How far the car moves in each frame of 1/60 s.
    float stepLength;
    bool wedged;
};

// Frames of 1/60 s for the watch to decide, with one to spare.
TEST_F(VehicleScene, ACarWedgedWithTheThrottleHeldIsPutBack) {
    const WedgeCase cases[] = {
        {"pushing against a barrier", 1, false, 0.01f, true},
        {"backing into one", -1, false, 0.0f, true},
        {"creeping along it", 1, false, 0.04f, false},
        {"driving on", 1, false, 0.5f, false},
        {"waiting without throttle", 0, false, 0.0f, false},
        {"held by the start lock", 1, true, 0.0f, false},
    };
    // The cast truncates any fraction of a frame, so one extra frame covers it and one more is
    // spare.
    const int frames = static_cast<int>(RespawnWatch::kWedgeTime * 60) + 2;
    for (const WedgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPPlayer& vehicle = AddVehicle(kBeside);
        vehicle.SetControls(c.throttle, 0);
        vehicle.Lock(c.locked);
        D3DXVECTOR3 at = kBeside;
        // The loop stops as soon as the cool-down turns positive, so a respawned car is not moved
        // again by the steps that follow.
        for (int frame = 0; frame < frames && vehicle.Respawns().CoolDown() <= 0; ++frame) {
            // A step of 0.01 a frame (0.6 units a second) counts as wedged, but 0.04 a frame (2.4
            // units a second) counts as creeping.
            at.y += c.stepLength;
            vehicle.SetPosition(at);
            vehicle.Respawns().WatchForWedge(1.0f / 60);
            // Respawn(false) runs each frame, so a wedge verdict is acted on in the frame it is
            // given.
            vehicle.Respawns().Respawn(false);
        }
        EXPECT_EQ(vehicle.Respawns().CoolDown() == RespawnWatch::kCoolDown, c.wedged);
        EXPECT_FALSE(vehicle.Respawns().IsWedged()) << "the verdict is spent by the respawn or never given";
        vehicles.clear();
    }
}

// Letting go of the throttle restarts the watch: a car that waited and then
// pushed for less than the watch's time is not wedged.
TEST_F(VehicleScene, TheWedgeWatchRestartsWhenTheThrottleIsLetGo) {
    CPPlayer& vehicle = AddVehicle(kBeside);
    // Each phase lasts half+1 frames, just over half the watch time. The last phase alone stays
    // short of the full time unless the watch kept counting through the released throttle.
    const int half = static_cast<int>(RespawnWatch::kWedgeTime * 30);
    for (float throttle : {1.0f, 0.0f, 1.0f}) {
        vehicle.SetControls(throttle, 0);
        for (int frame = 0; frame < half + 1; ++frame)
            vehicle.Respawns().WatchForWedge(1.0f / 60);
    }
    EXPECT_FALSE(vehicle.Respawns().IsWedged());
    // Another half adds up to about the full watch time counted from the last restart, and only
    // then is the car judged wedged.
    for (int frame = 0; frame < half; ++frame)
        vehicle.Respawns().WatchForWedge(1.0f / 60);
    EXPECT_TRUE(vehicle.Respawns().IsWedged());
}

// The order matches the points array built from the first piece below: start, centre, end.
enum Candidate { kStart, kCentre, kEnd };

struct PlacementCase {
    const char* name;
    // Blocking cars: the level's computer cars, and the camera's car when
    // not this one.
    std::vector<D3DXVECTOR3> computerCars;
    bool cameraCar;
    D3DXVECTOR3 cameraCarPosition;
    bool reverse;
    Candidate expected;
};

// Each blocker reaches within 5 of one candidate point of the first piece
// (start (250, 0), centre (249.8, 6.7), end (249.6, 13.3)) and no other.
const D3DXVECTOR3 kAtStart(250, -3, 1), kAtCentre(244, 6.68f, 1), kAtEnd(250, 17, 1);
// Overlapping the respawning vehicle's own box.
const D3DXVECTOR3 kOverlapping(262.5f, 7, 1);

TEST_F(VehicleScene, WhereARespawnedVehicleIsPut) {
    // The expected point is the first free one in the order start, centre, end. When every point
    // is taken, the end is used. In the overlapping case, no candidate point is blocked, yet the
    // end is expected.
    const PlacementCase cases[] = {
        {"every point free", {}, false, {}, false, kStart},
        {"the start taken by a computer car", {kAtStart}, false, {}, false, kCentre},
        {"the start and the centre taken", {kAtStart}, true, kAtCentre, false, kEnd},
        {"every point taken", {kAtStart, kAtEnd}, true, kAtCentre, false, kEnd},
        {"the centre alone taken by the camera's car", {}, true, kAtCentre, false, kStart},
        {"its own box overlapping another car's", {kOverlapping}, false, {}, false, kEnd},
        {"the race run in reverse", {}, false, {}, true, kStart},
    };
    const CPLine& first = *path.firstLine;
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        level.SetReversed(c.reverse);
        CPPlayer& vehicle = AddVehicle(kBeside);
        // The car and its body are given nonzero velocities first, so the zeros expected after the
        // respawn show that they were reset.
        vehicle.GetCar()->SenseVelocity(RbVector(3, 4, 5));
        for (const D3DXVECTOR3& position : c.computerCars)
            level.AddCar(&AddVehicle(position));
        if (c.cameraCar)
            level.Chase().Follow(&AddVehicle(c.cameraCarPosition));
        RbRigidBody& body = *vehicle.physicData->rigidBody;
        body.SetVelocity({1, 2, 3});
        body.SetAngularMomentum({4, 5, 6});

        vehicle.Respawns().Respawn(true);

        const D3DXVECTOR3 points[] = {first.start, first.centre, first.end};
        // A respawned vehicle is placed 2 units above the chosen candidate point.
        const D3DXVECTOR3 expected = points[c.expected] + D3DXVECTOR3(0, 0, 2);
        ExpectNear(vehicle.GetPosition(), expected);
        ExpectNear(ToD3D(body.GetPosition()), expected);
        ExpectNear(ToD3D(body.GetVelocity()), {0, 0, 0});
        ExpectNear(ToD3D(body.GetAngularMomentum()), {0, 0, 0});
        // Facing along the nearest piece's heading, upright.
        const float heading = NearestPiece(expected).angle + (c.reverse ? kPi : 0.0f);
        const D3DXMATRIX& world = vehicle.GetWorldMatrix();
        // The negated second row of the world matrix is the car's forward axis. It must match the
        // heading's cosine and sine, while _33 of 1 keeps the up axis vertical.
        EXPECT_NEAR(-world._21, std::cos(heading), 1e-5f);
        EXPECT_NEAR(-world._22, std::sin(heading), 1e-5f);
        EXPECT_NEAR(world._33, 1, 1e-5f);
        const RbVector rotation = body.GetRotation();
        const D3DXQUATERNION& orientation = vehicle.GetOrientation();
        // The absolute dot product of the body's rotation and the vehicle's orientation is 1 only
        // when they describe the same rotation. The absolute value is needed because q and -q
        // describe the same rotation.
        EXPECT_NEAR(std::fabs(rotation.x * orientation.x + rotation.y * orientation.y +
                              rotation.z * orientation.z + rotation.w * orientation.w),
                    1, 1e-5f);

        // Level cars and the chase target are reset here, so blockers from one case cannot block
        // the next.
        level.ClearCars();
        level.Chase().Follow(nullptr);
        vehicles.clear();
    }
}

TEST_F(VehicleScene, OnlyTheCamerasCarTurnsTheCameraAndFadesTheScreen) {
    CPPlayer& followed = AddVehicle(kBeside);
    CPPlayer& other = AddVehicle({-262, 6, 1});
    level.Chase().Follow(&followed);
    camera.SetHeading(0.25f);
    // With a frame time of zero, camera.Update cannot ease the smooth heading, so a change to it
    // can only come from a snap.
    g_FrameTime = 0;

    // A car the camera does not follow may respawn without turning the camera or starting a fade.
    other.Respawns().Respawn(true);
    camera.Update();
    EXPECT_FLOAT_EQ(camera.heading, 0.25f);
    EXPECT_FLOAT_EQ(camera.smoothHeading, 0.0f) << "no frame time: no easing without a snap";
    EXPECT_FALSE(other.Respawns().IsFadingOut());

    followed.Respawns().Respawn(true);
    // The camera is expected to take the heading of the track piece nearest to where the followed
    // car was put.
    const float heading = NearestPiece(followed.GetPosition()).angle;
    EXPECT_FLOAT_EQ(camera.heading, heading);
    camera.Update();
    EXPECT_FLOAT_EQ(camera.smoothHeading, heading) << "snapped behind the car";
    EXPECT_TRUE(followed.Respawns().IsFadingOut());
    EXPECT_FALSE(followed.Respawns().IsFadingIn());
    EXPECT_FLOAT_EQ(followed.Respawns().FadeTime(), 0);
}

TEST_F(VehicleScene, AnImpulseMovesTheCarsBody) {
    CPPlayer& vehicle = AddVehicle({0, 0, 1});
    // The car is at rest, so an impulse of 30 along y giving a velocity of 1 means the body is
    // expected to have a mass of 30.
    vehicle.ApplyImpulse({0, 0, 1}, {0, 30, 0});
    ExpectNear(ToD3D(vehicle.physicData->rigidBody->GetVelocity()), {0, 1, 0});
}

// A level without its racing line, or a vehicle without a body, leaves the
// vehicle where it is, ready to try again.
TEST_F(VehicleScene, WithoutRacingLineOrBodyNothingMoves) {
    CPPlayer& vehicle = AddVehicle(kBeside);
    // With no racing line, a forced respawn finds no point and leaves the cool-down at 0, so a
    // later call can try again.
    level.SetCentreLine(nullptr);
    vehicle.Respawns().Respawn(true);
    ExpectNear(vehicle.GetPosition(), kBeside);
    EXPECT_FLOAT_EQ(vehicle.Respawns().CoolDown(), 0);

    level.SetCentreLine(&path);
    // A vehicle built without the fixture has no physics body, which is the second case that must
    // leave the position alone.
    CPPlayer bodiless;
    bodiless.SetPosition(kBeside);
    bodiless.Respawns().Respawn(true);
    ExpectNear(bodiless.GetPosition(), kBeside);
    EXPECT_FLOAT_EQ(bodiless.Respawns().CoolDown(), 0);
}

TEST(PlayerRespawnTest, WithoutALevelNothingMoves) {
    // This test asserts that no level is active, so the respawn has no level to place the vehicle
    // in.
    ASSERT_EQ(g_Level, nullptr);
    CPPlayer vehicle;
    vehicle.SetPosition({5, 5, 5});
    vehicle.Respawns().Respawn(true);
    ExpectNear(vehicle.GetPosition(), {5, 5, 5});
}

} // namespace
