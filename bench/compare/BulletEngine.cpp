/*
 * Runs the benchmark scenes in Bullet so they can be set against our simulator. Load builds a
 * btDiscreteDynamicsWorld from the engine's shared dispatcher, broadphase, solver and
 * configuration: a static triangle-mesh terrain body, then the boxes, then the cars, and it
 * records where the boxes and the cars start in `bodies`. Step pushes each car with one spring
 * force per wheel ray, sets Bullet's global sleep time from the sleep rule, and advances one fixed
 * step. Positions reads the centres back from the first box on. BulletRayTriangle and BulletBoxBox
 * run one ray-triangle or box-box test in isolation.
 */
#include "BulletEngine.h"

#include "Kernels.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>

#include <cmath>
#include <cstdio>

namespace {

btVector3 ToBullet(const RbVector& v) {
    return {v.x, v.y, v.z};
}

RbVector FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// Bullet multiplies the frictions of the two objects: each gets the square
// root of the scene's friction so every pair ends up with the scene's value.
const float ObjectFriction = std::sqrt(kSceneFriction);

// Bullet's own time to sleep, before any engine changes it.
const btScalar BulletDeactivationTime = gDeactivationTime;

// The btMatrix3x3 constructor takes its elements row by row, so each RbMatrix4 row becomes a
// column of the Bullet basis. That is why PushCar reads the car's up axis as getColumn(1), the
// same axis RbSceneSprings takes from transform.row[1].
btTransform ToBullet(const RbMatrix4& m) {
    const RbVector* r = m.row;
    btMatrix3x3 basis(r[0].x, r[1].x, r[2].x, r[0].y, r[1].y, r[2].y, r[0].z, r[1].z, r[2].z);
    return btTransform(basis, ToBullet(m.Position()));
}

// The nearest hit of a ray that ignores the body casting it.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
    WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject* car)
        : ClosestRayResultCallback(from, to), self(car) {}
    // Skips the car's own chassis, which the ray starts inside; otherwise every wheel ray would
    // hit the car at fraction 0.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self;
};

} // namespace

// The box, mesh and body built here exist only so their default margins and sleeping thresholds
// can be read. The scenes' bodies keep those defaults except where AddBody sets friction,
// restitution and, under the matched rule, the thresholds.
void BulletEngine::PrintSettings() const {
    // Fresh objects carry the defaults the scenes keep.
    btContactSolverInfo info;
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    btTriangleMesh triangle;
    triangle.addTriangle(btVector3(0, 0, 0), btVector3(1, 0, 0), btVector3(0, 1, 0));
    btBvhTriangleMeshShape terrain(&triangle, true);
    btRigidBody body(1, nullptr, &box);
    std::printf(
        "Bullet %d.%02d (%s precision, Debian's build): btDiscreteDynamicsWorld, btDbvtBroadphase,\n"
        "  btSequentialImpulseConstraintSolver with %d iterations, erp %.2f, erp2 %.2f, global cfm %g,\n"
        "  split impulse %d, warm starting %.2f; one stepSimulation(%.6f, 0) per step;\n"
        "  friction %.4f per object (Bullet multiplies them: %.2f per pair), restitution %.2f;\n"
        "  box margin %.3f (inside the box's extents), triangle mesh margin %.3f, contact breaking\n"
        "  threshold %.3f; bodies sleep after %.2f s below %.2f m/s and %.2f rad/s (%s);\n"
        "  box inertia of a solid box; wheels: a closest-hit rayTest per wheel (btRaycastVehicle's way,\n"
        "  ignoring the car's own body), spring force by applyForce at the hit point before the step;\n"
        "  cars never sleep.\n",
        btGetVersion() / 100, btGetVersion() % 100, sizeof(btScalar) == 8 ? "double" : "single",
        info.m_numIterations, info.m_erp, info.m_erp2, info.m_globalCfm, info.m_splitImpulse,
        info.m_warmstartingFactor, kSceneTimeStep, ObjectFriction, kSceneFriction, kSceneRestitution,
        box.getMargin(), terrain.getMargin(), gContactBreakingThreshold, DeactivationTime(),
        sleep == SleepRule::Matched ? kMatchedSleepSpeed : body.getLinearSleepingThreshold(),
        sleep == SleepRule::Matched ? kMatchedSleepSpeed : body.getAngularSleepingThreshold(),
        sleep == SleepRule::Matched ? "matched to ours" : "Bullet's defaults");
}

// Under the matched rule, the sleep time is a count of steps times the step length. Otherwise it
// is the value gDeactivationTime had at static initialisation, before any Step overwrote the
// global.
btScalar BulletEngine::DeactivationTime() const {
    return sleep == SleepRule::Matched ? kMatchedSleepSteps * kSceneTimeStep : BulletDeactivationTime;
}

// The world goes first because it still holds pointers to the bodies. The terrain shape refers to
// `mesh`, so the mesh is released last.
void BulletEngine::Clear() {
    world.reset();
    bodies.clear();
    shapes.clear();
    mesh.reset();
}

// A mass of 0 makes a static body with zero inertia; any other mass takes its inertia from the
// shape. The body has no motion state, so it starts at the construction info's transform. The
// returned pointer is owned by `bodies` and stays valid until Clear.
btRigidBody* BulletEngine::AddBody(btCollisionShape* shape, float mass, const RbVector& position) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0)
        shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setIdentity();
    info.m_startWorldTransform.setOrigin(ToBullet(position));
    info.m_friction = ObjectFriction;
    info.m_restitution = kSceneRestitution;
    if (sleep == SleepRule::Matched) {
        info.m_linearSleepingThreshold = kMatchedSleepSpeed;
        info.m_angularSleepingThreshold = kMatchedSleepSpeed;
    }
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world->addRigidBody(bodies.back().get());
    return bodies.back().get();
}

// Clear comes first, so loading a second scene replaces the first instead of adding to it.
void BulletEngine::Load(const PhysicsScene& scene) {
    Clear();
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
    world->setGravity(btVector3(0, 0, kSceneGravity));
    mesh = std::make_unique<btTriangleMesh>();
    const std::vector<RbVector>& v = scene.terrain.vertices;
    for (const RbTriangle& t : scene.terrain.triangles)
        mesh->addTriangle(ToBullet(v[t.vertex[0]]), ToBullet(v[t.vertex[1]]), ToBullet(v[t.vertex[2]]));
    // With no triangles there is no terrain body, and firstBox is 0.
    if (!scene.terrain.triangles.empty()) {
        shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true));
        AddBody(shapes.back().get(), 0, {});
    }
    // Positions starts here, so the terrain body is left out. Cars follow the boxes and are
    // reported after them.
    firstBox = bodies.size();
    for (const SceneBox& box : scene.boxes) {
        // btBoxShape takes half extents, hence the factor 0.5 on the scene's full size.
        shapes.push_back(std::make_unique<btBoxShape>(ToBullet(box.size * 0.5f)));
        AddBody(shapes.back().get(), box.mass, box.position);
    }
    firstCar = bodies.size();
    for (const RbVector& centre : scene.cars) {
        shapes.push_back(std::make_unique<btBoxShape>(ToBullet(SceneCar::kSize * 0.5f)));
        // DISABLE_DEACTIVATION keeps the cars awake, since their wheel forces are applied outside
        // Bullet each step.
        AddBody(shapes.back().get(), SceneCar::kMass, centre)->setActivationState(DISABLE_DEACTIVATION);
    }
}

// The wheel points and the ray are taken into world space through the car's pose. The depth is the
// part of the ray past the hit: a hit at fraction 0.25 of a ray 1 long gives a depth of 0.75. The
// lever runs from the centre of mass, which is the relative position applyForce expects.
void BulletEngine::PushCar(btRigidBody& car) {
    const btTransform& pose = car.getWorldTransform();
    btVector3 ray = pose.getBasis() * ToBullet(SceneCar::kRay);
    btVector3 down = ray.normalized();
    for (const RbVector& wheel : SceneCar::kWheels) {
        btVector3 from = pose * ToBullet(wheel), to = from + ray;
        WheelRay hit(from, to, &car);
        world->rayTest(from, to, hit);
        if (!hit.hasHit())
            continue;
        btVector3 lever = hit.m_hitPointWorld - car.getCenterOfMassPosition();
        RbVector force = SceneCar::WheelForce(
            FromBullet(hit.m_hitNormalWorld), (1 - hit.m_closestHitFraction) * ray.length(), FromBullet(down),
            FromBullet(car.getVelocityInLocalPoint(lever)), FromBullet(pose.getBasis().getColumn(1)));
        car.applyForce(ToBullet(force), lever);
    }
}

// The wheel forces must be applied before stepSimulation so they act in this step.
// gDeactivationTime is a Bullet global, so it is set again on every step in case another engine
// changed it. With maxSubSteps 0, the step runs exactly kSceneTimeStep with no interpolation.
void BulletEngine::Step() {
    for (std::size_t i = firstCar; i < bodies.size(); ++i)
        PushCar(*bodies[i]);
    gDeactivationTime = DeactivationTime();
    world->stepSimulation(kSceneTimeStep, 0);
}

std::vector<RbVector> BulletEngine::Positions() const {
    std::vector<RbVector> positions;
    for (std::size_t i = firstBox; i < bodies.size(); ++i)
        positions.push_back(FromBullet(bodies[i]->getCenterOfMassPosition()));
    return positions;
}

RayHit BulletRayTriangle(const RbVector triangle[3], const RbVector& start, const RbVector& line) {
    btTriangleMesh mesh;
    mesh.addTriangle(ToBullet(triangle[0]), ToBullet(triangle[1]), ToBullet(triangle[2]));
    btBvhTriangleMeshShape shape(&mesh, true);
    btCollisionObject object;
    object.setCollisionShape(&shape);
    btVector3 from = ToBullet(start), to = ToBullet(start + line);
    btCollisionWorld::ClosestRayResultCallback hit(from, to);
    btTransform identity = btTransform::getIdentity();
    btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                    btTransform(btMatrix3x3::getIdentity(), to), &object, &shape, identity,
                                    hit);
    if (!hit.hasHit())
        return {};
    return {true, (1 - hit.m_closestHitFraction) * RbSafeLength(line), FromBullet(hit.m_hitNormalWorld),
            FromBullet(hit.m_hitPointWorld)};
}

namespace {

// The deepest point btBoxBoxDetector reports; its normal points from B to A.
struct DeepestPoint : btDiscreteCollisionDetectorInterface::Result {
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    // `deepest` starts at 0, so only penetrating points, whose distance is negative, are kept, and
    // the most negative of them wins.
    void addContactPoint(const btVector3& normalOnB, const btVector3&, btScalar distance) override {
        if (distance < deepest) {
            deepest = distance;
            normal = normalOnB;
        }
    }
    btScalar deepest = 0;
    btVector3 normal{0, 0, 0};
};

} // namespace

BoxContact BulletBoxBox(const BoxPose& a, const BoxPose& b) {
    btBoxShape boxA(ToBullet(a.halfExtents)), boxB(ToBullet(b.halfExtents));
    btBoxBoxDetector detector(&boxA, &boxB);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = ToBullet(a.transform);
    input.m_transformB = ToBullet(b.transform);
    DeepestPoint result;
    detector.getClosestPoints(input, result, nullptr);
    // No point went below zero distance, so the boxes are not overlapping. Otherwise the depth is
    // returned positive, with the normal on B pointing from B to A.
    if (result.deepest >= 0)
        return {};
    return {true, -result.deepest, FromBullet(result.normal)};
}
