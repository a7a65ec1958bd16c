/*
 * Holds a dynamic body's pose and motion and moves them on each step. ApplyForces adds the
 * external, gravity and controller forces to the velocity and angular momentum and sets a rotation
 * rate from the mid-step orientation. Integrate then holds the motion in range, moves position and
 * orientation, and rebuilds the rotation, world inverse inertia and rates in DeriveState. It also
 * runs the controllers, whose sums feed the next ApplyForces, and records the velocities in the
 * rest history. Pose and motion setters wake the body, and a resting body that HoldAtRest keeps
 * still skips the force phase.
 */
#include "Simulator/RbRigidBody.h"

#include "Simulator/RbControllerCallback.h"
#include "Simulator/RbQuaternion.h"
#include "Simulator/RbSimulator.h"

#include <cmath>

namespace {

// The physical range of a body's motion: no car, crate or shot moves
// faster, and a number past it only overflows a step or two later.
constexpr float kRbMaxSpeed = 1000.0f;
// Compared with the turning speed |inverseWorldInertia · angularMomentum| in radians per second;
// holding it scales the angular momentum, not the velocity.
constexpr float kRbMaxAngularSpeed = 1000.0f;

// The vector shortened to the length when it is longer.
RbVector HeldToLength(const RbVector& v, float length, float limit) {
    // The length comes from the caller, not from v, so v is scaled by limit/length: a 2000-long v
    // with limit 1000 comes back halved. A NaN length fails the comparison and leaves v unchanged.
    return length > limit ? v * (limit / length) : v;
}

} // namespace

RbRigidBody::RbRigidBody() {
    // The idle reference is taken from the default pose and zero motion, so idle counting starts
    // from construction.
    isRigid = 1;
    TakeIdleReference();
}

void RbRigidBody::SetMass(float newMass) {
    // A zero, negative or non-finite mass would give an infinite inverse mass
    // and NaN forces; such a body is treated as immovable instead.
    if (newMass > 0.0f && std::isfinite(newMass)) {
        mass = newMass;
        inverseMass = 1.0f / newMass;
    } else {
        mass = 0.0f;
        inverseMass = 0.0f;
    }
}

void RbRigidBody::SetInertiaTensor(float a, float b, float c) {
    inertia = RbMatrix3::Diagonal(a, b, c);
    // Below this determinant the inverse is not set and inverseInertia keeps its earlier value;
    // with a = b = c = 1e-6 the determinant is 1e-18, so the inverse is skipped.
    float det = a * b * c;
    if (std::fabs(det) >= 1e-17f)
        inverseInertia = RbMatrix3::Diagonal(1.0f / a, 1.0f / b, 1.0f / c);
}

void RbRigidBody::SetPosition(const RbVector& position) {
    transform.SetPosition(position);
    WakeUp();
}

void RbRigidBody::SetRotation(const RbVector& quaternion) {
    // Only the orientation and transform rows change here; inverseWorldInertia keeps its old value
    // until DeriveState runs in the next Integrate.
    orientation = RbNormaliseQuaternion(quaternion);
    RbMatrix3 rotation = RbQuaternionToRotation(orientation);
    for (int i = 0; i < 3; ++i)
        transform.row[i] = rotation.row[i];
    WakeUp();
}

RbMatrix4 RbRigidBody::GetTransform() const {
    // The copy's w column of the rotation rows is zeroed and row 3's w set to 1, whatever the
    // stored w components hold.
    RbMatrix4 m = transform;
    for (int i = 0; i < 3; ++i)
        m.row[i].w = 0.0f;
    m.row[3].w = 1.0f;
    return m;
}

void RbRigidBody::SetVelocity(const RbVector& v) {
    velocity = v;
    WakeUp();
}

void RbRigidBody::SetAngularMomentum(const RbVector& momentum) {
    // The angular velocity uses the current inverseWorldInertia, which is zero before the first
    // integration, so it stays zero until then.
    UpdateAngularVelocity(momentum);
    WakeUp();
}

void RbRigidBody::SetForce(const RbVector& force, const RbVector& worldPoint) {
    externalForce = force;
    // The lever arm runs from the body's position, so a force through the centre gives no torque;
    // this overwrites any torque given by SetTorque.
    externalTorque = RbCross(worldPoint - GetPosition(), force);
    // A zero force never reaches the threshold, so clearing a force does not wake a resting body.
    if (RbAnyComponentAtLeast(force, 1e-6f))
        WakeUp();
}

void RbRigidBody::SetTorque(const RbVector& torque) {
    externalTorque = torque;
    if (RbAnyComponentAtLeast(torque, 1e-6f))
        WakeUp();
}

void RbRigidBody::ApplyImpulse(const RbVector& impulse, const RbVector& worldPoint) {
    if (!RbIsFinite(impulse) || !RbIsFinite(worldPoint))
        return;
    // The speed the impulse alone would add: with mass 2 and |J| = 4000 it is 2000, so J is halved
    // and the speed change becomes 1000. With inverseMass 0 it is 0, and only the angular momentum
    // changes.
    const float speedChange = RbSafeLength(impulse) * inverseMass;
    if (speedChange > kRbMaxSpeed)
        ReportOutOfRange("an impulse changing its speed", kRbMaxSpeed);
    ApplyImpulseAt(HeldToLength(impulse, speedChange, kRbMaxSpeed), worldPoint - GetPosition());
    WakeUp();
}

void RbRigidBody::ReportOutOfRange(const char* what, float limit) {
    // The flag is not cleared anywhere here, so each body logs at most one out-of-range line,
    // whichever limit is passed first.
    if (reportedOutOfRange)
        return;
    reportedOutOfRange = 1;
    simulator->Log(0, "A body was given %s beyond %g per second: held to it\n", what, limit);
}

// Runs before the body moves: a motion the step made infinite or NaN is
// replaced by the last finite one, and speeds past the physical range (and
// an acceleration that would pass it within the step) are held to it.
void RbRigidBody::KeepMotionInRange(float dt) {
    if (!RbIsFinite(velocity) || !RbIsFinite(angularMomentum) || !RbIsFinite(acceleration)) {
        if (!reportedNonFinite)
            simulator->Log(0, "A body's motion is not finite: it keeps its last finite one\n");
        reportedNonFinite = 1;
        // The acceleration is zeroed rather than restored, so a non-finite step adds no
        // acceleration term to the move.
        velocity = lastFiniteVelocity;
        angularMomentum = lastFiniteAngularMomentum;
        acceleration = {};
    }
    const float linear = RbSafeLength(velocity);
    if (linear > kRbMaxSpeed)
        ReportOutOfRange("a speed", kRbMaxSpeed);
    velocity = HeldToLength(velocity, linear, kRbMaxSpeed);
    // The speed the acceleration adds in one step: for |a| = 5000 and dt = 0.5 the gain is 2500,
    // so a is scaled by 0.4 to 2000 and gains exactly 1000.
    const float gain = RbSafeLength(acceleration) * dt;
    if (gain > kRbMaxSpeed)
        ReportOutOfRange("an acceleration gaining in one step", kRbMaxSpeed);
    acceleration = HeldToLength(acceleration, gain, kRbMaxSpeed);
    const float angular = RbSafeLength(RbRotate(angularMomentum, inverseWorldInertia));
    if (angular > kRbMaxAngularSpeed)
        ReportOutOfRange("a turning speed (radians)", kRbMaxAngularSpeed);
    angularMomentum = HeldToLength(angularMomentum, angular, kRbMaxAngularSpeed);
    // These are saved after the holding above, so a later fallback returns motion that already
    // passed these limits.
    lastFiniteVelocity = velocity;
    lastFiniteAngularMomentum = angularMomentum;
}

RbController* RbRigidBody::AddController(RbControllerCallback* callback, int period) {
    RbController* controller = simulator->ControllerPool().Take();
    if (!controller) {
        simulator->Log(1, "Run out of Controllers. Increase 'controllersCount'.\n");
        return nullptr;
    }
    controllers.Append(controller);
    controller->body = this;
    controller->callback = callback;
    controller->period = period;
    // Starting at period, the callback first runs after period + 1 runs of RunControllers, then
    // after every period + 1; period 0 runs it on every step.
    controller->countdown = period;
    controller->force = {};
    controller->torque = {};
    return controller;
}

void RbRigidBody::ApplyForces(float dt) {
    // Counts the steps since the idle reference was taken; WakeUp and TakeIdleReference reset it.
    idleReferenceSteps += 1;
    if (restState == kRbResting) {
        // Controller force or torque wakes a resting body before HoldAtRest is asked, so a driven
        // body is not held still.
        if (RbAnyComponentAtLeast(controllerForce, 1e-6f) || RbAnyComponentAtLeast(controllerTorque, 1e-6f))
            WakeUp();
        if (restState == kRbResting && HoldAtRest())
            return;
    }
    forceAccumulator += externalForce + gravityForce + controllerForce;
    // An immovable body (inverseMass 0) gets no acceleration from any force.
    acceleration = forceAccumulator * inverseMass;
    velocity += acceleration * dt;
    torqueAccumulator += externalTorque + controllerTorque;

    // Half step of the rotation: the rate of the mid-step orientation.
    float h = dt / 2.0f;
    // The orientation half a step ahead, using the rate from the last derived state; the torque is
    // also applied for half a step to get the mid-step momentum.
    RbVector midOrientation = RbNormaliseQuaternion(orientation + orientationRate * h);
    RbVector midMomentum = angularMomentum + torqueAccumulator * h;
    RbMatrix3 midRotation = RbQuaternionToRotation(midOrientation);
    RbVector midOmega = RbRotate(midMomentum, RbToWorldInertia(midRotation, inverseInertia));
    orientationRate = RbQuaternionRate(midOmega, midOrientation);
    // The momentum itself takes the full step of torque; only the rate uses the mid-step values.
    angularMomentum += torqueAccumulator * dt;
    angularVelocity = midOmega;
}

void RbRigidBody::Integrate(float dt) {
    // Runs before the move so a non-finite or oversized velocity never reaches the position.
    KeepMotionInRange(dt);
    RbVector position = GetPosition();
    RbVector next = position + velocity * dt + acceleration * 0.5f * (dt * dt);
    // An exponential average with weight 0.3 on the new move: a steady displacement d gives 0.3d,
    // 0.51d, 0.657d and so on, towards d.
    smoothedDisplacement = smoothedDisplacement * 0.7f + (next - position) * 0.3f;
    transform.SetPosition(next);

    UpdateAngularVelocity(angularMomentum);
    // The orientation is left unnormalised here; DeriveState normalises it next.
    orientation += orientationRate * dt;
    // Order matters inside: the world inverse inertia must be rebuilt before the angular velocity
    // and rate are taken from it.
    DeriveState();
    // Runs after the move, so gravity and controller sums are ready for the next ApplyForces.
    RunControllers();
    if (sensors.head)
        ClearSensorHits();

    // The slot the simulator gives for this step; PutToRest clears all ten entries.
    int slot = simulator->HistorySlot();
    restBlock.velocityHistory[slot] = velocity;
    restBlock.angularVelocityHistory[slot] = angularVelocity;
}

void RbRigidBody::DeriveState() {
    orientation = RbNormaliseQuaternion(orientation);
    RbMatrix3 rotation = RbQuaternionToRotation(orientation);
    for (int i = 0; i < 3; ++i)
        transform.row[i] = rotation.row[i];
    inverseWorldInertia = RbToWorldInertia(rotation, inverseInertia);
    angularVelocity = RbRotate(angularMomentum, inverseWorldInertia);
    orientationRate = RbQuaternionRate(angularVelocity, orientation);
    speed = RbSafeLength(velocity);
}

void RbRigidBody::RunControllers() {
    // Gravity is weight (g · mass), so a mass-0 body gets none; a resting body also gets none.
    if (gravityEnabled && restState != kRbResting)
        gravityForce = simulator->GetGravity() * mass;
    else
        gravityForce = {};
    controllerForce = {};
    controllerTorque = {};
    // Controller force and torque are summed on every run, not only when the callback runs, so a
    // controller's last values keep acting between callbacks.
    for (RbController* c = controllers.head; c; c = c->poolNext) {
        if (c->countdown == 0) {
            if (c->callback)
                c->callback->UpdateController(c, simulator->StepTime());
            c->countdown = c->period;
        } else {
            --c->countdown;
        }
        controllerForce += c->force;
        controllerTorque += c->torque;
    }
}

void RbRigidBody::UpdateAngularVelocity(const RbVector& momentum) {
    angularMomentum = momentum;
    angularVelocity = RbRotate(momentum, inverseWorldInertia);
    orientationRate = RbQuaternionRate(angularVelocity, orientation);
}

bool RbRigidBody::ApplyImpulseAt(const RbVector& impulse, const RbVector& leverArm) {
    velocity += impulse * inverseMass;
    // Adds J/m to the velocity and r × J to the angular momentum; it returns true whatever the
    // input.
    UpdateAngularVelocity(angularMomentum + RbCross(leverArm, impulse));
    return true;
}

void RbRigidBody::WakeUp() {
    restState = kRbAwake;
    // Zeroing the idle count and taking a new reference makes idle detection start again from the
    // current pose.
    idleSteps = 0;
    TakeIdleReference();
}

void RbRigidBody::PutToRest() {
    restState = kRbResting;
    velocity = {};
    angularVelocity = {};
    orientationRate = {};
    speed = 0.0f;
    angularMomentum = {};
    // Clears all ten history entries so past motion cannot count against the rest decision.
    for (int i = 0; i < 10; ++i) {
        restBlock.velocityHistory[i] = {};
        restBlock.angularVelocityHistory[i] = {};
    }
}

void RbRigidBody::TakeIdleReference() {
    idleReferencePosition = GetPosition();
    idleReferenceOrientation = orientation;
    idleReferenceVelocity = velocity;
    idleReferenceAngularVelocity = angularVelocity;
    idleReferenceSteps = 0;
}

void RbRigidBody::AddRestRecord(const RbRestRecord& filled) {
    // A record without a support is ignored.
    if (!filled.support)
        return;
    RbRestRecord* records = restBlock.records;
    int candidate = -1;
    float candidateValue = 0.0f;
    int freeSlot = -1;
    int near = -1;
    // The first record within 0.05 of the new point (squared distance below 0.0025) ends the
    // search; for example, a point 0.04 away gives 0.0016 and reuses that slot.
    for (int i = 0; i < 3 && near < 0; ++i) {
        if (records[i].state == kRbNoSupport) {
            freeSlot = i;
            continue;
        }
        if (candidateValue == 0.0f || records[i].restValue < candidateValue) {
            candidate = i;
            candidateValue = records[i].restValue;
        }
        if (RbLengthSquared(filled.localPoint - records[i].localPoint) < 0.0025f)
            near = i;
    }
    // Choice order: the near record, then the last free slot seen, then the occupied record with
    // the lowest restValue.
    int slot = near >= 0 ? near : (freeSlot >= 0 ? freeSlot : candidate);
    RbRestRecord& record = records[slot];
    // An occupied slot is dropped before it is overwritten.
    if (record.state != kRbNoSupport)
        record.Drop();
    record.localPoint = filled.localPoint;
    record.supportLocalPoint = filled.supportLocalPoint;
    record.supportNormal = filled.supportNormal;
    record.restValue = filled.restValue;
    record.material = filled.material;
    record.supportMaterial = filled.supportMaterial;
    record.support = filled.support;
    record.owner = this;
    record.state = filled.support->isRigid ? kRbRigidSupport : kRbFixedSupport;
    // The support keeps the record in its list so it can reach the bodies resting on it.
    filled.support->supportedRecords.Append(&record);
}

void RbRigidBody::Free() {
    // Order: attachments first, then the controllers go back to the simulator's pool, then the
    // stack record and rest records are given up.
    ReleaseAttachments();
    while (RbController* c = controllers.head) {
        controllers.Remove(c);
        simulator->ControllerPool().Return(c);
    }
    LeaveStacking();
}
