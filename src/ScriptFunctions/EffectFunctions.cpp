/*
 * Script functions for effects and objects in the race. Each one reads its Lua arguments through a
 * ScriptCall, hands them to the world, the renderer or an object, and returns the number of
 * results it pushed. A point is three consecutive numbers read by Point, so a function taking two
 * points reads arguments n to n+2 and then n+3 to n+5. When argument 1 is not an object of the
 * needed class, a function either does nothing or pushes a null handle, -1 or false.
 */
#include "Game/PGameObject.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/ScriptBolts.h"
#include "Game/Vehicles/ScriptSpawns.h"
#include "Render/PRender.h"
#include "Script/PLuaScript.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/RaceAccess.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <array>

namespace {

constexpr DWORD kDebugLineColour = 0xFFFF0000;
// Zero direction given to SpawnEffect, so Explosion and DirectionalExplosion share one spawn call.
const D3DXVECTOR3 kNoDirection{0, 0, 0};

// Reads three floats from consecutive arguments; Point(call, 2) gives arguments 2, 3 and 4 as x, y
// and z.
D3DXVECTOR3 Point(const ScriptCall& call, int first) {
    return {call.Float(first), call.Float(first + 1), call.Float(first + 2)};
}

int Shot(lua_State* L) {
    const ScriptCall call(L);
    // The name is read before the owner check, so argument 1 is read even when argument 2 is not a
    // game object.
    const std::string name = call.StrictText(1);
    if (const CPGameObject* owner = call.ObjectAs<CPGameObject>(2))
        SpawnShotFrom(LevelWorld(), name, *owner, Point(call, 3));
    return 0;
}

int Explosion(lua_State* L) {
    const ScriptCall call(L);
    // Effect name, then the position in arguments 2 to 4.
    SpawnEffect(call.LooseText(1), Point(call, 2), kNoDirection);
    return 0;
}

int DirectionalExplosion(lua_State* L) {
    const ScriptCall call(L);
    // Position in arguments 2 to 4, direction in arguments 5 to 7.
    SpawnEffect(call.LooseText(1), Point(call, 2), Point(call, 5));
    return 0;
}

int SetBonus(lua_State* L) {
    const ScriptCall call(L);
    const int mission = call.Int(3);
    // Arguments 1 and 2 are x and y, z is fixed at 0, and argument 3 is the mission.
    DropMissionBonus(mission, {call.Float(1), call.Float(2), 0});
    return 0;
}

int SmartBomb(lua_State*) {
    FireSuperWeapon();
    return 0;
}

int StartLighting(lua_State* L) {
    ScriptCall call(L);
    // The new bolt goes back to the script as a handle, which UpdateTrasser then takes as its
    // argument 1.
    call.PushObject(StartScriptBolt(call.LooseText(1), Point(call, 2), Point(call, 5)));
    return call.Results();
}

// The bolt's flight this frame, and the car it hit; -1 once it is gone.
int UpdateTrasser(lua_State* L) {
    ScriptCall call(L);
    CPGameObject* bolt = call.ObjectAs<CPGameObject>(1);
    CPGameObject* hit = nullptr;
    // A missing bolt pushes -1 and leaves hit null; otherwise FlyAndDrawBolt's number is pushed,
    // and it may set hit through its out parameter.
    call.PushNumber(bolt ? FlyAndDrawBolt(LevelWorld(), *bolt, hit) : -1);
    // The hit car is a second result only when hit was set, so scripts get one or two results.
    if (hit)
        call.PushObject(hit);
    return call.Results();
}

int DrawLine(lua_State* L) {
    const ScriptCall call(L);
    // Without a renderer nothing is drawn; the line runs from arguments 1 to 3 to arguments 4 to
    // 6.
    if (g_Render)
        g_Render->AddLine(kDebugLineColour, Point(call, 1), Point(call, 4));
    return 0;
}

// Puts the car back on the racing line.
int SpawnCar(lua_State* L) {
    // Anything but a player car in argument 1 is ignored.
    if (CPPlayer* car = ScriptCall(L).ObjectAs<CPPlayer>(1))
        car->Respawns().Respawn(true);
    return 0;
}

// A child of that name below the object (never the object itself).
int FindObject(lua_State* L) {
    ScriptCall call(L);
    const CPGameObject* object = call.ObjectAs<CPGameObject>(1);
    const std::string name = call.StrictText(2);
    // A missing object or child pushes a null handle rather than no result.
    call.PushObject(object ? object->FindChild(name).Get() : nullptr);
    return call.Results();
}

int SetObjectVisible(lua_State* L) {
    const ScriptCall call(L);
    if (CPGameObject* object = call.ObjectAs<CPGameObject>(1))
        object->SetVisible(call.Bool(2));
    return 0;
}

// Plays the named animation at normal speed, without a report frame.
int StartAnimation(lua_State* L) {
    const ScriptCall call(L);
    CPGameObject* object = call.ObjectAs<CPGameObject>(1);
    // Without an object, no argument after the first is read.
    if (!object)
        return 0;
    AnimationRequest request;
    request.name = call.LooseText(2);
    request.loopCount = call.Int(3);
    // A value in argument 4 that is not a script leaves the callback null.
    request.callback = call.ObjectAs<CPLuaScript>(4);
    object->StartAnimation(request, false);
    return 0;
}

int IsRigid(lua_State* L) {
    ScriptCall call(L);
    const CPGameObject* object = call.ObjectAs<CPGameObject>(1);
    // Short-circuits, so no object, no physics data or no rigid body each give false.
    call.PushBool(object && object->physicData && object->physicData->rigidBody);
    return call.Results();
}

// The script-visible names; SpawnCar is registered as "Spawn".
constexpr std::array kEffectFunctions = std::to_array<ScriptFunction>({
    {"Shot", Shot},
    {"Explosion", Explosion},
    {"DirectionalExplosion", DirectionalExplosion},
    {"SetBonus", SetBonus},
    {"SmartBomb", SmartBomb},
    {"StartLighting", StartLighting, "h"},
    {"UpdateTrasser", UpdateTrasser, "m"},
    {"DrawLine", DrawLine},
    {"Spawn", SpawnCar},
    {"FindObject", FindObject, "h"},
    {"SetObjectVisible", SetObjectVisible},
    {"StartAnimation", StartAnimation},
    {"IsRigid", IsRigid, "b"},
});

} // namespace

// Exposes kEffectFunctions as a ScriptFunctionTable.
ScriptFunctionTable EffectFunctions() {
    return kEffectFunctions;
}
