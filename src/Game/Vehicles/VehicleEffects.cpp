/*
 * Runs one vehicle's side effects for each frame. Each Update method is called on its own with the
 * frame time and keeps its own timer in this object. Defeat and game over both start at full
 * damage. Drift scores and turn arrows go to the game interface script, and the menu script hears
 * about the engine only when it crosses the hot mark. A stay in the shadow world lasts a fixed
 * time, and the camera's car also holds the extra cars while its screen lasts.
 */
#include "Game/Vehicles/VehicleEffects.h"

#include "Core/GeometryFunctions.h"
#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Core/RandomFraction.h"
#include "Game/PGameData.h"
#include "Game/PLine.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/RaceWorld.h"
#include "Particles/PParticlesManager.h"
#include "Particles/ParticleDesc.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptProtocol.h"

#include <cmath>
#include <cstdio>

namespace {

// Damage at or above this counts as full, and it starts both defeat and game over.
constexpr float kDefeatDamage = 100.0f;
constexpr float kSmokeInterval = 0.5f;
// "defeat" goes to the scripts once the defeat time lies in this window.
constexpr float kDefeatReportFrom = 3.0f;
constexpr float kDefeatReportTo = 20.0f;
// Any value above kDefeatReportTo works here: it puts the timer past the window, so "defeat" is
// sent once. Example with 0.5 s frames: the timer reaches 3.0 on the sixth frame, "defeat" goes
// out, and the timer then only grows from here.
constexpr float kDefeatReported = 666.0f;
constexpr float kDriftScoreFrom = 0.5f;
// The bend four pieces ahead that earns a turn arrow.
constexpr int kArrowLookAhead = 4;
constexpr float kArrowBend = 0.5235988f;
constexpr float kHotEngine = 0.8f;
constexpr float kShadowWorldTime = 15.0f;
constexpr float kSparksAtDefault = 60.0f;
constexpr float kDefaultParticleSystems = 25.0f;

std::string DriftScore(const std::string& label, float seconds) {
    char text[256];
    // Formats "time,<label>,<seconds>" with six decimals. snprintf cuts off a label that is too
    // long for the 256-byte buffer.
    std::snprintf(text, sizeof(text), "time,%s,%f", label.c_str(), static_cast<double>(seconds));
    return text;
}

D3DXVECTOR3 AlongAngle(float angle) {
    return D3DXVECTOR3(std::cos(angle), std::sin(angle), 0);
}

} // namespace

// Runs every frame while the locked car is at full damage, so the brake, the hidden rear flares
// and the forced visibility are applied again each frame. Smoke comes every 0.5 s of such frames
// unless the vehicle's flags include PLAYER_ALL_SIDES.
void VehicleEffects::UpdateDefeat(float dt) {
    if (vehicle.Damage() < kDefeatDamage || !vehicle.IsLocked())
        return;
    if (CPCar* physics = vehicle.GetCar())
        physics->SetBrake(true);
    vehicle.ShowPart("lflarerear", false);
    vehicle.ShowPart("rflarerear", false);
    vehicle.visible = true;
    if (!(vehicle.GetFlags() & PLAYER_ALL_SIDES)) {
        smokeTime += dt;
        if (smokeTime >= kSmokeInterval) {
            EmitDefeatSmoke();
            smokeTime = 0;
        }
    }
    defeated = true;
}

void VehicleEffects::EmitDefeatSmoke() const {
    ParticleDesc smoke;
    smoke.typeName = "smoke3car";
    smoke.position = vehicle.position;
    const float r1 = RandomFraction(), r2 = RandomFraction(), r3 = RandomFraction();
    smoke.velocity = D3DXVECTOR3(r3 * 1.7f, r2 * 1.7f, r1 * 0.4f + 3.0f);
    smoke.acceleration = D3DXVECTOR3(0, 0, -1);
    smoke.size = 1000.0f;
    smoke.growth = 1.0f;
    smoke.lifetime = 2.5f;
    smoke.fade = true;
    SpawnParticle(smoke);
}

void VehicleEffects::UpdateGameOver(float dt) {
    if (vehicle.Damage() < kDefeatDamage || !(vehicle.GetFlags() & PLAYER_HUMAN))
        return;
    if (RaceWorld* world = vehicle.World())
        world->EndRace({RaceEnd::Reason::kWrecked});
    defeatTime += dt;
    if (defeatTime >= kDefeatReportFrom && defeatTime <= kDefeatReportTo) {
        SendScriptCommand(kMainScript, "defeat", "");
        defeatTime = kDefeatReported;
    }
}

void VehicleEffects::UpdateTurnArrowsAndDrift() {
    const int arrow = TurnArrowAhead();
    const CPCar* physics = vehicle.GetCar();
    // Drift time grows only while the car both slides and steers. The first frame that fails
    // either test ends the drift.
    if (physics && physics->Drive().SlideFactor() > 0 && physics->Drive().Steering() != 0) {
        driftTime += g_FrameTime;
    } else {
        if (driftTime > kDriftScoreFrom && g_GameData) {
            // Scores in whole tenths, so 1.37 s becomes 1.3 s. Drifts of 0.5 s or less score
            // nothing.
            const float tenths = std::trunc(driftTime * 10.0f) * 0.1f;
            SendScriptCommand(kGameInterfaceScript, "bonus_points2",
                              DriftScore(g_GameData->GetText("drift_time"), tenths));
        }
        // The stored arrow is refreshed only outside a drift, while the script gets the newly
        // computed arrow every frame.
        turnArrow = arrow;
        driftTime = 0;
    }
    SendScriptCommand(kGameInterfaceScript, "update_arrows", std::to_string(arrow));
}

// -1 or 1 when the track four pieces ahead of the player bends by more than
// 30 degrees from its direction at the player, else 0.
int VehicleEffects::TurnArrowAhead() const {
    const RaceWorld* world = vehicle.World();
    const CPLine* ahead = world ? world->PlayerPiece() : nullptr;
    // Reversed races follow the next links and others the prev links. A chain that ends before
    // four steps gives no arrow.
    for (int k = 0; k < kArrowLookAhead && ahead; ++k)
        ahead = world->IsReversed() ? ahead->next : ahead->prev;
    if (!ahead)
        return 0;
    const D3DXVECTOR3 here = AlongAngle(world->TrackAngle()), there = AlongAngle(ahead->angle);
    // The dot product of the two unit headings is the cosine of the bend.
    if (std::fabs(ClampedAcos(D3DXVec3Dot(&here, &there))) <= kArrowBend)
        return 0;
    // The sign of the 2D cross product gives the side. From heading 0 to heading 90 degrees it is
    // 1*1 - 0*0 = 1, so the result is 1.
    return here.x * there.y - there.x * here.y > 0 ? 1 : -1;
}

void VehicleEffects::UpdateEngineTemperature(float dt) {
    const bool wasHot = engineTemperature >= kHotEngine;
    // Any nonzero throttle, forward or back, heats the engine; otherwise it cools. Both are
    // clamped to 0..1.
    if (std::fabs(vehicle.Throttle()) > 0)
        engineTemperature = std::min(engineTemperature + dt * engineRecord.heatRate, 1.0f);
    else
        engineTemperature = std::max(engineTemperature - dt * engineRecord.coolRate, 0.0f);
    const bool hot = engineTemperature >= kHotEngine;
    // Only a crossing of kHotEngine reaches the script. With heatRate 0.5 and dt 0.1, going from
    // 0.75 to 0.8 sends "1" once.
    if (hot != wasHot)
        SendScriptCommand(kGameMenuScript, "engine_temp", hot ? "1" : "0");
}

void VehicleEffects::UpdateShadowWorld(float dt) {
    if (shadowWorldScreen) {
        shadowWorldScreenTime += dt;
        if (shadowWorldScreenTime >= kShadowWorldTime)
            LeaveShadowWorldScreen();
    }
    if (!inShadowWorld)
        return;
    const RaceWorld* world = vehicle.World();
    const CPPlayer* target = world ? world->FollowedCar() : nullptr;
    // With no followed car, or one that is also inside, the vehicle stays visible and sparks;
    // otherwise it is hidden.
    if (target && !target->Effects().IsInShadowWorld()) {
        vehicle.visible = false;
    } else {
        vehicle.visible = true;
        EmitShadowWorldSparks();
    }
    shadowWorldTime += dt;
    if (shadowWorldTime >= kShadowWorldTime) {
        inShadowWorld = false;
        // A human car keeps whatever visibility the last frame gave it.
        if (!(vehicle.GetFlags() & PLAYER_HUMAN))
            vehicle.visible = true;
    }
}

void VehicleEffects::EnterShadowWorldScreen() {
    shadowWorldScreen = true;
    shadowWorldScreenTime = 0;
    if (RaceWorld* world = vehicle.World())
        world->HoldExtraCars(true);
}

void VehicleEffects::LeaveShadowWorldScreen() {
    shadowWorldScreen = false;
    if (RaceWorld* world = vehicle.World())
        world->HoldExtraCars(false);
}

// Sparks fill the rear half of the vehicle's box. The camera's own car
// shows none while the camera is not the chase view.
void VehicleEffects::EmitShadowWorldSparks() const {
    if ((vehicle.IsCameraTarget() && vehicle.World()->CameraView() != 0) || g_ParticleSystems <= 0)
        return;
    // The spark count scales with the particle setting: 60 at 25, 24 at 10. The check above keeps
    // the divisor nonzero.
    const int count = static_cast<int>(kSparksAtDefault / (kDefaultParticleSystems / g_ParticleSystems));
    const D3DXVECTOR3* c = vehicle.boundingBox.corners;
    for (int k = 0; k < count; ++k) {
        const float r1 = RandomFraction(), r2 = RandomFraction(), r3 = RandomFraction(),
                    r4 = RandomFraction();
        // Each spark lies between random points on the c6-c2 and c7-c3 edges, pushed along the
        // c3-to-c0 edge by up to half its length.
        const D3DXVECTOR3 p1 = c[6] + (c[2] - c[6]) * r1;
        const D3DXVECTOR3 p2 = c[7] + (c[3] - c[7]) * r2;
        ParticleDesc spark;
        spark.typeName = "iskra3blue";
        spark.position = p1 + (p2 - p1) * r4 + (c[0] - c[3]) * (r3 * 0.5f);
        spark.size = 0.2f;
        spark.growth = 0.5f;
        spark.lifetime = RandomFraction() * 0.5f + 0.1f;
        spark.fade = true;
        SpawnParticle(spark);
    }
}

void VehicleEffects::Revive() {
    defeated = false;
    deathReported = false;
}

void VehicleEffects::EnterShadowWorld() {
    inShadowWorld = true;
    shadowWorldTime = 0;
    // The camera's car changes the screen instead of hiding. Computer cars hide, and other human
    // cars stay as they are.
    if (vehicle.IsCameraTarget())
        EnterShadowWorldScreen();
    else if (!(vehicle.GetFlags() & PLAYER_HUMAN))
        vehicle.visible = false;
}
