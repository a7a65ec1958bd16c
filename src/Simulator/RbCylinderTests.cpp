// Pair tests with cylinders, which collide as capsules: the points within
// their radius of the axis segment along local y.

#include "Simulator/RbClosestPoints.h"
#include "Simulator/RbGeometry.h"
#include "Simulator/RbNarrowPhase.h"

#include <cmath>

namespace {

void SetContact(RbCollisionResult& result, float depth, const RbVector& normal, const RbVector& pointA,
                const RbVector& pointB) {
    result.hasContact = 1;
    result.depth = depth;
    result.normal = normal;
    result.pointA = pointA;
    result.pointB = pointB;
}

// A unit vector across the given axis, for contacts whose two points coincide.
RbVector AnyPerpendicular(const RbVector& axis) {
    RbVector t1, t2;
    RbFrameFromNormal(RbSafeNormalise(axis), t1, t2);
    // If t1 comes back with zero length, the z axis is returned, so the result is never a zero
    // vector.
    return RbLengthSquared(t1) > 0.0f ? t1 : RbVector(0, 0, 1);
}

struct Capsule {
    RbVector top;
    RbVector bottom;
    RbVector axis;
    float radius;
    float length; // 2 half heights

    // The ends are the position plus and minus row 1 times the half height, and length is the full
    // segment. For example, halfHeight 0.5 at the origin with identity axes gives top (0, 0.5, 0),
    // bottom (0, -0.5, 0) and length 1.
    Capsule(const RbGeometry& g, const RbMatrix4& t)
        : top(t.row[3] + t.row[1] * g.halfHeight), bottom(t.row[3] - t.row[1] * g.halfHeight), axis(t.row[1]),
          radius(g.radius), length(2.0f * g.halfHeight) {}
};

// A candidate of the end checks: the point SA on A's axis and SB on B's.
void OfferEndContact(RbCollisionResult& result, const Capsule& a, const Capsule& b, const RbVector& sa,
                     const RbVector& sb, const RbVector& fallbackNormal) {
    // Depth is the sum of the radii minus the distance between the two axis points. A candidate is
    // kept only when it is positive and deeper than the current record, so the deepest of the four
    // end checks wins. The negated comparisons also turn away NaN.
    float depth = a.radius + b.radius - RbSafeLength(sa - sb);
    if (!(depth > 0.0f) || !(depth > result.depth))
        return;
    RbVector normal = RbSafeNormalise(sa - sb);
    // When the two points coincide they give no direction, so the caller's fallback normal is
    // used.
    if (RbLengthSquared(normal) == 0.0f)
        normal = fallbackNormal;
    SetContact(result, depth, normal, sa - normal * a.radius, sb + normal * b.radius);
}

// End e of one capsule against the other capsule's axis or nearer end.
void EndCheck(RbCollisionResult& result, const Capsule& a, const Capsule& b, const RbVector& end,
              bool endOfA) {
    const Capsule& other = endOfA ? b : a;
    // t is the end's projection onto the other axis, measured from its bottom. A value below 0 or
    // above length puts the end past one of the other capsule's ends.
    float t = RbDot(other.axis, end - other.bottom);
    RbVector point;
    RbVector fallback;
    if (t < 0.0f || t > other.length) {
        // Past the segment, the end is measured against the nearer end point, and B's axis is the
        // fallback normal.
        point = t < 0.0f ? other.bottom : other.top;
        fallback = b.axis;
    } else {
        RbVector u = RbSafeNormalise(other.bottom - other.top);
        // Within the segment, this is the foot of the perpendicular from the end onto the other
        // axis; u runs from top to bottom.
        point = other.top + u * RbDot(end - other.top, u);
        // The perpendicular is negated when the end belongs to B, because the point order in the
        // offer is reversed then.
        fallback = AnyPerpendicular(other.axis) * (endOfA ? 1.0f : -1.0f);
    }
    // A's point always goes first, so the normal sa - sb points from B toward A.
    if (endOfA)
        OfferEndContact(result, a, b, end, point, fallback);
    else
        OfferEndContact(result, a, b, point, end, fallback);
}

} // namespace

void RbBoxCylinderTest(RbCollisionResult& result, const RbGeometry& box, const RbMatrix4& boxTransform,
                       const RbGeometry& cylinder, const RbMatrix4& cylinderTransform) {
    result.hasContact = 0;
    const RbVector& h = box.halfExtents;
    // The cylinder's centre and axis are expressed in the box's axes, so the box becomes
    // axis-aligned at the origin with half extents h for the closest-point query.
    RbVector centre = RbToFrame(cylinderTransform.row[3] - boxTransform.row[3], boxTransform.row);
    RbVector axis = RbToFrame(cylinderTransform.row[1], boxTransform.row);
    RbVector segmentPoint, boxPoint;
    RbSegmentBoxClosestPoints(centre - axis * cylinder.halfHeight, centre + axis * cylinder.halfHeight, h,
                              segmentPoint, boxPoint);
    // Both closest points are taken back to world space.
    RbVector l = RbTransformPoint(segmentPoint, boxTransform);
    RbVector q = RbTransformPoint(boxPoint, boxTransform);
    float d = RbSafeLength(q - l);
    // There is no contact when the distance exceeds the radius. An equal distance counts as
    // contact with zero depth, and NaN is rejected.
    if (!(d <= cylinder.radius))
        return;
    RbVector normal;
    if (d > 0.0f) {
        // The normal runs from the cylinder's axis point toward the box point.
        normal = (q - l) * (1.0f / d);
    } else {
        // The axis runs through the box: push the box off along the face
        // axis of least penetration, away from the axis point.
        int k = 0;
        // Each margin is how far the axis point lies inside one face pair, and the smallest wins.
        // For example, segmentPoint (0.9, 0, 0.2) with h (1, 1, 1) gives margins 0.1, 1 and 0.8,
        // so k = 0, and since x > 0 the normal is -row0.
        float least = h[0] - std::fabs(segmentPoint[0]);
        for (int i = 1; i < 3; ++i) {
            float margin = h[i] - std::fabs(segmentPoint[i]);
            if (margin < least) {
                least = margin;
                k = i;
            }
        }
        normal = boxTransform.row[k] * (segmentPoint[k] > 0.0f ? -1.0f : 1.0f);
        // The w of the copied axis row is cleared so the normal is a pure direction.
        normal.w = 0.0f;
    }
    // pointA is the box point, and pointB is the cylinder surface point reached from the axis
    // point along the normal.
    SetContact(result, cylinder.radius - d, normal, q, l + normal * cylinder.radius);
}

void RbCylinderCylinderTest(RbCollisionResult& result, const RbGeometry& ga, const RbMatrix4& transformA,
                            const RbGeometry& gb, const RbMatrix4& transformB) {
    result.hasContact = 0;
    Capsule a(ga, transformA);
    Capsule b(gb, transformB);
    RbVector across = RbCross(a.axis, b.axis);
    RbSegmentPoints closest;
    // The crossing-segment path runs only for non-parallel axes (|a x b| >= 1e-6), when closest
    // points are found inside both segments. Anything else falls through to the end checks.
    if (RbSafeLength(across) >= 1e-6f && RbSegmentClosestPoints(a.top, a.bottom, b.top, b.bottom, closest) &&
        closest.inside) {
        float depth = a.radius + b.radius - closest.distance;
        if (!(depth > 0.0f))
            return;
        RbVector normal;
        if (closest.distance > 0.0f) {
            normal = (closest.pointA - closest.pointB) * (1.0f / closest.distance);
        } else {
            // Intersecting axes: across both, toward A's centre.
            normal = RbSafeNormalise(across);
            if (RbDot(normal, transformA.row[3] - transformB.row[3]) < 0.0f)
                normal = -normal;
        }
        SetContact(result, depth, normal, closest.pointA - normal * a.radius,
                   closest.pointB + normal * b.radius);
        return;
    }
    // A very low starting depth lets the first positive candidate in. If none is positive,
    // hasContact stays 0.
    result.depth = -1000000.0f;
    // Both ends of A are tested against B, then both ends of B against A, and the deepest positive
    // candidate remains.
    EndCheck(result, a, b, a.top, true);
    EndCheck(result, a, b, a.bottom, true);
    EndCheck(result, a, b, b.top, false);
    EndCheck(result, a, b, b.bottom, false);
}
