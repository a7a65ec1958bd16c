/*
 * Runs the race's physics world as a task. CreateWorld builds the simulator and installs its
 * materials and its collision, log and terrain callbacks. Update advances the world in fixed
 * steps, then frees the bodies queued for removal and copies the synchronised rigid bodies' poses
 * to their game objects. Bodies are built from CPPhysicData descriptions, and bodyOwners records
 * every description given a body, so ReleaseWorld can clear their pointers and DescriptionOf can
 * map a body back to its description. The static callbacks reach the instance through g_Physics
 * and answer terrain queries from the terrain grid.
 */
#include "Physics/PPhysics.h"

#include "Core/Log.h"
#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Physics/PPhysicData.h"
#include "Physics/PhysicsServices.h"
#include "Physics/VectorConversions.h"
#include "Simulator/RbQuaternion.h"
#include "Simulator/RbRigidBody.h"
#include "Simulator/RbSimulator.h"

#include <algorithm>

// The constructor sets this, and the destructor clears it only while it still points at that
// instance; QueryTerrainTriangles and OnCollision do nothing while it is null.
CPPhysics* g_Physics = nullptr;

namespace {

// The capacities of a race's world.
RbSizeInfo LevelSizeInfo() {
    // Each count sets how many of that kind the world built by CreateWorld is sized for.
    RbSizeInfo sizes;
    sizes.rigidBodiesCount = 500;
    sizes.animatedBodiesCount = 1000;
    sizes.rigidParticleCount = 500;
    sizes.controllersCount = 50;
    sizes.overlapPairsCount = 1500;
    sizes.geometriesCount = 5000;
    sizes.jointsCount = 150;
    sizes.constraintSetsCount = 150;
    sizes.sensorsCount = 1000;
    return sizes;
}

// A geometry's place in its body: the position and the rotation of the
// conjugate of the shape's normalised quaternion.
RbMatrix4 ShapeTransform(const CPPhysicData::CollisionShape& shape) {
    // Normalising first keeps the matrix a pure rotation even for a shape quaternion that is not
    // unit length.
    RbVector q = RbNormaliseQuaternion(ToRb(shape.rotation));
    // Negating x, y and z gives the conjugate, which for a unit quaternion is the inverse
    // rotation.
    RbMatrix3 rotation = RbQuaternionToRotation({-q.x, -q.y, -q.z, q.w});
    RbMatrix4 transform;
    // Only the three rotation rows are copied, each with a zero fourth entry; SetPosition then
    // writes the shape's offset.
    for (int i = 0; i < 3; ++i)
        transform.row[i] = {rotation.row[i].x, rotation.row[i].y, rotation.row[i].z, 0.0f};
    transform.SetPosition(ToRb(shape.position));
    return transform;
}

RbBody* BodyOf(const CPPhysicData& description) {
    // The rigid body wins when both are set; the result is null for a description without a body.
    return description.rigidBody ? static_cast<RbBody*>(description.rigidBody) : description.animatedBody;
}

// Clears the description's pointers to its body and what the body holds.
void DropBody(CPPhysicData& description) {
    // Only the pointers are cleared: freeing the body is left to the caller, either through the
    // pending list or by destroying the world.
    description.rigidBody = nullptr;
    description.animatedBody = nullptr;
    description.controller = nullptr;
    description.terrainQueried = false;
    for (CPPhysicData::CollisionShape& shape : description.shapes)
        shape.geometry = nullptr;
}

} // namespace

CPPhysics::CPPhysics() {
    g_Physics = this;
    priority = PRIORITY_PHYSICS;
}

CPPhysics::~CPPhysics() {
    DestroyWorld();
    // A later instance may already have replaced the global; that instance's registration is left
    // in place.
    if (g_Physics == this)
        g_Physics = nullptr;
}

bool CPPhysics::BuildTerrainGrid(const TerrainMesh& mesh) {
    // The bounds are handed over even when the build fails, so a live world sees the grid's
    // current arrays; without a world, CreateWorld hands them over later.
    bool built = terrain.Build(mesh);
    HandOverTriangleBounds();
    return built;
}

// The simulator compares the grid's triangle boxes instead of gathering the
// vertices of every candidate.
void CPPhysics::HandOverTriangleBounds() {
    if (simulator)
        simulator->SetTerrainTriangleBounds(terrain.Triangles().data(), terrain.Vertices().data(),
                                            terrain.TriangleBounds().data(), terrain.TriangleCount());
}

bool CPPhysics::CreateWorld() {
    // ReleaseWorld keeps the terrain grid, so a grid built before this call survives into the new
    // world.
    ReleaseWorld();
    // Gravity points down the z axis, which is the up axis that the terrain grid measures heights
    // along.
    const RbVector gravity(0, 0, -9.8f);
    simulator = RbSimulator::Create(LevelSizeInfo(), nullptr, &gravity);
    if (!simulator) {
        GetLog().Print(0, "The physics world could not be created\n");
        return false;
    }
    simulator->SetMaterial(1, g_PhysicsFriction, g_PhysicsRestitution);
    simulator->SetMaterial(0, g_PhysicsFriction, g_PhysicsRestitution);
    simulator->SetCollisionCallback(&OnCollision);
    simulator->SetLogCallback([](int, const char* message, void*) { GetLog().Print(0, "%s", message); },
                              nullptr);
    simulator->GetCollisionTable().Set(0, -1, 3);
    simulator->GetCollisionTable().Set(0, 0, 3);
    simulator->SetTerrainQueryCallback(&QueryTerrainTriangles);
    // The grid may have been built before the simulator existed, when HandOverTriangleBounds had
    // nothing to give the bounds to.
    HandOverTriangleBounds();
    return true;
}

// The descriptions keep no pointer into the destroyed world.
void CPPhysics::ReleaseWorld() {
    // bodyOwners only gains entries while a world exists and is emptied here, so there is nothing
    // to release without one.
    if (!simulator)
        return;
    // The pointers are cleared before the world is destroyed, so no description is left pointing
    // into it.
    for (CPPhysicData* description : bodyOwners)
        DropBody(*description);
    bodyOwners.clear();
    RbSimulator::Destroy(simulator);
    simulator = nullptr;
    // Bodies still waiting to be freed belonged to the destroyed world and are dropped without
    // FreeBody.
    pendingFrees.clear();
    syncObjects.clear();
}

void CPPhysics::DestroyWorld() {
    // The terrain meshes are forgotten even without a world; the grid is cleared only when a world
    // existed.
    terrainMeshes.clear();
    if (!simulator)
        return;
    ReleaseWorld();
    terrain.Clear();
}

void CPPhysics::Stop() {
    if (running)
        DestroyWorld();
    CPTask::Stop();
}

void CPPhysics::Update() {
    if (!simulator)
        return;
    effects.BeginFrame();
    // A long frame is clamped: a 0.2 s hitch counts as 0.05 s, so owed is the carry plus 0.1 s, or
    // six steps of 1/60 s.
    float frame = std::min(g_FrameTime, kMaxFrameTime);
    float owed = timeAccumulator + kTimeScale * frame;
    // The negated test also rejects NaN. Returning here skips freeing and syncing for this update
    // and leaves the carry unchanged.
    if (!(owed > 0.0f))
        return;
    // For example, a 0.016 s frame with no carry owes 0.032 s: one step runs and about 0.0153 s
    // carries over.
    while (owed >= kStepTime) {
        simulator->Advance(kStepTime, 1, nullptr);
        owed -= kStepTime;
    }
    timeAccumulator = owed;
    // Bodies are freed and poses copied only after stepping, so objects receive the pose of the
    // last step.
    FreePendingBodies();
    SyncObjects();
}

// Each setter also moves the body (back to where it is) and wakes it, so a
// synchronised body never sleeps.
void CPPhysics::SyncObjects() {
    for (const SyncedObject& synced : syncObjects) {
        const RbRigidBody* body = synced.description->rigidBody;
        // Descriptions whose rigid body is null, whether animated or already removed, are skipped
        // while staying in the list.
        if (!body)
            continue;
        const RbVector& q = body->GetRotation();
        RbVector p = body->GetTransform().Position();
        g_PhysicsServices.setPose(synced.object, ToD3D(p), {q.x, q.y, q.z, q.w});
    }
}

void CPPhysics::AddSyncObject(CPObject* object, CPPhysicData& description) {
    const auto isObject = [object](const SyncedObject& synced) { return synced.object == object; };
    // Duplicates are judged by object, so a second description for an object that is already
    // listed is not added.
    if (std::none_of(syncObjects.begin(), syncObjects.end(), isObject))
        syncObjects.push_back({object, &description});
    // The flag is set even when the object was already in the list.
    description.active = true;
}

void CPPhysics::StopSyncing(const CPPhysicData* description) {
    // Every entry naming the description is removed, whatever object it carries.
    std::erase_if(syncObjects,
                  [description](const SyncedObject& synced) { return synced.description == description; });
}

void CPPhysics::RegisterObject(CPObject* object, CPPhysicData& description, const D3DXVECTOR3& position,
                               const D3DXQUATERNION& orientation, bool activeFlag, int materialIndex) {
    CreateObjectBody(&description, position, orientation, activeFlag, materialIndex);
    // When CreateObjectBody refuses because the description already has a body, that existing body
    // still receives the object as user data.
    if (RbBody* body = BodyOf(description))
        body->SetUserData(object);
}

void CPPhysics::CreateObjectBody(CPPhysicData* description, const D3DXVECTOR3& position,
                                 const D3DXQUATERNION& orientation, bool activeFlag, int materialIndex) {
    // A second call for the same description, or any call without a world, only logs.
    if (!simulator || BodyOf(*description)) {
        GetLog().Print(0, "A body is built only once, and only in a world\n");
        return;
    }
    RbBody* body = nullptr;
    // A negative mass selects an animated body. Otherwise isParticle chooses between a particle
    // and a full rigid body, and the result is stored in the description and in body together.
    if (description->mass < 0.0f)
        body = description->animatedBody = simulator->CreateAnimatedBody();
    else
        body = description->rigidBody =
            description->isParticle ? simulator->CreateRigidParticle() : simulator->CreateRigidBody();
    // On failure the description stays without a body and is not recorded in bodyOwners.
    if (!body) {
        GetLog().Print(0, "The physics world has no room for another body\n");
        return;
    }
    // Recorded before the geometries are added, so a body that ran out of geometries is still
    // released with the world.
    bodyOwners.push_back(description);
    for (CPPhysicData::CollisionShape& shape : description->shapes) {
        shape.geometry = body->AddGeometry();
        if (!shape.geometry) {
            GetLog().Print(0, "The physics world has no room for another geometry\n");
            // The remaining shapes are not given geometries; the body keeps those already added.
            break;
        }
        // A box passes size1, size3 and size2, in that order. Shape types other than 0 and 1 get
        // no shape set, but still receive the transform and material.
        if (shape.type == 0)
            shape.geometry->SetBoxSize(shape.size1, shape.size3, shape.size2);
        else if (shape.type == 1)
            shape.geometry->SetCylinder(shape.diameter, shape.size2);
        shape.geometry->SetTransform(ShapeTransform(shape));
        shape.geometry->SetMaterialIndex(materialIndex);
    }
    // The bounding information is updated after every geometry is in place, because it depends on
    // all of them.
    body->UpdateBoundingInfo();
    // Only an animated body takes the pose here; a rigid body only takes the active flag.
    if (description->animatedBody) {
        description->animatedBody->SetPosition(ToRb(position));
        description->animatedBody->SetRotation(ToRb(orientation));
    } else {
        description->active = activeFlag;
    }
}

void CPPhysics::UnregisterObject(CPPhysicData* description) {
    if (!description)
        return;
    StopSyncing(description);
    description->active = false;
    RbBody* body = BodyOf(*description);
    // Deactivation happens only for a body that is active, and the body is kept.
    if (body && body->IsActive())
        body->SetActive(false);
}

void CPPhysics::RemoveObjectBody(CPPhysicData* description) {
    // With no description or no body, nothing is queued, but removalDepth still advances.
    if (RbBody* body = description ? BodyOf(*description) : nullptr) {
        pendingFrees.push_back({.body = body});
        // The move goes through the description while it still points at the body, because
        // DropBody clears that pointer next.
        description->SetPosition(D3DXVECTOR3(0, 0, removalDepth));
        if (body->IsActive())
            body->SetActive(false);
        DropBody(*description);
        std::erase(bodyOwners, description);
    }
    // Successive removals park bodies at -1000, -1500 and so on down to -100000. That makes 199
    // depths; the next decrement gives -100500, which resets the depth to -1000.
    removalDepth -= 500.0f;
    if (removalDepth < -100000.0f)
        removalDepth = -1000.0f;
}

void CPPhysics::ForgetDescription(CPPhysicData* description) {
    StopSyncing(description);
    // There is no null check here: the description must be valid. Without a body, RemoveObjectBody
    // is not called and removalDepth stays unchanged.
    if (RbBody* body = BodyOf(*description)) {
        // The queued body no longer carries the object that is going away.
        body->SetUserData(nullptr);
        RemoveObjectBody(description);
    }
}

void CPPhysics::FreePendingBodies() {
    // Entries are queued with countdown 2 and reach 1, 0 and then -1, so each body is freed on the
    // third update after its removal.
    for (PendingBodyFree& entry : pendingFrees)
        --entry.countdown;
    // stable_partition keeps the waiting entries in order at the front, and the due ones form the
    // tail that is freed and erased.
    auto due = std::stable_partition(pendingFrees.begin(), pendingFrees.end(),
                                     [](const PendingBodyFree& entry) { return entry.countdown >= 0; });
    for (auto entry = due; entry != pendingFrees.end(); ++entry)
        simulator->FreeBody(entry->body);
    pendingFrees.erase(due, pendingFrees.end());
}

CPPhysicData* CPPhysics::DescriptionOf(const RbBody* body) const {
    if (!body)
        return nullptr;
    // This is a linear search over bodyOwners, run for each terrain query that names a body.
    const auto built = [body](const CPPhysicData* description) { return BodyOf(*description) == body; };
    const auto owner = std::find_if(bodyOwners.begin(), bodyOwners.end(), built);
    return owner != bodyOwners.end() ? *owner : nullptr;
}

float CPPhysics::GetGroundHeight(const D3DXVECTOR3& point) const {
    return terrain.GetGroundHeight(ToRb(point));
}

void CPPhysics::QueryTerrainTriangles(const RbVector& boxMin, const RbVector& boxMax, const int** candidates,
                                      const RbTriangle** triangles, const RbVector** vertices,
                                      int* candidateCount, int* triangleCount, RbBody* body) {
    *candidateCount = *triangleCount = 0;
    *candidates = nullptr;
    *triangles = nullptr;
    *vertices = nullptr;
    // All outputs were zeroed first, so this early return reports no candidates.
    if (!g_Physics)
        return;
    const TerrainGrid& grid = g_Physics->terrain;
    // The description's buffer, which the shadow decals read afterwards.
    CPPhysicData* description = g_Physics->DescriptionOf(body);
    // Bodies without a description share scratchCandidates, which the next such query overwrites.
    int* buffer = description ? description->candidateTriangles : g_Physics->scratchCandidates;
    *candidateCount = grid.Query(boxMin, boxMax, buffer);
    if (description) {
        description->candidateCount = *candidateCount;
        description->terrainQueried = true;
    }
    *candidates = buffer;
    *triangles = grid.Triangles().data();
    *vertices = grid.Vertices().data();
    *triangleCount = grid.TriangleCount();
}

void CPPhysics::OnCollision(RbCollisionInfo* info) {
    // Reports with a null info are ignored.
    if (g_Physics && info)
        g_Physics->effects.OnCollision(*info);
}
