/*
 * Resolves race objects from the global level for the script functions. Each accessor returns
 * null, nothing or a fallback while no level runs.
 */
#include "ScriptFunctions/RaceAccess.h"

#include "Game/LevelOwner.h"
#include "Game/PLevel.h"
#include "Game/Vehicles/PPlayer.h"
#include "Script/ScriptCall.h"

CPLevel* RaceLevel() {
    return g_Level;
}

CPPlayer* PlayerCar() {
    CPLevel* level = RaceLevel();
    return level ? level->Chase().Target() : nullptr;
}

RaceWorld* LevelWorld() {
    CPLevel* level = RaceLevel();
    return level ? &level->World() : nullptr;
}

RaceStandings& CurrentStandings() {
    CPLevel* level = RaceLevel();
    // With no level, this falls back to the standings held by GameLevel().
    return level ? level->Standings() : GameLevel().Standings();
}

const std::list<CPRefPtr<CPPlayer>>& LevelCars() {
    // A static empty list keeps the returned reference valid when there is no level.
    static const std::list<CPRefPtr<CPPlayer>> none;
    CPLevel* level = RaceLevel();
    return level ? level->Cars() : none;
}

CPPlayer* VehicleArgument(const ScriptCall& call, int index) {
    return call.ObjectAs<CPPlayer>(index);
}

int PushNumber(lua_State* L, double value) {
    ScriptCall call(L);
    call.PushNumber(value);
    return call.Results();
}

int PushBool(lua_State* L, bool value) {
    ScriptCall call(L);
    call.PushBool(value);
    return call.Results();
}

int PushVectors(lua_State* L, std::initializer_list<D3DXVECTOR3> vectors) {
    ScriptCall call(L);
    for (const D3DXVECTOR3& v : vectors)
        call.PushVector(v);
    return call.Results();
}

int PushVector(lua_State* L, const D3DXVECTOR3& v) {
    return PushVectors(L, {v});
}
