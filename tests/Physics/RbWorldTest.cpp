/*
 * Checks the world's bookkeeping: inertia helpers, material and collision-table ranges, gravity
 * storage, step splitting, the performance report's averaging, pool exhaustion and reuse, log
 * gating, and behaviour under allocators that count or fail. The two allocator subclasses wrap
 * malloc and free and keep counters, which lets the tests check that stepping stops allocating
 * after a warm-up and that every block is returned after a failed creation or a deferred
 * pair-table growth.
 */
#include "RbTestWorld.h"
#include "Simulator/RbInertia.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(RbInertia, MatchesTheGivenFormulas) {
    struct Case {
        RbVector tensor;
        RbVector expected;
    } cases[] = {
        {RbBoxInertiaTensor(1, 2, 3, 3), {18, 18, 18}},
        {RbBoxInertiaTensorFromVector({3, 1, 2}, 3), {18, 18, 18}},
        {RbCylinderInertiaTensor(2, 6, 12), {39, 6, 39}},
    };
    for (const Case& c : cases) {
        // The row index, taken by pointer difference, names the failing case.
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(c.tensor[i], c.expected[i]);
    }
}

TEST(RbWorld, MaterialsAndCollisionTable) {
    RbWorldPtr world = MakeWorld();
    float f, r, d;
    // Index 255 is valid and holds the defaults; 256 and -1 are rejected by both calls, so
    // materials run 0..255.
    ASSERT_TRUE(world->GetMaterial(255, f, r, d));
    EXPECT_FLOAT_EQ(f, 0.5f);
    EXPECT_FLOAT_EQ(r, 0.4f);
    EXPECT_FLOAT_EQ(d, 1.0f);
    EXPECT_FALSE(world->SetMaterial(256, 0.1f, 0.1f));
    EXPECT_FALSE(world->SetMaterial(-1, 0.1f, 0.1f));
    EXPECT_FALSE(world->GetMaterial(256, f, r, d));
    EXPECT_TRUE(world->SetMaterial(3, 0.2f, 0.0f));
    ASSERT_TRUE(world->GetMaterial(3, f, r, d));
    EXPECT_FLOAT_EQ(f, 0.2f);
    // The third value reads 0 after setting restitution 0, where the untouched default reads 1.
    EXPECT_FLOAT_EQ(d, 0.0f);

    RbCollisionTable& table = world->GetCollisionTable();
    // Two non-negative groups and a group with -1 default to 1, but -1 with -1 defaults to 0.
    EXPECT_EQ(table.Get(0, 0), 1);
    EXPECT_EQ(table.Get(0, -1), 1);
    EXPECT_EQ(table.Get(-1, -1), 0);
    table.Set(5, -1, 3);
    // Entries are symmetric: setting (5, -1) is read back as (-1, 5).
    EXPECT_EQ(table.Get(-1, 5), 3);
    EXPECT_EQ(table.Get(5, 5), 1);
    EXPECT_EQ(table.Get(4, -1), 1);
    table.Set(2, 7, 2);
    EXPECT_EQ(table.Get(7, 2), 2);
    // Indices 64 and -2 fall outside the table, so Set leaves entries unchanged and Get returns 0.
    table.Set(64, 0, 9); // outside the table: ignored
    table.Set(-2, 0, 9);
    EXPECT_EQ(table.Get(0, 0), 1);
    EXPECT_EQ(table.Get(64, 0), 0);
}

TEST(RbWorld, GravityIsStoredWithSafeDirectionAndLength) {
    RbVector down(0, 0, -9.8f);
    RbWorldPtr world = MakeWorld({}, &down);
    // The direction is stored normalised and the length apart; without gravity both are zero
    // rather than the result of dividing by a zero length.
    EXPECT_FLOAT_EQ(world->GravityDirection().z, -1.0f);
    EXPECT_FLOAT_EQ(world->GravityLength(), 9.8f);
    RbWorldPtr weightless = MakeWorld();
    EXPECT_EQ(weightless->GravityLength(), 0.0f);
    EXPECT_EQ(RbLengthSquared(weightless->GravityDirection()), 0.0f);
}

TEST(RbWorld, AdvanceCountsCallsAndSplitsTheTime) {
    RbWorldPtr world = MakeWorld();
    // Advance returns the running count of calls.
    EXPECT_EQ(world->Advance(1.0f / 60, 1, nullptr), 1);
    EXPECT_EQ(world->Advance(1.0f / 60, 1, nullptr), 2);
    // 0.1 s split into 4 steps gives a step of 0.025 s and an inverse of 40.
    EXPECT_EQ(world->Advance(0.1f, 4, nullptr), 3);
    EXPECT_FLOAT_EQ(world->StepTime(), 0.025f);
    EXPECT_FLOAT_EQ(world->InverseStepTime(), 40.0f);
    EXPECT_EQ(world->HistorySlot(), 2);
    // Degenerate calls count without stepping (no infinite inverse step time).
    EXPECT_EQ(world->Advance(0.0f, 1, nullptr), 4);
    // Zero time or zero steps still count as calls but keep the previous inverse step time of 40.
    EXPECT_EQ(world->Advance(0.1f, 0, nullptr), 5);
    EXPECT_FLOAT_EQ(world->InverseStepTime(), 40.0f);
}

TEST(RbWorld, ReportAveragesTotalsBelowOneHundred) {
    RbPerformanceReport report;
    report.Finish(0.010f);
    EXPECT_FLOAT_EQ(report.result, 0.010f);
    report.Finish(0.020f);
    // Running average of totals below 100: (0.010 + 0.020) / 2 = 0.015.
    EXPECT_FLOAT_EQ(report.result, 0.015f);
    report.Begin();
    report.Finish(150.0f);
    // In mode 0 a total of 150 is left out: the result is 0 and the sample count and sum stay at 2
    // and 0.030.
    EXPECT_EQ(report.result, 0.0f);
    EXPECT_EQ(report.sampleCount, 2);
    EXPECT_FLOAT_EQ(report.runningSum, 0.030f);
    report.mode = 1;
    report.Finish(150.0f);
    // Mode 1 reports the total as it is.
    EXPECT_EQ(report.result, 150.0f);

    RbWorldPtr world = MakeWorld();
    RbPerformanceReport measured;
    world->Advance(0.1f, 4, &measured);
    EXPECT_EQ(measured.sampleCount, 1);
    EXPECT_GE(measured.result, 0.0f);
}

TEST(RbWorld, ExhaustedPoolsReportAndReturnNull) {
    RbSizeInfo sizes;
    // Room for two rigid bodies and one geometry, with every other pool empty.
    sizes.rigidBodiesCount = 2;
    sizes.rigidParticleCount = 0;
    sizes.animatedBodiesCount = 0;
    sizes.geometriesCount = 1;
    sizes.sensorsCount = 0;
    sizes.controllersCount = 0;
    RbWorldPtr world = MakeWorld(sizes);
    RbLogCapture log;
    log.Attach(*world);

    RbRigidBody* a = world->CreateRigidBody();
    RbRigidBody* b = world->CreateRigidBody();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(world->CreateRigidBody(), nullptr);
    EXPECT_EQ(world->CreateRigidParticle(), nullptr);
    EXPECT_EQ(world->CreateAnimatedBody(), nullptr);
    ASSERT_NE(a->AddGeometry(), nullptr);
    EXPECT_EQ(b->AddGeometry(), nullptr);
    EXPECT_EQ(b->AddSensor(), nullptr);
    EXPECT_EQ(b->AddController(nullptr, 0), nullptr);
    // Seven calls fail but only five messages are expected: the empty animated pool returns null
    // without a message.
    EXPECT_EQ(log.messages, (std::vector<std::string>{
                                "Run out of RigidBodies. Increase 'rigidBodiesCount'.\n",
                                "Run out of RigidBodies. Increase 'rigidParticleCount'.\n",
                                "Run out of Geometries. Increase 'geometriesCount'.\n",
                                "Run out of Sensors. Increase 'sensorsCount'.\n",
                                "Run out of Controllers. Increase 'controllersCount'.\n",
                            }));

    world->FreeBody(a);
    RbRigidBody* again = world->CreateRigidBody();
    // The freed slot is handed out again, emptied of geometries.
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->geometries.count, 0);
    EXPECT_NE(b->AddGeometry(), nullptr); // a's geometry went back to the pool
}

TEST(RbWorld, InvalidFreesAreReportedAndChangeNothing) {
    RbWorldPtr world = MakeWorld();
    RbWorldPtr other = MakeWorld();
    RbLogCapture log;
    log.Attach(*world);
    RbRigidBody* body = world->CreateRigidBody();
    RbAnimatedBody* animated = world->CreateAnimatedBody();
    RbRigidBody* particle = world->CreateRigidParticle();
    world->FreeBody(body);
    // Only the second free of each body is reported; a particle from another world is reported,
    // and nullptr is ignored without a message.
    world->FreeBody(body);
    world->FreeBody(animated);
    world->FreeBody(animated);
    world->FreeBody(other->CreateRigidParticle());
    world->FreeBody(nullptr);
    EXPECT_EQ(log.messages, (std::vector<std::string>{
                                "Trying to Free invalid RigidBody.\n",
                                "Trying to Free invalid AnimatedBody.\n",
                                "Trying to Free invalid RigidParticle.\n",
                            }));
    // The rejected frees leave the rigid list empty and this world's particle still at the head of
    // its list.
    EXPECT_EQ(world->RigidBodies().active.count, 0);
    EXPECT_EQ(world->RigidParticles().active.head, particle);
}

TEST(RbWorld, MessagesNeedACallbackAndALogLevel) {
    RbSizeInfo sizes;
    sizes.rigidBodiesCount = 0;
    RbWorldPtr world = MakeWorld(sizes);
    RbLogCapture log;
    world->SetLogCallback(&RbLogCapture::Receive, &log);
    EXPECT_EQ(world->CreateRigidBody(), nullptr);
    // The callback alone is not enough while the level is still 0.
    EXPECT_TRUE(log.messages.empty()); // level 0 at creation
    world->SetLogLevel(1);
    EXPECT_EQ(world->CreateRigidBody(), nullptr);
    EXPECT_EQ(log.messages.size(), 1u);
}

// Fails every allocation from a given one on and checks that every block is
// given back.
class FailingAllocator : public RbAllocator {
public:
    explicit FailingAllocator(int allowed) : remaining(allowed) {}
    void* Allocate(std::size_t size, int) override {
        // Post-decrement: the first allowed requests succeed and every later one returns null.
        if (remaining-- <= 0)
            return nullptr;
        // Counts outstanding blocks, so a world that frees all it took leaves live at 0.
        ++live;
        return std::malloc(size);
    }
    void Free(void* block) override {
        --live;
        std::free(block);
    }
    int remaining;
    int live = 0;
};

// Counts the blocks requested through the world's allocator.
class CountingAllocator : public RbAllocator {
public:
    void* Allocate(std::size_t size, int) override {
        ++requests;
        return std::malloc(size);
    }
    void Free(void* block) override { std::free(block); }
    int requests = 0;
};

TEST(RbWorld, SteppingAllocatesNothing) {
    CountingAllocator allocator;
    RbVector gravity(0, 0, -9.8f);
    RbSimulator* world = RbSimulator::Create({}, &allocator, &gravity);
    ASSERT_NE(world, nullptr);
    for (int i = 0; i < 40; ++i) {
        RbRigidBody* body = world->CreateRigidBody();
        body->AddGeometry();
        body->UpdateBoundingInfo();
        // Bodies on a grid of 7 columns, 0.3 apart in x and 0.25 in y; the pair check below
        // confirms they touch.
        body->SetPosition({0.3f * (i % 7), 0.25f * (i / 7), 0});
    }
    world->Advance(1.0f / 60, 2, nullptr);
    EXPECT_GT(world->Region().ActivePairs().count, 0);
    // Only the row buffers and work lists may grow, while the contacts build
    // up; after that a step allocates nothing.
    for (int i = 0; i < 20; ++i)
        world->Advance(1.0f / 60, 2, nullptr);
    // Snapshot taken after 21 calls, once the row buffers and work lists have had time to grow.
    int afterWarmUp = allocator.requests;
    for (int i = 0; i < 100; ++i)
        world->Advance(1.0f / 60, 2, nullptr);
    EXPECT_EQ(allocator.requests, afterWarmUp);
    RbSimulator::Destroy(world);
}

// The broad phase's pair tables grow to the bodies that join, at the update
// after they join: when the memory cannot be had, the bodies wait, and they
// pair up at the first update that finds it.
TEST(RbWorld, BodiesWaitForRoomInThePairTables) {
    // 1000 blocks is enough to create the world and its bodies.
    FailingAllocator allocator(1000);
    RbSimulator* world = RbSimulator::Create({}, &allocator, nullptr);
    ASSERT_NE(world, nullptr);
    RbLogCapture log;
    log.Attach(*world);
    for (const float x : {0.0f, 0.5f}) {
        RbRigidBody* body = world->CreateRigidBody();
        body->AddGeometry();
        body->UpdateBoundingInfo();
        body->SetGravityEnabled(false);
        body->SetPosition({x, 0, 0});
    }
    // From here every request fails, so the first pair-table growth cannot happen.
    allocator.remaining = 0;
    world->Region().Update();
    // The update logs one message and makes no pair, while the two bodies stay in the world.
    EXPECT_EQ(world->Region().ActivePairs().count, 0);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "No memory for the broad phase's pair tables: the new bodies wait.\n");
    allocator.remaining = 1000;
    // With memory available again, the waiting bodies pair at this update.
    world->Region().Update();
    EXPECT_EQ(world->Region().ActivePairs().count, 1);
    RbSimulator::Destroy(world);
    // Destroy must give back every block, including those taken at the second update.
    EXPECT_EQ(allocator.live, 0);
}

TEST(RbWorld, CreationFailsCleanly) {
    RbSizeInfo negative;
    negative.geometriesCount = -1;
    // A negative count or one too large to allocate makes Create return null.
    EXPECT_EQ(RbSimulator::Create(negative, nullptr, nullptr), nullptr);
    RbSizeInfo huge;
    huge.rigidBodiesCount = 1 << 30;
    EXPECT_EQ(RbSimulator::Create(huge, nullptr, nullptr), nullptr);

    int needed = -1;
    // Raises the allowance one block at a time until Create succeeds, capped at 40 tries; each
    // failed attempt must leave no block live.
    for (int allowed = 0; allowed < 40 && needed < 0; ++allowed) {
        FailingAllocator allocator(allowed);
        RbSimulator* world = RbSimulator::Create({}, &allocator, nullptr);
        if (world) {
            needed = allowed;
            EXPECT_NE(world->CreateRigidBody(), nullptr);
            RbSimulator::Destroy(world);
        }
        EXPECT_EQ(allocator.live, 0) << "after " << allowed << " allocations";
    }
    // Creation needs at least six blocks, so failures at each of the first five allocations have
    // been exercised.
    EXPECT_GT(needed, 5);
}

} // namespace
