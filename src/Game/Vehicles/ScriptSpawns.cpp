/*
 * Spawns named shots, effects and bonuses for the scripts. SpawnEffect is the one path into the
 * shot spawner, and every other function here goes through it. SpawnShotFrom first turns an
 * owner-local point into a world point. DropMissionBonus rolls a chance and then a weighted pick.
 * FireSuperWeapon spends one charge and asks the game menu to refresh.
 */
#include "Game/Vehicles/ScriptSpawns.h"

#include "Core/Log.h"
#include "Game/PGameData.h"
#include "Game/Vehicles/PShotSpawner.h"
#include "Game/Vehicles/RaceWorld.h"
#include "Platform/Random.h"
#include "Platform/Win32Time.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptCall.h"
#include "Script/ScriptProtocol.h"

namespace {

// As RocketShot::Launch shows, a negative launch speed makes a shot fall back to its own
// configured speed.
constexpr float kOwnSpeed = -1.0f;
const D3DXVECTOR3 kNoDirection{0, 0, 0};

} // namespace

void SpawnEffect(const std::string& name, const D3DXVECTOR3& at, const D3DXVECTOR3& towards) {
    if (CPShotSpawner* spawner = GetShotSpawner()) {
        spawner->Spawn(name, at, towards, kOwnSpeed, nullptr);
        return;
    }
    GetLog().Print(0, "No shot spawner: \"%s\" at (%g, %g, %g) towards (%g, %g, %g), speed %g not spawned\n",
                   name.c_str(), at.x, at.y, at.z, towards.x, towards.y, towards.z,
                   static_cast<double>(kOwnSpeed));
}

void SpawnShotFrom(const RaceWorld* world, const std::string& name, const CPGameObject& owner,
                   const D3DXVECTOR3& local) {
    if (!world || world->AreShotsBlocked())
        return;
    D3DXVECTOR3 at;
    // The owner's world matrix carries the local point into the world; for example, local (0, 2,
    // 0) on an unrotated owner at (10, 0, 0) becomes (10, 2, 0).
    D3DXVec3TransformCoord(&at, &local, &owner.GetWorldMatrix());
    SpawnEffect(name, at, kNoDirection);
}

void DropMissionBonus(int mission, const D3DXVECTOR3& at) {
    if (!g_GameData || mission < 0 || mission >= static_cast<int>(g_GameData->missions.size()))
        return;
    const MissionInfo& info = g_GameData->missions[static_cast<std::size_t>(mission)];
    // The generator is reseeded from the millisecond clock on every call, so two drops in the same
    // millisecond roll the same numbers.
    PlatSRand(timeGetTime());
    const int chance = TruncateToInt(g_GameData->coefficients[1] * static_cast<float>(info.bonusChance));
    // Example: a coefficient of 1.5 and a bonusChance of 20 give 30, so the drop goes ahead on
    // rolls 0 to 30 and is skipped on 31 to 99.
    if (chance < PlatRand() % 100)
        return;
    // A second roll from 0 to 99 picks the bonus by weight; a null pick drops nothing. The point
    // is passed as both position and direction.
    if (const WeightedName* bonus = DrawWeightedName(info.bonuses, PlatRand() % 100))
        SpawnEffect(bonus->name, at, at);
}

void FireSuperWeapon() {
    if (!g_GameData || g_GameData->realCarInfo.superWeaponCount <= 0)
        return;
    SpawnEffect("super", {0, 0, 0}, kNoDirection);
    // The charge is spent and the menu told even when no spawner was there and the spawn was only
    // logged.
    --g_GameData->realCarInfo.superWeaponCount;
    SendScriptCommand(kGameMenuScript, kUpdateGameInterfaceCommand, "");
}
