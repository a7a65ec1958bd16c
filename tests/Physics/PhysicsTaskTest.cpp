/*
 * Tests the physics task that owns the simulator world: fixed-step timing driven by g_FrameTime,
 * world setup from globals and level settings, behaviour with no world, terrain triangle boxes
 * handed to the world, and a stop and reload inside one kernel pass. StepsFor sets the frame
 * clock, calls Update and reads the simulator's step counter, so it needs CreateWorld to have
 * succeeded, since GetSimulator is null without a world.
 */
#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Core/PTaskManager.h"
#include "Physics/PPhysics.h"
#include "Platform/Win32Messages.h"
#include "Simulator/RbSimulator.h"
#include "Support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class PhysicsTaskTest : public ::testing::Test {
protected:
    // Runs one update with the frame time and returns the steps taken.
    int StepsFor(float frameTime) {
        // Steps are counted as a difference of StepCounter, so the counter need not start at zero.
        g_FrameTime = frameTime;
        int before = physics.GetSimulator()->StepCounter();
        physics.Update();
        return physics.GetSimulator()->StepCounter() - before;
    }

    // Declared before physics, so this guard on g_FrameTime is constructed before the task and
    // destroyed after it.
    ScopedGlobal<float> frameTime{g_FrameTime};
    CPPhysics physics;
};

TEST_F(PhysicsTaskTest, TheWorldRunsAtTwiceTheFrameClockInFixedSteps) {
    ASSERT_TRUE(physics.CreateWorld());
    struct Case {
        float frameTime;
        int steps;
    } cases[] = {
        {0.1f, 6},                                  // limited to 0.05 s, doubled
        {0.05f, 6}, {1.0f / 120.0f, 1}, {0.04f, 4}, // 0.08 s: four steps and 0.0133 s owed
        {0.0f, 0},  {0.002f, 1},                    // the owed time completes a step
    };
    // The cases share one world and run in order, so time owed by one update carries into the
    // next. The counts fit a 1/60 s step: 0.04 s doubles to 0.08 s and four steps use 0.0667 s.
    // The later 0.002 s doubles to 0.004 s, and 0.0133 + 0.004 = 0.0173 completes one step.
    for (const Case& c : cases)
        EXPECT_EQ(StepsFor(c.frameTime), c.steps) << c.frameTime;
}

TEST_F(PhysicsTaskTest, WorldHasTheLevelsMaterialsAndReportsCarContacts) {
    // These are set before CreateWorld because the checks below read them back from the world's
    // materials 0 and 1.
    const ScopedGlobal friction(g_PhysicsFriction, 0.7f);
    const ScopedGlobal restitution(g_PhysicsRestitution, 0.25f);
    ASSERT_TRUE(physics.CreateWorld());
    RbSimulator* world = physics.GetSimulator();
    for (int material : {0, 1}) {
        float friction, restitution, density;
        ASSERT_TRUE(world->GetMaterial(material, friction, restitution, density));
        EXPECT_FLOAT_EQ(friction, 0.7f);
        EXPECT_FLOAT_EQ(restitution, 0.25f);
    }
    EXPECT_EQ(world->GetCollisionTable().Get(0, -1), 3);
    EXPECT_EQ(world->GetCollisionTable().Get(0, 0), 3);
    EXPECT_EQ(world->GetCollisionTable().Get(1, 1), 1);
    EXPECT_FLOAT_EQ(world->GetGravity().z, -9.8f);
    EXPECT_EQ(world->SizeInfo().rigidBodiesCount, 500);
    EXPECT_EQ(world->SizeInfo().geometriesCount, 5000);
    EXPECT_EQ(physics.GetCategory(), TASK_LEVEL);
}

TEST_F(PhysicsTaskTest, WithoutAWorldNothingRunsAndTheGroundIsFlat) {
    g_FrameTime = 0.05f;
    // With no world, Update must return without stepping, ground height falls back to 0, and
    // DestroyWorld and Stop must accept having nothing to free.
    physics.Update();
    EXPECT_FLOAT_EQ(physics.GetGroundHeight({1, 2, 3}), 0.0f);
    physics.DestroyWorld();
    physics.Stop();
    EXPECT_EQ(physics.GetSimulator(), nullptr);
}

// The world gets the grid's triangle boxes when it is made, and the new ones
// when the grid is built again under it.
TEST_F(PhysicsTaskTest, TheWorldHoldsTheBoxesOfTheGridsTriangles) {
    TerrainMesh ground;
    ground.positions = {{0, 0, 1}, {10, 0, 1}, {0, 10, 3}};
    ground.indices = {0, 1, 2};
    ASSERT_TRUE(physics.BuildTerrainGrid(ground));
    ASSERT_TRUE(physics.CreateWorld());
    // This reference is reused after the grid is rebuilt, so the second build must feed this same
    // simulator rather than replace it.
    const RbSimulator& world = *physics.GetSimulator();
    int count = 0;
    const RbTriangleBounds* bounds = world.GetTerrainTriangleBounds(count);
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(count, 1);
    // The first triangle spans z 1 to 3, so its box top is 3.
    EXPECT_FLOAT_EQ(bounds[0].high.z, 3.0f);

    ground.positions.push_back({5, 5, 8});
    ground.indices.insert(ground.indices.end(), {1, 3, 2});
    ASSERT_TRUE(physics.BuildTerrainGrid(ground));
    bounds = world.GetTerrainTriangleBounds(count);
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(count, 2);
    // The new triangle joins (10,0,1), (5,5,8) and (0,10,3), so its box reaches z 8 and starts at
    // x 0.
    EXPECT_FLOAT_EQ(bounds[1].high.z, 8.0f);
    EXPECT_FLOAT_EQ(bounds[1].low.x, 0.0f);
}

// A task that runs an action on its first update, then removes itself.
class OnceTask : public CPTask {
public:
    explicit OnceTask(std::function<void()> action) : action(std::move(action)) {}
    void Update() override {
        action();
        killFlag = true;
    }
    int GetCategory() const override { return TASK_LEVEL; }
    size_t GetSize() const override { return sizeof(OnceTask); }
    std::string GetClassName() const override { return "OnceTask"; }
    std::function<void()> action;
};

TEST_F(PhysicsTaskTest, ALevelLoadedInThePassThatStoppedTheLastOneKeepsItsWorld) {
    PlatResetMessageQueue();
    TerrainMesh ground;
    ground.positions = {{0, 0, 1}, {10, 0, 1}, {0, 10, 1}};
    ground.indices = {0, 1, 2};
    ASSERT_TRUE(physics.BuildTerrainGrid(ground));
    ASSERT_TRUE(physics.CreateWorld());
    RbSimulator* next = nullptr;
    // The script stops the level, whose stop stops the physics, and loads the
    // next level before the kernel reaches the physics task.
    OnceTask script([&] {
        physics.Stop();
        EXPECT_EQ(physics.GetSimulator(), nullptr);
        EXPECT_FLOAT_EQ(physics.GetGroundHeight({1, 1, 1}), 0.0f);
        ASSERT_TRUE(physics.BuildTerrainGrid(ground));
        ASSERT_TRUE(physics.CreateWorld());
        next = physics.GetSimulator();
    });
    script.priority = PRIORITY_MAIN_SCRIPT;
    physics.priority = PRIORITY_PHYSICS;
    {
        // The kernel is destroyed at the end of this scope, before the checks below. Both tasks
        // are stack objects that outlive it.
        CPTaskManager kernel;
        ASSERT_TRUE(kernel.AddTask(&script));
        ASSERT_TRUE(kernel.AddTask(&physics));
        EXPECT_EQ(kernel.Run(), 0);
    }
    // The world made inside the script must survive the kernel reaching the stopped physics task.
    // The pointer is unchanged, the flat terrain at z 1 gives height 1, and 0.05 s still takes six
    // steps.
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(physics.GetSimulator(), next);
    EXPECT_FLOAT_EQ(physics.GetGroundHeight({1, 1, 0}), 1.0f);
    EXPECT_EQ(StepsFor(0.05f), 6);
}

} // namespace
