// What happens to a vehicle each frame beyond driving: defeat and game
// over, the drift score and turn arrows, the engine temperature, the shadow
// world, the slow-down and the throttle cut.
#include "Game/Vehicles/PPlayer.h"

#include "Core/GeometryFunctions.h"
#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Core/RandomFraction.h"
#include "Game/PGameData.h"
#include "Game/PLine.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/RaceWorld.h"
#include "Particles/PParticlesManager.h"
#include "Particles/ParticleDesc.h"
#include "Render/PRender.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptProtocol.h"

#include <cmath>
#include <cstdio>

namespace {

// Damage at or above this counts as a wreck, both for the defeat effects and for the game over.
constexpr float kDefeatDamage = 100.0f;
// Seconds between two smoke puffs from a wrecked car.
constexpr float kSmokeInterval = 0.5f;
// "defeat" goes to the scripts once the defeat time lies in this window.
constexpr float kDefeatReportFrom = 3.0f;
// After the report the defeat time is set to kDefeatReported, which lies above kDefeatReportTo.
// The window test then fails on every later frame, so "defeat" is sent once.
constexpr float kDefeatReportTo = 20.0f;
constexpr float kDefeatReported = 666.0f;
// A drift must last longer than this many seconds to earn a bonus message.
constexpr float kDriftScoreFrom = 0.5f;
// The bend four pieces ahead that earns a turn arrow.
constexpr int kArrowLookAhead = 4;
// In radians, compared with the arc cosine of the dot product of the two unit track directions, so
// a bend of 30 degrees or less shows no arrow.
constexpr float kArrowBend = 0.5235988f;
// The engine temperature runs from 0 to 1 and counts as hot from here up.
constexpr float kHotEngine = 0.8f;
// Seconds that both the shadow world and its screen effect last.
constexpr float kShadowWorldTime = 15.0f;
// The spark count scales with the particle setting as 60 / (25 / g_ParticleSystems). For example,
// a setting of 25 gives 60 sparks and a setting of 10 gives 24.
constexpr float kSparksAtDefault = 60.0f;
constexpr float kDefaultParticleSystems = 25.0f;
// The slow-down ends after 4 seconds, or earlier once the car's speed drops below 10.
constexpr float kSlowDownTime = 4.0f;
constexpr float kSlowDownSpeed = 10.0f;
// The throttle cut ends on the first update after more than 4 seconds.
constexpr float kCutTime = 4.0f;
constexpr BYTE kNoTint = 255;

// For example, label "Drift" and 1.2 give "time,Drift,1.200000"; snprintf cuts anything past 255
// characters.
std::string DriftScore(const std::string& label, float seconds) {
    char text[256];
    std::snprintf(text, sizeof(text), "time,%s,%f", label.c_str(), static_cast<double>(seconds));
    return text;
}

D3DXVECTOR3 AlongAngle(float angle) {
    return D3DXVECTOR3(std::cos(angle), std::sin(angle), 0);
}

} // namespace

// Acts only on a car that is both wrecked and locked. It holds the brake, hides the rear flares,
// keeps the car visible and sets defeated again each frame.
void CPPlayer::UpdateDefeatEffects(float dt) {
    if (damage < kDefeatDamage || !locked)
        return;
    if (CPCar* physics = GetCar())
        physics->SetBrake(true);
    ShowPart("lflarerear", false);
    ShowPart("rflarerear", false);
    visible = true;
    if (!(flags & PLAYER_ALL_SIDES)) {
        smokeTime += dt;
        // Each half second of accumulated time gives one puff, and the timer then restarts from 0.
        if (smokeTime >= kSmokeInterval) {
            EmitDefeatSmoke();
            smokeTime = 0;
        }
    }
    defeated = true;
}

void CPPlayer::EmitDefeatSmoke() const {
    ParticleDesc smoke;
    smoke.typeName = "smoke3car";
    smoke.position = position;
    const float r1 = RandomFraction(), r2 = RandomFraction(), r3 = RandomFraction();
    // The puff drifts sideways by up to 1.7 and rises at between 3 and 3.4, while the acceleration
    // of -1 slows its climb.
    smoke.velocity = D3DXVECTOR3(r3 * 1.7f, r2 * 1.7f, r1 * 0.4f + 3.0f);
    smoke.acceleration = D3DXVECTOR3(0, 0, -1);
    smoke.size = 1000.0f;
    smoke.growth = 1.0f;
    smoke.lifetime = 2.5f;
    smoke.fade = true;
    SpawnParticle(smoke);
}

// Only the human car's wreck ends the game. The two messages are guarded by gameOverSent, so they
// go out once, while the defeat time keeps growing every frame.
void CPPlayer::UpdateGameOver(float dt) {
    if (damage < kDefeatDamage || !(flags & PLAYER_HUMAN))
        return;
    if (!gameOverSent) {
        SendScriptCommand(kGameInterfaceScript, kShowMessageCommand, "proigrish!");
        SendScriptCommand(kJeepScript, kGameOverCommand, "");
        gameOverSent = true;
    }
    defeatTime += dt;
    if (defeatTime >= kDefeatReportFrom && defeatTime <= kDefeatReportTo) {
        SendScriptCommand(kMainScript, "defeat", "");
        defeatTime = kDefeatReported;
    }
}

// The frame length comes from g_FrameTime, not from the parameter. The drift time grows while the
// car slides with its wheels turned.
void CPPlayer::UpdateTurnArrowsAndDrift(float) {
    const int arrow = TurnArrowAhead();
    const CPCar* physics = GetCar();
    if (physics && physics->Drive().SlideFactor() > 0 && physics->Drive().Steering() != 0) {
        driftTime += g_FrameTime;
    } else {
        if (driftTime > kDriftScoreFrom && g_GameData) {
            // Cuts the drift time down to tenths, not rounding: 1.27 seconds gives 12 tenths and
            // so 1.2.
            const float tenths = std::trunc(driftTime * 10.0f) * 0.1f;
            SendScriptCommand(kGameInterfaceScript, "bonus_points2",
                              DriftScore(g_GameData->GetText("drift_time"), tenths));
        }
        // The arrow is latched only while the car is not drifting, but the current arrow is sent
        // every frame.
        turnArrow = arrow;
        driftTime = 0;
    }
    SendScriptCommand(kGameInterfaceScript, "update_arrows", std::to_string(arrow));
}

// -1 or 1 when the track four pieces ahead of the player bends by more than
// 30 degrees from its direction at the player, else 0.
int CPPlayer::TurnArrowAhead() const {
    const CPLine* ahead = world ? world->PlayerPiece() : nullptr;
    // Walks four pieces along the line, to next pieces when the race is reversed and to prev
    // pieces otherwise. If the chain ends early, the result is 0.
    for (int k = 0; k < kArrowLookAhead && ahead; ++k)
        ahead = world->IsReversed() ? ahead->next : ahead->prev;
    if (!ahead)
        return 0;
    // Both directions are unit vectors in the ground plane, so their dot product is the cosine of
    // the angle between them.
    const D3DXVECTOR3 here = AlongAngle(world->TrackAngle()), there = AlongAngle(ahead->angle);
    if (std::fabs(ClampedAcos(D3DXVec3Dot(&here, &there))) <= kArrowBend)
        return 0;
    // The sign of the cross product's z decides the side. For example, here (1,0) and there (0,1)
    // give 1·1 − 0·0 = 1, which returns 1.
    return here.x * there.y - there.x * here.y > 0 ? 1 : -1;
}

// The temperature rises at heatRate while any throttle is applied and falls at coolRate otherwise,
// held to 0..1. For example, with a heatRate of 0.1 and a dt of 0.2, a temperature of 0.79 becomes
// 0.81, and "1" is sent once on the crossing.
void CPPlayer::UpdateEngineTemperature(float dt) {
    const bool wasHot = engineTemperature >= kHotEngine;
    if (std::fabs(throttle) > 0)
        engineTemperature = std::min(engineTemperature + dt * engineRecord.heatRate, 1.0f);
    else
        engineTemperature = std::max(engineTemperature - dt * engineRecord.coolRate, 0.0f);
    const bool hot = engineTemperature >= kHotEngine;
    if (hot != wasHot)
        SendScriptCommand(kGameMenuScript, "engine_temp", hot ? "1" : "0");
}

void CPPlayer::UpdateShadowWorld(float dt) {
    // The screen effect has its own timer, kept apart from the shadow world's timer.
    if (shadowWorldScreen) {
        shadowWorldScreenTime += dt;
        if (shadowWorldScreenTime >= kShadowWorldTime)
            LeaveShadowWorldScreen();
    }
    if (!inShadowWorld)
        return;
    const CPPlayer* target = world ? world->FollowedCar() : nullptr;
    // The car is hidden while the followed car is outside the shadow world, and is shown with
    // sparks otherwise.
    if (target && !target->inShadowWorld) {
        visible = false;
    } else {
        visible = true;
        EmitShadowWorldSparks();
    }
    shadowWorldTime += dt;
    if (shadowWorldTime >= kShadowWorldTime) {
        inShadowWorld = false;
        // When the time runs out, only a computer car is made visible again; the human car keeps
        // whatever visibility it had.
        if (!(flags & PLAYER_HUMAN))
            visible = true;
    }
}

// Turns on the blur and tint, holds the world's extra cars and restarts the screen timer;
// LeaveShadowWorldScreen undoes each of these.
void CPPlayer::EnterShadowWorldScreen() {
    if (g_Render) {
        g_Render->motionBlurOn = 1;
        g_Render->motionBlurAmount = 0.3f;
        g_Render->pickupTint = 150;
    }
    shadowWorldScreen = true;
    shadowWorldScreenTime = 0;
    if (world)
        world->HoldExtraCars(true);
}

void CPPlayer::LeaveShadowWorldScreen() {
    shadowWorldScreen = false;
    if (g_Render) {
        g_Render->motionBlurOn = 0;
        g_Render->motionBlurAmount = 0;
        g_Render->pickupTint = kNoTint;
    }
    if (world)
        world->HoldExtraCars(false);
}

// Sparks fill the rear half of the vehicle's box. The camera's own car
// shows none while the camera is not the chase view.
void CPPlayer::EmitShadowWorldSparks() const {
    if ((IsCameraTarget() && world->CameraView() != 0) || g_ParticleSystems <= 0)
        return;
    // The test above for a setting of 0 or below keeps this division by g_ParticleSystems from
    // dividing by zero.
    const int count = static_cast<int>(kSparksAtDefault / (kDefaultParticleSystems / g_ParticleSystems));
    const D3DXVECTOR3* c = boundingBox.corners;
    for (int k = 0; k < count; ++k) {
        const float r1 = RandomFraction(), r2 = RandomFraction(), r3 = RandomFraction(),
                    r4 = RandomFraction();
        // Each spark lies between random points on two box edges, shifted by up to half of the
        // c0−c3 edge.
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

// While slowed the brake is held; the rear flares record whether the driver
// brakes too and so decide whether the brake stays on at the end.
void CPPlayer::UpdateSlowDown(float dt) {
    if (!slowed)
        return;
    // The flare is read before it is hidden below, so it shows whether the driver's own brake lit
    // it this frame.
    CPRefPtr<CPGameObject> flare = GetPart("lflarerear");
    const bool driverBrakes = flare && flare->IsVisible();
    CPCar* physics = GetCar();
    if (physics)
        physics->SetBrake(true);
    if (!driverBrakes) {
        ShowPart("lflarerear", false);
        ShowPart("rflarerear", false);
    }
    slowTime += dt;
    const D3DXVECTOR3 v = CarVelocity();
    const float speedSq = v.x * v.x + v.y * v.y + v.z * v.z;
    // Squared speeds under 1e-6 count as standing still, which skips the square root.
    const float carSpeed = speedSq < 0.000001f ? 0.0f : std::sqrt(speedSq);
    if (slowTime >= kSlowDownTime || carSpeed < kSlowDownSpeed) {
        slowed = false;
        // When the driver is braking, the brake stays on after the slow-down ends.
        if (physics && !driverBrakes)
            physics->SetBrake(false);
    }
}

void CPPlayer::UpdateThrottleCut(float dt) {
    if (!cutTimerRunning)
        return;
    cutTimer += dt;
    // Until more than kCutTime has accumulated, nothing changes.
    if (cutTimer <= kCutTime)
        return;
    Lock(false);
    throttleCut = false;
    cutTimer = 0;
    cutTimerRunning = false;
    if (CPCar* physics = GetCar()) {
        // Setting and then clearing the brake leaves the car's brake released after the cut.
        physics->SetBrake(true);
        physics->SetBrake(false);
    }
}
