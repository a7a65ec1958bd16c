#include "ScriptFunctions/RaceAccess.h"

#include "Game/LevelOwner.h"
#include "Game/PLevel.h"
#include "Game/Vehicles/PPlayer.h"
#include "Script/ScriptCall.h"

CPPlayer* PlayerCar() {
    return g_Level ? g_Level->Chase().Target() : nullptr;
}

RaceWorld* LevelWorld() {
    return g_Level ? &g_Level->World() : nullptr;
}

RaceStandings& CurrentStandings() {
    return g_Level ? g_Level->Standings() : GameLevel().Standings();
}

const std::list<CPRefPtr<CPPlayer>>& LevelCars() {
    static const std::list<CPRefPtr<CPPlayer>> none;
    return g_Level ? g_Level->Cars() : none;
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
