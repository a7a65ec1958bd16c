// Boxes and cylinders against the terrain triangles near them. Triangles are
// two-sided; each test keeps the single deepest triangle contact.

#include "Simulator/RbClosestPoints.h"
#include "Simulator/RbNarrowPhase.h"
#include "Simulator/RbTriangleData.h"

#include <algorithm>
#include <cmath>

namespace {

// One candidate contact: a point on each side, the normal and the depth. found becomes true once
// Set has run.
struct TriangleContact {
    RbVector pointA;
    RbVector pointB;
    RbVector normal;
    float depth = 0.0f;
    bool found = false;

    void Set(const RbVector& a, const RbVector& b, const RbVector& n, float d) {
        pointA = a;
        pointB = b;
        normal = n;
        depth = d;
        found = true;
    }
};

// The centre is transform row 3 and the axes are rows 0 to 2. Their fourth floats are zeroed so
// that vector sums keep them at zero. scaled holds the half-edge vectors, each axis times its half
// extent.
struct BoxData {
    RbVector centre;
    RbVector axis[3];
    RbVector scaled[3];
    float half[3];

    BoxData(const RbGeometry& box, const RbMatrix4& t) : centre(t.row[3]) {
        centre.w = 0.0f;
        for (int i = 0; i < 3; ++i) {
            axis[i] = t.row[i];
            axis[i].w = 0.0f;
            half[i] = box.halfExtents[i];
            scaled[i] = axis[i] * half[i];
        }
    }
};

// The cylinder lies along transform row 1. top and bottom are the cap centres, each halfHeight
// along the axis from the centre.
struct CylinderData {
    RbVector centre;
    RbVector axis;
    float radius;
    float radiusSquared;
    float halfHeight;
    RbVector top;
    RbVector bottom;

    CylinderData(const RbGeometry& g, const RbMatrix4& t)
        : centre(t.row[3]), axis(t.row[1]), radius(g.radius), radiusSquared(g.radiusSquared),
          halfHeight(g.halfHeight) {
        centre.w = axis.w = 0.0f;
        top = centre + axis * halfHeight;
        bottom = centre - axis * halfHeight;
    }
};

// Zero counts as negative.
float SignOf(float value) {
    return value > 0.0f ? 1.0f : -1.0f;
}

// The triangle normal axis. False when it separates.
bool BoxPlaneAxis(const BoxData& box, const RbTriangleData& tri, TriangleContact& contact) {
    // s is the centre's signed distance to the plane. m is the normal turned to the centre's side,
    // which makes the triangle two-sided.
    float s = RbDot(tri.normal, box.centre) - tri.offset;
    RbVector m = s >= 0.0f ? tri.normal : -tri.normal;
    float reach = 0.0f;
    RbVector corner = box.centre;
    // reach adds up the box's half-projections on m, and corner steps each half-edge against m,
    // ending at the corner nearest the plane. Example: half extents 1 on world axes and the centre
    // 0.5 above a plane with normal +z give reach 1 and depth 0.5; the corner is 0.5 below the
    // plane and pointB lies on the plane.
    for (int i = 0; i < 3; ++i) {
        float projection = RbDot(box.scaled[i], m);
        float sigma = SignOf(projection);
        reach += sigma * projection;
        corner -= box.scaled[i] * sigma;
    }
    float depth = reach - std::fabs(s);
    if (depth < 0.0f)
        return false;
    // Each axis test keeps the smallest overlap seen so far, the axis along which the shapes part
    // soonest.
    if (depth < contact.depth)
        contact.Set(corner, corner + m * depth, m, depth);
    return true;
}

// The three box face axes. False when one separates.
bool BoxFaceAxes(const BoxData& box, const RbTriangleData& tri, TriangleContact& contact) {
    // scratch starts from the current depth, so contact is replaced only when a face axis overlaps
    // less.
    TriangleContact scratch;
    scratch.depth = contact.depth;
    for (int k = 0; k < 3; ++k) {
        int low = 0, high = 0;
        float projection[3];
        for (int j = 0; j < 3; ++j) {
            projection[j] = RbDot(tri.vertex[j], box.axis[k]);
            if (projection[j] < projection[low])
                low = j;
            if (projection[j] > projection[high])
                high = j;
        }
        float c = RbDot(box.centre, box.axis[k]);
        float lo = c - box.half[k], hi = c + box.half[k];
        // Intervals that only touch count as separated.
        if (projection[low] >= hi || projection[high] <= lo)
            return false;
        // fromAbove and fromBelow are the overlaps left when the triangle is pushed out past the
        // box's high or low end. The smaller one picks the normal's sign and the triangle vertex
        // used.
        float fromAbove = hi - projection[low];
        float fromBelow = projection[high] - lo;
        RbVector normal = fromBelow <= fromAbove ? box.axis[k] : -box.axis[k];
        float depth = fromBelow <= fromAbove ? fromBelow : fromAbove;
        const RbVector& v = tri.vertex[fromBelow <= fromAbove ? high : low];
        if (depth < scratch.depth)
            scratch.Set(v, v + normal * depth, normal, depth);
    }
    if (scratch.found)
        contact = scratch;
    return true;
}

struct EdgeCandidate {
    float depth;
    bool found = false;
    RbVector normal;
    RbVector boxEdge[2];
    RbVector triangleEdge[2];
};

// The nine box-axis x triangle-edge axes. False when one separates.
bool BoxEdgeAxes(const BoxData& box, const RbTriangleData& tri, EdgeCandidate& best) {
    for (int i = 0; i < 3; ++i) {
        const RbVector& a1 = box.scaled[(i + 1) % 3];
        const RbVector& a2 = box.scaled[(i + 2) % 3];
        for (int j = 0; j < 3; ++j) {
            // A degenerate edge, or an edge parallel to the box axis, gives no axis and is
            // skipped.
            RbVector e = RbSafeNormalise(tri.edge[j]);
            if (!RbAnyComponentAtLeast(e, 1e-6f))
                continue;
            RbVector axis = RbCross(box.axis[i], e);
            if (!RbAnyComponentAtLeast(axis, 1e-6f))
                continue;
            axis = RbSafeNormalise(axis);
            if (!RbAnyComponentAtLeast(axis, 1e-6f))
                continue;
            float c = RbDot(box.centre, axis);
            // The axis is perpendicular to box.axis[i], so only the other two half-edges add to
            // the box's reach.
            float r1 = RbDot(a1, axis), r2 = RbDot(a2, axis);
            float g1 = r1 >= 0.0f ? 1.0f : -1.0f, g2 = r2 >= 0.0f ? 1.0f : -1.0f;
            float reach = g1 * r1 + g2 * r2;
            float lo = c - reach, hi = c + reach;
            // Both ends of edge j project to the same value on an axis perpendicular to it. So
            // vertex j and the opposite vertex j + 2 span the triangle's interval.
            float p = RbDot(tri.vertex[j], axis), q = RbDot(tri.vertex[(j + 2) % 3], axis);
            float low = std::fmin(p, q), high = std::fmax(p, q);
            if (!(low < hi && high > lo))
                return false;
            // edgeLow means the edge lies at the low end, where the box's high side meets it. The
            // box edge used is then the one offset by g1 a1 + g2 a2, and the normal turns to
            // -axis.
            bool edgeLow = low == p;
            float depth = edgeLow ? hi - low : high - lo;
            if (depth < best.depth) {
                RbVector centre = edgeLow ? box.centre + a1 * g1 + a2 * g2 : box.centre - a1 * g1 - a2 * g2;
                best.depth = depth;
                best.normal = edgeLow ? -axis : axis;
                best.boxEdge[0] = centre + box.scaled[i];
                best.boxEdge[1] = centre - box.scaled[i];
                best.triangleEdge[0] = tri.vertex[j];
                best.triangleEdge[1] = tri.vertex[(j + 1) % 3];
                best.found = true;
            }
        }
    }
    return true;
}

bool BoxTriangleTest(const BoxData& box, const RbTriangleData& tri, TriangleContact& contact) {
    // 100000 exceeds any overlap here, so the first axis that does not separate records a contact.
    contact.depth = 100000.0f;
    contact.found = false;
    if (!BoxPlaneAxis(box, tri, contact) || !BoxFaceAxes(box, tri, contact))
        return false;
    EdgeCandidate edge;
    // edge.depth starts from the face result, so an edge axis wins only with a smaller overlap.
    edge.depth = contact.depth;
    if (!BoxEdgeAxes(box, tri, edge))
        return false;
    RbSegmentPoints closest;
    // The edge contact replaces the face contact only when the two edges' nearest points lie
    // within both segments.
    if (edge.found &&
        RbSegmentClosestPoints(edge.boxEdge[0], edge.boxEdge[1], edge.triangleEdge[0], edge.triangleEdge[1],
                               closest) &&
        closest.inside)
        contact.Set(closest.pointA, closest.pointB, edge.normal, edge.depth);
    return contact.found;
}

// The point of the segment from..to nearest to a point: its foot on the
// segment's line, held within the segment. A foot beyond the segment would
// put the contact on the line's extension, where there is nothing to touch.
RbVector SegmentFoot(const RbVector& point, const RbVector& from, const RbVector& to) {
    // A zero-length segment gives a zero direction and returns from. Example: from (0,0,0) to
    // (2,0,0), the point (3,1,0) has along 3, held to 2, which gives (2,0,0).
    RbVector direction = RbSafeNormalise(to - from);
    float along = std::clamp(RbDot(point - from, direction), 0.0f, RbSafeLength(to - from));
    return from + direction * along;
}

// One candidate of a cylinder against a triangle edge from p to q.
void CylinderEdge(const CylinderData& cyl, const RbVector& p, const RbVector& q, const RbVector& facing,
                  TriangleContact& contact) {
    RbSegmentPoints closest;
    // mua and mub are read as positions along the axis (0 at top, 1 at bottom) and along the edge
    // (0 at p, 1 at q).
    if (!RbSegmentClosestPoints(cyl.top, cyl.bottom, p, q, closest))
        return;
    // The distance between the lines gives a first depth. An edge no nearer than the radius, or
    // not shallower than the current candidate, is dropped.
    float lineDepth = cyl.radius - closest.distance;
    if (lineDepth <= 0.0f || !(lineDepth < contact.depth))
        return;
    float depth;
    RbVector normal, onAxis, onEdge;
    // Both nearest points lie inside their segments. The normal is perpendicular to both axis and
    // edge and is turned from the edge toward the axis.
    if (closest.inside) {
        depth = lineDepth;
        normal = RbSafeNormalise(RbCross(cyl.axis, p - q));
        if (RbDot(normal, closest.pointA - closest.pointB) < 0.0f)
            normal = -normal;
        onAxis = closest.pointA;
        onEdge = closest.pointB;
    } else if (closest.mua > 0.0f && closest.mua < 1.0f) {
        onEdge = closest.mub > 0.0f ? q : p;
        onAxis = SegmentFoot(onEdge, cyl.top, cyl.bottom);
        depth = cyl.radius - RbSafeLength(onEdge - onAxis);
        normal = RbSafeNormalise(onAxis - onEdge);
    } else {
        onAxis = closest.mua <= 0.0f ? cyl.top : cyl.bottom;
        if (closest.mub > 0.0f && closest.mub < 1.0f) {
            onEdge = SegmentFoot(onAxis, p, q);
        } else {
            onEdge = closest.mub <= 0.0f ? p : q;
            if (!(RbLengthSquared(onAxis - onEdge) < cyl.radiusSquared))
                return;
        }
        depth = cyl.radius - RbSafeLength(onAxis - onEdge);
        normal = RbSafeNormalise(onAxis - onEdge);
    }
    if (!(depth > 0.0f) || !(depth < contact.depth))
        return;
    // Coinciding points give no direction; the triangle's face gives one.
    if (RbLengthSquared(normal) == 0.0f)
        normal = facing;
    // pointA is the cylinder surface point one radius from onAxis, against the normal; pointB is
    // the edge point.
    contact.Set(onAxis - normal * cyl.radius, onEdge, normal, depth);
}

// The face step; false when the plane separates.
bool CylinderFace(const CylinderData& cyl, const RbTriangleData& tri, TriangleContact& contact) {
    // m points from the centre toward the plane. A centre farther than radius plus half height
    // from the plane is rejected at once.
    float s = RbDot(tri.normal, cyl.centre) - tri.offset;
    RbVector m = s >= 0.0f ? -tri.normal : tri.normal;
    if (std::fabs(s) >= cyl.radius + cyl.halfHeight)
        return false;
    // b is the half height projected on m. Its sign picks the cap nearer the plane, and deepest
    // lies one radius further toward the plane.
    float b = cyl.halfHeight * RbDot(cyl.axis, m);
    RbVector end = b > 0.0f ? cyl.top : cyl.bottom;
    RbVector deepest = end + m * cyl.radius;
    float depth = cyl.radius + std::fabs(b) - std::fabs(s);
    if (depth <= 0.0f)
        return false;
    // Returning true without a contact lets the edge tests run.
    if (!(depth < contact.depth))
        return true;
    RbVector onPlane = deepest - m * depth;
    // The foot of deepest on the plane must lie in the triangle. So must the point where the line
    // from the centre through deepest meets the plane, unless that line runs nearly parallel to
    // the plane.
    if (!RbPointInTriangle(tri, onPlane))
        return true;
    RbVector w = deepest - cyl.centre;
    float n = RbDot(w, m);
    if (std::fabs(n) >= 1e-6f &&
        !RbPointInTriangle(tri, cyl.centre + w * (RbDot(tri.vertex[0] - cyl.centre, m) / n)))
        return true;
    contact.Set(deepest, onPlane, -m, depth);
    return true;
}

bool CylinderTriangleTest(const CylinderData& cyl, const RbTriangleData& tri, TriangleContact& contact) {
    // The edges keep the shallowest of their three results. A face contact, once found, stands,
    // and the edges are then not tested.
    contact.depth = 1000000.0f;
    contact.found = false;
    if (!CylinderFace(cyl, tri, contact))
        return false;
    if (contact.found)
        return true;
    float s = RbDot(tri.normal, cyl.centre) - tri.offset;
    // facing, the normal on the centre's side, is the edges' fallback normal.
    RbVector facing = s >= 0.0f ? tri.normal : -tri.normal;
    for (int j = 0; j < 3; ++j)
        CylinderEdge(cyl, tri.vertex[j], tri.vertex[(j + 1) % 3], facing, contact);
    return contact.found;
}

// The deepest contact over the set's triangles of mode 0, the earlier one on
// equal depths.
template <class Shape, class Test>
void TestTriangles(RbCollisionResult& result, const Shape& shape, const RbReachBox& reach,
                   const RbGeometry& set, Test test) {
    result.hasContact = 0;
    TriangleContact best;
    // The start lies below any depth, so the first contact found is always taken.
    best.depth = -1000000.0f;
    int material = 0;
    RbForEachTriangle(set, reach, [&](const RbTriangleData& tri) {
        if (tri.mode != 0)
            return;
        TriangleContact contact;
        if (test(shape, tri, contact) && contact.depth > best.depth) {
            best = contact;
            material = tri.material;
        }
    });
    if (!best.found)
        return;
    result.hasContact = 1;
    result.depth = best.depth;
    result.normal = best.normal;
    result.pointA = best.pointA;
    result.pointB = best.pointB;
    result.materialB = material;
}

} // namespace

// Drops the normal's largest coordinate and tests the point in the other two. When x ties for
// largest, x is dropped; a tie between y and z drops z.
bool RbPointInTriangle(const RbTriangleData& tri, const RbVector& point) {
    const RbVector& n = tri.normal;
    float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    int p, q; // the two coordinates kept
    if (ay <= az) {
        if (ax < az) {
            p = 0;
            q = 1;
        } else {
            p = 1;
            q = 2;
        }
    } else if (ax < ay) {
        p = 2;
        q = 0;
    } else {
        p = 1;
        q = 2;
    }
    // Each edge function's sign tells which side of the edge the point lies on. The point is
    // inside when all three are positive or all three are at most zero, so either winding works.
    int negative = 0;
    for (int j = 0; j < 3; ++j) {
        const RbVector& vi = tri.vertex[j];
        const RbVector& vj = tri.vertex[(j + 1) % 3];
        float e = (vi[q] - vj[q]) * (point[p] - vi[p]) + (vi[p] - vj[p]) * (vi[q] - point[q]);
        negative += e <= 0.0f ? 1 : 0;
    }
    return negative == 0 || negative == 3;
}

void RbBoxTrianglesTest(RbCollisionResult& result, const RbGeometry& box, const RbMatrix4& boxTransform,
                        const RbGeometry& triangles) {
    // The shape's grown reach box culls triangles when the set asks for it.
    TestTriangles(result, BoxData(box, boxTransform), RbReachBox::Shape(box, boxTransform).Grown(), triangles,
                  BoxTriangleTest);
}

void RbCylinderTrianglesTest(RbCollisionResult& result, const RbGeometry& cylinder,
                             const RbMatrix4& cylinderTransform, const RbGeometry& triangles) {
    TestTriangles(result, CylinderData(cylinder, cylinderTransform),
                  RbReachBox::Shape(cylinder, cylinderTransform).Grown(), triangles, CylinderTriangleTest);
}
