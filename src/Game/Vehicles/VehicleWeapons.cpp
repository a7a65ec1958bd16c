// The vehicle's weapons: choosing the active one, aiming and firing it, the
// shell cases and the flame thrower's particles.
#include "Game/Vehicles/VehicleWeapons.h"

#include "Core/GeometryFunctions.h"
#include "Core/PGlobalTimer.h"
#include "Core/RandomFraction.h"
#include "Game/ForwardAxis.h"
#include "Game/PGameData.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/PShotSpawner.h"
#include "Game/Vehicles/RaceWorld.h"
#include "Game/Vehicles/WeaponAim.h"
#include "Particles/PParticlesManager.h"
#include "Particles/Particle.h"
#include "Physics/PPhysics.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptProtocol.h"
#include "Sound/NAudio.h"
#include "Sound/NSound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kFlamePeriod = 0.2f;
constexpr float kBarrelSpin = 10.5f;
constexpr float kHeavyGunCone = 0.1f;
constexpr float kShotgunCone = 0.4f;
constexpr float kShotgunDrop = -0.2f;
constexpr float kFlameSpeed = 14.0f;
// A particle whose age is set this high dies on its next update.
constexpr float kSpentAge = 1000.0f;
// The share of a volley's cost by which the load may fall short and still
// pay for it: sums of fractions such as 1/3 do not come out exact.
constexpr float kCostTolerance = 1e-4f;
// Volley sizes beyond this are refused as broken records.
constexpr int kMaxVolley = 64;

// The world position of an object from its world matrix.
D3DXVECTOR3 WorldPosition(const CPGameObject& object) {
    return D3DXVECTOR3(object.worldMatrix._41, object.worldMatrix._42, object.worldMatrix._43);
}

D3DXQUATERNION ToQuaternion(const D3DXMATRIX& rotation) {
    D3DXQUATERNION out;
    return *D3DXQuaternionRotationMatrix(&out, &rotation);
}

// A record whose numbers would make firing divide by zero, never wait or
// spawn without bound cannot arm a weapon.
bool IsUsable(const WeaponInfo& record) {
    return record.magazine >= 1 && record.fireRate > 0 && record.volleySize >= 1 &&
           record.volleySize <= kMaxVolley;
}

const std::string& SlotWeapon(const CarInfo& car, int slot) {
    const std::string* names[] = {&car.weapon1, &car.weapon2, &car.weapon3};
    // Accepts slots 0 to 2 only, so callers check the range or wrap into it first.
    return *names[slot];
}

void PlaySound(const char* name) {
    if (g_Audio)
        PlayFromStart(g_Audio->FindSound(name));
}

// Throws one spent shell case out of the part.
void EjectShellCase(const CPRefPtr<CPGameObject>& part) {
    // The kick (-1, 0, 2) is in the part's own axes. It is turned by the part's world matrix
    // without translation, then scaled by 4 plus a random fraction, and the -24.8 z acceleration
    // makes the case fall.
    if (!part)
        return;
    ParticleDesc shell;
    shell.typeName = "gilze";
    shell.position = WorldPosition(*part);
    shell.lifetime = 1.0f + RandomFraction();
    const D3DXVECTOR3 kick(-1, 0, 2);
    D3DXVec3TransformNormal(&shell.velocity, &kick, &part->worldMatrix);
    shell.velocity *= 4.0f + RandomFraction();
    shell.acceleration = D3DXVECTOR3(0, 0, -24.8f);
    shell.size = 0.2f;
    SpawnParticle(shell);
}

} // namespace

void VehicleWeapons::Select() {
    if (vehicle.Effects().IsDefeated())
        return;
    if (part)
        part->SetVisible(false);
    // The old part is hidden before its references are dropped, so the weapon that was switched
    // away leaves no model showing.
    DropTreeReferences();
    kind = WEAPON_NONE;
    if (slot >= 0 && slot < kSlots && g_GameData)
        Arm(SlotWeapon(g_GameData->realCarInfo, slot));
    // Aims the new part at the last aim point with no target object, so it points the same way at
    // once.
    Update(aimPoint, nullptr);
}

void VehicleWeapons::Step(int direction) {
    static const CarInfo kNothingFitted;
    const CarInfo& fitted = g_GameData ? g_GameData->realCarInfo : kNothingFitted;
    // With nothing fitted the slot becomes -1, which Select treats as having no weapon.
    if (fitted.weapon1.empty() && fitted.weapon2.empty() && fitted.weapon3.empty()) {
        slot = -1;
    } else {
        const int before = slot;
        int next = before;
        // The loop ends because at least one slot has a weapon. With weapons in slots 0 and 2,
        // slot 0 and direction 1: slot 1 is empty, so slot 2 is taken. From -1 with direction -1,
        // the first try wraps to 2.
        do {
            next += direction;
            next = next < 0 ? kSlots - 1 : next >= kSlots ? 0 : next;
        } while (SlotWeapon(fitted, next).empty());
        slot = next;
        // When the only weapon fitted is already selected, the loop goes all the way round and the
        // sound is "undo_weapon".
        PlaySound(next == before ? "undo_weapon" : "change_weapon");
    }
    Select();
}

void VehicleWeapons::SetTrigger(bool pulled) {
    triggerPulled = pulled;
    if (IsFiring() && kind == WEAPON_FIRETHROWER)
        flameTimer = 0;
}

void VehicleWeapons::DropTreeReferences() {
    part = nullptr;
    for (CPRefPtr<CPGameObject>& flash : muzzleFlashes)
        flash = nullptr;
}

// Without a usable catalogue record the vehicle gets no weapon part.
void VehicleWeapons::Arm(const std::string& itemName) {
    // The name is kept even when the record is refused. The kind then stays WEAPON_NONE, as Select
    // set it.
    name = itemName;
    const WeaponInfo* entry = g_GameData->weaponCatalogue.Find(itemName);
    if (!entry || !IsUsable(*entry))
        return;
    record = *entry;
    part = vehicle.FindChild(itemName);
    if (part)
        part->SetVisible(true);
    // The flashes are the children flare_<name>, flare_<name>_01, _02 and _03; any that are
    // missing stay null.
    const char* suffixes[] = {"", "_01", "_02", "_03"};
    for (int k = 0; k < 4; ++k) {
        muzzleFlashes[k] = vehicle.FindChild("flare_" + itemName + suffixes[k]);
        if (muzzleFlashes[k])
            muzzleFlashes[k]->SetVisible(false);
    }
    // Starting at 3 makes the first NextMuzzleFlash wrap round to flash 0.
    flashIndex = 3;
    kind = WeaponKindFromName(itemName);
}

void VehicleWeapons::Update(const D3DXVECTOR3& target, const CPRefPtr<CPGameObject>& targetObject) {
    if (vehicle.Effects().IsDefeated())
        return;
    // The aim point is stored even without a part, so a later Select aims at it.
    aimPoint = target;
    if (!part)
        return;
    if (kind == WEAPON_FIRETHROWER)
        BurnFlameTargets();
    if (kind == WEAPON_HMGUN && IsFiring())
        SpinBarrel();
    const AimState aim = Aim(target, targetObject);
    // The delay counts down every frame, firing or not, so a weapon that has been held quiet fires
    // at once. With fireRate 10 (delay 0.1) and 0.03 s frames the delay goes 0.07, 0.04, 0.01,
    // then -0.02, and the weapon fires on the fourth frame.
    refireDelay -= g_FrameTime;
    if (!IsFiring() || refireDelay >= 0)
        return;
    FireVolley(aim);
    SendScriptCommand(kGameMenuScript, kUpdateGameInterfaceCommand, "");
}

VehicleWeapons::AimState VehicleWeapons::Aim(const D3DXVECTOR3& target,
                                             const CPRefPtr<CPGameObject>& targetObject) {
    D3DXVECTOR3 muzzle;
    D3DXVec3TransformCoord(&muzzle, &part->position, &vehicle.worldMatrix);
    const D3DXVECTOR3 forward = ForwardAxis(vehicle.worldMatrix);
    const bool bodied = targetObject && targetObject->physicData && targetObject->physicData->rigidBody;
    D3DXVECTOR3 aim = (bodied ? BodyAimPoint(target, *targetObject, muzzle) : target) - muzzle;
    const float yaw = AimYaw(aim, forward);
    AimState state;
    state.elevation = RocketElevation(std::hypot(aim.x, aim.y));
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, yaw);
    if (kind == WEAPON_RLAUNCHER) {
        D3DXMATRIX raise, heading = turn;
        D3DXMatrixRotationX(&raise, -state.elevation);
        // In D3DX row-vector order the raise pitches the part first and the yaw turns it after.
        D3DXMatrixMultiply(&turn, &raise, &heading);
    }
    part->SetOrientation(ToQuaternion(turn));
    part->UpdateHierarchy();
    // Plain points get level shots. A body target keeps the climb or drop to its middle height.
    if (!bodied)
        aim.z = 0;
    D3DXVec3Normalize(&state.direction, &aim);
    return state;
}

// A body is aimed at the middle of its height. The human player's weapon
// leads a car: shots that fly straight at their own speed go where the car,
// at its present velocity, will be when they reach it, so that a car
// driving away from the muzzle is hit and not flown past. The computer
// drivers' guns aim where the car is, which leaves a player pulling away
// from them a chance.
D3DXVECTOR3 VehicleWeapons::BodyAimPoint(const D3DXVECTOR3& target, CPGameObject& body,
                                         const D3DXVECTOR3& muzzle) const {
    D3DXVECTOR3 point(target.x, target.y, (body.partsBounds.min.z + body.partsBounds.max.z) / 2);
    const CPRefPtr<CPGameObject> owner = body.GetTopOwner();
    const auto* car = dynamic_cast<const CPPlayer*>(owner.Get());
    if (!car || !(vehicle.GetFlags() & PLAYER_HUMAN) || !FliesStraight(kind))
        return point;
    return LeadPoint(point, car->CarVelocity() * CPPhysics::kTimeScale, muzzle, record.shotSpeed);
}

void VehicleWeapons::SpinBarrel() {
    // The angle grows by 10.5 radians for each second of firing, and the barrel child "stvol"
    // turns about its local Y axis.
    barrelAngle += g_FrameTime * kBarrelSpin;
    if (CPRefPtr<CPGameObject> barrel = part->GetPart("stvol")) {
        const D3DXVECTOR3 axis(0, 1, 0);
        D3DXQUATERNION spin;
        barrel->SetOrientation(*D3DXQuaternionRotationAxis(&spin, &axis, barrelAngle));
    }
}

// A volley is paid for when the load falls short of its cost by no more
// than the tolerance; the load never goes below 0.
void VehicleWeapons::FireVolley(const AimState& aim) {
    // Cost is the share of the magazine one volley uses. With magazine 3 and volley 1 the cost is
    // 1/3: loads of 1, 2/3 and 1/3 each fire, and the last leaves 0 and marks the slot empty
    // because 0 < 1/3 - slack.
    const float cost = static_cast<float>(record.volleySize) / static_cast<float>(record.magazine);
    const float slack = cost * kCostTolerance;
    float& load = ammunition[slot];
    const float before = load;
    if (before >= cost - slack && kind != WEAPON_NONE) {
        const D3DXVECTOR3 muzzle = NextMuzzleFlash();
        FireByKind(muzzle, aim);
        refireDelay = 1.0f / record.fireRate;
        load = std::max(load - cost, 0.0f);
    }
    // This is judged from the load before firing, so a volley that could not be paid also marks
    // the slot empty.
    if (before - cost < cost - slack)
        slotEmpty[slot] = true;
}

// Shows the next muzzle flash and gives its world position; the weapon
// part's when that flash is missing.
D3DXVECTOR3 VehicleWeapons::NextMuzzleFlash() {
    if (muzzleFlashes[flashIndex])
        muzzleFlashes[flashIndex]->SetVisible(false);
    // The flashes cycle 0, 1, 2, 3, and the previous one is hidden first, so one flash shows at a
    // time.
    flashIndex = (flashIndex + 1) % 4;
    CPGameObject* flash = muzzleFlashes[flashIndex].Get();
    if (!flash)
        return WorldPosition(*part);
    flash->SetVisible(true);
    return WorldPosition(*flash);
}

void VehicleWeapons::FireByKind(const D3DXVECTOR3& muzzle, const AimState& aim) {
    const D3DXVECTOR3& d = aim.direction;
    switch (kind) {
    case WEAPON_LGUN:
    case WEAPON_LGUN2X:
        SpawnShot("trasser11", muzzle, d, part);
        EjectShellCase(part);
        break;
    case WEAPON_HMGUN:
        SpawnShot("trasser12", muzzle, ConeDirection(d, kHeavyGunCone), part);
        EjectShellCase(part);
        break;
    case WEAPON_SSRLAUNCHER:
        SpawnShot("srocket1", muzzle, d, part);
        break;
    case WEAPON_RLAUNCHER:
        // The rocket takes the elevation from Aim as its z component.
        SpawnShot("rocket1", muzzle, D3DXVECTOR3(d.x, d.y, aim.elevation), part);
        break;
    case WEAPON_PLASMA:
        // Plasma shots are owned by the current muzzle flash, not by the part.
        SpawnShot("plazma", muzzle, d, muzzleFlashes[flashIndex]);
        break;
    case WEAPON_SHOTGUN:
        FireShotgun(muzzle, d);
        break;
    case WEAPON_GAUSS:
        SpawnShot("gauss1", muzzle, d, part);
        break;
    case WEAPON_FIRETHROWER:
        EmitFlame(muzzle, d);
        break;
    case WEAPON_NONE:
        break;
    }
}

void VehicleWeapons::FireShotgun(const D3DXVECTOR3& muzzle, const D3DXVECTOR3& direction) {
    // The direction is lowered to z -0.2, then each pellet gets its own spread within
    // kShotgunCone.
    const D3DXVECTOR3 lowered(direction.x, direction.y, kShotgunDrop);
    for (int k = 0; k < record.volleySize; ++k) {
        SpawnShot("trasser13", muzzle, ConeDirection(lowered, kShotgunCone), part);
        EjectShellCase(part);
    }
}

void VehicleWeapons::SpawnShot(const char* shotName, const D3DXVECTOR3& at, const D3DXVECTOR3& direction,
                               const CPRefPtr<CPGameObject>& owner) const {
    // Every shot flies at the record's shot speed. Without a spawner nothing is fired.
    if (g_ShotSpawner)
        g_ShotSpawner->Spawn(shotName, at, direction, record.shotSpeed, owner);
}

void VehicleWeapons::EmitFlame(const D3DXVECTOR3& muzzle, const D3DXVECTOR3& direction) {
    ParticleDesc flame;
    flame.typeName = "firethrower";
    flame.position = muzzle;
    flame.lifetime = RandomFraction() * 0.3f + 0.8f;
    // Each flame gets its own small random yaw, pitch and roll around the aim direction. A
    // rotation keeps length, so a unit aim gives a speed of 14.
    const float roll = RandomFraction() * 0.2f - 0.1f;
    const float pitch = RandomFraction() * 0.2f - 0.1f;
    const float yaw = RandomFraction() * 0.2f - 0.1f;
    D3DXMATRIX scatter;
    D3DXMatrixRotationYawPitchRoll(&scatter, yaw, pitch, roll);
    D3DXVec3TransformNormal(&flame.velocity, &direction, &scatter);
    flame.velocity *= kFlameSpeed;
    // The callback and attachment make each frame of this particle run OnFlameParticle with this
    // vehicle.
    flame.callback = &VehicleWeapons::OnFlameParticle;
    flame.attachment = &vehicle;
    SpawnParticle(flame);
}

void VehicleWeapons::BurnFlameTargets() {
    flameTimer -= g_FrameTime;
    // Runs once for each 0.2 s period that has passed. With the timer at 0 and a 0.5 s frame it
    // goes -0.5, -0.3, -0.1, 0.1, so each target takes damage three times.
    while (flameTimer <= 0) {
        for (auto& [object, target] : flameTargets) {
            const D3DXVECTOR3& at = target.object->GetPosition();
            // Passes the record's shot speed and the vector from the vehicle to the target.
            target.object->TakeDamage(at, at - vehicle.position, record.shotSpeed, false);
            target.object->AttachFlame();
        }
        flameTimer += kFlamePeriod;
    }
    // The list is cleared every frame, so only objects touched in the frame when a period passes
    // get burned.
    flameTargets.clear();
}

void VehicleWeapons::AddFlameTarget(const CPRefPtr<CPGameObject>& object) {
    if (!object || object.Get() == &vehicle)
        return;
    // Entries are keyed by the object's address, so repeated touches merge into one entry and
    // raise its count.
    FlameTarget& target = flameTargets[object.Get()];
    target.object = object;
    ++target.count;
}

void VehicleWeapons::OnFlameParticle(CPObject* attachment, Particle& particle) {
    auto* vehicle = dynamic_cast<CPPlayer*>(attachment);
    if (!vehicle || !vehicle->World())
        return;
    // The ray covers the path since the last frame, so a fast flame still meets an object it would
    // step past. A particle that has not moved skips the ray.
    const D3DXVECTOR3 path = particle.position - particle.previousPosition;
    RayQuery query;
    query.ignore = vehicle;
    query.origin = particle.previousPosition;
    query.length = D3DXVec3Length(&path);
    D3DXVec3Normalize(&query.direction, &path);
    if (query.length > 0 && vehicle->World()->CrossRay(query) && query.hitOwner) {
        vehicle->Weapons().AddFlameTarget(query.hitOwner);
        particle.age = kSpentAge;
    }
    std::vector<CPRefPtr<CPGameObject>> touched;
    // A sphere the size of the particle catches objects it overlaps without crossing them.
    vehicle->World()->QuerySphere(particle.position, particle.size, touched);
    bool found = false;
    for (const CPRefPtr<CPGameObject>& object : touched) {
        if (object.Get() == vehicle)
            continue;
        vehicle->Weapons().AddFlameTarget(object);
        found = true;
    }
    if (found)
        particle.age = kSpentAge;
}

float VehicleWeapons::AmmoFraction() const {
    return slot >= 0 && slot < kSlots ? ammunition[slot] : 0.0f;
}

bool VehicleWeapons::IsEmpty() const {
    return slot < 0 || slot >= kSlots || slotEmpty[slot];
}

void VehicleWeapons::Reload(int slotIndex, float load) {
    if (slotIndex < 0 || slotIndex >= kSlots)
        return;
    ammunition[slotIndex] = load;
    // A load between 0 and one volley's cost still counts as loaded. The first firing attempt then
    // pays nothing and marks the slot empty.
    slotEmpty[slotIndex] = load <= 0;
}

void VehicleWeapons::UsePart(const std::string& partName) {
    // Only the part changes; the record, the kind and the muzzle flashes stay those of the armed
    // weapon.
    part = vehicle.FindChild(partName);
}

void VehicleWeapons::FitMines(const MineInfo& mines, const std::string& icon) {
    mineRecord = mines;
    hasMines = true;
    mineIconName = icon;
}
