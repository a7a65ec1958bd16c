/*
 * Pose setters for an animated body write its world transform directly and set moved; only the
 * position setter refreshes the world bounds.
 */
#include "Simulator/RbAnimatedBody.h"

#include "Simulator/RbQuaternion.h"

void RbAnimatedBody::SetPosition(const RbVector& position) {
    worldTransform.SetPosition(position);
    if (geometries.count > 0)
        UpdateWorldBounds();
    moved = 1;
}

void RbAnimatedBody::SetRotation(const RbVector& quaternion) {
    RbMatrix3 rotation = RbQuaternionToRotation(RbNormaliseQuaternion(quaternion));
    // Writes the three rotation rows with w set to zero, leaving the position row as it was.
    for (int i = 0; i < 3; ++i)
        worldTransform.row[i] = {rotation.row[i].x, rotation.row[i].y, rotation.row[i].z, 0.0f};
    moved = 1;
}
