/*
 * Connects the physics code to game objects and terrain. ConnectPhysicsToGameObjects fills
 * g_PhysicsServices with a pose setter and a mesh deformer; both act only on objects that are
 * CPGameObjects and ignore anything else. ConnectShadowDecalsToTerrain hands the decal code the
 * terrain-grid triangles that a physics description lists as candidates. Both must be called
 * before those services are used.
 */
#include "Game/PhysicsConnections.h"

#include "Game/PGameObject.h"
#include "Physics/PPhysics.h"
#include "Physics/PhysicsServices.h"
#include "Physics/VectorConversions.h"
#include "Render/PRenderObject.h"
#include "Render/ShadowDecal.h"

#include <algorithm>

namespace {

CPGameObject* GameObject(CPObject* object) {
    return dynamic_cast<CPGameObject*>(object);
}

// The grid's triangle t as a decal triangle; false when t or one of its
// vertices is not in the grid (candidates left from an earlier level's grid).
bool GridTriangle(const TerrainGrid& grid, int t, DecalTriangle& triangle) {
    if (t < 0 || t >= grid.TriangleCount())
        return false;
    const RbTriangle& source = grid.Triangles()[static_cast<std::size_t>(t)];
    const std::vector<RbVector>& vertices = grid.Vertices();
    for (int k = 0; k < 3; ++k) {
        const int index = source.vertex[k];
        if (index < 0 || static_cast<std::size_t>(index) >= vertices.size())
            return false;
        triangle.index[k] = index;
        triangle.corner[k] = ToD3D(vertices[static_cast<std::size_t>(index)]);
    }
    return true;
}

void CandidateTriangles(const CPObject* physics, std::vector<DecalTriangle>& triangles) {
    const auto* description = dynamic_cast<const CPPhysicData*>(physics);
    if (!description || !g_Physics)
        return;
    const TerrainGrid& grid = g_Physics->GetTerrainGrid();
    // A negative count reads no candidates; a count above capacity reads only up to capacity.
    const int count = std::clamp(description->candidateCount, 0, TerrainGrid::kCandidateCapacity);
    for (int k = 0; k < count; ++k) {
        DecalTriangle triangle;
        // Triangles that fail the grid check are skipped, so fewer triangles than the count may be
        // returned.
        if (GridTriangle(grid, description->candidateTriangles[k], triangle))
            triangles.push_back(triangle);
    }
}

} // namespace

void ConnectPhysicsToGameObjects() {
    g_PhysicsServices.setPose = [](CPObject* object, const D3DXVECTOR3& position,
                                   const D3DXQUATERNION& orientation) {
        if (CPGameObject* gameObject = GameObject(object)) {
            gameObject->SetPosition(position);
            gameObject->SetOrientation(orientation);
            gameObject->UpdateHierarchy();
        }
    };
    // The struck object's own mesh: a car body's parts reach the meshes of
    // its whole tree.
    g_PhysicsServices.deformParts = [](CPObject* object, const D3DXVECTOR3& point, float amount) {
        CPGameObject* gameObject = GameObject(object);
        if (CPRenderObject* mesh = gameObject ? gameObject->GetRenderObject() : nullptr) {
            // The deformation direction points from the struck point toward the object's position.
            const RbVector direction = RbSafeNormalise(ToRb(gameObject->GetPosition()) - ToRb(point));
            mesh->DeformParts(point, ToD3D(direction), amount);
        }
    };
}

void ConnectShadowDecalsToTerrain() {
    g_DecalTerrainSource = CandidateTriangles;
}
