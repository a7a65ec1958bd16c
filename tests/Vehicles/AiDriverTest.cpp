/*
 * Tests AI_Task's computer drivers on VehicleScene's ring without running physics steps. Each test
 * places a vehicle and hands a driver a heading, a speed and two pace values, through SetCarState
 * or SetVehicleState. It then steps the driver and reads the throttle, steering, braking and nitro
 * demand the driver set on the vehicle. The AiDriver fixture gives driver 0 the ring's path and
 * later releases the vehicles; tests that change the line, the player or other drivers' vehicles
 * restore them before ending. AiTask gives all ten drivers the path and a vehicle, then checks how
 * Update hands out frame time.
 */
#include "VehicleTestSupport.h"

#include "Game/Vehicles/AI_Task.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The race runs clockwise (along prev) round the ring: at (250, 0) toward -y.
constexpr float kRaceHeading = -kPi / 2;

// A unit vector in the ground plane at the angle measured from +x. For example, kRaceHeading gives
// about (0, -1, 0).
D3DXVECTOR3 Direction(float angle) {
    return {std::cos(angle), std::sin(angle), 0};
}

// The ring's computer drivers without physics steps: the test sets each
// driver's state as the level would and reads the controls the vehicle got.
class AiDriver : public VehicleScene {
protected:
    void SetUp() override {
        VehicleScene::SetUp();
        // Tests that run several cases call this again to reset driver 0's state between them.
        drivers.SetVehiclePath(0, level.World(), 0, path.firstLine);
    }
    void TearDown() override {
        // The drivers drop their vehicles before the scene they came from is torn down.
        drivers.ReleaseVehicles();
        VehicleScene::TearDown();
    }

    // Valid only while the task holds main drivers; after ReleaseVehicles the list is empty.
    AI_Vehicle& Driver() { return *drivers.mainDrivers[0]; }
    // Driver 0 drives the vehicle, past its straight start.
    AI_Vehicle& Racing(CPPlayer& vehicle, float heading, float speed, int paceA = 0, int paceB = 0) {
        AI_Vehicle& driver = Driver();
        driver.SetCarState(&vehicle, Direction(heading), speed, paceA, paceB);
        // Setting the time to kStartTime skips the straight full-throttle opening, which the first
        // test checks on its own.
        driver.drivingTime = AI_Vehicle::kStartTime;
        return driver;
    }
    static bool Braking(const CPPlayer& vehicle) { return vehicle.GetCar()->Drive().Braking(); }
    static float Nitro(const CPPlayer& vehicle) { return vehicle.GetCar()->Nitro().Demanded(); }
    // The piece `count` pieces from the nearest one, along prev (ahead in
    // the race) for a positive count, along next (behind) for a negative.
    CPLine* PieceFrom(const D3DXVECTOR3& point, int count) const {
        // NearestPiece gives a const reference, but SetPlayerPiece takes a mutable piece. For
        // example, a count of 5 walks five times along prev from the nearest piece.
        auto* piece = const_cast<CPLine*>(&NearestPiece(point));
        for (int i = 0; i < std::abs(count); ++i)
            piece = count > 0 ? piece->prev : piece->next;
        return piece;
    }

    AI_Task drivers;
};

TEST_F(AiDriver, TheFirstFiveSecondsRunStraightOnFullThrottleWithNitro) {
    CPPlayer& vehicle = AddVehicle({270, 0, 1});
    AI_Vehicle& driver = Driver();
    // The heading is 0.5 rad off the race direction, yet during the opening the driver must not
    // steer.
    driver.SetCarState(&vehicle, Direction(kRaceHeading + 0.5f), 20, 0, 0);
    // 299 steps stay inside the five seconds named by the test; the two steps below cross that
    // limit.
    for (int i = 0; i < 299; ++i)
        driver.Step(kFrame);
    EXPECT_FLOAT_EQ(vehicle.Throttle(), 0.95f);
    EXPECT_FLOAT_EQ(vehicle.Steering(), 0);
    EXPECT_FLOAT_EQ(Nitro(vehicle), 1);
    EXPECT_FALSE(Braking(vehicle));
    driver.Step(kFrame);
    driver.Step(kFrame);
    EXPECT_GT(std::fabs(vehicle.Steering()), 0.1f) << "after 5 s the driver steers back to the line";
}

TEST_F(AiDriver, SteersBackTowardTheLineFromEitherSide) {
    struct Case {
        const char* name;
        float x;
        float headingOffset;
        int sign;
    };
    // The line runs at x 250. At 290 the vehicle lies outside it and must steer positive; at 210
    // it lies inside and must steer negative. On the line, the sign of the heading error decides
    // the direction.
    const Case cases[] = {
        {"outside the ring", 290, 0, 1},
        {"inside the ring", 210, 0, -1},
        {"on the line, turned anticlockwise", 250, 0.3f, 1},
        {"on the line, turned clockwise", 250, -0.3f, -1},
    };
    for (const Case& c : cases) {
        CPPlayer& vehicle = AddVehicle({c.x, 0, 1});
        Racing(vehicle, kRaceHeading + c.headingOffset, 9).Step(kFrame);
        EXPECT_EQ(vehicle.Steering() > 0 ? 1 : -1, c.sign) << c.name << ": " << vehicle.Steering();
        EXPECT_GT(std::fabs(vehicle.Steering()), 0.005f) << c.name;
        EXPECT_FLOAT_EQ(vehicle.Throttle(), 0.95f) << c.name;
        // Resets driver 0 so the case before leaves no state behind.
        drivers.SetVehiclePath(0, level.World(), 0, path.firstLine);
    }
}

// Turned far from the line the driver steers hard and brakes; above speed
// 30 it also drives backwards to slow down.
TEST_F(AiDriver, SlowsForASharpTurnByDrivingBackwardsAboveSpeedThirty) {
    struct Case {
        float speed;
        float throttle;
    };
    // Both speeds brake and steer at the 0.7 limit. Only the case at 40, being above 30, also
    // turns the throttle to -0.95.
    for (const Case& c : {Case{20, 0.95f}, Case{40, -0.95f}}) {
        CPPlayer& vehicle = AddVehicle({250, 0, 1});
        Racing(vehicle, kRaceHeading + 1.0f, c.speed).Step(kFrame);
        EXPECT_TRUE(Braking(vehicle)) << "at speed " << c.speed;
        EXPECT_FLOAT_EQ(vehicle.Steering(), 0.7f) << "at speed " << c.speed;
        EXPECT_FLOAT_EQ(vehicle.Throttle(), c.throttle) << "at speed " << c.speed;
        drivers.SetVehiclePath(0, level.World(), 0, path.firstLine);
    }
}

TEST_F(AiDriver, BrakesWithoutNitroForASharpCornerAheadOnlyAboveSpeedTen) {
    // A square ring of side 200, sampled anticlockwise: the race runs down
    // its x = 100 side toward the corner at (100, -100).
    CPSpline square;
    std::vector<uint8_t> bytes;
    const D3DXVECTOR3 corners[] = {{100, -100, 0}, {100, 100, 0}, {-100, 100, 0}, {-100, -100, 0}};
    TrackLineEntry entry{"c_path", true, {}};
    // The index (i + 1) % 4 joins the last corner back to the first, closing the square.
    for (int i = 0; i < 4; ++i)
        entry.segments.push_back(StraightSegment(corners[i], corners[(i + 1) % 4]));
    WriteTrackLine(bytes, entry);
    CPFileReader reader("memory", false);
    reader.SetData(std::move(bytes));
    ASSERT_TRUE(square.Load(reader));
    // The level and driver 0 both switch to the square. The ring comes back at the end so later
    // code sees the fixture's line.
    level.SetCentreLine(&square);
    drivers.SetVehiclePath(0, level.World(), 0, square.firstLine);

    // Above speed 30 the driver also drives backwards to slow down.
    struct Case {
        const char* name;
        float y;
        float speed;
        bool brakes;
        float throttle;
    };
    // The race runs toward the corner at y = -100, so y 0, 60 and -45 sit 100, 160 and 55 units
    // short of it. Going by the case names, the corner triggers a brake when it lies within or
    // before pieces 8 to 11 ahead: 5 pieces ahead brakes, 15 ahead does not even at speed 40, and
    // speed 10 never brakes.
    const Case cases[] = {
        {"the corner 9 to 10 pieces ahead at speed 20", 0, 20, true, 0.95f},
        {"the corner 9 to 10 pieces ahead at speed 10", 0, 10, false, 0.95f},
        {"the corner 9 to 10 pieces ahead at speed 40", 0, 40, true, -0.95f},
        {"the corner 15 pieces ahead at speed 20", 60, 20, false, 0.95f},
        {"the corner 15 pieces ahead at speed 40", 60, 40, false, 0.95f},
        {"the corner 5 pieces ahead: pieces 8 to 11 lie past it", -45, 20, true, 0.95f},
    };
    for (const Case& c : cases) {
        CPPlayer& vehicle = AddVehicle({100, c.y, 1});
        Racing(vehicle, kRaceHeading, c.speed).Step(kFrame);
        EXPECT_EQ(Braking(vehicle), c.brakes) << c.name;
        // Nitro is demanded exactly when the driver does not brake.
        EXPECT_FLOAT_EQ(Nitro(vehicle), c.brakes ? 0.0f : 1.0f) << c.name;
        EXPECT_FLOAT_EQ(vehicle.Steering(), 0) << c.name;
        EXPECT_FLOAT_EQ(vehicle.Throttle(), c.throttle) << c.name;
    }
    level.SetCentreLine(&path);
}

TEST_F(AiDriver, KeepsPaceWithThePlayerByTheThresholds) {
    struct Case {
        const char* name;
        // Pieces the player is ahead of the driver; negative: behind.
        int playerAhead;
        float throttle;
        float nitro;
    };
    // Racing below passes pace values 10 and 20. Past 20 pieces behind, the throttle drops to 0.19
    // with no nitro; between 10 and 20 behind, nitro stops. A player up to 10 pieces ahead lifts
    // the throttle to 1.14. Every other distance, and no player piece, keeps 0.95 with nitro.
    const Case cases[] = {
        {"player 30 behind, past B", -30, 0.19f, 0}, {"player 15 behind, past A", -15, 0.95f, 0},
        {"player 5 behind", -5, 0.95f, 1},           {"player 5 ahead, within A", 5, 1.14f, 1},
        {"player 30 ahead", 30, 0.95f, 1},           {"no player piece", 0, 0.95f, 1},
    };
    for (const Case& c : cases) {
        const D3DXVECTOR3 at(250, 0, 1);
        // Zero stands for "no player piece", not for the driver's own piece.
        level.SetPlayerPiece(c.playerAhead == 0 ? nullptr : PieceFrom(at, c.playerAhead));
        CPPlayer& vehicle = AddVehicle(at);
        Racing(vehicle, kRaceHeading, 5, 10, 20).Step(kFrame);
        EXPECT_FLOAT_EQ(vehicle.Throttle(), c.throttle) << c.name;
        EXPECT_FLOAT_EQ(Nitro(vehicle), c.nitro) << c.name;
    }
    // Clears the player piece so later tests start without one.
    level.SetPlayerPiece(nullptr);
}

TEST_F(AiDriver, SwervesFromCarsAheadOnTheRay) {
    // The car sits 12 units ahead, toward -y, of the driver at (255, 0). The box gives it a shape,
    // and UpdateHierarchy with dirty set brings that shape into effect.
    CPPlayer& ahead = AddVehicle({255, -12, 1});
    ahead.partBoxes.emplace_back(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 2, 0.4f));
    ahead.dirty = true;
    ahead.UpdateHierarchy();
    // The same run with the car ahead given either as driver 1's vehicle or as the level's player.
    // Each result is compared with the steering when neither is set.
    const auto steeringWith = [&](CPPlayer* otherDriven, CPPlayer* player) {
        drivers.mainDrivers[1]->vehicle = otherDriven;
        level.SetPlayer(player);
        CPPlayer& vehicle = AddVehicle({255, 0, 1});
        Racing(vehicle, kRaceHeading, 9).Step(kFrame);
        return vehicle.Steering();
    };
    const float alone = steeringWith(nullptr, nullptr);
    EXPECT_GT(steeringWith(&ahead, nullptr), alone + 0.05f) << "another driver's car";
    EXPECT_GT(steeringWith(nullptr, &ahead), alone + 0.05f) << "the player's car";
    // Takes driver 1's vehicle and the player back so later tests see neither.
    drivers.mainDrivers[1]->vehicle = nullptr;
    level.SetPlayer(nullptr);
}

TEST_F(AiDriver, BacksOutWhenItHasNotMovedForAWhile) {
    CPPlayer& vehicle = AddVehicle({250, 0, 1});
    // The car stands still at speed 0 and is turned 0.3 rad, so driving forward it steers positive
    // and reversing it steers negative.
    AI_Vehicle& driver = Racing(vehicle, kRaceHeading + 0.3f, 0);
    int firstReverse = -1, reverseEnd = -1;
    // The loop stops at the first reversing frame whose reversing flag is already clear, which is
    // the end of the back-out.
    for (int i = 0; i < 400 && reverseEnd < 0; ++i) {
        driver.Step(kFrame);
        if (vehicle.Throttle() < 0) {
            EXPECT_FLOAT_EQ(vehicle.Throttle(), -0.95f);
            EXPECT_LT(vehicle.Steering(), 0) << "the steering is turned round too";
            if (firstReverse < 0)
                firstReverse = i;
            if (!driver.reversing)
                reverseEnd = i;
            else
                EXPECT_FLOAT_EQ(Nitro(vehicle), 0) << "no nitro pushing it back in";
        } else {
            EXPECT_FLOAT_EQ(vehicle.Throttle(), 0.95f);
            EXPECT_GT(vehicle.Steering(), 0);
        }
    }
    // The first check, after 1.5 s, compares with the start; the second
    // finds the vehicle where it was.
    EXPECT_NEAR(firstReverse, 180, 2);
    EXPECT_NEAR(reverseEnd - firstReverse, 120, 1) << "backing out lasts 2 s";
}

// A driver creeping along a barrier moves, but too little to be racing: it
// backs out as from a standstill. One that races on does not.
TEST_F(AiDriver, BacksOutWhenItOnlyCreeps) {
    struct Case {
        const char* what;
        float speed;
        bool backsOut;
    } cases[] = {
        {"creeping at 1 unit a second", 1, true},
        {"creeping at 1.9 units a second", 1.9f, true},
        {"crawling at 2.5 units a second", 2.5f, false},
        {"racing at 20", 20, false},
    };
    for (const Case& k : cases) {
        CPPlayer& vehicle = AddVehicle({250, 0, 1});
        // A driver the task does not own, with its own path, so each case starts fresh.
        AI_Vehicle driver;
        driver.SetPath(level.World(), 0, path.firstLine);
        driver.drivingTime = AI_Vehicle::kStartTime;
        D3DXVECTOR3 at(250, 0, 1);
        bool reversed = false;
        for (int i = 0; i < 200; ++i) {
            // Each step moves the car speed/60 along -y. Over 200 steps, 1 u/s covers about 3.3
            // units and 20 u/s about 67. The split between backing out and not falls between 1.9
            // and 2.5 u/s.
            at.y -= k.speed / 60;
            vehicle.SetPosition(at);
            driver.SetCarState(&vehicle, Direction(kRaceHeading), k.speed, 0, 0);
            driver.Step(kFrame);
            reversed = reversed || vehicle.Throttle() < 0;
        }
        EXPECT_EQ(reversed, k.backsOut) << k.what;
        // Frees this case's car and vehicles before the next case adds its own.
        driver.ReleaseCar();
        vehicles.clear();
    }
}

TEST_F(AiDriver, WithoutCarPathOrFreedomNothingIsSent) {
    CPPlayer& vehicle = AddVehicle({250, 0, 1});
    vehicle.Lock(true);
    AI_Vehicle& driver = Racing(vehicle, kRaceHeading, 5);
    // The time was zeroed, so if it stays 0 the step returned before gathering any time. The three
    // returns checked are a locked car, a forgotten path and no vehicle.
    driver.drivingTime = 0;
    driver.Step(kFrame);
    EXPECT_FLOAT_EQ(driver.drivingTime, 0) << "a locked car";
    EXPECT_FLOAT_EQ(Nitro(vehicle), 0);

    vehicle.Lock(false);
    driver.ForgetPaths();
    driver.Step(kFrame);
    EXPECT_FLOAT_EQ(driver.drivingTime, 0) << "no racing line";
    EXPECT_FLOAT_EQ(Nitro(vehicle), 0);

    AI_Vehicle idle;
    idle.Step(kFrame);
    EXPECT_FLOAT_EQ(idle.drivingTime, 0) << "no vehicle";
}

// Drivers that count their steps in their driving time.
class AiTask : public AiDriver {
protected:
    void SetUp() override {
        AiDriver::SetUp();
        CPPlayer& vehicle = AddVehicle({250, 0, 1});
        for (int index = 0; index < 10; ++index) {
            drivers.SetVehiclePath(index, level.World(), 0, path.firstLine);
            drivers.SetVehicleState(index, &vehicle, Direction(kRaceHeading), 0, 0, 0);
        }
    }
    // The driving time divided by kStepTime and rounded gives the number of steps the driver has
    // run.
    int Steps(int index) const {
        return static_cast<int>(std::lround(drivers.GetDriver(index)->drivingTime / AI_Task::kStepTime));
    }
};

TEST_F(AiTask, EachMainDriverStepsEveryFifthFrameWithTheTimeItGathered) {
    struct Case {
        float frameTime;
        int stepsPerTurn;
    };
    // Each driver takes every fifth frame's turn and gets five frames of time: at 1/60 s that is 5
    // steps, at 1/12 s it is 25.
    for (const Case& c : {Case{1.0f / 60, 5}, Case{1.0f / 12, 25}}) {
        for (int index = 0; index < 10; ++index)
            drivers.GetDriver(index)->drivingTime = 0;
        // Clears the shared turn state so the second case starts at slot 0 with nothing gathered.
        drivers.accumulators = {};
        drivers.currentSlot = 0;
        g_FrameTime = c.frameTime;
        for (int frame = 0; frame < 20; ++frame) {
            const int slot = frame % 5;
            int before[5];
            for (int index = 0; index < 5; ++index)
                before[index] = Steps(index);
            drivers.Update();
            for (int index = 0; index < 5; ++index) {
                // The first round's drivers have gathered 1 to 5 frames.
                const int expected = index != slot ? 0
                                     : frame < 5   ? c.stepsPerTurn * (slot + 1) / 5
                                                   : c.stepsPerTurn;
                EXPECT_NEAR(Steps(index) - before[index], expected, 1)
                    << c.frameTime << " frame " << frame << " driver " << index;
            }
        }
        // Update never steps the five extra drivers.
        for (int index = 5; index < 10; ++index)
            EXPECT_EQ(Steps(index), 0) << "extra driver " << index;
    }
}

// The drivers let go of a race's cars when it ends or the next one loads:
// the next race takes its turns as the first race of a run does.
TEST_F(AiTask, ANewRaceTakesItsTurnsFromTheFirstDriverAfresh) {
    g_FrameTime = 1.0f / 60 + 0.001f;
    for (int frame = 0; frame < 3; ++frame)
        drivers.Update();
    // Three updates advance the turn to slot 3, so the release below has something to reset.
    ASSERT_EQ(drivers.currentSlot, 3);
    drivers.ReleaseVehicles();
    drivers.AddDrivers(AI_Task::kMainDrivers, 5);
    EXPECT_EQ(drivers.currentSlot, 0) << "the next race's first turn is not the first driver's";
    EXPECT_EQ(drivers.accumulators, (std::array<float, AI_Task::kMainDrivers>{}))
        << "the next race's drivers start with time gathered in the race before";
}

// The 5 s frame counts as 0.25 s, which gives driver 0, whose turn comes first, about 15 steps.
TEST_F(AiTask, AStalledFrameCountsAsAQuarterSecond) {
    g_FrameTime = 5.0f;
    drivers.Update();
    EXPECT_NEAR(Steps(0), 15, 1);
}

TEST_F(AiTask, StatesAndPathsReachTheAddressedDriverOnly) {
    CPPlayer& other = AddVehicle({0, 250, 1});
    // Indexes below 0 or from 10 up are ignored, and no driver picks up the vehicle.
    for (int index : {-1, 10, 12, 100})
        drivers.SetVehicleState(index, &other, Direction(0), 3, 1, 2);
    for (int index = 0; index < 10; ++index)
        EXPECT_NE(drivers.GetDriver(index)->vehicle.Get(), &other) << index;
    // Index 7 addresses extraDrivers[2] (7 - 5). The heading has length 3 and gets normalized, the
    // speed of -4 is stored as 4, and the position comes from the vehicle at y 250.
    drivers.SetVehicleState(7, &other, Direction(0.5f) * 3, -4, 1, 2);
    const AI_Vehicle& driver = *drivers.extraDrivers[2];
    EXPECT_EQ(driver.vehicle.Get(), &other);
    EXPECT_FLOAT_EQ(driver.speed, 4);
    EXPECT_NEAR(D3DXVec3Length(&driver.heading), 1, 1e-6);
    EXPECT_FLOAT_EQ(driver.position.y, 250);
    EXPECT_EQ(driver.paceB, 2);

    drivers.ReleaseVehicles();
    EXPECT_TRUE(drivers.mainDrivers.empty());
    EXPECT_TRUE(drivers.extraDrivers.empty());
    // Update must run with both driver lists empty.
    drivers.Update();
}

// Constructing the task registers it as g_AITask, with five main drivers and five extra drivers.
TEST(AiTaskTest, WaitsAtTheDefaultPriorityUntilTheRaceStarts) {
    AI_Task drivers;
    EXPECT_EQ(drivers.priority, 5000);
    EXPECT_EQ(drivers.GetCategory(), TASK_LEVEL);
    EXPECT_EQ(g_AITask, &drivers);
    EXPECT_EQ(drivers.mainDrivers.size(), 5u);
    EXPECT_EQ(drivers.extraDrivers.size(), 5u);
}

} // namespace
