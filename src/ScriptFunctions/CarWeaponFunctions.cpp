// The cars' weapons, the player's car model, the loading screen and the
// tuning keys of the player's car.
#include "Game/PGameData.h"
#include "Game/Vehicles/CarNames.h"
#include "Game/Vehicles/CarTuning.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PPlayer.h"
#include "Render/PRender.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/RaceAccess.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <array>

namespace {

int PlayerShot(lua_State*) {
    return 0;
}

int SetMineShot(lua_State*) {
    return 0;
}

// The vehicle's part of that name becomes its weapon part (none when it has
// no such part).
int SetCurrentWeapon(lua_State* L) {
    const ScriptCall call(L);
    const std::string partName = call.StrictText(2);
    if (CPPlayer* vehicle = VehicleArgument(call, 1))
        vehicle->Weapons().UsePart(partName);
    return 0;
}

int SetPrevWeapon(lua_State* L) {
    if (CPPlayer* vehicle = VehicleArgument(ScriptCall(L), 1))
        vehicle->Weapons().Step(-1);
    return 0;
}

int SetNextWeapon(lua_State* L) {
    if (CPPlayer* vehicle = VehicleArgument(ScriptCall(L), 1))
        vehicle->Weapons().Step(1);
    return 0;
}

int SetShot(lua_State* L) {
    const ScriptCall call(L);
    if (CPPlayer* vehicle = VehicleArgument(call, 1))
        vehicle->Weapons().SetTrigger(call.Bool(2));
    return 0;
}

// The computer cars' twin of SetWeaponPos: aims the vehicle's active weapon
// at the point, or at the object's body when one is given, and fires it when
// the vehicle's firing is on, from the vehicle's own ammunition.
int SetWeaponPosAI(lua_State* L) {
    const ScriptCall call(L);
    if (CPPlayer* vehicle = VehicleArgument(call, 1))
        vehicle->Weapons().Update({call.Float(2), call.Float(3), call.Float(4)},
                                  call.ObjectAs<CPGameObject>(5));
    return 0;
}

// The nine item names, the super-weapon count and the mines.
int GetRealCarInfo(lua_State* L) {
    ScriptCall call(L);
    if (!g_GameData)
        return 0;
    const CarInfo& car = g_GameData->realCarInfo;
    call.PushTexts({car.weapon1, car.weapon2, car.weapon3, car.equipment1, car.equipment2, car.bumper,
                    car.engine, car.armor, car.superWeapon});
    call.PushNumber(car.superWeaponCount);
    call.PushText(car.mines);
    return call.Results();
}

int GetActiveCar(lua_State* L) {
    ScriptCall call(L);
    if (g_GameData)
        call.PushText(DisplayNameOf(g_GameData->playerName));
    return call.Results();
}

int InitWarning(lua_State* L) {
    if (g_Render)
        g_Render->DrawLoadingScreen(ScriptCall(L).Int(1));
    return 0;
}

int Pup(lua_State*) {
    MoveTuningSelection(-1);
    return 0;
}

int Pdown(lua_State*) {
    MoveTuningSelection(1);
    return 0;
}

// Tunes the selected parameter of the player's car.
void Tune(float sign) {
    const CPPlayer* player = PlayerCar();
    if (CPCar* car = player ? player->GetCar() : nullptr)
        TuneSelectedParameter(*car, sign);
}

int Pleft(lua_State*) {
    Tune(-1);
    return 0;
}

int Pright(lua_State*) {
    Tune(1);
    return 0;
}

constexpr std::array kCarWeaponFunctions = std::to_array<ScriptFunction>({
    {"PlayerShot", PlayerShot},
    {"SetCurrentWeapon", SetCurrentWeapon},
    {"SetPrevWeapon", SetPrevWeapon},
    {"SetNextWeapon", SetNextWeapon},
    {"SetShot", SetShot},
    {"SetWeaponPosAI", SetWeaponPosAI},
    {"SetMineShot", SetMineShot},
    {"GetRealCarInfo", GetRealCarInfo},
    {"GetActiveCar", GetActiveCar},
    {"InitWarning", InitWarning},
    {"Pup", Pup},
    {"Pdown", Pdown},
    {"Pleft", Pleft},
    {"Pright", Pright},
});

} // namespace

ScriptFunctionTable CarWeaponFunctions() {
    return kCarWeaponFunctions;
}
