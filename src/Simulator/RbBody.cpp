/*
 * Operations shared by every body kind: resetting for reuse, taking geometries and sensors from
 * the simulator's pools, and computing bounds. UpdateBoundingInfo derives a local box as three
 * half-axis vectors and a centre. UpdateWorldBounds turns that box into a world box and writes it
 * into the body's broad-phase endpoints, which RbAxisList::Resort then re-sorts, so the bounding
 * info must be current before the world bounds are refreshed. SetActive moves the body between the
 * simulator's active and inactive lists and in or out of the region. WorldTransform and the
 * velocity helpers pick the rigid or animated layout by isRigid.
 */
#include "Simulator/RbBody.h"

#include "Simulator/RbAnimatedBody.h"
#include "Simulator/RbRigidBody.h"
#include "Simulator/RbSimulator.h"

#include <algorithm>
#include <cmath>

void RbBody::Reset() {
    // A fresh body is its own handle.
    handle = this;
    groupNext = groupPrev = nullptr;
    userData = nullptr;
    localBounds.Reset();
    geometries = {};
    broadPhaseIndex = 0;
    collisionGroup = 0;
    group = nullptr;
    isRigid = 0;
    active = 1;
    sensors = {};
    regionEntry = nullptr;
    simulator = nullptr;
    for (int i = 0; i < 3; ++i) {
        boundsAxes[i] = {};
        minEndpoints[i] = maxEndpoints[i] = nullptr;
    }
    boundsCentre = worldMin = worldMax = smoothedDisplacement = {};
    supportedRecords = {};
    regionState = kRbRegionIdle;
}

RbGeometry* RbBody::AddGeometry() {
    // An empty pool is logged and gives null, and the body is left unchanged.
    RbGeometry* geometry = simulator->GeometryPool().Take();
    if (!geometry) {
        simulator->Log(1, "Run out of Geometries. Increase 'geometriesCount'.\n");
        return nullptr;
    }
    geometry->Reset();
    geometries.Append(geometry);
    // Only an active body with no region entry is registered, so an inactive body's geometries
    // reach the region when SetActive turns it on.
    if (active && !regionEntry)
        simulator->Region().AddBody(this);
    return geometry;
}

RbSensor* RbBody::AddSensor() {
    RbSensor* sensor = simulator->SensorPool().Take();
    if (!sensor) {
        simulator->Log(1, "Run out of Sensors. Increase 'sensorsCount'.\n");
        return nullptr;
    }
    // A sensor of a freed body would otherwise bring its old line along.
    *sensor = RbSensor();
    sensor->inUse = 1;
    sensors.Append(sensor);
    return sensor;
}

void RbBody::UpdateBoundingInfo() {
    // Counts as the single geometry only when the list holds exactly one.
    const RbGeometry* only = geometries.count == 1 ? geometries.head : nullptr;
    if (only && only->kind == RB_GEOMETRY_BOX && !sensors.head) {
        // A single box is its own bounds, exactly, whatever its rotation.
        localBounds.SetHalfExtents(only->halfExtents);
        localBounds.localTransform = only->localTransform;
        localBounds.materialIndex = only->materialIndex;
    } else {
        // Otherwise the bounds are axis-aligned in the body's frame: a rotated
        // box would not contain all of the shapes and sensor lines.
        RbVector boxMin = {1000000.0f, 1000000.0f, 1000000.0f};
        RbVector boxMax = {-1000000.0f, -1000000.0f, -1000000.0f};
        // With no geometries, the current local box is the start, and sensor lines can only widen
        // it.
        if (geometries.count == 0) {
            localBounds.GetLocalBox(boxMin, boxMax);
        } else {
            for (const RbGeometry* g = geometries.head; g; g = g->poolNext) {
                RbVector gMin, gMax;
                g->GetLocalBox(gMin, gMax);
                for (int i = 0; i < 3; ++i) {
                    boxMin[i] = std::min(boxMin[i], gMin[i]);
                    boxMax[i] = std::max(boxMax[i], gMax[i]);
                }
            }
        }
        for (const RbSensor* s = sensors.head; s; s = s->poolNext) {
            RbVector end = s->start + s->line;
            for (int i = 0; i < 3; ++i) {
                boxMin[i] = std::min({boxMin[i], s->start[i], end[i]});
                boxMax[i] = std::max({boxMax[i], s->start[i], end[i]});
            }
        }
        // For example, a min of (-1,0,-2) and a max of (3,2,2) give half extents (2,1,2) centred
        // at (1,1,0).
        RbVector half = (boxMax - boxMin) * 0.5f;
        localBounds.SetHalfExtents(half);
        localBounds.localTransform = RbMatrix4();
        localBounds.localTransform.SetPosition(boxMin + half);
    }
    // Each bounds axis is a row of the local transform scaled by its half extent, giving the box's
    // three half-axis vectors.
    for (int j = 0; j < 3; ++j)
        boundsAxes[j] = localBounds.localTransform.row[j] * localBounds.halfExtents[j];
    // Row 3 of the transform holds its translation, which is the box centre in the body frame.
    boundsCentre = localBounds.localTransform.row[3];
}

void RbBody::UpdateWorldBounds() {
    // With no geometries, the world box and the endpoint values keep their old values.
    if (geometries.count == 0)
        return;
    const RbMatrix4& world = WorldTransform();
    RbVector axes[3];
    for (int j = 0; j < 3; ++j)
        axes[j] = RbRotate(boundsAxes[j], world);
    RbVector centre = RbTransformPoint(boundsCentre, world);
    for (int k = 0; k < 3; ++k) {
        // The world half-width on axis k is the sum of the absolute k-components of the rotated
        // half-axes; for example, half extents (2,1,0) turned 45° about z give about 1.41+0.71 =
        // 2.12 on x.
        float extent = std::fabs(axes[0][k]) + std::fabs(axes[1][k]) + std::fabs(axes[2][k]);
        worldMin[k] = centre[k] - extent;
        worldMax[k] = centre[k] + extent;
        // Endpoint values are written here so that the next axis-list resort sees the moved box.
        if (minEndpoints[k])
            minEndpoints[k]->value = worldMin[k];
        if (maxEndpoints[k])
            maxEndpoints[k]->value = worldMax[k];
    }
}

void RbBody::SetActive(bool requested, RbBody* /*partner*/) {
    // A request for the current state changes nothing.
    if (requested == IsActive())
        return;
    RbBodyLists& lists = simulator->ListsOf(this);
    if (active) {
        lists.active.Remove(this);
        lists.inactive.Append(this);
        // Leaves the region only if the body was registered there.
        if (regionEntry)
            simulator->Region().RemoveBody(this);
        active = 0;
    } else {
        lists.inactive.Remove(this);
        lists.active.Append(this);
        // A body with no geometries is reactivated without joining the region.
        if (geometries.count > 0)
            simulator->Region().AddBody(this);
        active = 1;
    }
}

void RbBody::ClearSensorHits() {
    for (RbSensor* s = sensors.head; s; s = s->poolNext)
        s->ClearHit();
}

bool RbBody::IsParticle() const {
    // The cast depends on isRigid marking an RbRigidBody.
    return isRigid && static_cast<const RbRigidBody*>(this)->isParticle;
}

const RbMatrix4& RbBody::WorldTransform() const {
    if (isRigid)
        return static_cast<const RbRigidBody*>(this)->transform;
    return static_cast<const RbAnimatedBody*>(this)->worldTransform;
}

RbVector RbBody::GetVelocityAtPoint(const RbVector& offset) const {
    if (!isRigid)
        return {};
    const auto* body = static_cast<const RbRigidBody*>(this);
    // Linear velocity plus angular velocity crossed with the offset.
    return body->velocity + RbCross(body->angularVelocity, offset);
}

void RbBody::ReleaseAttachments() {
    // Each loop pops the list head until the list is empty, returning each item to its pool.
    while (RbSensor* s = sensors.head) {
        sensors.Remove(s);
        simulator->SensorPool().Return(s);
    }
    // The region entry is dropped before the geometries are returned to the pool.
    if (regionEntry)
        simulator->Region().RemoveBody(this);
    while (RbGeometry* g = geometries.head) {
        geometries.Remove(g);
        simulator->GeometryPool().Return(g);
    }
    // Drop must unlink the record from supportedRecords, or this loop would never end.
    while (RbRestRecord* record = supportedRecords.head)
        record->Drop();
}
