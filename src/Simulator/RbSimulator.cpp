/*
 * Builds a world and keeps its fixed pools, lists and settings. Create checks the sizes and
 * constructs the world, and Initialise reserves the pools and work lists; any failure gives the
 * caller null. Bodies are taken from their pool, reset by placement new, put on their kind's
 * active list and given a broad-phase index: rigid bodies first, then animated bodies, then
 * particles. FreeBody undoes these steps in reverse. The world also holds materials, gravity,
 * callbacks and a log that formats into one buffer.
 */
#include "Simulator/RbSimulator.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>

RbSimulator* RbSimulator::Create(const RbSizeInfo& sizes, RbAllocator* allocator, const RbVector* gravity) {
    // Sizes are checked before any allocation, so invalid sizes allocate nothing.
    if (!sizes.IsValid())
        return nullptr;
    auto* world = new (std::nothrow) RbSimulator(sizes, allocator);
    if (!world)
        return nullptr;
    // A null gravity pointer gives a zero gravity vector.
    if (!world->Initialise(gravity ? *gravity : RbVector())) {
        // A partly built world would hand out null from its empty pools for
        // ever; the caller gets nothing instead.
        delete world;
        return nullptr;
    }
    return world;
}

void RbSimulator::Destroy(RbSimulator* world) {
    delete world;
}

RbSimulator::RbSimulator(const RbSizeInfo& sizes, RbAllocator* caller) : sizeInfo(sizes) {
    // Without a caller allocator the member's own default stays.
    if (caller)
        allocator = caller;
}

RbSimulator::~RbSimulator() = default;

bool RbSimulator::Initialise(const RbVector& gravityVector) {
    SetGravity(gravityVector);
    // Gravity is set first; on the first failed reserve the rest are skipped and Create deletes
    // the world.
    if (!rigidPool.Reserve(sizeInfo.rigidBodiesCount, allocator) ||
        !animatedPool.Reserve(sizeInfo.animatedBodiesCount, allocator) ||
        !particlePool.Reserve(sizeInfo.rigidParticleCount, allocator) || !region.Initialise(this))
        return false;
    stepCounter = 0;
    terrainBody.simulator = this;
    // The terrain's one geometry is its bounds record, turned into the set of
    // triangles near each body in turn.
    terrainBody.geometries.Append(&terrainBody.localBounds);
    singleBodies.simulator = this;
    singleBodies.isSingles = 1;
    // One stack record per rigid body and particle, and 100 more headers: 50 bodies and 20
    // particles give 70 records and 170 headers.
    int stackable = sizeInfo.rigidBodiesCount + sizeInfo.rigidParticleCount;
    return stackInfoPool.Reserve(stackable, allocator) &&
           stackHeaderPool.Reserve(stackable + 100, allocator) &&
           controllerPool.Reserve(sizeInfo.controllersCount, allocator) &&
           sensorPool.Reserve(sizeInfo.sensorsCount, allocator) &&
           geometryPool.Reserve(sizeInfo.geometriesCount, allocator) &&
           restingRows.Init(allocator, 100, 100) && groupList.Init(allocator, 1000, 100) &&
           stackWorkList.Init(allocator, 1000, 100) && nearTriangles.Init(allocator, 1000, 1000) &&
           nearBounds.Init(allocator, 1000, 1000) && pickedTriangles.Init(allocator, 5000, 1000) &&
           pickReaches.Init(allocator, static_cast<std::size_t>(sizeInfo.sensorsCount) + 1, 0) &&
           pickedCounts.Init(allocator, static_cast<std::size_t>(sizeInfo.sensorsCount) + 1, 0) &&
           sensorStarts.Init(allocator, sizeInfo.sensorsCount, 0) &&
           sensorLines.Init(allocator, sizeInfo.sensorsCount, 0);
}

void RbSimulator::SetGravity(const RbVector& gravityVector) {
    gravity = gravityVector;
    gravityDirection = RbSafeNormalise(gravityVector);
    gravityLength = RbSafeLength(gravityVector);
    // Non-finite gravity leaves a zero length, so code using gravityLength sees no gravity.
    if (!std::isfinite(gravityLength))
        gravityLength = 0.0f;
}

RbRigidBody* RbSimulator::NewRigidBody(bool particle) {
    RbPool<RbRigidBody>& pool = particle ? particlePool : rigidPool;
    RbRigidBody* body = pool.Take();
    if (!body) {
        Log(1, "Run out of RigidBodies. Increase '%s'.\n",
            particle ? "rigidParticleCount" : "rigidBodiesCount");
        return nullptr;
    }
    // Pool storage may hold a freed body, so the constructor resets every field to its default
    // before the body is set up.
    new (body) RbRigidBody();
    body->inUse = 1;
    (particle ? particleLists : rigidLists).active.Append(body);
    body->isParticle = particle ? 1 : 0;
    // With 100 rigid bodies and 20 animated bodies, the particle at pool index 3 gets 123; a rigid
    // body keeps its pool index.
    body->broadPhaseIndex =
        pool.IndexOf(body) + (particle ? sizeInfo.rigidBodiesCount + sizeInfo.animatedBodiesCount : 0);
    body->simulator = this;
    return body;
}

RbAnimatedBody* RbSimulator::CreateAnimatedBody() {
    RbAnimatedBody* body = animatedPool.Take();
    // Unlike NewRigidBody, running out returns null without a log line.
    if (!body)
        return nullptr;
    new (body) RbAnimatedBody();
    body->inUse = 1;
    animatedLists.active.Append(body);
    // Animated bodies follow the rigid bodies: with 100 rigid bodies, pool index 4 becomes 104.
    body->broadPhaseIndex = sizeInfo.rigidBodiesCount + animatedPool.IndexOf(body);
    body->simulator = this;
    return body;
}

bool RbSimulator::IsBodyOfThisWorld(const RbBody* body) const {
    // Membership is decided by whether the matching pool knows the address (an index of 0 or
    // more).
    if (!body->isRigid)
        return animatedPool.IndexOf(body) >= 0;
    const RbPool<RbRigidBody>& pool = body->IsParticle() ? particlePool : rigidPool;
    return pool.IndexOf(body) >= 0;
}

void RbSimulator::FreeBody(RbBody* body) {
    if (!body)
        return;
    // A body from another world, or one not marked in use, is logged at level 1 and left as it is.
    if (!IsBodyOfThisWorld(body) || !body->inUse) {
        const char* kind =
            !body->isRigid ? "AnimatedBody" : (body->IsParticle() ? "RigidParticle" : "RigidBody");
        Log(1, "Trying to Free invalid %s.\n", kind);
        return;
    }
    // The body leaves the region and any pending region work before its parts are given back.
    region.RemoveBody(body);
    region.ForgetPendingBody(body);
    if (body->isRigid)
        static_cast<RbRigidBody*>(body)->Free();
    else
        body->ReleaseAttachments();
    RbBodyLists& lists = ListsOf(body);
    (body->active ? lists.active : lists.inactive).Remove(body);
    if (!body->isRigid)
        animatedPool.Return(static_cast<RbAnimatedBody*>(body));
    else
        (body->IsParticle() ? particlePool : rigidPool).Return(static_cast<RbRigidBody*>(body));
}

RbBodyLists& RbSimulator::ListsOf(const RbBody* body) {
    if (!body->isRigid)
        return animatedLists;
    return body->IsParticle() ? particleLists : rigidLists;
}

bool RbSimulator::SetMaterial(int index, float friction, float restitution) {
    if (index < 0 || index >= kMaterialCount)
        return false;
    // Setting a material resets its density to 0.
    materials[index] = {friction, restitution, 0.0f};
    return true;
}

bool RbSimulator::GetMaterial(int index, float& friction, float& restitution, float& density) const {
    if (index < 0 || index >= kMaterialCount)
        return false;
    friction = materials[index].friction;
    restitution = materials[index].restitution;
    density = materials[index].density;
    return true;
}

RbCollisionCallback RbSimulator::SetCollisionCallback(RbCollisionCallback callback) {
    // Returns the previous callback so the caller can restore it.
    RbCollisionCallback previous = collisionCallback;
    collisionCallback = callback;
    return previous;
}

void RbSimulator::SetTerrainTriangleBounds(const RbTriangle* triangles, const RbVector* vertices,
                                           const RbTriangleBounds* bounds, int count) {
    boundsTriangles = triangles;
    boundsVertices = vertices;
    triangleBounds = bounds;
    // Without a bounds array the count is 0, whatever count was passed.
    boundsCount = bounds ? count : 0;
}

RbTerrainQueryCallback RbSimulator::SetTerrainQueryCallback(RbTerrainQueryCallback callback) {
    terrainQueryCallback = callback;
    // Returns the new callback, not the previous one.
    return callback;
}

void RbSimulator::SetLogCallback(RbLogCallback callback, void* context) {
    logCallback = callback;
    logContext = context;
}

void RbSimulator::Log(int level, const char* format, ...) {
    // Nothing is formatted when there is no callback or the level is above logLevel.
    if (!logCallback || logLevel < level)
        return;
    va_list args;
    va_start(args, format);
    // Longer messages are cut to the buffer size; the buffer is reused, so the callback's text is
    // valid only until the next log.
    std::vsnprintf(logBuffer, sizeof(logBuffer), format, args);
    va_end(args);
    logCallback(level, logBuffer, logContext);
}
