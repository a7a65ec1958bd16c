/*
 * Answers ray and sphere queries over the level's scenery by combining four stores: static scenery
 * in either a CPLevelBranch tree or a CPQuadTree, loose objects that are tested only near the
 * player's car, computer cars that are always tested, and a grid of objects filed by position.
 * SetExtent must come before CreateGrid, and CreateGrid before PlaceInGrid, or the grid stays
 * empty and grid queries return nothing. Build uses the quadtree when UseQuadTree was called, and
 * otherwise the tree given to UseSpatialTree, so one of them has to be set first. g_QuadLevels
 * decides at query time which static store is read: the tree when it is zero, the quadtree
 * otherwise.
 */
#include "Game/Scenery.h"

#include "Core/PSettings.h"
#include "Game/PCamera.h"
#include "Game/PLevelBranch.h"
#include "Render/PQuadTree.h"

#include <algorithm>
#include <cmath>

namespace {

// How far from the player's car a ray may pass and still test the loose
// objects, and the half-size of the grid window of a sphere query.
constexpr float kNearPlayer = 10.0f;

// Skips null entries and appends every object whose partsBounds meet the sphere; it never checks
// whether the object is already in result.
template <class List>
void AppendTouching(const List& objects, const D3DXVECTOR3& centre, float radius,
                    std::vector<CPRefPtr<CPGameObject>>& result) {
    for (const auto& object : objects) {
        if (object && object->partsBounds.IntersectsSphere(centre, radius))
            result.push_back(object);
    }
}

} // namespace

Scenery::Scenery() = default;
Scenery::~Scenery() = default;

void Scenery::SetExtent(float x, float y) {
    grid.extentX = x;
    grid.extentY = y;
}

void Scenery::CreateGrid() {
    // Each cell covers ten units, and the count is truncated: an extent of 255 gives 25 cells. An
    // extent under 10 gives 0 cells, and then PlaceInGrid and QueryGrid return at once.
    grid.cellsX = static_cast<int>(grid.extentX * 0.1f);
    grid.cellsY = static_cast<int>(grid.extentY * 0.1f);
    // The product is taken in size_t, so a large grid's cell count does not overflow int.
    const auto cells = static_cast<std::size_t>(grid.cellsX) * static_cast<std::size_t>(grid.cellsY);
    grid.cells = std::make_unique<std::vector<std::list<CPRefPtr<CPGameObject>>>>(cells);
    grid.counts = std::make_unique<std::vector<int>>(cells, 0);
}

void Scenery::PlaceInGrid(const CPRefPtr<CPGameObject>& object) {
    if (!object || !grid.cells || grid.cellsX <= 0 || grid.cellsY <= 0)
        return;
    const D3DXVECTOR3& at = object->GetPosition();
    // Adding half the extent moves the origin to the grid's corner. With extentX 200 and x = -35,
    // (100 - 35) * 0.1 = 6.5 becomes cell 6. The clamp files objects beyond the extent in the edge
    // cells.
    const int x = std::clamp(static_cast<int>((grid.extentX / 2 + at.x) * 0.1f), 0, grid.cellsX - 1);
    const int y = std::clamp(static_cast<int>((grid.extentY / 2 + at.y) * 0.1f), 0, grid.cellsY - 1);
    (*grid.cells)[y + grid.cellsY * x].push_back(object);
}

const std::list<CPRefPtr<CPGameObject>>* Scenery::Cell(int x, int y) const {
    if (!grid.cells || x < 0 || x >= grid.cellsX || y < 0 || y >= grid.cellsY)
        return nullptr;
    // The layout is x-major (y + cellsY * x). PlaceInGrid, Cell and QueryGrid must all use the
    // same index.
    return &(*grid.cells)[y + grid.cellsY * x];
}

void Scenery::AddLoose(const CPRefPtr<CPGameObject>& object) {
    looseObjects.push_back(object);
}

void Scenery::AddCar(const CPRefPtr<CPGameObject>& car) {
    carObjects.push_back(car);
}

void Scenery::UseSpatialTree(CPLevelBranch* tree) {
    spatialTree = tree;
}

void Scenery::UseQuadTree() {
    quadTree = std::make_unique<CPQuadTree>();
}

void Scenery::Build(const std::vector<CPRefPtr<CPGameObject>>& scenery, CPCamera& camera) {
    if (quadTree) {
        // The quadtree's bounds are sized from the larger half extent, so that both axes fit.
        const float half = std::max(grid.extentX, grid.extentY) / 2;
        quadTree->SetBounds({0, 0, 0}, {half, half, 100});
        quadTree->Build(std::vector<CPRefPtr<SceneObject>>(scenery.begin(), scenery.end()), 0);
    } else {
        // Only this branch hands the tree to the camera; a quadtree build leaves the camera
        // unchanged.
        spatialTree->SetObjects(scenery);
        spatialTree->Build();
        camera.SetSpatialTree(spatialTree);
    }
}

void Scenery::SubmitVisible(const CPRefPtr<CPPerspectiveCamera>& view) const {
    // If the store that g_QuadLevels selects is missing, nothing is submitted.
    if (g_QuadLevels == 0 && spatialTree)
        spatialTree->CullVisible(view);
    else if (g_QuadLevels != 0 && quadTree)
        quadTree->SubmitVisible(view);
}

bool Scenery::CastRay(RayQuery& query, CPGameObject* player, bool withPlayer) const {
    bool hit = false;
    // When g_QuadLevels is nonzero, rays are not tested against the static scenery at all.
    if (!g_QuadLevels && spatialTree)
        hit = spatialTree->RayTest(query);
    if (player && IsPlayerNearRay(query, *player)) {
        if (withPlayer)
            hit = player->RayTest(query) || hit;
        for (const CPRefPtr<CPGameObject>& object : looseObjects)
            hit = object->RayTest(query) || hit;
    }
    for (const CPRefPtr<CPGameObject>& object : carObjects)
        hit = object->RayTest(query) || hit;
    // This is set after all the tests, so it uses whatever length they leave in the query.
    query.hitPoint = query.origin + query.direction * query.length;
    return hit;
}

// This only checks x and y. It widens the box around the segment by 10 and bounds the 2D cross
// product of d and the offset from the midpoint. Example: d = (1,0), length 100, origin 0, so the
// midpoint is 50. A player at (55,8) passes (5 ≤ 60, 8 ≤ 10, |−8| ≤ 10). A player at (120,5) fails
// (70 > 60).
bool Scenery::IsPlayerNearRay(const RayQuery& query, const CPGameObject& player) const {
    const float half = query.length / 2;
    const D3DXVECTOR3& d = query.direction;
    const D3DXVECTOR3 e = player.GetPosition() - (query.origin + d * half);
    return std::fabs(e.x) <= half * std::fabs(d.x) + kNearPlayer &&
           std::fabs(e.y) <= half * std::fabs(d.y) + kNearPlayer &&
           std::fabs(d.y * e.x - e.y * d.x) <= (std::fabs(d.y) + std::fabs(d.x)) * kNearPlayer;
}

void Scenery::QuerySphere(const D3DXVECTOR3& centre, float radius, CPGameObject* player,
                          std::vector<CPRefPtr<CPGameObject>>& result) const {
    // Results are appended and result is never cleared.
    if (!g_QuadLevels && spatialTree) {
        CPLevelBranch::ObjectList found;
        spatialTree->QuerySphere(centre, radius, found);
        result.insert(result.end(), found.begin(), found.end());
    }
    if (player) {
        if (player->partsBounds.IntersectsSphere(centre, radius))
            result.push_back(player);
        const D3DXVECTOR3& at = player->GetPosition();
        // The loose objects are tested only when the player's car lies within radius + 10 of the
        // centre in both x and y.
        if (std::fabs(at.x - centre.x) < radius + kNearPlayer &&
            std::fabs(at.y - centre.y) < radius + kNearPlayer)
            AppendTouching(looseObjects, centre, radius, result);
    }
    QueryGrid(centre, radius, result);
    AppendTouching(carObjects, centre, radius, result);
}

void Scenery::QueryGrid(const D3DXVECTOR3& centre, float radius,
                        std::vector<CPRefPtr<CPGameObject>>& result) const {
    if (!grid.cells || grid.cellsX <= 0 || grid.cellsY <= 0)
        return;
    // The window spans kNearPlayer on each side of the centre whatever the radius. With extent 200
    // and centre.x 0, it covers cells 9 to 11. Each object in the window is then tested against
    // the sphere.
    const auto cell = [](float extent, float at) { return static_cast<int>((extent / 2 + at) * 0.1f); };
    const int x0 = std::max(cell(grid.extentX, centre.x - kNearPlayer), 0);
    const int x1 = std::min(cell(grid.extentX, centre.x + kNearPlayer), grid.cellsX - 1);
    const int y0 = std::max(cell(grid.extentY, centre.y - kNearPlayer), 0);
    const int y1 = std::min(cell(grid.extentY, centre.y + kNearPlayer), grid.cellsY - 1);
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y)
            AppendTouching((*grid.cells)[y + grid.cellsY * x], centre, radius, result);
    }
}

void Scenery::DeactivateLoose() {
    // Only the loose objects are deactivated; the car references are dropped without it.
    for (const CPRefPtr<CPGameObject>& object : looseObjects)
        object->Deactivate();
    looseObjects.clear();
    carObjects.clear();
}

void Scenery::Stop() {
    if (spatialTree)
        spatialTree->DeactivateObjects();
    // The quadtree and both object lists survive Stop; Release clears them.
    spatialTree = nullptr;
    grid.cells.reset();
    grid.counts.reset();
}

void Scenery::Release() {
    carObjects.clear();
    grid.counts.reset();
    grid.cells.reset();
    looseObjects.clear();
    quadTree.reset();
    spatialTree = nullptr;
}
