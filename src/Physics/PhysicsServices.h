#pragma once

#include "Platform/D3DX9Math.h"

#include <functional>
#include <string>

class CPObject;

// One spark as the physics asks the particle system for it.
struct SparkParticle {
    std::string typeName;
    D3DXVECTOR3 position;
    D3DXVECTOR3 velocity;
    D3DXVECTOR3 acceleration;
    float firstScalar = 0.0f;
    float secondScalar = 0.0f;
    float lifetime = 0.0f;
    unsigned char flags[2] = {0, 0};
};

// What the physics task reports to the subsystems above it: the poses of the
// game objects it moves (bodies carry them as user data), what the contacts
// do to the objects and their cars, and the sparks. Every entry starts as a
// default that does the least; the game connects the real ones.
struct PhysicsServices {
    // Moves and turns the object (and with it its body), then updates its
    // hierarchy.
    std::function<void(CPObject* object, const D3DXVECTOR3& position, const D3DXQUATERNION& orientation)>
        setPose = [](CPObject*, const D3DXVECTOR3&, const D3DXQUATERNION&) {};
    // Dents the object's mesh at the point, toward the object's own position;
    // nothing for an object without a mesh.
    std::function<void(CPObject* object, const D3DXVECTOR3& point, float amount)> deformParts =
        [](CPObject*, const D3DXVECTOR3&, float) {};
    // Tells the object that it touched something in this step.
    std::function<void(CPObject* object)> markCollided = [](CPObject*) {};
    // Tells the object's car that its body slid along a wall of the terrain
    // in this step.
    std::function<void(CPObject* object)> markScraping = [](CPObject*) {};
    // Whether the object is the level's player object.
    std::function<bool(CPObject* object)> isPlayer = [](CPObject*) { return false; };
    // The velocity of the object's car.
    std::function<D3DXVECTOR3(CPObject* object)> carVelocity = [](CPObject*) { return D3DXVECTOR3(); };
    // Emits one particle; the default drops it.
    std::function<void(const SparkParticle& spark)> spawnParticle = [](const SparkParticle&) {};
};

extern PhysicsServices g_PhysicsServices;
