/*
 * Builds and walks a fixed-depth quadtree. Build splits a node's box into four XY quadrants down
 * to the quadlevels depth and sorts objects by position, then shrinks each box to what its subtree
 * holds. SubmitVisible descends only into children whose boxes meet the frustum and hands the
 * objects of leaves within the draw distance to the main render block. SetBounds replaces a box
 * wholesale, which is why Build sets a node's final box only after its children exist.
 */
#include "Render/PQuadTree.h"

#include "Core/PSettings.h"
#include "Render/FrustumPlanes.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PRender.h"

#include <algorithm>

namespace {

// Sets all four fields from one centre and half size, so min, max, half and center always agree.
AxisAlignedBox MakeBox(const D3DXVECTOR3& centre, const D3DXVECTOR3& half) {
    AxisAlignedBox box;
    box.min = centre - half;
    box.max = centre + half;
    box.half = half;
    box.center = centre;
    return box;
}

// The quadrant of a child slot: half the node's size in x and y.
AxisAlignedBox Quadrant(const AxisAlignedBox& parent, int slot) {
    // The signs follow the header's slot order; e.g. a parent at (0,0,0) with half (8,8,2) gives
    // slot 1 centre (4,4,0) and half (4,4,2).
    constexpr float kSideX[CPQuadTree::kSlots] = {-1, 1, 1, -1};
    constexpr float kSideY[CPQuadTree::kSlots] = {-1, 1, -1, 1};
    const D3DXVECTOR3 half(parent.half.x / 2, parent.half.y / 2, parent.half.z);
    const D3DXVECTOR3 centre(parent.center.x + kSideX[slot] * half.x, parent.center.y + kSideY[slot] * half.y,
                             parent.center.z);
    return MakeBox(centre, half);
}

} // namespace

void CPQuadTree::SetBounds(const D3DXVECTOR3& centre, const D3DXVECTOR3& half) {
    box = std::make_unique<AxisAlignedBox>(MakeBox(centre, half));
}

void CPQuadTree::AddObject(const CPRefPtr<SceneObject>& object) {
    objects.push_back(object);
}

void CPQuadTree::Build(const std::vector<CPRefPtr<SceneObject>>& sorted, int depth) {
    // A node without bounds gets a zero-size box at the origin, whose quadrants hold no position
    // strictly inside them.
    if (!box)
        SetBounds(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
    // Settings above kMaxLevels are cut to 8 and negative ones to 0; with 0 the root itself
    // becomes a leaf.
    if (depth >= std::clamp(g_QuadLevels, 0, kMaxLevels)) {
        BuildLeaf(sorted);
        return;
    }
    AxisAlignedBox quadrants[kSlots];
    std::vector<CPRefPtr<SceneObject>> quadrantObjects[kSlots];
    for (int slot = 0; slot < kSlots; ++slot)
        quadrants[slot] = Quadrant(*box, slot);
    // find_if takes the first quadrant that contains the position; an object in none of them is
    // dropped from the tree.
    for (const CPRefPtr<SceneObject>& object : sorted) {
        const auto holder =
            std::find_if(std::begin(quadrants), std::end(quadrants),
                         [&](const auto& quadrant) { return quadrant.Contains(object->GetPosition()); });
        if (holder != std::end(quadrants))
            quadrantObjects[holder - std::begin(quadrants)].push_back(object);
    }
    // The previous children stay in place until all four new ones are built, and then they are
    // replaced together.
    std::array<std::unique_ptr<CPQuadTree>, kSlots> built;
    for (int slot = 0; slot < kSlots; ++slot) {
        built[slot] = std::make_unique<CPQuadTree>();
        built[slot]->SetBounds(quadrants[slot].center, quadrants[slot].half);
        built[slot]->Build(quadrantObjects[slot], depth + 1);
    }
    // The union of the children's boxes can reach beyond this node's quadrant when leaf objects'
    // world boxes stick out of their quadrants.
    AxisAlignedBox all = *built[0]->box;
    for (int slot = 1; slot < kSlots; ++slot)
        all.Merge(*built[slot]->box);
    SetBounds(all.center, all.half);
    children = std::move(built);
}

void CPQuadTree::BuildLeaf(const std::vector<CPRefPtr<SceneObject>>& sorted) {
    // An empty leaf keeps its quadrant. Otherwise the union starts from the first object's box, so
    // the quadrant's own extent does not enlarge it.
    AxisAlignedBox leafBox = *box;
    if (!sorted.empty())
        leafBox = sorted.front()->GetWorldBox();
    for (const CPRefPtr<SceneObject>& object : sorted) {
        AddObject(object);
        leafBox.Merge(object->GetWorldBox());
    }
    SetBounds(leafBox.center, leafBox.half);
}

void CPQuadTree::SubmitVisible(const CPRefPtr<CPPerspectiveCamera>& camera) {
    // Nothing is submitted without a camera, a renderer or the renderer's main block.
    if (!camera || !g_Render || !g_Render->GetRenderBlock())
        return;
    Submit(camera->Frustum(), *camera, *g_Render->GetRenderBlock());
}

void CPQuadTree::Submit(const FrustumPlanes& frustum, const CPPerspectiveCamera& camera,
                        CPRenderBlock& block) {
    // A node counts as a leaf only when every child slot is empty; an inner node whose children
    // were all culled submits nothing of its own.
    bool hasChildren = false;
    for (const std::unique_ptr<CPQuadTree>& child : children) {
        if (!child)
            continue;
        hasChildren = true;
        if (child->box && frustum.MeetsBox(child->box->min, child->box->max))
            child->Submit(frustum, camera, block);
    }
    if (!hasChildren && !objects.empty())
        SubmitObjects(camera, block);
}

void CPQuadTree::SubmitObjects(const CPPerspectiveCamera& camera, CPRenderBlock& block) {
    if (!box)
        return;
    // The leaf is tested by the distance from the eye to its box centre, compared in squares in
    // double. E.g. with distance 100 and a centre 120 away, 14400 >= 10000 skips the leaf, even if
    // part of its box is nearer.
    const D3DXVECTOR3 offset = camera.eye - box->center;
    const double distance = g_Distance;
    if (static_cast<double>(D3DXVec3LengthSq(&offset)) >= distance * distance)
        return;
    // Counts every object of each leaf that passes both tests.
    g_Render->visibleObjectCount += static_cast<int>(objects.size());
    for (const CPRefPtr<SceneObject>& object : objects)
        block.AddObject(object.Get());
}
