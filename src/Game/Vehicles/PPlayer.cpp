/*
 * Holds a race vehicle's control input and per-frame upkeep on top of a physics car found through
 * GetCar, which may be missing, so each caller checks it. Control calls store or pass on values
 * unless the vehicle is locked. Update stores nothing itself: it drives the effects, respawn and
 * pickup helpers and hands the stored throttle and steering to the physics car each frame. The
 * vehicle also owns a shadow model, which it loads, strips of physics and script, draws near the
 * camera and deletes itself.
 */
#include "Game/Vehicles/PPlayer.h"

#include "Core/Log.h"
#include "Core/PGlobalTimer.h"
#include "Game/PCamera.h"
#include "Game/PGameData.h"
#include "Game/PMeshManager.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/RaceWorld.h"
#include "Physics/PPhysics.h"
#include "Render/PBaseRenderObject.h"
#include "Render/PMaterialManager.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PRenderBlock.h"
#include "Render/ShadowDecal.h"
#include "Simulator/RbVector.h"
#include "Sound/NAudio.h"
#include "Sound/NSound.h"

#include <algorithm>

namespace {

constexpr int kShadowPriority = 120;
// The human car's impact sound is cut off this often.
constexpr float kSlamInterval = 0.5f;
constexpr float kFullNitro = 1.0f;

} // namespace

CPPlayer::CPPlayer() : CPGameObject("PLAYER") {}

CPPlayer::~CPPlayer() {
    DropShadow();
}

// The shadow model belongs to its vehicle alone.
void CPPlayer::DropShadow() {
    // The pointer is taken before the reference is cleared, so the model is deleted only after
    // `shadow` stops referring to it.
    CPGameObject* old = shadow.Get();
    shadow = nullptr;
    CPMeshManager::DeleteModel(old);
}

void CPPlayer::SetFlags(int value) {
    flags = value;
    // Only a human vehicle with game data loaded picks up the engine from the real car's info.
    if (!(value & PLAYER_HUMAN) || !g_GameData)
        return;
    if (const EngineInfo* engine = g_GameData->engineCatalogue.Find(g_GameData->realCarInfo.engine))
        effects.UseEngine(*engine);
}

CPCar* CPPlayer::GetCar() const {
    return AsCar(car.Get());
}

D3DXVECTOR3 CPPlayer::CarVelocity() const {
    const CPCar* physics = GetCar();
    // Without a physics car the velocity is zero.
    const RbVector v = physics ? physics->Drive().Velocity() : RbVector();
    return {v.x, v.y, v.z};
}

void CPPlayer::SetControls(float throttleValue, float steeringValue) {
    if (locked)
        return;
    steering = steeringValue;
    // After CutThrottle, throttle stays 0 while steering still passes through.
    throttle = throttleCut ? 0.0f : throttleValue;
}

void CPPlayer::SetBrake(bool on) {
    if (locked)
        return;
    // While slowed, braking only shows or hides the rear flare parts and leaves the physics brake
    // untouched.
    if (pickups.IsSlowed()) {
        ShowPart("lflarerear", on);
        ShowPart("rflarerear", on);
    } else if (CPCar* physics = GetCar()) {
        physics->SetBrake(on);
    }
}

void CPPlayer::ShowPart(const char* partName, bool show) {
    if (CPRefPtr<CPGameObject> part = GetPart(partName))
        part->SetVisible(show);
}

void CPPlayer::Lock(bool flag) {
    locked = flag;
    CPCar* physics = GetCar();
    if (!physics)
        return;
    // Locking zeroes the physics throttle but keeps the last steering before the car is locked.
    if (flag)
        physics->SetControls(0.0f, steering);
    physics->Lock(flag);
}

void CPPlayer::SetNitro(float amount) {
    CPCar* physics = GetCar();
    if (!physics)
        return;
    // A locked vehicle demands 0; otherwise the demand is held to [0, 1], so 1.5 becomes 1 and 0.4
    // passes unchanged.
    float demand = locked ? 0.0f : std::clamp(amount, 0.0f, kFullNitro);
    // The out-of-range demand is logged once per vehicle.
    if (demand != amount && !locked && !nitroRangeReported) {
        GetLog().Print(0, "A nitro demand of %g is held to %g\n", amount, demand);
        nitroRangeReported = true;
    }
    physics->DemandNitro(demand);
}

bool CPPlayer::LoseLife(float amount) {
    life -= amount;
    // Life of exactly 0 still returns true. Life 5 losing 7 drops to -2, is set to 0 and returns
    // false.
    if (life >= 0)
        return true;
    life = 0;
    return false;
}

void CPPlayer::Repair(float amount) {
    // Damage never drops below 0.
    damage = std::max(damage - amount, 0.0f);
}

void CPPlayer::DropTreeReferences() {
    weapons.DropTreeReferences();
}

void CPPlayer::CutThrottle() {
    throttleCut = true;
    if (!locked)
        throttle = 0.0f;
}

void CPPlayer::SetSoundVolume(float level) {
    CPCar* physics = GetCar();
    if (physics && physics->IsPlayerCar())
        physics->SetSoundLevel(level);
}

void CPPlayer::Update(float dt) {
    // Defeat and game-over effects run even while defeated; the rest of the frame stops.
    effects.UpdateDefeat(dt);
    effects.UpdateGameOver(dt);
    if (effects.IsDefeated())
        return;
    if (human)
        effects.UpdateTurnArrowsAndDrift();
    respawns.WatchForWedge(dt);
    respawns.Respawn(false);
    pickups.CountDown(dt);
    respawns.CountDown(dt);
    effects.UpdateShadowWorld(dt);
    pickups.UpdateSlowDown(dt);
    effects.UpdateEngineTemperature(dt);
    // SetControls only stores its values; they reach the physics car here, once per frame.
    if (CPCar* physics = GetCar())
        physics->SetControls(throttle, steering);
    pickups.TakeTouched();
    pickups.UpdateThrottleCut(dt);
    UpdateCollisionSound(dt);
}

// The physics starts "slam" on a contact of the human car; it is cut off
// here so that one crash does not ring on.
void CPPlayer::UpdateCollisionSound(float dt) {
    collided = false;
    // With dt 0.2 the time goes 0.2, 0.4, 0.6, so a human car's slam is cut on the third frame and
    // the timer restarts.
    slamTime += dt;
    if (!human || slamTime <= kSlamInterval)
        return;
    if (CPRefPtr<CNSound> slam = g_Audio ? g_Audio->FindSound("slam") : nullptr) {
        slam->Stop();
        slam->Rewind();
    }
    slamTime = 0.0f;
}

void CPPlayer::CreateShadow() {
    effects.Revive();
    // The old shadow is dropped first, so repeated calls replace the model rather than stack
    // models.
    DropShadow();
    if (!g_MeshManager)
        return;
    g_MeshManager->LoadObject(shadow, "shadow.rdf", kShadowPriority);
    if (!shadow)
        return;
    const CPCar* physics = GetCar();
    if (CPBaseRenderObject* shadowVisual = shadow->GetVisual(); shadowVisual && g_MaterialManager) {
        CPRefPtr<CPMaterial> material;
        g_MaterialManager->GetMaterial(material, kShadowPriority, "shadow.fx",
                                       {physics ? physics->Params().ShadowName() : std::string()});
        shadowVisual->SetMaterial(material);
    }
    // The physic data is detached before it is deleted, so the shadow no longer refers to it.
    CPPhysicData* shadowPhysics = shadow->physicData.Get();
    shadow->physicData = nullptr;
    delete shadowPhysics;
    shadow->SetVisible(true);
    shadow->script = nullptr;
    shadow->SetStatic(true);
    if (CPBaseRenderObject* shadowVisual = shadow->GetVisual())
        shadowVisual->SetStatic(false);
}

void CPPlayer::SubmitForDrawing(CPRenderBlock& block, CPCamera& camera) {
    const CPRefPtr<CPPerspectiveCamera> view = camera.GetMainCamera();
    // The car is drawn only when its bounding box lies in the main camera's view.
    if (view && IsBoxInFrustum(view, bounds.min, bounds.max)) {
        block.AddObject(this);
        const D3DXVECTOR3 toEye = position - view->eye;
        // Squared lengths are compared, so the shadow is drawn only within kShadowDistance of the
        // eye.
        if (shadow && D3DXVec3LengthSq(&toEye) < kShadowDistance * kShadowDistance) {
            BuildShadowDecal(CPRefPtr<SceneObject>(shadow.Get()), worldMatrix,
                             CPRefPtr<CPObject>(physicData.Get()));
            block.AddObject(shadow.Get());
        }
    }
    // The respawn fade advances only for the followed car, and does so even when it is out of
    // view.
    if (IsCameraTarget())
        respawns.UpdateFade(g_FrameTime);
}

bool CPPlayer::IsCameraTarget() const {
    // Without a world the vehicle is never the camera target.
    return world && world->FollowedCar() == this;
}
