#pragma once

#include "Core/PRefPtr.h"
#include "Game/PGameObject.h"
#include "Game/RayQuery.h"
#include "Game/SceneryGrid.h"
#include "Platform/D3DX9Math.h"

#include <list>
#include <memory>
#include <vector>

class CPCamera;
class CPLevelBranch;
class CPPerspectiveCamera;
class CPQuadTree;

// The level's scenery as the other parts ask about it: the static scenery in
// a spatial tree (or a quadtree), the loose objects near the player, the
// computer cars that weapons reach wherever they are, and the loose scenery
// filed by place in a grid. It answers rays and spheres.
class Scenery {
public:
    Scenery();
    ~Scenery();
    Scenery(const Scenery&) = delete;
    Scenery& operator=(const Scenery&) = delete;

    // The level spans the extent in x and y around the origin.
    void SetExtent(float x, float y);
    float ExtentX() const { return grid.extentX; }
    float ExtentY() const { return grid.extentY; }
    // An empty grid cell for every ten units of the extent.
    void CreateGrid();
    // Files the object in the grid cell under its position (clamped to the
    // grid).
    void PlaceInGrid(const CPRefPtr<CPGameObject>& object);
    // The objects filed in the cell; null without a grid or outside it.
    const std::list<CPRefPtr<CPGameObject>>* Cell(int x, int y) const;

    // Loose scenery: tested against rays and spheres near the player.
    void AddLoose(const CPRefPtr<CPGameObject>& object);
    const std::list<CPRefPtr<CPGameObject>>& Loose() const { return looseObjects; }
    // A computer car: weapons reach it wherever it is (the cars are few).
    void AddCar(const CPRefPtr<CPGameObject>& car);
    const std::list<CPRefPtr<CPGameObject>>& Cars() const { return carObjects; }

    // The static scenery goes into the tree (null for none) or, with
    // UseQuadTree, into a quadtree of its own.
    void UseSpatialTree(CPLevelBranch* tree);
    void UseQuadTree();
    CPLevelBranch* Tree() const { return spatialTree.Get(); }
    bool HasQuadTree() const { return quadTree != nullptr; }
    // Builds the tree (the camera culls with it) or the quadtree of the
    // static scenery.
    void Build(const std::vector<CPRefPtr<CPGameObject>>& scenery, CPCamera& camera);
    // Hands the visible static scenery to the frame.
    void SubmitVisible(const CPRefPtr<CPPerspectiveCamera>& view) const;

    // The ray against the static scenery, then, when it passes near the
    // player's car (may be null), the car (when asked) and the loose
    // objects, and the computer cars. The hit point is set either way.
    bool CastRay(RayQuery& query, CPGameObject* player, bool withPlayer) const;
    // Appends what touches the sphere: the static scenery, the player's car
    // (may be null) and, near it, the loose objects, the grid's objects near
    // the centre and the computer cars.
    void QuerySphere(const D3DXVECTOR3& centre, float radius, CPGameObject* player,
                     std::vector<CPRefPtr<CPGameObject>>& result) const;

    // The loose objects leave the kernel; the lists are emptied.
    void DeactivateLoose();
    // The tree's objects leave the kernel; the tree and the grid go.
    void Stop();
    // Lets go of every object.
    void Release();

private:
    bool IsPlayerNearRay(const RayQuery& query, const CPGameObject& player) const;
    void QueryGrid(const D3DXVECTOR3& centre, float radius,
                   std::vector<CPRefPtr<CPGameObject>>& result) const;

    SceneryGrid grid;
    CPRefPtr<CPLevelBranch> spatialTree;
    std::unique_ptr<CPQuadTree> quadTree;
    std::list<CPRefPtr<CPGameObject>> looseObjects;
    std::list<CPRefPtr<CPGameObject>> carObjects;
};
