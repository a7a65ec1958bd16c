/*
 * Tests how a game object's physics description becomes simulator bodies and how physics updates
 * copy poses back or park and free removed bodies. Before each test the fixture connects physics
 * to game objects, builds a flat square of terrain and creates the world. After each test it
 * clears the object tree and then destroys the world. Car builds an object with a one-box
 * description, LoadCar also adds it to physics, Register calls RegisterObject directly, and Frames
 * sets the global frame time and then calls Update repeatedly. The scoped globals put the
 * services, the weight divisor and the frame time back when the fixture ends.
 */
#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Game/PGameObject.h"
#include "Game/PhysicsConnections.h"
#include "Game/Vehicles/PCar.h"
#include "Physics/PPhysics.h"
#include "Physics/PhysicsServices.h"
#include "Simulator/RbSimulator.h"
#include "Support/GameTestSupport.h"
#include "Support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class PhysicsObjects : public ::testing::Test {
protected:
    void SetUp() override {
        ConnectPhysicsToGameObjects();
        TerrainMesh floor;
        // Four corners at height 0, joined as triangles (0, 1, 2) and (0, 2, 3), cover a 200 x 200
        // square, so the cars placed at heights 1 or 2 fall onto it.
        floor.positions = {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}};
        floor.indices = {0, 1, 2, 0, 2, 3};
        // A failed ASSERT in SetUp stops gtest from running the test body.
        ASSERT_TRUE(physics.BuildTerrainGrid(floor));
        ASSERT_TRUE(physics.CreateWorld());
    }
    void TearDown() override {
        // The objects are cleared while the world they were registered in still exists.
        tree.Clear();
        physics.DestroyWorld();
    }

    // A 2 x 4.5 x 1 car of 1200 kg with one box shape, its underside 0.1
    // above its origin.
    CPGameObject& Car(const char* name, const D3DXVECTOR3& position) {
        CPGameObject& car = tree.Add(name);
        auto* description = new CPPhysicData(&car);
        description->SetBoxBody(2, 4.5f, 1, 1200);
        // Shape sizes are reordered the way the box test below shows: (2, 1, 4.5) gives half
        // extents 1, 2.25 and 0.5. That matches the body's 2 x 4.5 x 1, and the 0.6 offset with a
        // half height of 0.5 puts the underside at 0.1.
        description->AddBoxShape({0, 0, 0.6f}, {0, 0, 0, 1}, 2, 1, 4.5f, 1200);
        car.physicData = description;
        car.SetPosition(position);
        return car;
    }
    CPGameObject& LoadCar(const char* name, const D3DXVECTOR3& position) {
        CPGameObject& car = Car(name, position);
        AddBodyToPhysics(physics, car);
        return car;
    }
    void Register(CPGameObject& object) {
        physics.RegisterObject(&object, *object.physicData, object.GetPosition(), object.GetOrientation(),
                               true, 1);
    }
    void Frames(int count, float frameTime = 0.05f) {
        // The frame time is set once, and every Update in the loop reads it.
        g_FrameTime = frameTime;
        for (int i = 0; i < count; ++i)
            physics.Update();
    }

    ScopedGlobal<PhysicsServices> services{g_PhysicsServices};
    // A divisor of 1 keeps the masses in these tests as they are given.
    ScopedGlobal<int> weightDiv{g_WeightDiv, 1};
    ScopedGlobal<float> frameTime{g_FrameTime};
    CPPhysics physics;
    ObjectTree tree;
};

TEST_F(PhysicsObjects, DescriptionsDivideTheMassByTheWeightDivisor) {
    struct Case {
        int weightDiv;
        float mass;
    } cases[] = {{1, 1500}, {2, 750}, {0, 1500}, {-3, 1500}};
    for (const Case& c : cases) {
        // The pointer difference is the row's index.
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        g_WeightDiv = c.weightDiv;
        CPPhysicData description(nullptr);
        description.SetBoxBody(1, 2, 3, 1500);
        description.AddBoxShape({}, {0, 0, 0, 1}, 1, 2, 3, 300);
        EXPECT_FLOAT_EQ(description.mass, c.mass) << c.weightDiv;
        // The shape's 300 is divided like the body's 1500, so its share stays a fifth: with a
        // divisor of 2, 150 of 750.
        EXPECT_FLOAT_EQ(description.shapes[0].massShare, c.mass / 5) << c.weightDiv;
        // SetBoxBody(1, 2, 3) stores its sizes as 2, 1, 3, with the first two trading places.
        EXPECT_FLOAT_EQ(description.sizes[0], 2.0f);
        EXPECT_FLOAT_EQ(description.sizes[1], 1.0f);
        EXPECT_FLOAT_EQ(description.sizes[2], 3.0f);
    }
}

TEST_F(PhysicsObjects, BodiesAreBuiltFromTheShapesAndSetUpFromTheDescription) {
    CPGameObject& car = Car("car", {1, 2, 3});
    const float s = std::sqrt(0.5f);
    // This box follows the car's own box at shapes[0], so it is shapes[1], and the cylinder is
    // shapes[2].
    car.physicData->AddBoxShape({0, 0, 1}, {0, 0, s, s}, 1, 2, 3, 10); // 90 degrees about z
    car.physicData->AddCylinderShape({1, 0, 0}, {0, 0, 0, 1}, 0.6f, 0.3f, 10);
    car.SetOrientation({0, 0, s, s});
    Register(car);
    RbRigidBody* body = car.physicData->rigidBody;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetUserData(), &car);
    EXPECT_TRUE(car.physicData->active);
    RbGeometry* box = car.physicData->shapes[1].geometry;
    ASSERT_NE(box, nullptr);
    // Sizes 1, 2, 3 give a box of 1 x 3 x 2.
    EXPECT_FLOAT_EQ(box->halfExtents.x, 0.5f);
    EXPECT_FLOAT_EQ(box->halfExtents.y, 1.5f);
    EXPECT_FLOAT_EQ(box->halfExtents.z, 1.0f);
    EXPECT_EQ(box->GetMaterialIndex(), 1);
    // The conjugate rotation: the box's x axis turns to -y.
    EXPECT_NEAR(box->localTransform.row[0].y, -1.0f, 1e-6f);
    // Row 3 holds the shape's offset, here 1 along z.
    EXPECT_FLOAT_EQ(box->localTransform.row[3].z, 1.0f);
    RbGeometry* cylinder = car.physicData->shapes[2].geometry;
    EXPECT_EQ(cylinder->GetKind(), RB_GEOMETRY_CYLINDER);
    EXPECT_FLOAT_EQ(cylinder->radius, 0.3f);
    EXPECT_FLOAT_EQ(cylinder->halfHeight, 0.15f);

    // The body's set-up: mass, inertia from the largest size, the pose.
    car.physicData->SetupRigidBody(car.GetPosition(), car.GetOrientation());
    EXPECT_FLOAT_EQ(body->mass, 1200.0f);
    // The car's sizes are stored as 4.5, 2, 1, and the largest is 4.5: 2 * 4.5 * 4.5 * 1200 / 3 =
    // 16200 on both axes checked.
    EXPECT_FLOAT_EQ(body->inertia.At(0, 0), 2 * 4.5f * 4.5f * 1200 / 3);
    EXPECT_FLOAT_EQ(body->inertia.At(2, 2), 2 * 4.5f * 4.5f * 1200 / 3);
    EXPECT_FLOAT_EQ(body->GetPosition().z, 3.0f);
    EXPECT_NEAR(body->GetRotation().w, s, 1e-6f);

    // A mass of 0 skips the inertia and still sets the mass.
    CPGameObject& light = Car("light", {});
    // The mass is changed before Register, so the body is built with it.
    light.physicData->mass = 0;
    Register(light);
    light.physicData->SetupRigidBody(light.GetPosition(), light.GetOrientation());
    EXPECT_FLOAT_EQ(light.physicData->rigidBody->mass, 0.0f);
    EXPECT_FLOAT_EQ(light.physicData->rigidBody->inertia.At(0, 0), 0.0f);

    // A negative mass builds an animated body at the pose.
    CPGameObject& gate = Car("gate", {5, 6, 7});
    gate.physicData->mass = -1;
    Register(gate);
    ASSERT_NE(gate.physicData->animatedBody, nullptr);
    EXPECT_EQ(gate.physicData->rigidBody, nullptr);
    EXPECT_FLOAT_EQ(gate.physicData->animatedBody->worldTransform.Position().y, 6.0f);

    // An object without a description gets neither a body nor a car.
    CPGameObject& plain = tree.Add("plain");
    EXPECT_EQ(CPCar::AddToPhysics(physics, plain, false), nullptr);
    EXPECT_EQ(plain.car, nullptr);
}

TEST_F(PhysicsObjects, ASynchronisedObjectTakesItsBodysPoseAfterAnUpdate) {
    CPGameObject& car = LoadCar("car", {0, 0, 2});
    RbRigidBody* body = car.physicData->rigidBody;
    // Spinning about z makes the copied orientation differ from the starting one.
    body->SetAngularMomentum({0, 0, 3000});
    Frames(10);
    const RbMatrix4 transform = body->GetTransform();
    // Ten frames of 0.05 make half a second of falling.
    EXPECT_LT(transform.Position().z, 2.0f); // it fell
    EXPECT_EQ(car.GetPosition(),
              D3DXVECTOR3(transform.Position().x, transform.Position().y, transform.Position().z));
    const RbVector& q = body->GetRotation();
    EXPECT_EQ(car.GetOrientation(), D3DXQUATERNION(q.x, q.y, q.z, q.w));
    EXPECT_FALSE(car.dirty);
    // _43 is the translation's z in a D3DX row-major matrix.
    EXPECT_FLOAT_EQ(car.GetWorldMatrix()._43, transform.Position().z);
    // The terrain query filled the car's own candidate buffer.
    EXPECT_GT(car.physicData->candidateCount, 0);

    // Unregistered: the pose is no longer copied and the body sleeps.
    physics.UnregisterObject(car.physicData.Get());
    EXPECT_FALSE(body->IsActive());
    EXPECT_FALSE(car.physicData->active);
    // The body is moved high up, yet the car stays low, because nothing copies the pose any more.
    body->SetPosition({0, 0, 50});
    Frames(1);
    EXPECT_LT(car.GetPosition().z, 2.0f);
}

TEST_F(PhysicsObjects, RemovedBodiesAreParkedAndFreedOnTheThirdUpdate) {
    CPGameObject& first = LoadCar("first", {0, 0, 1});
    RbRigidBody* body = first.physicData->rigidBody;
    first.physicData->RemoveBody();
    EXPECT_EQ(first.physicData->rigidBody, nullptr);
    EXPECT_EQ(first.physicData->shapes[0].geometry, nullptr);
    EXPECT_FALSE(body->IsActive());
    // A removed body is put to sleep and moved far below the terrain. It is not freed at once.
    EXPECT_FLOAT_EQ(body->GetPosition().z, -1000.0f);
    // A frame of no time with nothing owed does nothing at all.
    Frames(3, 0.0f);
    EXPECT_TRUE(body->InUse());
    Frames(2);
    EXPECT_TRUE(body->InUse());
    Frames(1);
    // The third counted update frees the body.
    EXPECT_FALSE(body->InUse());

    // Later removals park 500 lower each, down to -100000, then start over.
    CPPhysicData bodiless(nullptr);
    // Every removal advances the parking depth, even for a description with no body. The first car
    // went to -1000, these 197 take the next steps, and the next one goes to -1000 - 500 * 198 =
    // -100000.
    for (int i = 0; i < 197; ++i)
        physics.RemoveObjectBody(&bodiless);
    float parked[2];
    for (float& depth : parked) {
        CPGameObject& car = LoadCar("car", {0, 0, 1});
        RbRigidBody* removed = car.physicData->rigidBody;
        car.physicData->RemoveBody();
        depth = removed->GetPosition().z;
    }
    EXPECT_FLOAT_EQ(parked[0], -100000.0f);
    // Past -100000 the depth starts over at -1000.
    EXPECT_FLOAT_EQ(parked[1], -1000.0f);
}

TEST_F(PhysicsObjects, ObjectsWithoutRigidBodiesOrDeletedDuringTheRaceAreLeftAlone) {
    CPGameObject& gate = Car("gate", {0, 0, 1});
    gate.physicData->mass = -1;
    // The gate has only an animated body. The next object is synchronised with no body at all.
    // Updates must pass over both.
    physics.AddSyncObject(&gate, *gate.physicData);
    Register(gate);
    CPGameObject& bodiless = Car("bodiless", {0, 0, 1});
    physics.AddSyncObject(&bodiless, *bodiless.physicData);
    CPGameObject& wreck = LoadCar("wreck", {3, 0, 1});
    RbRigidBody* wreckBody = wreck.physicData->rigidBody;
    CPGameObject& car = LoadCar("car", {-3, 0, 1});
    // Deleting the object clears its body's user data, so the frames that follow do not reach the
    // deleted object. The body is still freed three updates later.
    tree.Delete(wreck);
    EXPECT_EQ(wreckBody->GetUserData(), nullptr);
    Frames(3);
    EXPECT_FALSE(wreckBody->InUse());
    // The animated gate's pose is not changed by the updates, while the real car falls.
    EXPECT_FLOAT_EQ(gate.GetPosition().z, 1.0f);
    EXPECT_LT(car.GetPosition().z, 1.0f);

    // Destroying the world leaves no description pointing into it.
    physics.DestroyWorld();
    EXPECT_EQ(car.physicData->rigidBody, nullptr);
    EXPECT_EQ(gate.physicData->animatedBody, nullptr);
    EXPECT_EQ(car.physicData->shapes[0].geometry, nullptr);
    // The pose can still be set after the world is gone.
    car.SetPosition({1, 1, 1});
}

} // namespace
