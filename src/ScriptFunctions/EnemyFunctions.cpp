// Where and what enemies appear: the enemy records of the scripts, the
// level's enemy sources around the player and spawn points near the player;
// and the armed enemies the scripts place, with their attacks.
#include "Game/PGameData.h"
#include "Game/Vehicles/ArmedEnemy.h"
#include "Game/Vehicles/EnemyPlacement.h"
#include "Game/Vehicles/EnemyRecords.h"
#include "Game/Vehicles/PEnemyController.h"
#include "Game/Vehicles/PPlayer.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/RaceAccess.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {

// Kept for the scripts that call it; enemies are placed by the other
// functions.
int AddEnemy(lua_State*) {
    return 0;
}

// The record of the name (the empty one, as nothing fills them): a, d, b, c, e.
int GetEnemyData(lua_State* L) {
    ScriptCall call(L);
    const EnemyRecord& record = EnemyRecordOf(call.StrictText(1));
    call.PushNumber(record.a);
    call.PushText(record.d);
    call.PushNumber(record.b);
    call.PushText(record.c);
    call.PushText(record.e);
    return call.Results();
}

int IsEnemySourceNear(lua_State* L) {
    ScriptCall call(L);
    const CPPlayer* player = PlayerCar();
    const bool side = call.Bool(1);
    call.PushBool(player && AnyEnemySourceNear(call.LooseText(2), side, player->GetPosition()));
    return call.Results();
}

// The enemy's name, whether it stands at a source, and where. No results
// for a mission the list lacks or without a player car.
int GetEnemyType(lua_State* L) {
    ScriptCall call(L);
    // Argument 1 is a mission or a group's name, so a name is no fault of a
    // number; in a wider type: the lowest int would overflow.
    const int64_t mission = lua_isnumber(L, 1) ? static_cast<int64_t>(call.Int(1)) - 1 : -1;
    const std::string group = call.LooseText(1);
    const CPPlayer* player = PlayerCar();
    if (!player)
        return 0;
    const std::optional<EnemyChoice> enemy = ChooseEnemy(*player, group, call.Bool(2), mission);
    if (!enemy)
        return 0;
    call.PushText(enemy->name);
    call.PushBool(enemy->fromSource);
    call.PushNumber(enemy->x);
    call.PushNumber(enemy->y);
    return call.Results();
}

// Near the player, or beside the given point when argument 3 is given.
int GetPositionForEnemy(lua_State* L) {
    ScriptCall call(L);
    const bool fixed = lua_isstring(L, 3) != 0;
    const float x = call.Float(4), y = call.Float(5);
    const EnemySpawnPoint point = FindEnemySpawnPoint(LevelWorld(), fixed, x, y);
    call.PushBool(point.inside);
    call.PushNumber(point.x);
    call.PushNumber(point.y);
    return call.Results();
}

// ArmEnemy(object, name, weapon kind, health, muzzle height, reach, blow
// damage[, lead shot speed]): the object becomes an armed enemy at rest,
// replacing any earlier controller.
int ArmEnemy(lua_State* L) {
    const ScriptCall call(L);
    CPGameObject* object = call.ObjectAs<CPGameObject>(1);
    if (!object)
        return 0;
    ArmedEnemyTraits traits;
    traits.name = call.LooseText(2);
    traits.weaponKind = call.LooseText(3);
    traits.health = call.Float(4);
    traits.muzzleHeight = call.Float(5);
    traits.leadSpeed = call.Float(8);
    traits.reach = call.Float(6);
    traits.blowDamage = call.Float(7);
    object->enemyController = MakeArmedEnemy(*object, traits, LevelWorld);
    object->enemyController->SelectState(CPEnemyController::kIdleState);
    return 0;
}

// EnemyAttack(object, "fire", "melee" or "rest"): what the armed enemy does
// next; anything else, or an object without a controller, changes nothing.
int EnemyAttack(lua_State* L) {
    const ScriptCall call(L);
    CPGameObject* object = call.ObjectAs<CPGameObject>(1);
    const std::string mode = call.LooseText(2);
    CPEnemyController* enemy = object ? object->enemyController.get() : nullptr;
    if (!enemy)
        return 0;
    if (mode == "fire")
        enemy->OpenFire();
    else if (mode == "melee")
        enemy->StartMelee();
    else if (mode == "rest")
        enemy->Rest();
    return 0;
}

constexpr std::array kEnemyFunctions = std::to_array<ScriptFunction>({
    {"AddEnemy", AddEnemy},
    {"GetEnemyData", GetEnemyData, "nsnss"},
    {"IsEnemySourceNear", IsEnemySourceNear, "b"},
    {"GetEnemyType", GetEnemyType},
    {"GetPositionForEnemy", GetPositionForEnemy, "bnn"},
    {"ArmEnemy", ArmEnemy},
    {"EnemyAttack", EnemyAttack},
});

} // namespace

ScriptFunctionTable EnemyFunctions() {
    return kEnemyFunctions;
}
