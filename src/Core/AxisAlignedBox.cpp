/*
 * Builds and tests world-space axis-aligned boxes. FromBoxes, Merge and SetFromBox set min and
 * max. UpdateCenter then derives half and center from them. Contains, HalvesOverlap and
 * IntersectSegment read only center and half, while IntersectsSphere reads only min and max.
 * ApplyShadowMatrix grows min and max by g_ShadowMatrix but leaves center and half stale, so a
 * caller needs UpdateCenter or Centred before the centred tests.
 */
#include "Core/AxisAlignedBox.h"

#include "Core/GeometryFunctions.h"

#include <cmath>

// Static storage starts it all zero, so every corner projects with w 0 and ApplyShadowMatrix adds
// nothing until it is set.
D3DXMATRIX g_ShadowMatrix;

namespace {

// Starting inverted (min above max) lets the first box's extents replace these outright.
constexpr float kEmptyExtent = 1000000.0f;
// Projected corners whose w is smaller than this lie at infinity.
constexpr float kMinShadowW = 1e-6f;

} // namespace

void AxisAlignedBox::FromBoxes(std::span<const BoundingBox> boxes) {
    min = {kEmptyExtent, kEmptyExtent, kEmptyExtent};
    max = {-kEmptyExtent, -kEmptyExtent, -kEmptyExtent};
    if (boxes.empty())
        return;
    // Boxes (0,0,0)-(2,2,2) and (1,-1,1)-(3,1,3) give min (0,-1,0) and max (3,2,3).
    for (const BoundingBox& box : boxes) {
        min = Vec3Min(min, box.worldMin);
        max = Vec3Max(max, box.worldMax);
    }
    // For that example, center is (1.5,0.5,1.5) and half is (1.5,1.5,1.5).
    UpdateCenter();
}

void AxisAlignedBox::Merge(const AxisAlignedBox& other) {
    min = Vec3Min(min, other.min);
    max = Vec3Max(max, other.max);
    UpdateCenter();
}

void AxisAlignedBox::UpdateCenter() {
    center = (max + min) / 2.0f;
    half = (max - min) / 2.0f;
}

AxisAlignedBox AxisAlignedBox::Centred() const {
    AxisAlignedBox copy = *this;
    copy.UpdateCenter();
    return copy;
}

void AxisAlignedBox::SetFromBox(const BoundingBox& box) {
    min = box.worldMin;
    max = box.worldMax;
    half = (max - min) / 2.0f;
    center = min + half;
}

// A point on a face is outside, and a zero half size contains nothing.
bool AxisAlignedBox::Contains(const D3DXVECTOR3& point) const {
    return std::fabs(center.x - point.x) < half.x && std::fabs(center.y - point.y) < half.y &&
           std::fabs(center.z - point.z) < half.z;
}

// With halves 1 and 1 on x and centres 1.5 apart, divisor 1 passes (1.5 <= 2) but divisor 2 fails
// (1.5 > 1).
bool AxisAlignedBox::HalvesOverlap(const AxisAlignedBox& other, float divisor) const {
    return std::fabs(center.x - other.center.x) <= (half.x + other.half.x) / divisor &&
           std::fabs(center.y - other.center.y) <= (half.y + other.half.y) / divisor &&
           std::fabs(center.z - other.center.z) <= (half.z + other.half.z) / divisor;
}

bool AxisAlignedBox::IntersectsSphere(const D3DXVECTOR3& sphereCenter, float radius) const {
    float squared = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float c = sphereCenter[axis];
        // This is the distance from the centre to the box along this axis. For a box 0..1 with c =
        // 3 it gives 2, so radius 2 just touches.
        const float outside = c < min[axis] ? min[axis] - c : (c > max[axis] ? c - max[axis] : 0.0f);
        squared += outside * outside;
    }
    return squared <= radius * radius;
}

bool AxisAlignedBox::IntersectSegment(const D3DXVECTOR3& start, const D3DXVECTOR3& direction,
                                      float length) const {
    // e is half the segment, and d runs from the segment's midpoint to the box centre.
    const float e = length / 2.0f;
    const D3DXVECTOR3 d = center - (start + e * direction);
    const D3DXVECTOR3 a(std::fabs(direction.x), std::fabs(direction.y), std::fabs(direction.z));
    // Tests the box's face axes: the segment's projected half length plus the box's half size must
    // reach the centre gap.
    if (e * a.x + half.x < std::fabs(d.x) || e * a.y + half.y < std::fabs(d.y) ||
        e * a.z + half.z < std::fabs(d.z))
        return false;
    // Tests the cross products of the direction with the x, y and z box axes.
    if (half.y * a.z + half.z * a.y < std::fabs(d.y * direction.z - d.z * direction.y))
        return false;
    if (half.x * a.z + half.z * a.x < std::fabs(d.z * direction.x - d.x * direction.z))
        return false;
    return !(half.x * a.y + half.y * a.x < std::fabs(d.x * direction.y - d.y * direction.x));
}

void AxisAlignedBox::ApplyShadowMatrix() {
    // These are copies, because min and max grow inside the loop and the corners must come from
    // the original extents.
    const D3DXVECTOR3 low = min, high = max;
    // The union does not depend on the corners' order: bits 0, 1 and 2 of k
    // pick the x, y and z side.
    for (int k = 0; k < 8; ++k) {
        const D3DXVECTOR4 corner(k & 1 ? high.x : low.x, k & 2 ? high.y : low.y, k & 4 ? high.z : low.z,
                                 1.0f);
        D3DXVECTOR4 projected;
        D3DXVec4Transform(&projected, &corner, &g_ShadowMatrix);
        // Skipping such a corner avoids dividing by a w near zero.
        if (std::fabs(projected.w) < kMinShadowW)
            continue;
        const D3DXVECTOR3 point(projected.x / projected.w, projected.y / projected.w,
                                projected.z / projected.w);
        // The box only grows, so it keeps its original extents.
        min = Vec3Min(min, point);
        max = Vec3Max(max, point);
    }
}
