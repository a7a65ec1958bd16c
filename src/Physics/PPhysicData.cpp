/*
 * Implements the physics description. The setters store masses divided by WeightDivisor and add
 * shapes with null geometry. SetupRigidBody pushes the mass, the box inertia and the pose onto an
 * existing rigid body and can attach this object as its controller. While overrideMotion is set,
 * UpdateController then overwrites the body's velocity and angular momentum on each call. Pose
 * changes go to the animated body first, else the rigid body, and body removal and destruction go
 * through g_Physics only when it exists.
 */
#include "Physics/PPhysicData.h"

#include "Core/Log.h"
#include "Core/PSettings.h"
#include "Physics/PPhysics.h"
#include "Physics/VectorConversions.h"
#include "Simulator/RbAnimatedBody.h"
#include "Simulator/RbInertia.h"
#include "Simulator/RbRigidBody.h"

#include <algorithm>
#include <iterator>

CPPhysicData::~CPPhysicData() {
    if (g_Physics)
        g_Physics->ForgetDescription(this);
}

float CPPhysicData::WeightDivisor() {
    // For example, a weight_div of 1000 turns a body mass of 1200 into 1.2.
    if (g_WeightDiv > 0)
        return static_cast<float>(g_WeightDiv);
    // A non-positive setting is logged only once per run, however many masses are divided.
    static bool reported = false;
    if (!reported) {
        GetLog().Print(0, "The setting weight_div is %d; masses are taken undivided\n", g_WeightDiv);
        reported = true;
    }
    return 1.0f;
}

void CPPhysicData::SetBoxBody(float a, float b, float c, float bodyMass) {
    inertiaShape = 0;
    // The first two arguments are stored swapped.
    sizes[0] = b;
    sizes[1] = a;
    sizes[2] = c;
    mass = bodyMass / WeightDivisor();
}

void CPPhysicData::AddBoxShape(const D3DXVECTOR3& position, const D3DXQUATERNION& rotation, float size1,
                               float size2, float size3, float shapeMass) {
    shapes.push_back(
        {0, nullptr, position, rotation, size1, size2, size3, 0.0f, shapeMass / WeightDivisor()});
}

void CPPhysicData::AddCylinderShape(const D3DXVECTOR3& position, const D3DXQUATERNION& rotation,
                                    float diameter, float height, float shapeMass) {
    // The cylinder's diameter goes to its own field; the size fields hold 5, height, 5.
    shapes.push_back(
        {1, nullptr, position, rotation, 5.0f, height, 5.0f, diameter, shapeMass / WeightDivisor()});
}

void CPPhysicData::CopyFrom(const CPPhysicData& source) {
    inertiaShape = source.inertiaShape;
    std::copy(std::begin(source.sizes), std::end(source.sizes), sizes);
    mass = source.mass;
    shapes = source.shapes;
    // The copied shapes get null geometry, as before the physics task builds them.
    for (CollisionShape& shape : shapes)
        shape.geometry = nullptr;
}

void CPPhysicData::SetupRigidBody(const D3DXVECTOR3& position, const D3DXQUATERNION& orientation) {
    if (!rigidBody)
        return;
    // A zero or negative mass leaves the inertia tensor as it was but is still set as the mass.
    if (mass > 0.0f) {
        // After SetBoxBody(a, b, c), this passes (b, c, a) to the inertia helper.
        RbVector inertia = RbBoxInertiaTensorFromVector({sizes[0], sizes[2], sizes[1]}, mass);
        rigidBody->SetInertiaTensor(inertia.x, inertia.y, inertia.z);
    }
    rigidBody->SetMass(mass);
    rigidBody->SetPosition(ToRb(position));
    rigidBody->SetRotation(ToRb(orientation));
    // The controller is added only once; later setups keep the existing one.
    if (attachController && !controller)
        controller = rigidBody->AddController(this, 1);
    // The bounding info is refreshed after the pose is set.
    rigidBody->UpdateBoundingInfo();
}

void CPPhysicData::SetPosition(const D3DXVECTOR3& position) {
    if (animatedBody)
        animatedBody->SetPosition(ToRb(position));
    else if (rigidBody)
        rigidBody->SetPosition(ToRb(position));
}

void CPPhysicData::SetOrientation(const D3DXQUATERNION& orientation) {
    if (animatedBody)
        animatedBody->SetRotation(ToRb(orientation));
    else if (rigidBody)
        rigidBody->SetRotation(ToRb(orientation));
}

void CPPhysicData::RemoveBody() {
    if ((rigidBody || animatedBody) && g_Physics)
        g_Physics->RemoveObjectBody(this);
}

void CPPhysicData::UpdateController(RbController* /*attached*/, float /*timeStep*/) {
    // The parameters are unused. Nothing happens unless the override is on and a rigid body
    // exists.
    if (!overrideMotion || !rigidBody)
        return;
    rigidBody->SetAngularMomentum(ToRb(storedAngularMomentum));
    rigidBody->SetVelocity(ToRb(storedVelocity));
}
