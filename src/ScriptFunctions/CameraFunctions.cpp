#include "Core/PRefPtr.h"
#include "Core/PSettings.h"
#include "Game/PCamera.h"
#include "Game/PGameObject.h"
#include "Game/PLevel.h"
#include "Interface/LensFlareOwner.h"
#include "Render/DefaultCamera.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PRender.h"
#include "Script/ScriptArgumentLog.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/RaceAccess.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <array>
#include <cstdio>

namespace {

// The level's chase camera; null without a level or camera.
CPCamera* LevelCamera() {
    CPLevel* level = RaceLevel();
    return level ? level->Chase().GetCamera().Get() : nullptr;
}

int SetDefaultCamera(lua_State*) {
    UseDefaultCamera();
    return 0;
}

int SetCameraPos(lua_State* L) {
    const ScriptCall call(L);
    if (CPCamera* camera = LevelCamera())
        camera->focus = {call.Float(1), call.Float(2), call.Float(3)};
    return 0;
}

int SetCameraZAngle(lua_State* L) {
    const float angle = ScriptCall(L).Float(1);
    if (CPCamera* camera = LevelCamera())
        camera->SetHeading(angle);
    return 0;
}

int GetCameraZAngle(lua_State* L) {
    ScriptCall call(L);
    if (const CPCamera* camera = LevelCamera())
        call.PushNumber(camera->heading);
    return call.Results();
}

// The main view's eye, then the point the camera looks at or follows.
int GetCameraPositions(lua_State* L) {
    ScriptCall call(L);
    const CPCamera* camera = LevelCamera();
    if (!camera)
        return 0;
    const D3DXVECTOR3& eye = *camera->GetEyePosition();
    const D3DXVECTOR3& target = camera->LookPoint();
    for (const float value : {eye.x, eye.y, eye.z, target.x, target.y, target.z})
        call.PushNumber(value);
    return call.Results();
}

// Switches the orbiting demo shot on or off; the turn direction and the
// pitch are drawn at random, but only when the shot changes.
int SetCamera(lua_State* L) {
    const int shot = ScriptCall(L).Bool(1) ? 1 : 0;
    if (CPLevel* level = RaceLevel())
        level->Chase().CutToShot(shot);
    return 0;
}

int ChangeGameCamera(lua_State* L) {
    ScriptCall call(L);
    int view = -1;
    if (CPLevel* level = RaceLevel())
        view = level->CycleCameraView();
    call.PushNumber(view);
    return call.Results();
}

int SetCameraPlayer(lua_State* L) {
    const bool second = ScriptCall(L).Bool(1);
    if (CPLevel* level = RaceLevel())
        level->SetCameraView(second ? 1 : 0);
    return 0;
}

int GetCameraPlayer(lua_State* L) {
    ScriptCall call(L);
    if (const CPLevel* level = RaceLevel())
        call.PushNumber(level->Chase().View());
    return call.Results();
}

// A field of view that draws no picture is held to the nearest one that
// does, with a line naming the value given and the value held.
int SetFOV(lua_State* L) {
    const float degrees = ScriptCall(L).Float(1);
    const float held = CPCamera::DrawableFov(degrees);
    if (held != degrees) {
        char text[128];
        std::snprintf(text, sizeof(text), "is %g degrees, outside %g to %g; the field of view is held at %g",
                      static_cast<double>(degrees), static_cast<double>(CPCamera::kNarrowestFov),
                      static_cast<double>(CPCamera::kWidestFov), static_cast<double>(held));
        LogScriptArgumentFault(L, 1, "held", text);
    }
    if (CPCamera* camera = LevelCamera())
        camera->SetFov(held);
    return 0;
}

int GetFov1(lua_State* L) {
    ScriptCall call(L);
    if (const CPLevel* level = RaceLevel())
        call.PushNumber(level->Chase().ViewRecord(0).fov);
    return call.Results();
}

int GetFov2(lua_State* L) {
    ScriptCall call(L);
    if (const CPLevel* level = RaceLevel())
        call.PushNumber(level->Chase().ViewRecord(1).fov);
    return call.Results();
}

// False only when the object's box lies wholly outside the main view.
int CheckVisible(lua_State* L) {
    ScriptCall call(L);
    const CPGameObject* object = call.ObjectAs<CPGameObject>(1);
    const CPCamera* camera = LevelCamera();
    const CPRefPtr<CPPerspectiveCamera> view = camera ? camera->GetMainCamera() : nullptr;
    call.PushBool(object && view && IsBoxInFrustum(view, object->partsBounds.min, object->partsBounds.max));
    return call.Results();
}

// The sun light's values as the scripts see them: diffuse, specular and
// ambient colour (red, green, blue, alpha), then the direction.
std::array<float*, 15> SunLightValues(D3DLIGHT9& light) {
    return {&light.Diffuse.r,  &light.Diffuse.g,  &light.Diffuse.b,   &light.Diffuse.a,   &light.Specular.r,
            &light.Specular.g, &light.Specular.b, &light.Specular.a,  &light.Ambient.r,   &light.Ambient.g,
            &light.Ambient.b,  &light.Ambient.a,  &light.Direction.x, &light.Direction.y, &light.Direction.z};
}

int SetLight(lua_State* L) {
    const ScriptCall call(L);
    CPLevel* level = RaceLevel();
    if (!level)
        return 0;
    D3DLIGHT9 light = level->GetSunLight();
    int index = 1;
    for (float* value : SunLightValues(light))
        *value = call.Float(index++);
    level->SetSunLight(light);
    return 0;
}

int GetLight(lua_State* L) {
    ScriptCall call(L);
    CPLevel* level = RaceLevel();
    if (!level)
        return 0;
    D3DLIGHT9 light = level->GetSunLight();
    for (const float* value : SunLightValues(light))
        call.PushNumber(*value);
    return call.Results();
}

// The level draws the flare where the sun is; the arguments do not place it.
int SetLensFlare(lua_State*) {
    ScriptLensFlare().Show();
    return 0;
}

int SetLightCoeff(lua_State* L) {
    const float value = ScriptCall(L).Float(1);
    if (g_Render)
        g_Render->lightCoeff = value;
    return 0;
}

int GetBrightness(lua_State* L) {
    ScriptCall call(L);
    call.PushNumber(g_Plane);
    return call.Results();
}

// The names scripts may still call for what the game does not offer:
// setting the brightness or the blurs (the motion blur follows the player's
// Motion Blur option and the car's speed), the drivers' dump, the arrows.
int DoNothing(lua_State*) {
    return 0;
}

constexpr std::array kCameraFunctions = std::to_array<ScriptFunction>({
    {"SetDefaultCamera", SetDefaultCamera},
    {"SetCameraPos", SetCameraPos},
    {"SetCameraZAngle", SetCameraZAngle},
    {"GetCameraZAngle", GetCameraZAngle},
    {"GetCameraPositions", GetCameraPositions},
    {"SetCamera", SetCamera},
    {"ChangeGameCamera", ChangeGameCamera, "m"},
    {"SetCameraPlayer", SetCameraPlayer},
    {"GetCameraPlayer", GetCameraPlayer},
    {"SetFOV", SetFOV},
    {"GetFov1", GetFov1},
    {"GetFov2", GetFov2},
    {"CheckVisible", CheckVisible, "b"},
    {"SetLight", SetLight},
    {"GetLight", GetLight},
    {"SetLensFlare", SetLensFlare},
    {"SetMotionBlur", DoNothing},
    {"SetRadialBlur", DoNothing},
    {"SetLightCoeff", SetLightCoeff},
    {"GetBrightness", GetBrightness, "n"},
    {"SetBrightness", DoNothing},
    {"DumpAIInfo", DoNothing},
    {"CreateArrow", DoNothing},
    {"DrawArrow", DoNothing},
});

} // namespace

ScriptFunctionTable CameraFunctions() {
    return kCameraFunctions;
}
