/*
 * Drives an armed enemy's chain of animations and its death. PlayAnimation is the one place that
 * starts an animation on the owner, and it records the name so that repeated requests are skipped.
 * OpenFire, StartMelee, Rest and SelectState all go through PlayAnimation, and OnAnimationEnd
 * picks what follows from the animation that just ended, so firing runs fire_in, then fire
 * (looping while `firing` is set), then fire_out, then the idle state. TakeDamage lowers health
 * and, at zero, pays the reward, counts the kill, may scatter gibs, reports the death and enters
 * the death state. Launch sends every shot or effect through the global launcher, else the shot
 * spawner, else the log.
 */
#include "Game/Vehicles/PEnemyController.h"

#include "Core/Log.h"
#include "Core/RandomFraction.h"
#include "Game/AnimationRequest.h"
#include "Game/PGameData.h"
#include "Game/PGameObject.h"
#include "Game/Vehicles/PShotSpawner.h"
#include "Game/Vehicles/RaceWorld.h"
#include "Physics/PPhysicData.h"
#include "Platform/Random.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptProtocol.h"

#include <cstdio>
#include <numbers>
#include <utility>

// Empty by default; once set, it takes the launches of every enemy controller ahead of the shot
// spawner.
EnemyShotLauncher g_EnemyShotLauncher;

CPEnemyController::CPEnemyController(CPGameObject* ownerObject, RaceWorldFinder findWorld)
    : owner(ownerObject), findWorld(std::move(findWorld)) {}

void CPEnemyController::PlayAnimation(const std::string& animationName, bool loop, bool force,
                                      int loopParameter) {
    // `force` restarts an animation that is already current; SelectState and the chains in
    // OnAnimationEnd always pass true.
    if (animationName == currentAnimation && !force)
        return;
    currentAnimation = animationName;
    currentRecord = {animationName, loop, loopParameter};
    AnimationRequest request;
    request.name = animationName;
    request.speed = 1.0f;
    // A non-looping animation plays once whatever loopParameter says.
    request.loopCount = loop ? loopParameter : 1;
    const auto frame = reportFrames.find(animationName);
    // -1 stands for an animation with no entry in reportFrames.
    request.reportFrame = frame == reportFrames.end() ? -1 : frame->second;
    owner->StartAnimation(request, false);
}

void CPEnemyController::SelectState(int state) {
    currentState = state;
    const auto record = states.find(state);
    // A state missing from the table only changes currentState, and the running animation goes on.
    if (record != states.end())
        PlayAnimation(record->second.name, record->second.loop, true, record->second.loopParameter);
}

bool CPEnemyController::IsInMelee() const {
    return currentAnimation.starts_with("melee");
}

void CPEnemyController::OpenFire() {
    // `firing` is set only when fire_in ends, so the name check keeps a second request during
    // fire_in from restarting it.
    if (dead || firing || currentAnimation == "fire_in")
        return;
    PlayAnimation("fire_in", false, true, 0);
}

void CPEnemyController::StartMelee() {
    if (dead || IsInMelee())
        return;
    // With `firing` cleared, a "fire" loop that ends later is not restarted.
    firing = 0;
    lastMeleeName = "melee1";
    // melee1 takes the first entry of meleeParameters, or 0 (endless) when none is configured.
    PlayAnimation(lastMeleeName, true, true, meleeParameters.empty() ? 0 : meleeParameters.front());
}

void CPEnemyController::Rest() {
    if (dead)
        return;
    // The name check also covers a rest asked for during fire_in, before `firing` is set.
    if (firing || currentAnimation == "fire_in") {
        firing = 0;
        PlayAnimation("fire_out", false, true, 0);
    } else if (IsInMelee()) {
        SelectState(kIdleState);
    }
}

void CPEnemyController::OnAnimationEnd() {
    const std::string ended = currentAnimation;
    if (ended == "melee1" || ended == "melee2") {
        // With no swings configured, a melee animation stops at its end with no follow-up.
        if (meleeCount <= 0)
            return;
        // Picks a swing from 1 to meleeCount. With meleeCount 3, k = 3 plays "melee3" with
        // meleeParameters[2] if that entry exists, else 0. Only melee1 and melee2 chain on from
        // their end.
        const int k = PlatRand() % meleeCount + 1;
        lastMeleeName = "melee" + std::to_string(k);
        const int parameter = k <= static_cast<int>(meleeParameters.size()) ? meleeParameters[k - 1] : 0;
        PlayAnimation(lastMeleeName, true, true, parameter);
    } else if (ended == "fire") {
        if (firing)
            PlayAnimation("fire", true, true, fireParameter);
    } else if (ended == "fire_in") {
        PlayAnimation("fire", true, true, fireParameter);
        // Setting `firing` after the loop starts is what lets OpenFire and Rest tell the entry
        // phase from the loop.
        firing = 1;
    } else if (ended == "fire_out") {
        SelectState(kIdleState);
        firing = 0;
    } else if (ended == "death1" || ended == "death2") {
        // Once a death animation ends, the body no longer collides.
        owner->collision = false;
    }
}

void CPEnemyController::TakeDamage(const D3DXVECTOR3& point, const D3DXVECTOR3& direction, float amount,
                                   bool silent) {
    if (dead)
        return;
    if (owner->physicData)
        owner->physicData->overrideMotion = false;
    hurt = true;
    health -= amount;
    // The effect goes against the hit, scaled by the damage: a hit of 2 along (1,0,0) launches it
    // along (-2,0,0).
    if (!silent)
        Launch(damageEffect, point, -direction * amount);
    // Health of exactly 0 counts as dead; 10 health taking 10 damage dies.
    if (health > 0.0f)
        return;
    if (g_GameData) {
        g_GameData->money += static_cast<float>(reward);
        // The new total goes to the menu script as text with two decimals, so 125.5 becomes
        // "125.50".
        char money[64];
        std::snprintf(money, sizeof(money), "%.2f", g_GameData->money);
        if (g_ScriptManager)
            g_ScriptManager->SendCommandByName(kGameMenuScript, kChangeMoneyCommand, money);
    }
    if (RaceWorld* world = findWorld ? findWorld() : nullptr)
        world->CountKill();
    // Gibs come only when they are enabled and the damage effect is "blood1".
    if (gibs && damageEffect == "blood1")
        BurstIntoGibs();
    ReportDeath();
    // Once `dead` is set, every later TakeDamage returns at the top, so the reward and the kill
    // are counted once.
    dead = true;
    SelectState(kDeathState);
}

void CPEnemyController::BurstIntoGibs() const {
    owner->SetVisible(false);
    const D3DXVECTOR3 start = owner->GetPosition() + D3DXVECTOR3(0, 0, gibHeight);
    // Between 5 and 9 gibs.
    const int count = PlatRand() % 5 + 5;
    D3DXVECTOR3 direction(0, 0, 1);
    for (int i = 0; i < count; ++i) {
        const std::string gib = PlatRand() % 2 == 0 ? "gib1" : "gib2";
        constexpr float kTurn = 2 * std::numbers::pi_v<float>;
        const float yaw = kTurn * RandomFraction(), pitch = kTurn * RandomFraction(),
                    roll = kTurn * RandomFraction();
        D3DXMATRIX turn;
        D3DXMatrixRotationYawPitchRoll(&turn, yaw, pitch, roll);
        // The direction is turned in place, so each gib's direction starts from the previous gib's
        // rather than from straight up.
        D3DXVec3TransformNormal(&direction, &direction, &turn);
        Launch(gib, start, direction);
    }
}

void CPEnemyController::ReportDeath() {
    // Both TakeDamage and an exploding melee call this; deathReported limits the message to one
    // per enemy, and reportSuppressed silences it.
    if (deathReported || reportSuppressed)
        return;
    const D3DXVECTOR3& at = owner->GetPosition();
    char place[128];
    std::snprintf(place, sizeof(place), "%.2f,%.2f,%.2f", at.x, at.y, at.z);
    if (g_ScriptManager)
        g_ScriptManager->SendCommandByCategory(kLevelCategory, "enemy_death", name + "," + place);
    deathReported = true;
}

void CPEnemyController::Launch(const std::string& shot, const D3DXVECTOR3& position,
                               const D3DXVECTOR3& direction, bool ownShot) const {
    // Only the enemy's own shots carry the owner as shooter; gibs and effects go without one.
    const CPRefPtr<CPGameObject> shooter = ownShot ? owner : nullptr;
    if (g_EnemyShotLauncher) {
        g_EnemyShotLauncher(shot, position, direction, -1.0f, shooter);
        return;
    }
    if (CPShotSpawner* spawner = GetShotSpawner()) {
        spawner->Spawn(shot, position, direction, -1.0f, shooter);
        return;
    }
    GetLog().Print(1, "An enemy launches \"%s\" at (%.2f, %.2f, %.2f); no shot spawner takes it\n",
                   shot.c_str(), position.x, position.y, position.z);
}
