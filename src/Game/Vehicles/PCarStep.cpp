#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Game/PGameObject.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/RaceWorld.h"
#include "Physics/VectorConversions.h"
#include "Render/PRender.h"
#include "Simulator/RbRigidBody.h"
#include "Simulator/RbSensor.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr DWORD kDebugLineColour = 0xFFFF00FF;

float Sign(float value) {
    return value > 0.0f ? 1.0f : -1.0f;
}

// The inverse of a rigid transform: the rotation transposed, the position
// taken back through it.
RbMatrix4 RigidInverse(const RbMatrix4& m) {
    RbMatrix4 inverse;
    for (int r = 0; r < 3; ++r)
        inverse.row[r] = {m.row[0][r], m.row[1][r], m.row[2][r], 0.0f};
    const RbVector& p = m.Position();
    inverse.SetPosition({-RbDot(p, m.row[0]), -RbDot(p, m.row[1]), -RbDot(p, m.row[2])});
    return inverse;
}

} // namespace

void CPCar::UpdateController(RbController* attached, float timeStep) {
    RbRigidBody* body = attached ? attached->GetBody() : nullptr;
    if (!body)
        return;
    drive.EaseSlide(params.Get(CarParam::Slide), timeStep);
    StoreTransform(*body);
    wheels.LeaveGround(params.WheelCount());
    RbVector force, torque;
    SenseVelocity(body->GetVelocity());
    const float angle = drive.SteerAngle();
    RbVector steered = Rotate({std::sin(angle), std::cos(angle), 0});
    steered.z = 0.0f;
    drive.AimFrontWheels(RbSafeNormalise(steered));
    const RbVector velocity = drive.Velocity();
    for (int i = 0; i < params.WheelCount(); ++i)
        UpdateWheel(i, force, torque);
    for (int i = 0; i < params.WheelCount(); ++i)
        UpdateWheelEffects(i, timeStep, velocity);
    force += bodyTransform.row[1] * (-0.5f * RbDot(velocity, bodyTransform.row[1]));
    AddScrapeDrag(*body, force);
    AddVergeDrag(*body, force);
    AddNitro(force, timeStep);
    attached->SetControllerForce(force);
    attached->SetControllerTorque(torque);
    if (!frameStepped && IsLevelStarted()) {
        nitro.Spend(g_FrameTime);
        frameStepped = true;
    }
}

// A vehicle's car asks the vehicle's race; a car in none (the car tool's
// test drive) runs as in a started race.
bool CPCar::IsLevelStarted() const {
    const auto* vehicle = dynamic_cast<const CPPlayer*>(owner);
    const RaceWorld* world = vehicle ? vehicle->World() : nullptr;
    return !world || world->IsLevelStarted();
}

void CPCar::StoreTransform(const RbRigidBody& body) {
    bodyTransform = body.GetTransform();
    inverseTransform = RigidInverse(bodyTransform);
}

RbVector CPCar::Rotate(const RbVector& v) const {
    return RbRotate(v, bodyTransform);
}

float CPCar::BodyY(const RbVector& v) const {
    return RbRotate(v, inverseTransform).y;
}

int CPCar::UpdateWheel(int i, RbVector& force, RbVector& torque) {
    const RbSensor* sensor = wheels.Sensor(i);
    RbRigidBody* body = GetBody();
    if (!sensor || !body)
        return 0;
    const float depth = sensor->GetDetectDepth();
    if (depth <= 0.0f)
        return 0;
    const RbVector P = sensor->GetDetectContactPoint();
    const RbVector S = RbTransformPoint(sensor->GetLinePosition(), bodyTransform);
    if (params.Debug() && g_Render)
        g_Render->AddLine(kDebugLineColour, ToD3D(S), ToD3D(P));
    wheels.Land(i, P, params.Travel(CarWheels::IsFront(i), depth));

    RbVector n = sensor->GetDetectNormal();
    if (n.z < 0.0f)
        n = -n;
    const RbVector C = bodyTransform.Position();
    const RbVector u = Rotate(sensor->GetLineUnitVector());
    const RbVector rS = S - C;
    const RbVector spring = n * (params.Spring(CarWheels::IsFront(i)) * depth);
    const RbVector damper = u * (params.Get(CarParam::Damping) * -RbDot(body->GetVelocityAtPoint(rS), u));
    force += spring + damper;
    torque += RbCross(rS, spring) + RbCross(rS, damper);

    const RbVector rP = P - C;
    const RbVector vP = body->GetVelocityAtPoint(rP);
    wheels.Roll(i, -BodyY(vP));
    AddWheelFriction(i, rP, vP, n, force, torque);
    if (drive.Locked()) {
        AddHoldForce(i, rP, vP, force, torque);
        return 0;
    }
    AddDriveForce(i, rP, n, force, torque);
    return 1;
}

// Side grip across the wheel's rolling axis, acting horizontally only; the
// rear wheels lose it while the car slides.
void CPCar::AddWheelFriction(int i, const RbVector& rP, const RbVector& vP, const RbVector& n,
                             RbVector& force, RbVector& torque) const {
    const RbVector ground = vP - n * RbDot(vP, n);
    const RbVector& axis = CarWheels::IsFront(i) ? drive.SteeredDirection() : bodyTransform.row[1];
    const RbVector side = RbSafeNormalise(ground - axis * RbDot(ground, axis));
    const RbVector grip = CarWheels::IsFront(i)
                              ? side * -params.Friction(true)
                              : side * (-params.Friction(false) * (1.0f - drive.SlideFactor()));
    const RbVector horizontal(grip.x, grip.y, 0.0f);
    force += horizontal;
    torque += RbCross(rP, horizontal);
}

// A locked car pushes against its own rolling along each wheel's axis.
void CPCar::AddHoldForce(int i, const RbVector& rP, const RbVector& vP, RbVector& force,
                         RbVector& torque) const {
    const RbVector& axis = CarWheels::IsFront(i) ? drive.SteeredDirection() : bodyTransform.row[1];
    const RbVector hold = axis * (-2.0f * BodyY(vP));
    force += hold;
    torque += RbCross(rP, hold * params.Get(CarParam::PitchInertia));
}

// Front wheels push along their horizontal rolling direction; rear wheels
// along the ground under them (the normal turned a quarter turn about the
// body's x axis), harder the steeper that climbs. Only the throttle's sign
// matters.
void CPCar::AddDriveForce(int i, const RbVector& rP, const RbVector& n, RbVector& force,
                          RbVector& torque) const {
    const RbVector& x = bodyTransform.row[0];
    const RbVector w =
        CarWheels::IsFront(i) ? RbSafeNormalise(-drive.SteeredDirection()) : RbCross(x, n) + x * RbDot(x, n);
    const RbVector wn = RbSafeNormalise(w);
    const RbVector h = RbSafeNormalise({w.x, w.y, 0.0f});
    const float slope = std::acos(std::clamp(RbDot(wn, h), -1.0f, 1.0f));
    const float throttleForce = drive.ThrottleForce();
    if (throttleForce == 0.0f) {
        AddEngineBrake(i, rP, force, torque);
        return;
    }
    const float forwardOrReverse = params.DriveForce(throttleForce > 0.0f);
    const RbVector push = w * (Sign(throttleForce) * forwardOrReverse * (1.0f + 5.0f * std::fabs(slope)));
    force += push;
    torque += RbCross(rP, push);
}

// With the throttle let go the engine holds the wheel back against its
// rolling, as hard as it drives at the car's top speed that way: a coasting
// car slows down as a player expects (the drag along the car alone lets it
// roll on for most of a straight).
void CPCar::AddEngineBrake(int i, const RbVector& rP, RbVector& force, RbVector& torque) const {
    const float rolling = wheels.RollingSpeed(i);
    const bool forward = rolling >= 0.0f;
    const float top = params.TopSpeed(forward);
    if (!(top > 0.0f))
        return;
    const RbVector& axis = CarWheels::IsFront(i) ? drive.SteeredDirection() : bodyTransform.row[1];
    const RbVector hold = axis * (params.DriveForce(forward) * rolling / top);
    force += hold;
    torque += RbCross(rP, hold);
}

// A body that slid along a wall in the last step loses speed to it, the
// same share of its speed whatever its mass: leaning on the barriers costs
// more than taking the bend.
void CPCar::AddScrapeDrag(const RbRigidBody& body, RbVector& force) {
    if (!drive.TakeScraping())
        return;
    const RbVector& velocity = drive.Velocity();
    force += RbVector(velocity.x, velocity.y, 0.0f) * (-kScrapeDrag * body.mass);
}

void CPCar::AddVergeDrag(const RbRigidBody& body, RbVector& force) const {
    const RbVector& velocity = drive.Velocity();
    if (drive.OnVerge())
        force += RbVector(velocity.x, velocity.y, 0.0f) * (-kVergeDrag * body.mass);
}

void CPCar::AddNitro(RbVector& force, float timeStep) {
    const RbVector push =
        nitro.Push(RbSafeNormalise(Rotate({0, -1, 0})), params.Get(CarParam::ForwardDrive), timeStep);
    if (nitro.Demanded() > 0.0f && playerCar)
        sounds.PlayNitro();
    force += push;
}

void CPCar::UpdateWheelEffects(int i, float timeStep, const RbVector& bodyVelocity) {
    wheels.Spin(i, timeStep, drive.ThrottleForce(), drive.Braking(), params.Get(CarParam::WheelRadius));
    if (wheels.OnGround(i) && RbLengthSquared(bodyVelocity) > 80.0f && g_Dust != 0 &&
        drive.SlideFactor() > 0.0f)
        RaiseDust(i);
    wheels.Pose(i, -drive.Steering(), params.Get(CarParam::WheelHeight));
}

void CPCar::RaiseDust(int i) {
    dust.Raise(i, wheels.ContactPoint(i), playerCar);
    if (playerCar)
        sounds.PlaySkid();
}

void CPCar::UpdateFrame() {
    if (!frameStepped)
        return;
    frameStepped = false;
    CarLights::Glow(*owner, nitro.Reserve(), nitro.Demanded());
    if (playerCar)
        sounds.UpdateEngine(drive.Speed(), g_FrameTime);
}
