#include "Game/Vehicles/RespawnWatch.h"

#include "Core/GeometryFunctions.h"
#include "Core/Log.h"
#include "Game/PCamera.h"
#include "Game/PSpline.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/RaceWorld.h"
#include "Render/PRender.h"
#include "Simulator/RbRigidBody.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The screen goes black in kFadeOutTime and comes back in kFadeInTime.
constexpr float kFadeOutTime = 0.1f;
constexpr float kFadeInTime = 0.4f;

// A car steeper than 70 degrees is put back on its wheels.
constexpr float kMaxTilt = 1.2217305f;
constexpr float kSearchRadius = 20.0f;
// A candidate point is taken by a car whose box reaches within this of it.
constexpr float kBlockingRadius = 5.0f;
constexpr float kDropHeight = 2.0f;

bool IsFalling(const D3DXVECTOR3& v) {
    return (v.x * v.x + v.y * v.y) * 1.5f < v.z * v.z && v.z < -5.0f;
}

// Logged once a run: a level without its racing line would log every frame.
void ReportNoRespawn(const char* reason) {
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    GetLog().Print(0, "A vehicle cannot be put back on the track: %s\n", reason);
}

void SetFade(float level) {
    if (g_Render)
        g_Render->SetFade(level);
}

} // namespace

void RespawnWatch::Respawn(bool force) {
    if (!NeedsRespawn(force))
        return;
    RaceWorld* world = vehicle.World();
    CPSpline* path = world ? world->RacingLine() : nullptr;
    RbRigidBody* body = vehicle.physicData ? vehicle.physicData->rigidBody : nullptr;
    if (!path || !path->firstLine || !body) {
        ReportNoRespawn(!world ? "no level" : !body ? "no rigid body" : "no racing line");
        return;
    }
    coolDown = kCoolDown;
    wedged = false;
    if (vehicle.IsCameraTarget())
        StartFade();
    float radius = kSearchRadius;
    CPLine* nearest = path->firstLine;
    path->FindClosestLine(vehicle.position, radius, 0, nearest);
    StopBody();
    D3DXVECTOR3 point = nearest->end;
    for (const D3DXVECTOR3& candidate : {nearest->start, nearest->centre}) {
        if (!IsBlocked(candidate)) {
            point = candidate;
            break;
        }
    }
    point.z += kDropHeight;
    radius = kSearchRadius;
    float heading = path->FindClosestLine(point, radius, 0, nearest);
    if (world->IsReversed())
        heading += std::numbers::pi_v<float>;
    GetLog().Print(0, "The car %s is put back on the track at (%.1f, %.1f)\n",
                   vehicle.IsCameraTarget() ? "of the player" : vehicle.ModelName().c_str(), point.x,
                   point.y);
    PlaceAt(point, heading);
}

bool RespawnWatch::NeedsRespawn(bool force) const {
    if (vehicle.IsLocked() || coolDown > 0.0f)
        return false;
    return IsOffTerrain() || force || wedged || IsFalling(vehicle.CarVelocity()) ||
           std::fabs(Tilt()) > kMaxTilt;
}

void RespawnWatch::WatchForWedge(float dt) {
    if (vehicle.Throttle() == 0.0f || vehicle.IsLocked()) {
        wedgeClock = 0.0f;
        wedged = false;
        return;
    }
    if (wedgeClock == 0.0f)
        wedgeMark = vehicle.position;
    wedgeClock += dt;
    if (wedgeClock < kWedgeTime)
        return;
    const D3DXVECTOR3 moved = vehicle.position - wedgeMark;
    wedged = D3DXVec3LengthSq(&moved) < kWedgeDistance * kWedgeDistance;
    wedgeClock = 0.0f;
}

// The angle between the vehicle's up axis and the world's.
// The body's down axis is its z axis negated: the rotation's third row, as
// the rotation would carry (0, 0, -1) but for the signs of zero entries,
// which change neither the length nor the tilt.
float RespawnWatch::Tilt() const {
    D3DXVECTOR3 turned = -QuaternionZAxis(vehicle.orientation);
    D3DXVec3Normalize(&turned, &turned);
    const float c = -turned.z;
    return std::fabs(c) < 0.0001f ? 0.0f : std::acos(std::clamp(c, -1.0f, 1.0f));
}

// No terrain triangle lies under the body. A body the physics has not yet
// looked under (before the first step of a race) counts as on the terrain.
bool RespawnWatch::IsOffTerrain() const {
    const auto& physicData = vehicle.physicData;
    return physicData && physicData->terrainQueried && physicData->candidateCount == 0;
}

// The computer cars, then the camera's car, each when it is not this one.
bool RespawnWatch::IsBlocked(const D3DXVECTOR3& candidate) const {
    const RaceWorld* world = vehicle.World();
    for (const CPRefPtr<CPPlayer>& other : world->Cars()) {
        if (other && other.Get() != &vehicle && Blocks(*other, candidate))
            return true;
    }
    const CPPlayer* target = world->FollowedCar();
    return target && target != &vehicle && Blocks(*target, candidate);
}

bool RespawnWatch::Blocks(const CPPlayer& other, const D3DXVECTOR3& candidate) const {
    return other.bounds.Centred().HalvesOverlap(vehicle.bounds.Centred()) ||
           other.bounds.IntersectsSphere(candidate, kBlockingRadius);
}

void RespawnWatch::StopBody() {
    RbRigidBody* body = vehicle.physicData->rigidBody;
    body->SetForce(RbVector(), body->GetPosition());
    body->SetTorque(RbVector());
    body->SetAngularMomentum(RbVector());
    body->SetVelocity(RbVector());
}

// Moves the vehicle with its levels of detail and its body, and turns it to
// face along the heading; the camera following it jumps behind it.
void RespawnWatch::PlaceAt(const D3DXVECTOR3& point, float heading) {
    if (vehicle.IsCameraTarget()) {
        if (CPCamera* camera = vehicle.World()->Camera()) {
            camera->SetHeading(heading);
            camera->Snap();
        }
    }
    vehicle.SetPosition(point);
    D3DXQUATERNION turn;
    const D3DXVECTOR3 up(0, 0, 1);
    D3DXQuaternionRotationAxis(&turn, &up, heading + std::numbers::pi_v<float> / 2);
    vehicle.SetOrientation(turn);
    vehicle.UpdateHierarchy();
}

void RespawnWatch::CountDown(float dt) {
    if (coolDown > 0.0f)
        coolDown -= dt;
}

void RespawnWatch::StartFade() {
    fadeTime = 0.0f;
    fadeOut = true;
    fadeIn = false;
}

void RespawnWatch::UpdateFade(float dt) {
    if (fadeOut) {
        fadeTime += dt;
        SetFade((kFadeOutTime - fadeTime) * (1.0f / kFadeOutTime));
        if (fadeTime >= kFadeOutTime) {
            fadeOut = false;
            fadeIn = true;
            SetFade(0.0f);
            fadeTime = 0.0f;
        }
    } else if (fadeIn) {
        fadeTime += dt;
        SetFade(fadeTime * (1.0f / kFadeInTime));
        if (fadeTime >= kFadeInTime) {
            fadeIn = false;
            SetFade(1.0f);
        }
    }
}
