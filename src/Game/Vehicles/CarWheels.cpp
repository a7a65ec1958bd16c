/*
 * Keeps per-wheel state for up to eight wheels in parallel arrays. FindParts and Mount set each
 * wheel up once. Each step, LeaveGround clears contact before Land marks the wheels its sensors
 * hit, and Roll and Spin turn them. Pose then writes the result to the visible part.
 */
#include "Game/Vehicles/CarWheels.h"

#include "Game/PGameObject.h"
#include "Simulator/RbRigidBody.h"
#include "Simulator/RbSensor.h"

#include <algorithm>
#include <cstdio>

D3DXQUATERNION CarWheels::WheelOrientation(float spin, float steerAngle) {
    D3DXMATRIX rotation;
    D3DXMatrixRotationX(&rotation, spin);
    if (steerAngle != 0.0f) {
        D3DXMATRIX steer;
        D3DXMatrixRotationZ(&steer, steerAngle);
        // Spin is applied first and the steer after it, so a steered wheel turns about its own
        // axle before it yaws.
        D3DXMatrixMultiply(&rotation, &rotation, &steer);
    }
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &rotation);
    return q;
}

void CarWheels::FindParts(CPGameObject& owner, int count) {
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "w%d", i);
        parts[i] = owner.GetPart(name);
    }
}

bool CarWheels::Mount(int i, RbRigidBody& body, const CarParams& params) {
    sensors[i] = body.AddSensor();
    if (!sensors[i])
        return false;
    // Needs part i from FindParts.
    const D3DXVECTOR3& part = parts[i]->GetPosition();
    const float wheelHeight = params.Get(CarParam::WheelHeight);
    const float sensorLength = params.Get(CarParam::SensorLength);
    restPositions[i] = {part.x, part.y, wheelHeight};
    const float side = i % 2 == 0 ? 1.0f : -1.0f;
    // With an offset of 0.1, an even wheel at x 0.8 starts at 0.7, and an odd one at -0.8 starts
    // at -0.7.
    const RbVector start(part.x - side * params.Get(CarParam::SensorSideOffset), part.y, wheelHeight);
    sensors[i]->SetLineSensor(start, {0, 0, -sensorLength});
    // This is the same full-reach travel that CarParams::Travel gives with the wheels fixed at
    // maximum.
    travel[i] = params.Get(CarParam::WheelRadius) - sensorLength;
    return true;
}

void CarWheels::LeaveGround(int count) {
    std::fill(onGround, onGround + count, false);
}

void CarWheels::Land(int i, const RbVector& contact, float wheelTravel) {
    onGround[i] = true;
    contactPoints[i] = contact;
    travel[i] = wheelTravel;
}

void CarWheels::Spin(int i, float timeStep, float throttleForce, bool braking, float radius) {
    if (!IsFront(i) && braking)
        return;
    if (!onGround[i])
        spin[i] -= timeStep * throttleForce;
    else if (radius != 0.0f)
        spin[i] += timeStep * rollingSpeed[i] / (0.5f * radius);
}

void CarWheels::Pose(int i, float steerAngle, float wheelHeight) const {
    CPGameObject* part = parts[i].Get();
    if (!part)
        return;
    part->SetOrientation(WheelOrientation(spin[i], IsFront(i) ? steerAngle : 0.0f));
    const RbVector& rest = restPositions[i];
    part->SetPosition({rest.x, rest.y, travel[i] + wheelHeight});
}
