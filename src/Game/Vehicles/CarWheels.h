#pragma once

#include "Core/PRefPtr.h"
#include "Game/Vehicles/CarParams.h"
#include "Platform/D3DX9Math.h"
#include "Simulator/RbVector.h"

class CPGameObject;
struct RbRigidBody;
struct RbSensor;

// A car's wheels: the visible part of each, the line sensor under it on
// the body, where it rests and how far it hangs below that, whether it
// touches the ground (and where) in the current step, how fast the ground
// rolls under it and how far it has turned. Wheels 0 and 1 are the front.
class CarWheels {
public:
    static bool IsFront(int i) { return i < 2; }
    // The rotation RotationX(spin) x RotationZ(steerAngle) as a quaternion.
    static D3DXQUATERNION WheelOrientation(float spin, float steerAngle);

    // The owner's parts "w0" onward, one per wheel of the description.
    void FindParts(CPGameObject& owner, int count);
    // Puts wheel i's sensor on the body, reaching the sensor length down
    // from its start beside the part, and rests the wheel at full reach.
    // False when the body gives no sensor.
    bool Mount(int i, RbRigidBody& body, const CarParams& params);

    // Every wheel off the ground: a step's sensor hits put them back.
    void LeaveGround(int count);
    void Land(int i, const RbVector& contact, float travel);
    void Roll(int i, float speed) { rollingSpeed[i] = speed; }
    // Turns wheel i for a step: with the ground under it when it touches,
    // else with the throttle; braking locks the rear wheels, and a wheel of
    // radius 0 does not turn on the ground.
    void Spin(int i, float timeStep, float throttleForce, bool braking, float radius);
    // Shows wheel i's part at its spin and steering, at its travel below
    // the rest height.
    void Pose(int i, float steerAngle, float wheelHeight) const;

    RbSensor* Sensor(int i) const { return sensors[i]; }
    CPGameObject* Part(int i) const { return parts[i].Get(); }
    const RbVector& RestPosition(int i) const { return restPositions[i]; }
    const RbVector& ContactPoint(int i) const { return contactPoints[i]; }
    float Travel(int i) const { return travel[i]; }
    float SpinAngle(int i) const { return spin[i]; }
    float RollingSpeed(int i) const { return rollingSpeed[i]; }
    bool OnGround(int i) const { return onGround[i]; }

private:
    RbSensor* sensors[CarParams::kMaxWheels] = {};
    CPRefPtr<CPGameObject> parts[CarParams::kMaxWheels];
    RbVector restPositions[CarParams::kMaxWheels];
    RbVector contactPoints[CarParams::kMaxWheels];
    float travel[CarParams::kMaxWheels] = {};
    float spin[CarParams::kMaxWheels] = {};
    float rollingSpeed[CarParams::kMaxWheels] = {};
    bool onGround[CarParams::kMaxWheels] = {};
};
