#include "Game/Vehicles/RocketShot.h"

#include "Core/PGlobalTimer.h"
#include "Game/Vehicles/BeamGeometry.h"
#include "Game/Vehicles/CarDamage.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/RaceWorld.h"
#include "Game/Vehicles/WeaponAim.h"
#include "Particles/PParticlesManager.h"
#include "Particles/ParticleDesc.h"
#include "Render/PRenderObject.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The length of the drawn body along the flight, and the trail particles.
constexpr float kBodyLength = 0.6f;
constexpr float kTrailSize = 0.3f;
constexpr float kTrailGrowth = 0.8f;
constexpr float kTrailLifetime = 0.6f;
// How near a rocket passes a car to go off.
constexpr float kFuseReach = 2.0f;

} // namespace

// The beam is the visual, which the game object deletes.
RocketShot::~RocketShot() {
    beam = nullptr;
}

bool RocketShot::Configure(const std::vector<std::string>& row) {
    params = row;
    ballistic = Column(0) == "ballistic";
    defaultSpeed = FloatColumn(1);
    damage = FloatColumn(2);
    splashRadius = FloatColumn(3);
    range = FloatColumn(4);
    impactEffect = Column(5);
    trailType = Column(6);
    halfWidth = FloatColumn(10);
    BuildBeam(beam, IntColumn(9), Column(8), Column(7));
    return CPShot::Configure(row);
}

void RocketShot::Launch(const D3DXVECTOR3& at, const D3DXVECTOR3& towards, float launchSpeed,
                        const CPRefPtr<CPGameObject>& owner) {
    travelled = 0;
    if (ballistic) {
        D3DXVECTOR3 heading(towards.x, towards.y, 0);
        D3DXVec3Normalize(&heading, &heading);
        const float elevation = towards.z;
        velocity =
            (heading * std::cos(elevation) + D3DXVECTOR3(0, 0, std::sin(elevation))) * kRocketLaunchSpeed;
    } else {
        D3DXVec3Normalize(&velocity, &towards);
        velocity *= launchSpeed >= 0 ? launchSpeed : defaultSpeed;
    }
    CPShot::Launch(at, velocity, launchSpeed, owner);
}

D3DXVECTOR3 RocketShot::Advance(float dt, D3DXVECTOR3& nextVelocity) const {
    D3DXVECTOR3 next = position + velocity * dt;
    nextVelocity = velocity;
    if (ballistic) {
        next.z -= 0.5f * kRocketGravity * dt * dt;
        nextVelocity.z -= kRocketGravity * dt;
    }
    return next;
}

// A rocket that used up its range without striking anything blows up where
// it is, as a ballistic one does where it comes down.
bool RocketShot::Tick(RaceWorld* world) {
    if (D3DXVec3LengthSq(&velocity) == 0)
        return false;
    if (travelled >= range) {
        Explode(world, position);
        return false;
    }
    D3DXVECTOR3 nextVelocity;
    const D3DXVECTOR3 next = Advance(g_FrameTime, nextVelocity);
    RayQuery query;
    if (CrossTo(world, next, query)) {
        Explode(world, query.hitPoint);
        return false;
    }
    if (const std::optional<D3DXVECTOR3> fuse = world ? PassingCar(*world, next) : std::nullopt) {
        Explode(world, *fuse);
        return false;
    }
    const D3DXVECTOR3 step = next - position;
    travelled += D3DXVec3Length(&step);
    velocity = nextVelocity;
    SetPosition(next);
    SetOrientation(FacingRotation(velocity, orientation));
    if (ballistic && velocity.z < 0 && next.z <= launchPosition.z) {
        Explode(world, next);
        return false;
    }
    EmitTrail();
    D3DXVECTOR3 along;
    D3DXVec3Normalize(&along, &velocity);
    if (beam)
        BeamGeometry::Stretch(*beam, position - along * kBodyLength, position, BeamGeometry::Eye(),
                              halfWidth);
    return true;
}

// A car is small and quick beside a rocket's step: a rocket that passes
// within kFuseReach of a racing car other than its shooter's goes off at
// the point of its path nearest the car, so that a near miss still catches
// it in the blast. A wreck is out of the race: a rocket flying on past it
// to the target it was aimed at is not spent on it.
std::optional<D3DXVECTOR3> RocketShot::PassingCar(const RaceWorld& world, const D3DXVECTOR3& next) const {
    D3DXVECTOR3 path = next - position;
    const float length = D3DXVec3Length(&path);
    if (length <= 0)
        return std::nullopt;
    path /= length;
    const auto passes = [&](const CPPlayer* car) -> std::optional<D3DXVECTOR3> {
        if (!car || car == shooter.Get() || !car->collision || IsOutOfRace(*car))
            return std::nullopt;
        AxisAlignedBox reach = car->partsBounds;
        reach.half += D3DXVECTOR3(kFuseReach, kFuseReach, kFuseReach);
        if (!reach.IntersectSegment(position, path, length))
            return std::nullopt;
        const D3DXVECTOR3 toCar = reach.center - position;
        return position + path * std::clamp(D3DXVec3Dot(&toCar, &path), 0.0f, length);
    };
    if (const std::optional<D3DXVECTOR3> fuse = passes(world.Player()))
        return fuse;
    for (const CPRefPtr<CPPlayer>& car : world.Cars())
        if (const std::optional<D3DXVECTOR3> fuse = passes(car.Get()))
            return fuse;
    return std::nullopt;
}

// Each object's top owner is damaged once, however many of its parts the
// sphere reaches; the shooter's own blast spares it, as its ray does.
void RocketShot::Explode(RaceWorld* world, const D3DXVECTOR3& at) {
    SpawnEffect(impactEffect, at, D3DXVECTOR3(0, 0, 1));
    if (!world || splashRadius <= 0)
        return;
    std::vector<CPRefPtr<CPGameObject>> found;
    world->QuerySphere(at, splashRadius, found);
    std::set<CPGameObject*> damaged;
    for (const CPRefPtr<CPGameObject>& object : found) {
        CPRefPtr<CPGameObject> owner = object->GetTopOwner();
        if (owner && owner != shooter && damaged.insert(owner.Get()).second)
            owner->TakeDamage(at, owner->GetPosition() - at, damage, false);
    }
}

void RocketShot::EmitTrail() const {
    if (trailType.empty())
        return;
    ParticleDesc trail;
    trail.typeName = trailType;
    trail.position = position;
    trail.size = kTrailSize;
    trail.growth = kTrailGrowth;
    trail.lifetime = kTrailLifetime;
    trail.fade = true;
    SpawnParticle(trail);
}
