#pragma once

#include "Simulator/RbVector.h"

#include <cstdint>

struct RbBody;
struct RbGeometry;

// The contact report handed to the collision callback; valid only during the
// call.
struct RbCollisionInfo {
    RbBody* bodyA = nullptr;
    RbBody* bodyB = nullptr;
    RbGeometry* geometryA = nullptr;
    RbGeometry* geometryB = nullptr;
    std::int32_t materialIdA = 0;
    std::int32_t materialIdB = 0;
    RbVector worldContactPointA;
    RbVector worldContactPointB;
    RbVector relativeVelocity;
    RbVector collisionNormal;
};
