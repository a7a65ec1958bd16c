/*
 * Tests the level's ray and sphere queries and two level helpers on a level built in code. The
 * helpers give each object a part box of half size 1 and place it. The queries cover the player's
 * car, the loose objects, the computer cars, the level's car list and the scenery grid. CrossRay
 * can return the player's car, while CrossPlayerRay never does. The last two tests cover
 * ChaseCamera::IsAgainstTrack and AddSunLight.
 */
#include "Core/PSettings.h"
#include "Game/LevelOwner.h"
#include "Game/PLevel.h"
#include "Game/Vehicles/PPlayer.h"
#include "Render/PRender.h"
#include "Support/GameTestSupport.h"
#include "Support/ScopedGlobal.h"

#include <gtest/gtest.h>

namespace {

// An object of the tree with a part box of half size 1 at the position.
CPGameObject& Box(ObjectTree& tree, const std::string& name, const D3DXVECTOR3& at) {
    CPGameObject& object = tree.Add(name);
    object.partBoxes.emplace_back(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    object.SetPosition(at);
    // The hierarchy update after SetPosition places the part box in the world, and that placed box
    // is what the queries below test against.
    object.UpdateHierarchy();
    return object;
}

RayQuery Ray(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float length) {
    RayQuery query;
    query.origin = origin;
    query.direction = direction;
    query.length = length;
    return query;
}

// A level without a file: the player's car at the origin, the objects the
// tests place, and a grid like a loaded level's.
class LevelQueries : public ::testing::Test {
protected:
    void SetUp() override {
        // The player's box spans -1..1 on each axis around the origin, so any ray through the
        // origin meets it first.
        player.partBoxes.emplace_back(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
        player.UpdateHierarchy();
        level.SetPlayer(&player);
        level.Chase().Follow(&player);
        // A 3000 by 3000 extent and a grid made from it, so the grid tests below have cells as a
        // loaded level would.
        level.GetScenery().SetExtent(3000, 3000);
        level.GetScenery().CreateGrid();
    }

    ScopedGlobal<int> quadLevels{g_QuadLevels};
    ObjectTree tree;
    CPPlayer player;
    // Members are destroyed in reverse order, so the owner and its level go before the player and
    // the tree whose objects the level points at.
    LevelOwner owner;
    CPLevel& level = owner.Create();
};

} // namespace

TEST_F(LevelQueries, RaysNearThePlayerTestTheLooseObjects) {
    CPGameObject& ahead = Box(tree, "ahead", {0, -20, 0});
    CPGameObject& far = Box(tree, "far", {480, 0, 0});
    level.GetScenery().AddLoose(&ahead);
    level.GetScenery().AddLoose(&far);

    // The box at y = -20 spans -21..-19, so the downward ray from the origin stops at y = -19 with
    // its length cut from 50 to 19.
    RayQuery query = Ray({0, 0, 0}, {0, -1, 0}, 50);
    EXPECT_TRUE(level.CrossPlayerRay(query)) << "never the player's own car";
    EXPECT_EQ(query.hitObject.Get(), &ahead);
    EXPECT_NEAR(query.length, 19.0f, 1e-4f);
    ExpectNear(query.hitPoint, {0, -19, 0});

    RayQuery fromAfar = Ray({500, 0, 0}, {-1, 0, 0}, 50);
    EXPECT_FALSE(level.CrossPlayerRay(fromAfar)) << "500 units from the car";
    EXPECT_FALSE(fromAfar.hitObject);

    // Starting at y = 5, the ray enters the player's box at y = 1 before it reaches the loose box
    // at y = -19. CrossRay stops at the car, and CrossPlayerRay passes through it.
    RayQuery through = Ray({0, 5, 0}, {0, -1, 0}, 50);
    EXPECT_TRUE(level.CrossRay(through));
    EXPECT_EQ(through.hitObject.Get(), &player) << "the car lies before the loose object";
    RayQuery past = Ray({0, 5, 0}, {0, -1, 0}, 50);
    EXPECT_TRUE(level.CrossPlayerRay(past));
    EXPECT_EQ(past.hitObject.Get(), &ahead);
}

// The computer cars are hit wherever they are, before what lies behind them.
TEST_F(LevelQueries, RaysFarFromThePlayerReachTheComputerCars) {
    CPGameObject& rival = Box(tree, "rival", {480, 0, 0});
    CPGameObject& behind = Box(tree, "behind", {470, 0, 0});
    level.GetScenery().AddCar(&rival);
    level.GetScenery().AddLoose(&behind);
    for (const bool withPlayer : {false, true}) {
        RayQuery query = Ray({500, 0, 0}, {-1, 0, 0}, 50);
        // Both queries must stop at the rival. The ray from x = 500 meets its box face at x = 481
        // after 19 units, before the loose box at 470.
        EXPECT_TRUE(withPlayer ? level.CrossRay(query) : level.CrossPlayerRay(query));
        EXPECT_EQ(query.hitObject.Get(), &rival);
        EXPECT_NEAR(query.length, 19.0f, 1e-4f);
    }
    RayQuery beside = Ray({500, 5, 0}, {-1, 0, 0}, 50);
    // At y = 5 the ray passes 4 units clear of every box of half size 1.
    EXPECT_FALSE(level.CrossRay(beside));
}

TEST_F(LevelQueries, RayHitsTheFirstCarInTheList) {
    CPPlayer farCar, nearCar;
    for (auto [car, y] : {std::pair{&farCar, -30.0f}, std::pair{&nearCar, -10.0f}}) {
        car->partBoxes.emplace_back(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
        car->SetPosition({0, y, 0});
        car->UpdateHierarchy();
    }
    level.AddCar(&farCar);
    level.AddCar(&nearCar);
    RayQuery query = Ray({0, -2, 0}, {0, -1, 0}, 50);
    EXPECT_TRUE(level.RayHitsCar(query));
    // The ray from y = -2 reaches both cars, and the near car at -10 lies closer. The expected hit
    // is still farCar, because it was added first.
    EXPECT_EQ(query.hitObject.Get(), &farCar);
    // Pointing up with length 0.5, the ray ends at y = -1.5 and meets no listed car.
    RayQuery away = Ray({0, -2, 0}, {0, 1, 0}, 0.5f);
    EXPECT_FALSE(level.RayHitsCar(away));
    // The cars are locals of this test. Clearing them leaves the level holding no pointer to them
    // once they go out of scope.
    level.ClearCars();
}

TEST_F(LevelQueries, SphereFindsTheCarTheNearObjectsAndTheGrid) {
    CPGameObject& near = Box(tree, "near", {3, 0, 0});
    CPGameObject& lonely = Box(tree, "lonely", {200, 0, 0});
    CPGameObject& filed = Box(tree, "filed", {205, 0, 0});
    CPGameObject& edge = Box(tree, "edge", {1600, 1600, 0});
    level.GetScenery().AddLoose(&near);
    level.GetScenery().AddLoose(&lonely);
    level.GetScenery().PlaceInGrid(&filed);
    level.GetScenery().PlaceInGrid(&edge);
    // Point 1600, 1600 lies outside the 3000-unit extent, so PlaceInGrid puts it into the last
    // cell, (299, 299).
    EXPECT_EQ(level.GetScenery().Cell(299, 299)->size(), 1u) << "clamped into the last cell";

    std::vector<CPRefPtr<CPGameObject>> found;
    level.QuerySphere({2, 0, 0}, 2, found);
    EXPECT_EQ(found, (std::vector<CPRefPtr<CPGameObject>>{&player, &near}));

    found.clear();
    level.QuerySphere({202, 0, 0}, 4, found);
    // "lonely" at x = 200 is loose but far from the car, so only the grid object "filed" answers
    // this sphere.
    EXPECT_EQ(found, (std::vector<CPRefPtr<CPGameObject>>{&filed})) << "loose objects only near the car";

    // After Stop the same sphere finds nothing, not even the grid object found just before.
    level.GetScenery().Stop();
    found.clear();
    level.QuerySphere({202, 0, 0}, 4, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(LevelQueries, MovingBackwardsAgainstTheTrack) {
    struct Case {
        float track, heading;
        bool reverse, backwards;
    };
    // Each case gives track, heading, reverse flag and expected result. A heading half a turn from
    // the track (3.1416, or 1 - 3) counts as backwards. Quarter turns do not, and two full turns
    // (12.566) wrap back to forward. The reverse flag makes a forward heading count as backwards.
    const Case cases[] = {{0, 3.1416f, false, true},
                          {0, 1.57f, false, false},
                          {0, 4.713f, false, false},
                          {0, 0, false, false},
                          {0, 0, true, true},
                          {1, 1 - 3.0f, false, true},
                          {6.0f, 6.0f + 12.566f, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ChaseCamera::IsAgainstTrack(c.track, c.heading, c.reverse), c.backwards)
            << c.track << " " << c.heading << " " << c.reverse;
    }
}

TEST_F(LevelQueries, SunLightJoinsTheFrameLightsUpToThirty) {
    CPRender render;
    // One free slot is left, so the sun fills it as a directional light shining down along -z.
    render.lightCount = CPRender::kMaxLights - 1;
    level.AddSunLight();
    EXPECT_EQ(render.lightCount, CPRender::kMaxLights);
    EXPECT_EQ(render.lights[CPRender::kMaxLights - 1].Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(render.lights[CPRender::kMaxLights - 1].Direction.z, -1.0f);
    // With every slot taken, a second sun adds nothing and the count stays at kMaxLights.
    level.AddSunLight();
    EXPECT_EQ(render.lightCount, CPRender::kMaxLights);
}
