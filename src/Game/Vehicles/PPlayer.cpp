#include "Game/Vehicles/PPlayer.h"

#include "Core/Log.h"
#include "Core/PGlobalTimer.h"
#include "Game/PCamera.h"
#include "Game/PGameData.h"
#include "Game/PMeshManager.h"
#include "Game/Vehicles/PCar.h"
#include "Physics/PPhysics.h"
#include "Render/PBaseRenderObject.h"
#include "Render/PMaterialManager.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PRender.h"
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
// The screen goes black in kFadeOutTime and comes back in kFadeInTime.
constexpr float kFadeOutTime = 0.1f;
constexpr float kFadeInTime = 0.4f;
constexpr float kFullNitro = 1.0f;

void SetFade(float level) {
    if (g_Render)
        g_Render->SetFade(level);
}

} // namespace

CPPlayer::CPPlayer() : CPGameObject("PLAYER") {}

CPPlayer::~CPPlayer() {
    DropShadow();
}

// The shadow model belongs to its vehicle alone.
void CPPlayer::DropShadow() {
    CPGameObject* old = shadow.Get();
    shadow = nullptr;
    CPMeshManager::DeleteModel(old);
}

void CPPlayer::SetFlags(int value) {
    flags = value;
    if (!(value & PLAYER_HUMAN) || !g_GameData)
        return;
    if (const EngineInfo* engine = g_GameData->engineCatalogue.Find(g_GameData->realCarInfo.engine))
        engineRecord = *engine;
}

CPCar* CPPlayer::GetCar() const {
    return AsCar(car.Get());
}

void CPPlayer::GetCarVelocity(float out[4]) const {
    const CPCar* physics = GetCar();
    const RbVector v = physics ? physics->Drive().Velocity() : RbVector();
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.w;
}

D3DXVECTOR3 CPPlayer::CarVelocity() const {
    float v[4];
    GetCarVelocity(v);
    return {v[0], v[1], v[2]};
}

void CPPlayer::SetControls(float throttleValue, float steeringValue) {
    if (locked)
        return;
    steering = steeringValue;
    throttle = throttleCut ? 0.0f : throttleValue;
}

void CPPlayer::SetBrake(bool on) {
    if (locked)
        return;
    if (slowed) {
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
    if (flag)
        physics->SetControls(0.0f, steering);
    physics->Lock(flag);
}

void CPPlayer::SetNitro(float amount) {
    CPCar* physics = GetCar();
    if (!physics)
        return;
    float demand = locked ? 0.0f : std::clamp(amount, 0.0f, kFullNitro);
    if (demand != amount && !locked && !nitroRangeReported) {
        GetLog().Print(0, "A nitro demand of %g is held to %g\n", amount, demand);
        nitroRangeReported = true;
    }
    physics->DemandNitro(demand);
}

void CPPlayer::DisableThrottle(float, float) {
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
    UpdateDefeatEffects(dt);
    UpdateGameOver(dt);
    if (defeated)
        return;
    if (human)
        UpdateTurnArrowsAndDrift(dt);
    WatchForWedge(dt);
    Respawn(false);
    UpdateTimers(dt);
    UpdateShadowWorld(dt);
    UpdateSlowDown(dt);
    UpdateEngineTemperature(dt);
    if (CPCar* physics = GetCar())
        physics->SetControls(throttle, steering);
    UpdatePickups();
    UpdateThrottleCut(dt);
    UpdateCollisionSound(dt);
}

void CPPlayer::UpdateTimers(float dt) {
    if (bonusTimer > 0.0f)
        bonusTimer -= dt;
    if (respawnCoolDown > 0.0f)
        respawnCoolDown -= dt;
}

// The physics starts "slam" on a contact of the human car; it is cut off
// here so that one crash does not ring on.
void CPPlayer::UpdateCollisionSound(float dt) {
    collided = false;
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
    defeated = false;
    deathReported = false;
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
    if (view && IsBoxInFrustum(view, bounds.min, bounds.max)) {
        block.AddObject(this);
        const D3DXVECTOR3 toEye = position - view->eye;
        if (shadow && D3DXVec3LengthSq(&toEye) < kShadowDistance * kShadowDistance) {
            BuildShadowDecal(CPRefPtr<CPSceneObject>(shadow.Get()), worldMatrix,
                             CPRefPtr<CPObject>(physicData.Get()));
            block.AddObject(shadow.Get());
        }
    }
    if (IsCameraTarget())
        UpdateFade(g_FrameTime);
}

void CPPlayer::UpdateFade(float dt) {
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
