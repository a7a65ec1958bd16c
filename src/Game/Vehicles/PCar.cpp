/*
 * Builds a car on its owner's physics description and passes the game's orders on to the car's
 * parts. AddToPhysics registers the owner, swaps in a new car and runs Setup. Setup reads the
 * parameters, mounts a sensor under each wheel and adds the controller that the physics calls back
 * every step. The control setters clean their input and update the lights before handing values to
 * the drive, nitro or params. The body is always fetched through the owner's description, so every
 * use checks it for null.
 */
#include "Game/Vehicles/PCar.h"

#include "Core/Log.h"
#include "Game/PGameObject.h"
#include "Physics/PPhysics.h"
#include "Physics/VectorConversions.h"
#include "Simulator/RbRigidBody.h"
#include "Simulator/RbSensor.h"

#include <algorithm>
#include <cmath>

CPCar::CPCar(CPGameObject* owner) : owner(owner) {}

CPCar* CPCar::AddToPhysics(CPPhysics& physics, CPGameObject& owner, bool playerCarFlag) {
    CPPhysicData* description = owner.physicData.Get();
    if (!description)
        return nullptr;
    physics.AddSyncObject(&owner, *description);
    physics.RegisterObject(&owner, *description, owner.GetPosition(), owner.GetOrientation(), true, 1);
    // The old car is deleted only after the new one is stored, so the owner never points at a
    // freed car.
    CPObject* old = owner.car.Get();
    auto* car = new CPCar(&owner);
    owner.car = car;
    delete old;
    car->Setup(playerCarFlag);
    // This is set after Setup, so ReadParams inside Setup sees the flag only through its argument.
    car->playerCar = playerCarFlag;
    if (playerCarFlag)
        car->sounds.Load();
    return car;
}

// The controller belongs to the body; once the world has let go of the body
// (the owner's description no longer has it) it is no longer the car's to touch.
CPCar::~CPCar() {
    if (controller && GetBody()) {
        controller->callback = nullptr;
        controller->SetControllerForce({});
        controller->SetControllerTorque({});
    }
}

RbRigidBody* CPCar::GetBody() const {
    return owner && owner->physicData ? owner->physicData->rigidBody : nullptr;
}

void CPCar::ReadParams(bool playerCarFlag) {
    params.Read(owner ? owner->description.RootElement() : nullptr, playerCarFlag);
}

bool CPCar::Setup(bool playerCarFlag) {
    // The drive is unlocked first, even when the body then turns out to be missing.
    drive.Lock(false);
    ReadParams(playerCarFlag);
    RbRigidBody* body = GetBody();
    if (!body) {
        GetLog().Print(0, "The car %s has no rigid body\n", owner ? owner->GetName().c_str() : "");
        return false;
    }
    wheels.FindParts(*owner, params.WheelCount());
    for (int i = 0; i < params.WheelCount(); ++i)
        SetupWheel(i, *body);
    // Passing this makes UpdateController the body's per-step callback. A null controller is
    // logged, but Setup still returns true.
    controller = body->AddController(this, 0);
    if (!controller)
        GetLog().Print(0, "The car %s got no controller\n", owner->GetName().c_str());
    // The body is placed at the owner's pose only after the wheels and the controller are
    // attached.
    owner->physicData->SetupRigidBody(owner->GetPosition(), owner->GetOrientation());
    lights.Find(*owner);
    return true;
}

// A wheel without its part has no rest position and gets no sensor.
void CPCar::SetupWheel(int i, RbRigidBody& body) {
    if (!wheels.Part(i))
        return;
    if (!wheels.Mount(i, body, params)) {
        GetLog().Print(0, "The car %s got no sensor for wheel %d\n", owner->GetName().c_str(), i);
        return;
    }
    const RbVector& start = wheels.Sensor(i)->GetLinePosition();
    dust.Place(i, {start.x, start.y, 0});
}

void CPCar::SetControls(float throttle, float steeringInput) {
    if (!std::isfinite(throttle))
        throttle = 0.0f;
    if (!std::isfinite(steeringInput))
        steeringInput = 0.0f;
    float throttleForce = 0.0f;
    // Zero throttle counts as forward and turns the reverse light off. The car faces -y, so a
    // positive BodyY means it is rolling backwards. Pressing reverse while still moving forward
    // leaves the light off.
    if (throttle >= 0.0f) {
        throttleForce = throttle * params.DriveForce(true);
        lights.ShowReverse(false);
    } else {
        throttleForce = throttle * params.DriveForce(false);
        if (BodyY(drive.Velocity()) > 0.0f)
            lights.ShowReverse(true);
    }
    // The throttle is already a force here. Steering is clamped to ±0.7, so an input of 1.2
    // reaches the drive as 0.7.
    drive.SetControls(throttleForce, std::clamp(steeringInput, -kMaxSteering, kMaxSteering));
}

void CPCar::SetBrake(bool on) {
    // ShowBrake is called only when the state changes, so holding the brake calls it once.
    if (on != drive.Braking())
        lights.ShowBrake(on);
    drive.SetBrake(on);
}

void CPCar::Lock(bool on) {
    drive.Lock(on);
}

void CPCar::DemandNitro(float demand) {
    nitro.Demand(demand);
    // This reads back the demand the nitro now holds rather than the argument. Only the player car
    // has loaded sounds to stop.
    if (nitro.Demanded() == 0.0f && playerCar)
        sounds.StopNitro();
}

void CPCar::FillNitro() {
    nitro.Fill();
}

void CPCar::SetNitroReserve(float reserve) {
    nitro.SetReserve(reserve);
}

void CPCar::SenseVelocity(const RbVector& velocity) {
    drive.Sense(velocity);
}

void CPCar::MarkScraping() {
    drive.MarkScraping();
}

void CPCar::UpdateVerge(const RoadVerge& verge, const D3DXVECTOR3& position) {
    drive.UpdateVerge(verge, position);
}

void CPCar::SetParam(CarParam param, float value) {
    params.Set(param, value);
}

void CPCar::SetSoundLevel(float level) {
    sounds.SetLevel(level);
}

void CPCar::ApplyImpulse(const D3DXVECTOR3& point, const D3DXVECTOR3& impulse) {
    // Without a body the impulse is dropped.
    if (RbRigidBody* body = GetBody())
        body->ApplyImpulse(ToRb(impulse), ToRb(point));
}
