// The pickups and traps of the bonus list that a vehicle touches.
#include "Game/Vehicles/PickupEffects.h"

#include "Core/GeometryFunctions.h"
#include "Core/PGlobalTimer.h"
#include "Core/RandomFraction.h"
#include "Game/PGameData.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/PShotSpawner.h"
#include "Game/Vehicles/RaceWorld.h"
#include "Particles/PParticlesManager.h"
#include "Particles/ParticleDesc.h"
#include "Physics/VectorConversions.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptProtocol.h"
#include "Simulator/RbRigidBody.h"
#include "Sound/NAudio.h"
#include "Sound/NSound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Passed to Repair for a repair pickup.
constexpr float kRepair = 20.0f;
// A fast pickup starts the cut timer at 2, and UpdateThrottleCut ends the cut once the timer
// passes kCutTime (4), so the cut lasts about 2 seconds. A catch in the light starts the timer at
// 0 and lasts about 4.
constexpr float kFastCut = 2.0f;
constexpr float kTrapBonusTime = 4.0f;
// Replaces the x and y half sizes of any object with a sphera part.
constexpr float kSphereHalfSize = 3.5f;
constexpr int kMaxPushes = 10;
// A push this long or longer after the last one starts a new series.
constexpr double kPushSeriesGap = 1.0;
constexpr float kMaxPushForce = 300.0f;
// The least time in seconds between two halo repulsions.
constexpr double kRepulsionGap = 0.2;
constexpr float kMaxRepulsion = 400.0f;
constexpr float kSoundFarDistance = 200.0f;
constexpr float kSlowDownTime = 4.0f;
// Below this car speed a slow-down ends early.
constexpr float kSlowDownSpeed = 10.0f;
constexpr float kCutTime = 4.0f;

// Which pickup an object is, when it is one.
bool FindBonusKind(const CPGameObject& object, EBonusKind& kind) {
    // The repair pickup is known by name and checked before any part, so it wins over a glow part.
    if (object.name == "bonus_remont") {
        kind = BONUS_REMONT;
        return true;
    }
    // Checked in order: an object carrying two glow parts counts as the kind listed first.
    static const std::pair<const char*, EBonusKind> marks[] = {
        {"glow3", BONUS_FAST}, {"glow2", BONUS_SLOW}, {"glow6", BONUS_MINUS}, {"glow4", BONUS_PLUS}};
    for (const auto& [part, bonus] : marks) {
        if (object.GetPart(part)) {
            kind = bonus;
            return true;
        }
    }
    return false;
}

void PlayPickupSound(const char* soundName, const D3DXVECTOR3& at) {
    // Without audio or a sound of that name nothing plays.
    CPRefPtr<CNSound> sound = g_Audio ? g_Audio->FindSound(soundName) : nullptr;
    if (!sound)
        return;
    SetSoundPosition(sound, at, D3DXVECTOR3(0, 0, 0));
    CNAudio::SetSoundDistances(sound, 0, kSoundFarDistance);
    // A sound still playing is stopped and rewound, so a second pickup replays it from its start.
    if (sound->IsPlaying()) {
        sound->Stop();
        sound->Rewind();
    }
    sound->Play(0, 0);
}

} // namespace

void PickupEffects::TakeTouched() {
    const RaceWorld* world = vehicle.World();
    // Nothing is taken without a world, while the lap clocks stand still, or without game data.
    if (!world || !world->IsLapTiming() || !g_GameData)
        return;
    std::vector<HeldObject>& bonuses = g_GameData->heldObjects;
    // A taken pickup leaves the list: the entry after it moves into its
    // place and is looked at next.
    for (std::size_t k = 0; k < bonuses.size();) {
        // Copied out of the entry, since ActOnTouch may erase that entry while the object is still
        // in use.
        const CPRefPtr<CPGameObject> object = bonuses[k].object;
        // When the entry was erased, k stays put, as the next entry now sits there. A sprung trap
        // keeps its entry and may act again on each frame it is touched.
        if (object && Touches(*object) && ActOnTouch(object, k))
            continue;
        ++k;
    }
}

// Per axis the centres lie no further apart than the half sizes together
// divided by the object's divisor. An "empty" object is measured by its
// "v_bii" part and is skipped without one.
bool PickupEffects::Touches(const CPGameObject& object) const {
    AxisAlignedBox bo = object.bounds.Centred();
    // By the rule above, half sizes of 2 and 4.6 on an axis add to 6.6; with the default divisor
    // 3.3 the centres must lie within 2 of each other on that axis.
    float divisor = 3.3f;
    if (object.name == "empty") {
        const CPRefPtr<CPGameObject> marker = object.GetPart("v_bii");
        if (!marker)
            return false;
        bo = marker->bounds.Centred();
        divisor = 0.8f;
    }
    // Applied after the marker box is taken, so an empty object with a sphera part still gets 3.5
    // on x and y.
    if (object.GetPart("sphera"))
        bo.half.x = bo.half.y = kSphereHalfSize;
    if (object.name == "fake") {
        divisor = 1.0f;
    } else if (object.name == "light") {
        divisor = 2.0f;
    } else if (object.name == "halo") {
        divisor = 1.0f;
        // A halo's box shrinks to a third in x and y and is compared with divisor 1.
        bo.half.x /= 3;
        bo.half.y /= 3;
    }
    // A scout is measured by the bounds of its parts, any other model by its own bounds.
    const AxisAlignedBox& bv = vehicle.ModelName() == "scout" ? vehicle.partsBounds : vehicle.bounds;
    return bo.HalvesOverlap(bv.Centred(), divisor);
}

// True when the object was a pickup and left the list.
bool PickupEffects::ActOnTouch(const CPRefPtr<CPGameObject>& object, std::size_t entry) {
    const int flags = vehicle.GetFlags();
    // A car of every side (PLAYER_ALL_SIDES) takes no pickups but springs both sides' traps. A
    // light car springs spins and halos; a dark car springs pushes and light.
    const bool takesPickups = !(flags & PLAYER_ALL_SIDES);
    const bool aurineTraps = flags & (PLAYER_AURINE | PLAYER_ALL_SIDES);
    const bool umbrineTraps = flags & (PLAYER_UMBRINE | PLAYER_ALL_SIDES);
    EBonusKind kind;
    // Pickups are tested before traps, so an object that is both a pickup and a trap is taken.
    if (takesPickups && FindBonusKind(*object, kind)) {
        TakePickup(kind, object, entry);
        return true;
    }
    // A sphera part is tested before a portal part, so an object with both is never taken as a
    // portal, even when the vehicle does not spring the push.
    if (object->GetPart("sphera")) {
        if (umbrineTraps)
            Push(*object);
    } else if (takesPickups && object->GetPart("portal_a")) {
        TakePickup(BONUS_PORTAL, object, entry);
        return true;
    } else if (object->GetPart("v_bii")) {
        if (aurineTraps)
            Spin();
    } else if (object->name == "light") {
        if (umbrineTraps)
            CatchInLight();
    } else if (object->name == "halo" && aurineTraps) {
        Repel(*object);
    }
    return false;
}

// A portal leaves the list before it acts on the vehicle; the scripts hear
// of it afterwards all the same.
void PickupEffects::TakePickup(EBonusKind kind, const CPRefPtr<CPGameObject>& object, std::size_t entry) {
    // kBonusLooks is indexed by kind, BONUS_PORTAL included.
    const BonusLook& look = kBonusLooks[kind];
    const D3DXVECTOR3 at = object->GetPosition();
    if (g_ShotSpawner)
        g_ShotSpawner->Spawn(look.effect, at, D3DXVECTOR3(0, 0, 1), -1.0f, nullptr);
    PlayPickupSound(look.sound, at);
    std::vector<HeldObject>& bonuses = g_GameData->heldObjects;
    if (kind == BONUS_PORTAL)
        bonuses.erase(bonuses.begin() + static_cast<std::ptrdiff_t>(entry));
    Apply(kind);
    // Only a human driver's pickups show a message.
    if (vehicle.GetFlags() & PLAYER_HUMAN)
        SendScriptCommand(kGameInterfaceScript, kShowMessageCommand, look.message);
    if (kind != BONUS_PORTAL)
        bonuses.erase(bonuses.begin() + static_cast<std::ptrdiff_t>(entry));
    // The main script hears of the item taken for every vehicle, human or not.
    SendScriptCommand(kMainScript, "update_bonus_list", look.item);
}

void PickupEffects::Apply(EBonusKind kind) {
    switch (kind) {
    case BONUS_REMONT:
        vehicle.Repair(kRepair);
        break;
    case BONUS_FAST:
        vehicle.CutThrottle();
        // The timer starts at 2 rather than 0, so this cut ends in about 2 seconds (see kFastCut).
        cutTimerRunning = true;
        cutTimer = kFastCut;
        break;
    case BONUS_SLOW:
        SlowDown();
        break;
    case BONUS_MINUS:
        // Abilities never fall below 0 nor rise above maxAbilityCount; at either bound the change
        // is 0 and no redraw is sent.
        ChangeAbilities(abilities > 0 ? -1 : 0);
        break;
    case BONUS_PLUS:
        ChangeAbilities(abilities < g_GameData->maxAbilityCount ? 1 : 0);
        break;
    case BONUS_PORTAL:
        vehicle.Effects().EnterShadowWorld();
        break;
    }
}

void PickupEffects::ChangeAbilities(int change) {
    if (change == 0)
        return;
    abilities += change;
    SendScriptCommand(kGameInterfaceScript, "redraw_abilities", "");
}

// At most ten pushes in a series; a second without one starts a new
// series, whose first push sets the direction the others keep.
void PickupEffects::Push(const CPGameObject& object) {
    CPCar* physics = vehicle.GetCar();
    const auto& physicData = vehicle.physicData;
    const D3DXVECTOR3& position = vehicle.position;
    if (g_GameTime - lastPushTime >= kPushSeriesGap)
        pushCount = 0;
    if (pushCount >= kMaxPushes || !physics || !physicData)
        return;
    const float mass = physicData->mass;
    // Speed times 0.24 times mass, capped: speed 20 and mass 50 give 240, while mass 100 gives
    // 480, held to 300.
    const float force = std::min(physics->Drive().Speed() * 2.4f * mass * 0.1f, kMaxPushForce);
    const D3DXVECTOR3& from = object.GetPosition();
    if (pushCount == 0)
        pushDirection = D3DXVECTOR3(position.x - from.x, position.y - from.y, position.z);
    D3DXVECTOR3 impulse = pushDirection * force;
    impulse.z = mass * 2.0f;
    physics->ApplyImpulse(position, impulse);
    bonusTimer = kTrapBonusTime;
    ++pushCount;
    lastPushTime = g_GameTime;
}

void PickupEffects::Spin() {
    CPCar* physics = vehicle.GetCar();
    const auto& physicData = vehicle.physicData;
    RbRigidBody* body = physicData ? physicData->rigidBody : nullptr;
    if (!physics || !body)
        return;
    const float mass = physicData->mass;
    // An upward impulse of 1.5 times the mass, then an angular momentum about z of 30 times the
    // mass that sets the spin outright.
    physics->ApplyImpulse(vehicle.position, D3DXVECTOR3(0, 0, 1.5f * mass));
    body->SetAngularMomentum(ToRb(D3DXVECTOR3(0, 0, 30.0f * mass)));
    bonusTimer = kTrapBonusTime;
}

// Every frame in the light restarts the lock's four seconds.
void PickupEffects::CatchInLight() {
    vehicle.Lock(true);
    cutTimerRunning = true;
    // The timer is shared with the fast cut: touching the light during a fast cut resets it to 0,
    // so the vehicle is held the full four seconds.
    cutTimer = 0;
}

void PickupEffects::Repel(const CPGameObject& halo) {
    // At most one repulsion per 0.2 seconds of game time, however many frames the car spends in
    // the halo.
    if (g_GameTime - lastRepulsionTime < kRepulsionGap)
        return;
    const D3DXVECTOR3& position = vehicle.position;
    D3DXVECTOR3 towards = halo.GetPosition() - position;
    D3DXVec3Normalize(&towards, &towards);
    EmitHaloWall(towards);
    // Points away from the centre of the halo's box, 100 per unit of distance: 3 units give 300,
    // while 5 units give 500, scaled down to length 400.
    D3DXVECTOR3 impulse = (position - halo.bounds.Centred().center) * 100.0f;
    if (D3DXVec3LengthSq(&impulse) > kMaxRepulsion * kMaxRepulsion) {
        D3DXVec3Normalize(&impulse, &impulse);
        impulse *= kMaxRepulsion;
    }
    vehicle.ApplyImpulse(position, impulse);
    bonusTimer = kTrapBonusTime;
    lastRepulsionTime = g_GameTime;
}

void PickupEffects::EmitHaloWall(const D3DXVECTOR3& towards) const {
    const D3DXVECTOR3 back(0, -1, 0);
    D3DXMATRIX turn;
    // The wall's velocity is -y turned about z by the angle between towards and -y plus a quarter
    // turn. Its z is then cleared so the wall moves in the ground plane.
    D3DXMatrixRotationZ(&turn, ClampedAcos(D3DXVec3Dot(&towards, &back)) + std::numbers::pi_v<float> / 2);
    ParticleDesc wall;
    wall.typeName = "wall";
    // Placed one unit from the car towards the halo.
    wall.position = vehicle.position + towards;
    D3DXVec3TransformNormal(&wall.velocity, &back, &turn);
    wall.velocity.z = 0;
    wall.size = 4.0f;
    wall.growth = RandomFraction() * 1.8f + 0.4f;
    wall.lifetime = 0.5f;
    wall.fade = true;
    SpawnParticle(wall);
}

void PickupEffects::SlowDown() {
    if (CPCar* physics = vehicle.GetCar())
        physics->SetBrake(true);
    // With the left rear flare hidden, the right one is hidden too, so the two match.
    if (CPRefPtr<CPGameObject> flare = vehicle.GetPart("lflarerear"); flare && !flare->IsVisible())
        vehicle.ShowPart("rflarerear", false);
    slowed = true;
    // slowTime restarts, so a second slow pickup gives another full four seconds.
    slowTime = 0;
}

// The rear flares record whether the driver brakes too and so decide
// whether the brake stays on at the end.
void PickupEffects::UpdateSlowDown(float dt) {
    if (!slowed)
        return;
    CPRefPtr<CPGameObject> flare = vehicle.GetPart("lflarerear");
    // Read before the flares are hidden below, so it reflects the flares as they stood at the
    // start of the frame.
    const bool driverBrakes = flare && flare->IsVisible();
    CPCar* physics = vehicle.GetCar();
    if (physics)
        physics->SetBrake(true);
    if (!driverBrakes) {
        vehicle.ShowPart("lflarerear", false);
        vehicle.ShowPart("rflarerear", false);
    }
    slowTime += dt;
    const D3DXVECTOR3 v = vehicle.CarVelocity();
    const float speedSq = D3DXVec3LengthSq(&v);
    // A squared speed under 1e-6 counts as stopped.
    const float carSpeed = speedSq < 0.000001f ? 0.0f : std::sqrt(speedSq);
    // The slow-down ends after four seconds or below speed 10, whichever comes first. A driver
    // still braking keeps the brake on.
    if (slowTime >= kSlowDownTime || carSpeed < kSlowDownSpeed) {
        slowed = false;
        if (physics && !driverBrakes)
            physics->SetBrake(false);
    }
}

void PickupEffects::UpdateThrottleCut(float dt) {
    if (!cutTimerRunning)
        return;
    cutTimer += dt;
    // The cut ends on the first update where the timer passes 4, not at exactly 4.
    if (cutTimer <= kCutTime)
        return;
    vehicle.Lock(false);
    vehicle.RestoreThrottle();
    cutTimer = 0;
    cutTimerRunning = false;
    if (CPCar* physics = vehicle.GetCar()) {
        // Setting and then releasing the brake leaves it off.
        physics->SetBrake(true);
        physics->SetBrake(false);
    }
}

void PickupEffects::CountDown(float dt) {
    // Counts down only while positive, so it may end slightly below 0 and stay there.
    if (bonusTimer > 0.0f)
        bonusTimer -= dt;
}
