// What the scripts ask about cars: speed, direction, mass, nitro, the
// nearest car of a side, the health bar's place on the screen and copies of
// objects.
#include "Game/ForwardAxis.h"
#include "Game/PCamera.h"
#include "Game/PLevel.h"
#include "Game/ScriptModels.h"
#include "Game/Vehicles/CarMotion.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/RaceSides.h"
#include "Interface/HealthBar.h"
#include "Render/PPerspectiveCamera.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/RaceAccess.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <array>

namespace {

// The main perspective view of the level's chase camera. It is null when there is no level, no
// chase camera or no main view, so each caller checks the result before using it.
CPPerspectiveCamera* MainView() {
    const CPLevel* level = RaceLevel();
    CPCamera* camera = level ? level->Chase().GetCamera().Get() : nullptr;
    return camera ? camera->GetMainCamera().Get() : nullptr;
}

int GetObjectSpeed(lua_State* L) {
    const CPGameObject* object = ScriptCall(L).ObjectAs<CPGameObject>(1);
    // One number is always pushed: a missing argument, or one that is no game object, reads as
    // speed 0.
    return PushNumber(L, object ? object->GetSpeed() : 0.0f);
}

int GetPlayerSpeed(lua_State* L) {
    const CPLevel* level = RaceLevel();
    // The speed comes from the chase camera's target, not from a car argument, and is 0 without a
    // level.
    return PushNumber(L, level ? level->Chase().TargetSpeed() : 0.0f);
}

int GetPlayerSpeedAI(lua_State* L) {
    const CPPlayer* vehicle = VehicleArgument(ScriptCall(L), 1);
    const CPCar* car = vehicle ? vehicle->GetCar() : nullptr;
    // Both the vehicle and its car body must exist; when either is missing the result is 0, not
    // nothing.
    return PushNumber(L, car ? car->Drive().Speed() : 0.0f);
}

int GetPlayerSlide(lua_State* L) {
    // A constant 1, whatever the car is doing.
    return PushNumber(L, 1);
}

// The way the car faces, as a unit vector.
int PushFacing(lua_State* L, const CPPlayer& car) {
    D3DXVECTOR3 forward = ForwardAxis(car);
    // Normalized in place, so scripts get length 1 whatever the length of the axis ForwardAxis
    // returns.
    D3DXVec3Normalize(&forward, &forward);
    return PushVector(L, forward);
}

int GetPlayerDirection(lua_State* L) {
    const CPPlayer* car = PlayerCar();
    // With no player car nothing is pushed, so a script that unpacks three values gets nils.
    return car ? PushFacing(L, *car) : 0;
}

int GetPlayerDirectionAI(lua_State* L) {
    const CPPlayer* vehicle = VehicleArgument(ScriptCall(L), 1);
    return vehicle ? PushFacing(L, *vehicle) : 0;
}

// The player car's mass, or with an argument that object's (0 for anything
// without a physics description).
int GetPlayerMass(lua_State* L) {
    const ScriptCall call(L);
    CPLevel* level = RaceLevel();
    if (!level)
        return 0;
    // The argument count picks the object. GetPlayerMass() reads the player car, while
    // GetPlayerMass(nil) has an argument that ObjectAs turns into null, and so pushes 0.
    const CPGameObject* object = lua_gettop(L) >= 1 ? call.ObjectAs<CPGameObject>(1) : PlayerCar();
    return PushNumber(L, object ? object->Mass() : 0.0f);
}

int IsPlayerMoveForward(lua_State* L) {
    const CPPlayer* car = PlayerCar();
    const CPPerspectiveCamera* view = MainView();
    if (!car || !view)
        return 0;
    // RaceLevel() and the chase camera are dereferenced without a check because MainView returned
    // a view, which it only does when both exist.
    return PushBool(L, MovesTheWayCameraLooks(*car, *RaceLevel()->Chase().GetCamera(), *view));
}

int IsPlayerMovingBackwards(lua_State* L) {
    const CPLevel* level = RaceLevel();
    return level ? PushBool(L, level->IsPlayerMovingBackwards()) : 0;
}

const CPCar* PlayerCarPhysics() {
    const CPPlayer* car = PlayerCar();
    return car ? car->GetCar() : nullptr;
}

// 0 without a player car.
int GetNitro(lua_State* L) {
    const CPCar* car = PlayerCarPhysics();
    return PushNumber(L, car ? car->Nitro().Reserve() : 0.0f);
}

int IsNitro(lua_State* L) {
    const CPCar* car = PlayerCarPhysics();
    // False without a player car or car body.
    return PushBool(L, car && car->Nitro().Burning());
}

// The position, the handle and the distance of the nearest car of the side.
int PushNearestCar(lua_State* L, int side, bool wide) {
    ScriptCall call(L);
    CPPlayer* player = PlayerCar();
    CPLevel* level = RaceLevel();
    if (!level)
        return 0;
    // The point is read only after a level is found. The player car may be null and is passed on
    // as it is.
    const D3DXVECTOR3 point(call.Float(1), call.Float(2), call.Float(3));
    const NearestCar nearest = NearestCarOfSide(player, level->Cars(), point, side, wide);
    // When no car of that side is found the call gives no results; otherwise five: x, y, z, the
    // car's handle and its distance.
    if (!nearest.car)
        return 0;
    call.PushVector(nearest.car->GetPosition());
    call.PushObject(nearest.car);
    call.PushNumber(nearest.distance);
    return call.Results();
}

int GetNearestAurinePlayer(lua_State* L) {
    // Only the Aurine search reads argument 4 for the wide search; the Umbrine one always searches
    // narrow.
    return PushNearestCar(L, PLAYER_AURINE, ScriptCall(L).Bool(4));
}

int GetNearestUmbrinePlayer(lua_State* L) {
    return PushNearestCar(L, PLAYER_UMBRINE, false);
}

// The screen point and length of the car's health bar.
int GetHelthBarCoord(lua_State* L) {
    ScriptCall call(L);
    const CPPerspectiveCamera* view = MainView();
    CPLevel* level = RaceLevel();
    if (!level)
        return 0;
    // Both the view and the vehicle may be null here; they reach HealthBar::Of unchecked, and its
    // three values are always pushed.
    const HealthBar bar = HealthBar::Of(VehicleArgument(call, 1), view);
    call.PushNumber(bar.x);
    call.PushNumber(bar.y);
    call.PushNumber(bar.length);
    return call.Results();
}

int IsInVelm(lua_State* L) {
    const CPPlayer* vehicle = VehicleArgument(ScriptCall(L), 1);
    // False for an argument that is no vehicle.
    return PushBool(L, vehicle && vehicle->Effects().IsInShadowWorld());
}

int Clone(lua_State* L) {
    ScriptCall call(L);
    CPGameObject* source = call.ObjectAs<CPGameObject>(1);
    // With no source object, PushObject gets null instead of the call returning early.
    call.PushObject(source ? CloneForScripts(*source) : nullptr);
    return call.Results();
}

constexpr std::array kCarQueryFunctions = std::to_array<ScriptFunction>({
    {"GetObjectSpeed", GetObjectSpeed, "n"},
    {"GetPlayerSpeed", GetPlayerSpeed, "n"},
    {"GetPlayerSpeedAI", GetPlayerSpeedAI, "n"},
    {"GetPlayerSlide", GetPlayerSlide, "n"},
    {"GetPlayerDirection", GetPlayerDirection},
    {"GetPlayerDirectionAI", GetPlayerDirectionAI},
    {"GetPlayerMass", GetPlayerMass},
    {"IsPlayerMoveForward", IsPlayerMoveForward},
    {"IsPlayerMovingBackwards", IsPlayerMovingBackwards},
    {"GetNitro", GetNitro, "n"},
    {"IsNitro", IsNitro, "b"},
    {"GetNearestAurinePlayer", GetNearestAurinePlayer},
    {"GetNearestUmbrinePlayer", GetNearestUmbrinePlayer},
    {"GetHelthBarCoord", GetHelthBarCoord},
    {"IsInVelm", IsInVelm, "b"},
    {"Clone", Clone, "h"},
});

} // namespace

ScriptFunctionTable CarQueryFunctions() {
    return kCarQueryFunctions;
}
