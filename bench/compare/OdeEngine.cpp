/*
 * Wraps ODE behind the PhysicsEngine interface and supplies ODE versions of the two compared
 * kernels. Load rebuilds the world, hash space, contact joint group and static trimesh from the
 * scene, then adds boxes and cars, with one ray geom per wheel. Step aims every wheel ray from its
 * car's current pose and runs dSpaceCollide. Near sends ray pairs to CastWheel and all other pairs
 * to Touch; Step then pushes the cars at their wheel hits, quick-steps and empties the contact
 * joints. The kernel functions build standalone geoms with no space and destroy them before
 * returning.
 */
#include "OdeEngine.h"

#include "Kernels.h"

#include <cstdint>
#include <cstdio>

namespace {

RbVector FromOde(const dReal* v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// Rows of our transforms are the box's axes; ODE's matrix holds them as columns.
void SetPose(dGeomID geom, const RbMatrix4& m) {
    // A dMatrix3 is three rows of four with the fourth padding, so r[i * 4 + j] is row i, column
    // j. Filling it from m.row[j][i] transposes our rows into ODE's columns.
    dMatrix3 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            r[i * 4 + j] = m.row[j][i];
        r[i * 4 + 3] = 0;
    }
    dGeomSetRotation(geom, r);
    dGeomSetPosition(geom, m.row[3].x, m.row[3].y, m.row[3].z);
}

const char* Precision() {
#ifdef dDOUBLE
    return "double";
#else
    return "single";
#endif
}

// The library is initialised once for the program.
struct OdeLibrary {
    OdeLibrary() { dInitODE2(0); }
    ~OdeLibrary() { dCloseODE(); }
};
// A namespace-scope object, so dInitODE2 runs before main and dCloseODE after every engine is
// gone.
const OdeLibrary library;

} // namespace

OdeEngine::OdeEngine(SleepRule rule) : sleep(rule) {
    // Loads an empty scene so the world exists before PrintSettings, which reads its settings, is
    // called ahead of any real scene.
    Load({"empty", {}, {}, {}, 0, 0});
}

OdeEngine::~OdeEngine() {
    Clear();
}

void OdeEngine::PrintSettings() const {
    dReal linear = dWorldGetAutoDisableLinearThreshold(world);
    dReal angular = dWorldGetAutoDisableAngularThreshold(world);
    std::printf(
        "ODE %s (%s precision, Debian's build; configuration: %s):\n"
        "  dWorldQuickStep(%.6f) with %d iterations, ERP %.2f, CFM %g, contact surface layer %g,\n"
        "  max correcting velocity %g; dHashSpace; up to %d contacts per geom pair, each a contact\n"
        "  joint with mu %.2f (dContactApprox1: Coulomb friction pyramid) and %s; no collision margins;\n"
        "  bodies auto-disable after %d steps below %g m/s and %g rad/s (%s;\n"
        "  auto-disabling is switched on, ODE's default is off); box inertia of a solid box; wheels:\n"
        "  one dRay geom per wheel (closest hit), placed from the chassis before dSpaceCollide,\n"
        "  ignoring the car's own box, spring force by\n"
        "  dBodyAddForceAtPos at the hit point; cars never auto-disable.\n",
        KV_ODE_VERSION, Precision(), dGetConfiguration(), kSceneTimeStep,
        dWorldGetQuickStepNumIterations(world), dWorldGetERP(world), dWorldGetCFM(world),
        dWorldGetContactSurfaceLayer(world), dWorldGetContactMaxCorrectingVel(world), kMaxContacts,
        kSceneFriction, kSceneRestitution > 0 ? "bounce" : "no bounce", dWorldGetAutoDisableSteps(world),
        linear, angular, sleep == SleepRule::Matched ? "matched to ours" : "ODE's default thresholds");
}

void OdeEngine::Clear() {
    // The joint group goes first; the mesh data goes after the space, whose trimesh geom uses it.
    // The pointers are reset, so a second Clear, from Load and then the destructor, frees nothing
    // twice.
    if (contacts)
        dJointGroupDestroy(contacts);
    if (space)
        dSpaceDestroy(space); // destroys the geoms in it
    if (world)
        dWorldDestroy(world); // destroys the bodies
    if (meshData)
        dGeomTriMeshDataDestroy(meshData);
    contacts = nullptr;
    space = nullptr;
    world = nullptr;
    meshData = nullptr;
    bodies.clear();
    wheels.clear();
}

dBodyID OdeEngine::AddBox(const RbVector& size, float mass, const RbVector& position) {
    dBodyID body = dBodyCreate(world);
    dMass m;
    // Takes full side lengths, as dCreateBox does, and spreads the total mass as a solid box.
    dMassSetBoxTotal(&m, mass, size.x, size.y, size.z);
    dBodySetMass(body, &m);
    dBodySetPosition(body, position.x, position.y, position.z);
    dGeomSetBody(dCreateBox(space, size.x, size.y, size.z), body);
    // Positions reports bodies in this order: scene boxes first, then cars.
    bodies.push_back(body);
    return body;
}

void OdeEngine::Load(const PhysicsScene& scene) {
    Clear();
    world = dWorldCreate();
    dWorldSetGravity(world, 0, 0, kSceneGravity);
    dWorldSetQuickStepNumIterations(world, 20);
    dWorldSetERP(world, 0.2);
    dWorldSetCFM(world, 1e-5);
    dWorldSetAutoDisableFlag(world, 1);
    if (sleep == SleepRule::Matched) {
        dWorldSetAutoDisableLinearThreshold(world, kMatchedSleepSpeed);
        dWorldSetAutoDisableAngularThreshold(world, kMatchedSleepSpeed);
        dWorldSetAutoDisableSteps(world, kMatchedSleepSteps);
        // With the time threshold at 0, only the step count decides when a body disables.
        dWorldSetAutoDisableTime(world, 0);
    }
    space = dHashSpaceCreate(nullptr);
    contacts = dJointGroupCreate(0);
    // The vertex and index arrays are members because ODE reads trimesh data in place, so they
    // must outlive the mesh.
    meshVertices.clear();
    meshIndices.clear();
    for (const RbVector& v : scene.terrain.vertices)
        meshVertices.insert(meshVertices.end(), {v.x, v.y, v.z});
    for (const RbTriangle& t : scene.terrain.triangles)
        meshIndices.insert(meshIndices.end(), {t.vertex[0], t.vertex[1], t.vertex[2]});
    // A scene without triangles gets no trimesh geom and no mesh data.
    if (!meshIndices.empty()) {
        meshData = dGeomTriMeshDataCreate();
        dGeomTriMeshDataBuildSingle(meshData, meshVertices.data(), 3 * sizeof(float),
                                    static_cast<int>(meshVertices.size() / 3), meshIndices.data(),
                                    static_cast<int>(meshIndices.size()), 3 * sizeof(int));
        dCreateTriMesh(space, meshData, nullptr, nullptr, nullptr);
    }
    for (const SceneBox& box : scene.boxes)
        AddBox(box.size, box.mass, box.position);
    for (const RbVector& centre : scene.cars) {
        dBodyID car = AddBox(SceneCar::kSize, SceneCar::kMass, centre);
        // Only the car body opts out of auto-disable; the world flag still applies to the boxes.
        dBodySetAutoDisableFlag(car, 0);
        for (const RbVector& offset : SceneCar::kWheels) {
            dGeomID ray = dCreateRay(space, RbSafeLength(SceneCar::kRay));
            dGeomRaySetClosestHit(ray, 1);
            // The geom data stores the wheel's index rather than a pointer, because later
            // push_backs can move the vector's elements; Near reads the index back.
            dGeomSetData(ray, reinterpret_cast<void*>(static_cast<std::uintptr_t>(wheels.size())));
            wheels.push_back({ray, car, offset, false, {}});
        }
    }
}

void OdeEngine::CastWheel(Wheel& wheel, dGeomID other) {
    // Skips the car's own box and any other ray.
    if (dGeomGetBody(other) == wheel.car || dGeomGetClass(other) == dRayClass)
        return;
    dContactGeom hit;
    // An ODE ray contact's depth is the distance from the ray start, so keeping the smallest over
    // all geoms gives the nearest hit.
    if (dCollide(wheel.ray, other, 1, &hit, sizeof hit) == 1 &&
        (!wheel.hit || hit.depth < wheel.nearest.depth)) {
        wheel.hit = true;
        wheel.nearest = hit;
    }
}

void OdeEngine::Touch(dGeomID a, dGeomID b) {
    dBodyID bodyA = dGeomGetBody(a), bodyB = dGeomGetBody(b);
    // Pairs of sleeping (or static) bodies make no contacts.
    if ((!bodyA || !dBodyIsEnabled(bodyA)) && (!bodyB || !dBodyIsEnabled(bodyB)))
        return;
    dContact contact[kMaxContacts] = {};
    // The stride is sizeof(dContact), so each result lands in its contact's geom member.
    int count = dCollide(a, b, kMaxContacts, &contact[0].geom, sizeof(dContact));
    for (int i = 0; i < count; ++i) {
        contact[i].surface.mode = dContactApprox1 | (kSceneRestitution > 0 ? dContactBounce : 0);
        contact[i].surface.mu = kSceneFriction;
        contact[i].surface.bounce = kSceneRestitution;
        // A null body attaches the joint to the static world. The joints live in the group until
        // Step empties it.
        dJointAttach(dJointCreateContact(world, contacts, &contact[i]), bodyA, bodyB);
    }
}

void OdeEngine::Near(void* engine, dGeomID a, dGeomID b) {
    OdeEngine& self = *static_cast<OdeEngine*>(engine);
    auto wheelOf = [&self](dGeomID ray) -> Wheel& {
        return self.wheels[reinterpret_cast<std::uintptr_t>(dGeomGetData(ray))];
    };
    // A pair of two rays goes to CastWheel, which returns at once.
    if (dGeomGetClass(a) == dRayClass)
        self.CastWheel(wheelOf(a), b);
    else if (dGeomGetClass(b) == dRayClass)
        self.CastWheel(wheelOf(b), a);
    else
        self.Touch(a, b);
}

void OdeEngine::PushCar(const Wheel& wheel) {
    dVector3 down, forward, velocity;
    dBodyVectorToWorld(wheel.car, SceneCar::kRay.x, SceneCar::kRay.y, SceneCar::kRay.z, down);
    dBodyVectorToWorld(wheel.car, 0, 1, 0, forward);
    const dReal* point = wheel.nearest.pos;
    dBodyGetPointVel(wheel.car, point[0], point[1], point[2], velocity);
    dReal length = RbSafeLength(SceneCar::kRay);
    // length minus hit distance is the part of the ray beyond the ground. For example, a 1 m ray
    // hitting at 0.7 gives 0.3. The ray vector divided by its length gives a unit down direction.
    RbVector force = SceneCar::WheelForce(
        FromOde(wheel.nearest.normal), static_cast<float>(length - wheel.nearest.depth),
        FromOde(down) * static_cast<float>(1 / length), FromOde(velocity), FromOde(forward));
    dBodyAddForceAtPos(wheel.car, force.x, force.y, force.z, point[0], point[1], point[2]);
}

void OdeEngine::Step() {
    // Rays are placed from the car's pose at the start of this step, and each hit flag is cleared
    // so an old hit is not reused.
    for (Wheel& wheel : wheels) {
        dVector3 start, line;
        dBodyGetRelPointPos(wheel.car, wheel.offset.x, wheel.offset.y, wheel.offset.z, start);
        dBodyVectorToWorld(wheel.car, SceneCar::kRay.x, SceneCar::kRay.y, SceneCar::kRay.z, line);
        dGeomRaySet(wheel.ray, start[0], start[1], start[2], line[0], line[1], line[2]);
        wheel.hit = false;
    }
    dSpaceCollide(space, this, &Near);
    for (const Wheel& wheel : wheels)
        if (wheel.hit)
            PushCar(wheel);
    // Wheel forces are added before the step, so they act in it. The contact joints are emptied
    // only after the step has used them.
    dWorldQuickStep(world, kSceneTimeStep);
    dJointGroupEmpty(contacts);
}

std::vector<RbVector> OdeEngine::Positions() const {
    std::vector<RbVector> positions;
    for (dBodyID body : bodies)
        positions.push_back(FromOde(dBodyGetPosition(body)));
    return positions;
}

RayHit OdeRayTriangle(const RbVector triangle[3], const RbVector& start, const RbVector& line) {
    float vertices[9];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            vertices[3 * i + k] = triangle[i][k];
    const int indices[3] = {0, 1, 2};
    dTriMeshDataID data = dGeomTriMeshDataCreate();
    // A one-triangle mesh with indices 0, 1, 2 over the nine floats copied above.
    dGeomTriMeshDataBuildSingle(data, vertices, 3 * sizeof(float), 3, indices, 3, 3 * sizeof(int));
    dGeomID mesh = dCreateTriMesh(nullptr, data, nullptr, nullptr, nullptr);
    float length = RbSafeLength(line);
    dGeomID ray = dCreateRay(nullptr, length);
    dGeomRaySet(ray, start.x, start.y, start.z, line.x, line.y, line.z);
    dGeomRaySetClosestHit(ray, 1);
    dContactGeom hit;
    RayHit result;
    if (dCollide(ray, mesh, 1, &hit, sizeof hit) == 1)
        result = {true, length - static_cast<float>(hit.depth), FromOde(hit.normal), FromOde(hit.pos)};
    dGeomDestroy(ray);
    dGeomDestroy(mesh);
    dGeomTriMeshDataDestroy(data);
    return result;
}

BoxContact OdeBoxBox(const BoxPose& a, const BoxPose& b) {
    dGeomID boxA = dCreateBox(nullptr, 2 * a.halfExtents.x, 2 * a.halfExtents.y, 2 * a.halfExtents.z);
    dGeomID boxB = dCreateBox(nullptr, 2 * b.halfExtents.x, 2 * b.halfExtents.y, 2 * b.halfExtents.z);
    SetPose(boxA, a.transform);
    SetPose(boxB, b.transform);
    dContactGeom points[8];
    int count = dCollide(boxA, boxB, 8, points, sizeof(dContactGeom));
    BoxContact result;
    // Keeps the deepest of up to 8 contacts. Only depths above 0 replace the empty result, so
    // contacts that are all at depth 0 or less report no hit.
    for (int i = 0; i < count; ++i) {
        if (points[i].depth > result.depth)
            result = {true, static_cast<float>(points[i].depth), FromOde(points[i].normal)};
    }
    dGeomDestroy(boxA);
    dGeomDestroy(boxB);
    return result;
}
