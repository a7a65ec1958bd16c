// The enemy's attacks at the report points of its animations: melee blows
// along a short ray toward the player's car, and shots by weapon kind.
#include "Game/Vehicles/PEnemyController.h"

#include "Core/RandomFraction.h"
#include "Game/PGameObject.h"
#include "Game/RayQuery.h"
#include "Game/Vehicles/CarDamage.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/RaceWorld.h"
#include "Game/Vehicles/WeaponAim.h"
#include "Physics/PPhysics.h"
#include "Platform/Random.h"
#include "Sound/NAudio.h"
#include "Sound/NSound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Height of the melee ray above the ground.
constexpr float kMeleeRayHeight = 1.5f;
// The enemies aim this much above the car's centre.
constexpr float kAimHeight = 0.3f;
// Half-angle, in radians, of the cone that heavy gun shots scatter in around the aim (the roll
// applied in Fire's spread).
constexpr float kHeavyGunSpread = 0.1f;
// Each of the kShotgunPellets pellets draws its own direction within this wider cone.
constexpr float kShotgunSpread = 0.4f;
constexpr int kShotgunPellets = 8;
// Every third shot of a "rocket" enemy may be a rocket; see NextRocketShot.
constexpr int kRocketCycle = 3;
// The enemy's shots leave from inside its own part box.
constexpr bool kOwnShot = true;

// Turns directions only: TransformNormal ignores the matrix's translation row.
D3DXVECTOR3 Turned(const D3DXVECTOR3& v, const D3DXMATRIX& turn) {
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &turn);
    return out;
}

D3DXVECTOR3 Normalized(const D3DXVECTOR3& v) {
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// The rotation that turns (0, 1, 0) onto the unit direction: about the axis
// (a.z, 0, -a.x) by acos(a.y). Straight along +y it is no turn, straight
// along -y half a turn about z, where that axis vanishes.
D3DXMATRIX AimRotation(const D3DXVECTOR3& aim) {
    D3DXMATRIX rotation;
    const D3DXVECTOR3 axis(aim.z, 0, -aim.x);
    // Near ±y the axis shrinks toward zero length and cannot define a rotation, so those two cases
    // are handled directly.
    if (D3DXVec3LengthSq(&axis) < 1e-12f) {
        if (aim.y >= 0)
            D3DXMatrixIdentity(&rotation);
        else
            D3DXMatrixRotationZ(&rotation, kPi);
        return rotation;
    }
    // Clamping keeps acos defined when rounding pushes aim.y just past ±1. For aim (1,0,0) the
    // axis is (0,0,-1) and the angle is π/2.
    D3DXMatrixRotationAxis(&rotation, &axis, std::acos(std::clamp(aim.y, -1.0f, 1.0f)));
    return rotation;
}

} // namespace

CPEnemyController::Stance CPEnemyController::GetStance() const {
    const CPGameObject& source = body ? *body : *owner;
    const D3DXMATRIX& world = source.GetWorldMatrix();
    // The facing is the negated second row of the world matrix, flattened onto the ground plane.
    const D3DXVECTOR3 facing = Normalized(D3DXVECTOR3(-world._21, -world._22, 0));
    const float dot = D3DXVec3Dot(&facing, &referenceDirection);
    float angle = std::fabs(dot) >= 0.0001f ? std::acos(std::clamp(dot, -1.0f, 1.0f)) : 0.0f;
    // The sign of the 2D cross product of reference and facing tells the two turning senses apart.
    // Facing (0,1,0) against the default reference (0,-1,0) gives a dot of -1 and a cross of 0, so
    // the angle stays π.
    if (referenceDirection.x * facing.y - referenceDirection.y * facing.x < 0)
        angle = -angle;
    Stance stance;
    stance.position = source.GetPosition();
    D3DXMatrixRotationZ(&stance.turn, angle);
    return stance;
}

void CPEnemyController::Update() {
    // The race is looked up on every call, so an enemy kept between races always attacks the
    // current one.
    RaceWorld* world = findWorld ? findWorld() : nullptr;
    CPPlayer* car = world ? world->Player() : nullptr;
    // A wreck is out of the race: nothing strikes or fires at it.
    if (!car || IsOutOfRace(*car))
        return;
    const Stance stance = GetStance();
    const D3DXVECTOR3& target = car->GetPosition();
    // Only melee1 may explode (canExplode); melee2 always strikes normally.
    if (currentAnimation == "melee1")
        Strike(*world, stance, target, melee1, "hit1", true);
    else if (currentAnimation == "melee2")
        Strike(*world, stance, target, melee2, "hit2", false);
    else if (currentAnimation == "fire")
        Fire(stance, *car);
}

D3DXVECTOR3 CPEnemyController::LeadPoint(const CPPlayer& car, const D3DXVECTOR3& from) const {
    // The car's velocity is scaled by kTimeScale before it is used for the lead.
    return ::LeadPoint(car.GetPosition(), car.CarVelocity() * CPPhysics::kTimeScale, from, leadSpeed);
}

void CPEnemyController::Strike(RaceWorld& world, const Stance& stance, const D3DXVECTOR3& target,
                               const MeleeBlow& blow, const char* hitKey, bool canExplode) {
    const D3DXVECTOR3 toTarget = Normalized(target - stance.position);
    RayQuery query;
    query.ignore = owner;
    // The ray starts at a fixed height above the ground, not at the enemy's own z.
    query.origin = D3DXVECTOR3(stance.position.x, stance.position.y, kMeleeRayHeight);
    query.direction = Normalized(D3DXVECTOR3(toTarget.x, toTarget.y, 0));
    // The reach equals the length of the blow offset, so a blow authored 2 units out only hits a
    // car within 2 units along the ray.
    query.length = D3DXVec3Length(&blow.offset);
    // A target straight above gives no direction to strike along.
    const bool aimed = D3DXVec3LengthSq(&query.direction) > 0;
    if (aimed)
        world.CrossRay(query);
    const D3DXVECTOR3 strikePoint = stance.position + Turned(blow.offset, stance.turn);
    // An exploding enemy blows up at the strike point whether or not the ray found the car.
    if (canExplode && weaponKind == "explosion") {
        Launch("rocket_exp2", strikePoint, toTarget);
        SelectState(kDeathState);
        ReportDeath();
        return;
    }
    CPPlayer* car = world.Player();
    // A hit counts when the ray struck the car itself or an object owned by it.
    if (!aimed || (query.hitObject.Get() != car && query.hitOwner.Get() != car))
        return;
    PlayHitSound(hitKey);
    // The push direction is authored in enemy space, so it is turned with the stance and then
    // scaled by pushForce.
    car->ApplyImpulse(strikePoint, blow.pushForce * Turned(blow.pushDirection, stance.turn));
    car->TakeDamage(strikePoint, toTarget, blow.damage, false);
}

void CPEnemyController::PlayHitSound(const char* hitKey) const {
    // A hit key missing from soundNames plays nothing.
    const auto entry = soundNames.find(hitKey);
    if (entry != soundNames.end() && g_Audio)
        PlayFromStart(g_Audio->FindSound(entry->second));
}

void CPEnemyController::Fire(const Stance& stance, const CPPlayer& car) {
    const D3DXVECTOR3 muzzle = stance.position + Turned(fireOffset, stance.turn);
    const D3DXVECTOR3 target = LeadPoint(car, muzzle);
    // Aims kAimHeight above the lead point, measured from the muzzle.
    const D3DXVECTOR3 aim = Normalized(target + D3DXVECTOR3(0, 0, kAimHeight) - muzzle);
    const D3DXMATRIX aimRotation = AimRotation(aim);
    const auto spread = [&aimRotation](float size) {
        const float yaw = 2 * kPi * RandomFraction();
        const float roll = size * RandomFraction();
        D3DXMATRIX rotation;
        D3DXMatrixRotationYawPitchRoll(&rotation, yaw, 0, roll);
        // The random tilt is applied first and the aim rotation after it, so the cone centres on
        // the aim rather than on +y.
        D3DXMatrixMultiply(&rotation, &rotation, &aimRotation);
        return Turned(D3DXVECTOR3(0, 1, 0), rotation);
    };
    if (weaponKind == "hmgun") {
        // Heavy gun shots scatter and the other kinds fly straight along the aim; an unknown
        // weaponKind fires nothing.
        Launch("trasser22", muzzle, spread(kHeavyGunSpread), kOwnShot);
    } else if (weaponKind == "mgun" || weaponKind == "lgun") {
        Launch("trasser21", muzzle, aim, kOwnShot);
    } else if (weaponKind == "shotgun") {
        for (int i = 0; i < kShotgunPellets; ++i)
            Launch("trasser23", muzzle, spread(kShotgunSpread), kOwnShot);
    } else if (weaponKind == "plasma") {
        Launch("plazma_shot2", muzzle, aim, kOwnShot);
    } else if (weaponKind == "rocket") {
        Launch(NextRocketShot(), muzzle, aim, kOwnShot);
    }
}

const char* CPEnemyController::NextRocketShot() {
    // The counter goes to 1 and 2 for plasma shots; at 3 it resets and a coin toss picks a rocket
    // or a third plasma shot.
    if (++rocketCounter < kRocketCycle)
        return "plazma_shot2";
    rocketCounter = 0;
    return PlatRand() % 2 == 0 ? "srocket2" : "plazma_shot2";
}
