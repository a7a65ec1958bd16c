// Damage and defeat of cars, abilities, mana, kills, the player's type and
// the game speed.
#include "Core/PGlobalTimer.h"
#include "Game/PGameData.h"
#include "Game/PLevel.h"
#include "Game/RaceStandings.h"
#include "Game/Vehicles/CarDamage.h"
#include "Game/Vehicles/CarNames.h"
#include "Game/Vehicles/PPlayer.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/RaceAccess.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <algorithm>
#include <array>

namespace {

int DamagePlayer(lua_State* L) {
    const ScriptCall call(L);
    CPPlayer* vehicle = VehicleArgument(call, 1);
    // With no vehicle the result is true and argument 2 is never read, so a bad damage value is
    // not looked at. Otherwise TakeLife's result is pushed.
    return PushBool(L, !vehicle || TakeLife(*vehicle, call.Float(2)));
}

int KillPlayer(lua_State* L) {
    if (CPGameObject* object = ScriptCall(L).ObjectAs<CPGameObject>(1))
        object->RemoveFromPlay();
    return 0;
}

int IsDead(lua_State* L) {
    const CPPlayer* car = PlayerCar();
    // True also when there is no player car.
    return PushBool(L, !car || car->Effects().IsDefeated());
}

// The player's car, or the car shown under the name.
int IsPlayerDead(lua_State* L) {
    const ScriptCall call(L);
    const CPPlayer* player = PlayerCar();
    CPLevel* level = RaceLevel();
    if (!level)
        return 0;
    // With no arguments the player car is checked, and nothing is pushed without one. With a name,
    // the player car and the level's cars both go to IsModelWrecked.
    if (lua_gettop(L) == 0)
        return player ? PushBool(L, IsWrecked(*player)) : 0;
    return PushBool(L, IsModelWrecked(player, LevelCars(), ModelNameOf(call.LooseText(1))));
}

int GetPlayerDamage(lua_State* L) {
    const CPPlayer* car = PlayerCar();
    // Nothing is pushed without a player car, whereas GetAIDamage gives 0 for a name no car
    // carries.
    return car ? PushNumber(L, car->Damage()) : 0;
}

int GetAIDamage(lua_State* L) {
    CPLevel* level = RaceLevel();
    if (!level)
        return 0;
    const CPPlayer* car = CarOfModel(LevelCars(), ModelNameOf(ScriptCall(L).LooseText(1)));
    return PushNumber(L, car ? car->Damage() : 0.0f);
}

int IsDamageMsg(lua_State* L) {
    const CPLevel* level = RaceLevel();
    // True once the race rules say the race is over; false without a level.
    return PushBool(L, level && level->Rules().IsRaceOver());
}

int ActivateAbilities(lua_State* L) {
    ScriptCall call(L);
    const CPPlayer* car = PlayerCar();
    if (!car)
        return 0;
    // Two results: the car's current ability count, then the game data's maximum, or 0 without
    // game data.
    call.PushNumber(car->Pickups().Abilities());
    call.PushNumber(g_GameData ? g_GameData->maxAbilityCount : 0);
    return call.Results();
}

int ActivateAbilitiesAI(lua_State* L) {
    const CPPlayer* vehicle = VehicleArgument(ScriptCall(L), 1);
    return PushNumber(L, vehicle ? vehicle->Pickups().Abilities() : 0);
}

int SetAbilitiesCount(lua_State* L) {
    if (CPPlayer* car = PlayerCar())
        car->Pickups().SetAbilities(ScriptCall(L).Int(1));
    return 0;
}

int SetAbilitiesCountAI(lua_State* L) {
    const ScriptCall call(L);
    if (CPPlayer* vehicle = VehicleArgument(call, 1))
        vehicle->Pickups().SetAbilities(call.Int(2));
    return 0;
}

// Sets a whole-number field of the game data from argument 1.
int SetGameDataInt(lua_State* L, int CPGameData::*field) {
    // The member pointer lets one helper set both maxAbilityCount and playerMana. Without game
    // data, argument 1 is not read.
    if (g_GameData)
        g_GameData->*field = ScriptCall(L).Int(1);
    return 0;
}

int SetMaxAbilityCount(lua_State* L) {
    return SetGameDataInt(L, &CPGameData::maxAbilityCount);
}

int GetPlayerMana(lua_State* L) {
    return g_GameData ? PushNumber(L, g_GameData->playerMana) : 0;
}

int SetPlayerMana(lua_State* L) {
    return SetGameDataInt(L, &CPGameData::playerMana);
}

int SetKills(lua_State* L) {
    // The standings are used without a check for a level.
    CurrentStandings().SetKills(ScriptCall(L).Int(1));
    return 0;
}

// 9 for the light side, 10 for the dark side.
int SetPlayerType(lua_State* L) {
    if (g_GameData)
        g_GameData->playerType = 9 + (ScriptCall(L).Bool(1) ? 1 : 0);
    return 0;
}

// Later frame times are multiplied by the factor. Time never runs backwards:
// a negative factor stops it, and a factor that is not a finite number is
// refused.
int SetTemp(lua_State* L) {
    // For example, 2 doubles each later frame time, 0.5 halves it, and -3 is stored as 0.
    g_TimeScale = std::max(ScriptCall(L).Float(1), 0.0f);
    return 0;
}

int GetTemp(lua_State* L) {
    // Pushes the value as stored, so after SetTemp(-3) it reads 0.
    return PushNumber(L, g_TimeScale);
}

constexpr std::array kCarStateFunctions = std::to_array<ScriptFunction>({
    {"DamagePlayer", DamagePlayer, "b"},
    {"KillPlayer", KillPlayer},
    {"IsDead", IsDead, "b"},
    {"IsPlayerDead", IsPlayerDead},
    {"GetPlayerDamage", GetPlayerDamage},
    {"GetAIDamage", GetAIDamage},
    {"IsDamageMsg", IsDamageMsg, "b"},
    {"ActivateAbilities", ActivateAbilities},
    {"ActivateAbilitiesAI", ActivateAbilitiesAI, "n"},
    {"SetAbilitiesCount", SetAbilitiesCount},
    {"SetAbilitiesCountAI", SetAbilitiesCountAI},
    {"SetMaxAbilityCount", SetMaxAbilityCount},
    {"GetPlayerMana", GetPlayerMana},
    {"SetPlayerMana", SetPlayerMana},
    {"SetKills", SetKills},
    {"SetPlayerType", SetPlayerType},
    {"SetTemp", SetTemp},
    {"GetTemp", GetTemp, "n"},
});

} // namespace

ScriptFunctionTable CarStateFunctions() {
    return kCarStateFunctions;
}
