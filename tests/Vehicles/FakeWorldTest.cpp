// The vehicles, their drivers and their shots racing in a fake world, with
// no level at all: what they ask the world decides what they do.
#include "FakeRaceWorld.h"
#include "ShotTestSupport.h"
#include "VehicleTestSupport.h"

#include "Game/PLevel.h"
#include "Game/Vehicles/AI_Vehicle.h"
#include "Game/Vehicles/EnemyPlacement.h"
#include "Game/Vehicles/PBoltShot.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

D3DXVECTOR3 Direction(float angle) {
    return {std::cos(angle), std::sin(angle), 0};
}

// Vehicles on the flat ground racing round a ring of radius 250 that only
// the fake world knows of.
class FakeWorldRace : public RacingVehicles {
protected:
    void SetUp() override {
        RacingVehicles::SetUp();
        ASSERT_EQ(g_Level, nullptr);
        ASSERT_TRUE(LoadRing(ring, 250));
        world.line = &ring;
    }

    FakeRaceWorld world;
    CPSpline ring;
};

// Off the road the world reports, the driver pulls back to the line harder;
// in a race the world runs reversed it takes the line the other way round.
TEST_F(FakeWorldRace, AComputerDriverSteersByTheWorldsLineAndRoad) {
    struct Case {
        const char* name;
        float roadEdge;
        bool reversed;
        float heading;
    };
    // 40 units outside the ring at (290, 0), heading along the race: toward
    // -y clockwise, toward +y reversed.
    const Case cases[] = {
        {"a road without edges", 0, false, -kPi / 2},
        {"a road 10 units wide each side", 10, false, -kPi / 2},
        {"a race run reversed", 0, true, kPi / 2},
    };
    float steering[std::size(cases)] = {};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        world.roadEdge = c.roadEdge;
        world.reversed = c.reversed;
        CPPlayer& vehicle = AddVehicleTo(world, {290, 0, 1});
        AI_Vehicle driver;
        driver.SetPath(world, 0, ring.firstLine);
        driver.SetCarState(&vehicle, Direction(c.heading), 9, 0, 0);
        driver.drivingTime = AI_Vehicle::kStartTime;
        driver.Step(kFrame);
        steering[i] = vehicle.Steering();
        driver.ReleaseCar();
    }
    EXPECT_GT(steering[0], 0.005f) << "back toward the line, inward";
    EXPECT_GT(steering[1], 4 * steering[0]) << "off the road the pull is four times as hard";
    EXPECT_NEAR(steering[2], -steering[0], 0.01f) << "inward is the other hand driving the other way";
}

// A car put back on the track lands on the world's racing line, at the first
// of the nearest piece's points no car of the world stands on, facing the
// way the world races.
TEST_F(FakeWorldRace, ARespawnedCarLandsOnTheWorldsLine) {
    const CPLine& first = *ring.firstLine;
    D3DXVECTOR3 outward;
    D3DXVec3Normalize(&outward, &first.centre);
    const D3DXVECTOR3 beside = first.centre + outward * 8 + D3DXVECTOR3(0, 0, 1);
    // A car 3 units short of the start covers it, not the centre.
    D3DXVECTOR3 along = first.centre - first.start;
    D3DXVec3Normalize(&along, &along);
    const D3DXVECTOR3 behindStart = first.start - along * 3 + D3DXVECTOR3(0, 0, 1);
    struct Case {
        const char* name;
        bool startTaken;
        bool reversed;
        D3DXVECTOR3 expected;
    };
    const Case cases[] = {
        {"every point free", false, false, first.start},
        {"a car of the world on the start", true, false, first.centre},
        {"a race run reversed", false, true, first.start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reversed = c.reversed;
        CPPlayer& vehicle = AddVehicleTo(world, beside);
        if (c.startTaken)
            world.cars.emplace_back(&AddVehicleTo(world, behindStart));

        vehicle.Respawns().Respawn(true);

        const D3DXVECTOR3 at = vehicle.GetPosition();
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(at.z, c.expected.z + 2, 1e-3f);
        // Along the line there, within the turn between two pieces.
        const D3DXMATRIX& m = vehicle.GetWorldMatrix();
        const float facing = std::atan2(-m._22, -m._21);
        EXPECT_NEAR(std::remainder(facing - first.angle - (c.reversed ? kPi : 0.0f), 2 * kPi), 0, 0.06f);
        world.cars.clear();
        vehicles.clear();
    }
}

// The physics' player object is the car its own world names the player's.
TEST_F(FakeWorldRace, ThePlayerObjectIsTheCarItsWorldNamesThePlayers) {
    CPPlayer& player = AddVehicleTo(world, {0, 0, 1});
    CPPlayer& rival = AddVehicleTo(world, {10, 0, 1});
    CPPlayer& stranger = AddVehicleTo(world, {20, 0, 1});
    stranger.SetWorld(nullptr);
    world.player = &player;
    world.cars.emplace_back(&rival);
    CPGameObject scenery("scenery");
    struct Case {
        const char* name;
        CPObject* object;
        bool isPlayer;
    };
    for (const Case& c : {Case{"the world's player", &player, true}, Case{"a rival", &rival, false},
                          Case{"a car in no world", &stranger, false},
                          Case{"a piece of scenery", &scenery, false}, Case{"nothing", nullptr, false}})
        EXPECT_EQ(g_PhysicsServices.isPlayer(c.object), c.isPlayer) << c.name;
    world.player = nullptr;
    world.cars.clear();
}

// A fixed enemy spawn point stands 2 units beside the given one, inside the
// world's ground when 20 units within its edges.
TEST_F(FakeWorldRace, AnEnemySpawnPointKeepsInsideTheWorldsGround) {
    CPPlayer& followed = AddVehicleTo(world, {0, 0, 1});
    world.halfExtent = {50, 40};
    struct Case {
        const char* name;
        bool followedCar;
        float x, y;
        bool inside;
        float atX, atY;
    };
    const Case cases[] = {
        {"well inside", true, 10, 10, true, 12, 12},
        {"past the margin in x", true, 29, 0, false, 31, 2},
        {"past the margin in y", true, 0, 19, false, 2, 21},
        {"no followed car", false, 10, 10, false, 10, 10},
    };
    for (const Case& c : cases) {
        world.followed = c.followedCar ? &followed : nullptr;
        const EnemySpawnPoint point = FindEnemySpawnPoint(&world, true, c.x, c.y);
        EXPECT_EQ(point.inside, c.inside) << c.name;
        EXPECT_FLOAT_EQ(point.x, c.atX) << c.name;
        EXPECT_FLOAT_EQ(point.y, c.atY) << c.name;
    }
    const EnemySpawnPoint lost = FindEnemySpawnPoint(nullptr, true, 10, 10);
    EXPECT_FALSE(lost.inside) << "without a world";
    EXPECT_FLOAT_EQ(lost.x, 10);
}

// Shots in flight through the spawner, at 0.05 s frames, in a fake world
// holding a car: a 2 x 4 x 0.8 box with its centre 10 along x.
class FakeWorldShots : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(g_Level, nullptr);
        car.partBoxes.emplace_back(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 2, 0.4f));
        car.SetPosition({10, 0, 0});
        car.dirty = true;
        car.UpdateHierarchy();
        LoadShots(spawner, "bullet;tracer;100;50;5;;spark.tga;particle_add.fx;103;0.05;2;none\n"
                           "shell;rocket;straight;30;3;4;50;;;fire.tga;particle_add.fx;103;0.2;none\n");
        g_FrameTime = 0.05f;
    }
    void TearDown() override { spawner.StopTask(); }

    // Ticks the spawner until its shots end, at most the frames; where the
    // last one was then.
    D3DXVECTOR3 FlyOut(int frames) {
        D3DXVECTOR3 last(0, 0, 0);
        for (int frame = 0; frame < frames && !spawner.GetActiveShots().empty(); ++frame) {
            last = spawner.GetActiveShots().back()->GetPosition();
            spawner.Update();
        }
        return last;
    }

    ScopedGlobal<float> frameTime{g_FrameTime};
    RaceLog log;
    CPShotSpawner spawner;
    FakeRaceWorld world;
    CPPlayer car;
};

// The spawner's shots fly in the world the race handed it while it runs;
// stopped, or with that world gone, they meet nothing.
TEST_F(FakeWorldShots, ABulletMeetsTheCarOnlyInTheWorldTheSpawnerWasHanded) {
    struct Case {
        const char* name;
        void (*prepare)(CPShotSpawner&, FakeRaceWorld&);
        bool stopsAtTheCar;
    };
    const Case cases[] = {
        {"handed the world", [](CPShotSpawner& s, FakeRaceWorld& w) { s.StartTask(w); }, true},
        {"stopped since",
         [](CPShotSpawner& s, FakeRaceWorld& w) {
             s.StartTask(w);
             s.StopTask();
         },
         false},
        {"the world forgotten",
         [](CPShotSpawner& s, FakeRaceWorld& w) {
             s.StartTask(w);
             s.ForgetWorld(w);
         },
         false},
    };
    world.cars.emplace_back(&car);
    for (const Case& c : cases) {
        world.rays.clear();
        c.prepare(spawner, world);
        spawner.Spawn("bullet", {0, 0, 0}, {1, 0, 0}, -1, nullptr);
        const D3DXVECTOR3 last = FlyOut(20);
        EXPECT_TRUE(spawner.GetActiveShots().empty()) << c.name;
        EXPECT_EQ(!world.rays.empty(), c.stopsAtTheCar) << c.name;
        if (c.stopsAtTheCar)
            EXPECT_LT(last.x, 9) << c.name << ": stopped short of the car's near face";
        else
            EXPECT_GT(last.x, 40) << c.name << ": flew its range";
        spawner.StopTask();
    }
    world.cars.clear();
}

// A level that goes takes the shots its cars fired along, whether its race
// ran or not (a script can fire on a level it never started): each keeps
// its shooter, which goes with the level, and would reach it in its next
// frame of flight.
TEST_F(FakeWorldShots, ALevelThatGoesTakesTheShotsOfItsCarsAlong) {
    for (const bool started : {true, false}) {
        if (started)
            spawner.StartTask(world);
        spawner.Spawn("bullet", {0, 0, 0}, {1, 0, 0}, -1, CPRefPtr<CPGameObject>(&car));
        ASSERT_EQ(spawner.GetActiveShots().size(), 1u);
        spawner.ForgetWorld(world);
        EXPECT_TRUE(spawner.GetActiveShots().empty())
            << (started ? "a race that ran" : "a race never started") << ": a shot outlived its shooter";
        spawner.StopTask();
    }
}

// A rocket passing 2.5 units beside a racing car of the world, the
// player's or a computer car, goes off beside it, before it is past. A
// wreck sets off no rocket: with only a wreck, or no car, in the world the
// rocket flies its range.
TEST_F(FakeWorldShots, ARocketGoesOffBesideARacingCarOfTheWorld) {
    car.SetPosition({10, 2.5f, 0});
    car.UpdateHierarchy();
    const struct {
        const char* name;
        bool player;
        bool computer;
        float damage;
        bool goesOff;
    } cases[] = {
        {"the player's car", true, false, 0, true},
        {"a computer car", false, true, 0, true},
        {"a wrecked computer car", false, true, 100, false},
        {"a wrecked player's car", true, false, 100, false},
        {"no car", false, false, 0, false},
    };
    for (const auto& c : cases) {
        world.player = c.player ? &car : nullptr;
        if (c.computer)
            world.cars.emplace_back(&car);
        car.SetDamage(c.damage);
        world.spheres.clear();
        spawner.StartTask(world);
        spawner.Spawn("shell", {0, 0, 0}, {1, 0, 0}, -1, nullptr);
        FlyOut(100);
        ASSERT_EQ(world.spheres.size(), 1u) << c.name << ": one blast";
        const FakeRaceWorld::Sphere& blast = world.spheres.front();
        EXPECT_FLOAT_EQ(blast.radius, 4) << c.name;
        EXPECT_NEAR(blast.centre.y, 0, 1e-5f) << c.name;
        if (c.goesOff) {
            EXPECT_GT(blast.centre.x, 6) << c.name << ": within the fuse's reach of the car";
            EXPECT_LT(blast.centre.x, 10) << c.name << ": before passing it";
        } else {
            EXPECT_NEAR(blast.centre.x, 50, 1.6f) << c.name << ": at the end of its range";
        }
        spawner.StopTask();
        world.cars.clear();
    }
    world.player = nullptr;
    car.SetDamage(0);
}

// A script's bolt hits the car the world reports in its path; flown with no
// world it passes.
TEST_F(FakeWorldShots, AScriptBoltHitsTheWorldsCar) {
    world.cars.emplace_back(&car);
    const std::vector<std::string> row = {"enemy",          "100", "1", "1",   "razlom.dds",
                                          "light_nofog.fx", "103", "",  "none"};
    for (RaceWorld* flightWorld : {static_cast<RaceWorld*>(&world), static_cast<RaceWorld*>(nullptr)}) {
        auto made = std::make_unique<CPBoltShot>(row);
        ASSERT_TRUE(made->Configure(row));
        const CPBoltShot& bolt = *spawner.KeepScriptBolt(std::move(made), {0, 0, 0}, {1, 0, 0}, 100);
        CPRefPtr<CPGameObject> hit;
        int result = 1;
        for (int frame = 0; frame < 10 && result == 1; ++frame)
            result = spawner.FlyScriptBolt(flightWorld, bolt, hit);
        if (flightWorld) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(hit.Get(), &car);
        } else {
            EXPECT_EQ(result, -1) << "flew its range";
            EXPECT_FALSE(hit);
        }
    }
    world.cars.clear();
}

} // namespace
