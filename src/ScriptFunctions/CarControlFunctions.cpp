// Driving, pushing and locking cars, and placing objects.
#include "Game/PGameData.h"
#include "Game/PLevel.h"
#include "Game/Vehicles/CarImpulses.h"
#include "Game/Vehicles/PPlayer.h"
#include "Interface/PInterface.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/RaceAccess.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <array>

namespace {

D3DXVECTOR3 VectorAt(const ScriptCall& call, int first) {
    return {call.Float(first), call.Float(first + 1), call.Float(first + 2)};
}

int SetCarParams(lua_State* L) {
    const ScriptCall call(L);
    if (CPPlayer* vehicle = VehicleArgument(call, 1))
        vehicle->SetControls(call.Float(2), call.Float(3));
    return 0;
}

// No nitro once the race's result has been sent.
int PlayerNitro(lua_State* L) {
    CPPlayer* car = PlayerCar();
    if (car && !RaceLevel()->Rules().IsResultSent())
        car->SetNitro(ScriptCall(L).Float(1));
    return 0;
}

// The vehicle alone stops its nitro; with more arguments its throttle is cut.
// What the two numbers after the vehicle hold does not matter, but they are
// read as every number argument is, so one out of range refuses the call.
int PlayerNitroAI(lua_State* L) {
    const ScriptCall call(L);
    CPPlayer* vehicle = VehicleArgument(call, 1);
    if (!vehicle)
        return 0;
    if (lua_gettop(L) >= 2) {
        call.Float(2);
        call.Float(3);
        vehicle->CutThrottle();
    } else {
        vehicle->SetNitro(0);
    }
    return 0;
}

// At the given point with four or more arguments, else at the car.
int PlayerApplyImpulse(lua_State* L) {
    const ScriptCall call(L);
    CPPlayer* car = PlayerCar();
    if (!car)
        return 0;
    if (lua_gettop(L) >= 4)
        car->ApplyImpulse(VectorAt(call, 1), VectorAt(call, 4));
    else
        car->ApplyImpulse(car->GetPosition(), VectorAt(call, 1));
    return 0;
}

int ApplyImpulse(lua_State* L) {
    const ScriptCall call(L);
    if (CPPlayer* vehicle = VehicleArgument(call, 1))
        vehicle->ApplyImpulse(vehicle->GetPosition(), VectorAt(call, 2));
    return 0;
}

// Any object with a rigid body, car or not.
int Jump(lua_State* L) {
    const ScriptCall call(L);
    if (CPGameObject* object = call.ObjectAs<CPGameObject>(1))
        object->ApplyImpulse(object->GetPosition(), VectorAt(call, 2));
    return 0;
}

int ThrowPlayer(lua_State* L) {
    if (CPPlayer* vehicle = VehicleArgument(ScriptCall(L), 1))
        ThrowForward(*vehicle);
    return 0;
}

int StopPlayerCar(lua_State*) {
    if (CPPlayer* car = PlayerCar())
        StopAgainstMotion(*car);
    return 0;
}

int SetBrake(lua_State* L) {
    const ScriptCall call(L);
    if (CPPlayer* vehicle = VehicleArgument(call, 1))
        vehicle->SetBrake(call.Bool(2));
    return 0;
}

int LockPlayer(lua_State* L) {
    if (CPPlayer* car = PlayerCar())
        car->Lock(ScriptCall(L).Bool(1));
    return 0;
}

int LockPlayers(lua_State* L) {
    const bool lock = ScriptCall(L).Bool(1);
    if (CPLevel* level = RaceLevel())
        level->LockCars(lock);
    return 0;
}

// Shows or hides the page's window named after the fitted engine.
int EngineState(lua_State* L) {
    const ScriptCall call(L);
    CPInterface* page = call.ObjectAs<CPInterface>(1);
    if (page && g_GameData && !g_GameData->realCarInfo.engine.empty())
        page->ShowWindow(g_GameData->realCarInfo.engine, call.Bool(2));
    return 0;
}

int SetPosition(lua_State* L) {
    const ScriptCall call(L);
    if (CPGameObject* object = call.ObjectAs<CPGameObject>(1))
        object->MoveTo(VectorAt(call, 2));
    return 0;
}

int SetRotation(lua_State* L) {
    const ScriptCall call(L);
    if (CPGameObject* object = call.ObjectAs<CPGameObject>(1))
        object->TurnTo(call.Float(2), call.Float(3), call.Float(4));
    return 0;
}

// As many nils as the results of an object.
int PushNils(lua_State* L, int count) {
    for (int i = 0; i < count; ++i)
        lua_pushnil(L);
    return count;
}

int GetPosition(lua_State* L) {
    const CPGameObject* object = ScriptCall(L).ObjectAs<CPGameObject>(1);
    return object ? PushVector(L, object->GetPosition()) : PushNils(L, 3);
}

int GetBBoxInfo(lua_State* L) {
    const CPGameObject* object = ScriptCall(L).ObjectAs<CPGameObject>(1);
    if (!object)
        return PushNils(L, 9);
    const AxisAlignedBox& box = object->GetWorldBox();
    return PushVectors(L, {box.center, box.min, box.max});
}

constexpr std::array kCarControlFunctions = std::to_array<ScriptFunction>({
    {"SetCarParams", SetCarParams},
    {"PlayerNitro", PlayerNitro},
    {"PlayerNitroAI", PlayerNitroAI},
    {"PlayerApplyImpulse", PlayerApplyImpulse},
    {"ApplyImpulse", ApplyImpulse},
    {"Jump", Jump},
    {"ThrowPlayer", ThrowPlayer},
    {"StopPlayerCar", StopPlayerCar},
    {"SetBrake", SetBrake},
    {"LockPlayer", LockPlayer},
    {"LockPlayers", LockPlayers},
    {"EngineState", EngineState},
    {"SetPosition", SetPosition},
    {"SetRotation", SetRotation},
    {"GetPosition", GetPosition, "lll"},
    {"GetBBoxInfo", GetBBoxInfo, "lllllllll"},
});

} // namespace

ScriptFunctionTable CarControlFunctions() {
    return kCarControlFunctions;
}
