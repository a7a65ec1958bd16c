/*
 * General script functions: reference counts, commands between scripts, handles and their text
 * form, placement, visibility, collision, animation, activation, drawing and small utilities. Each
 * function reads its arguments through ScriptCall and resolves argument 1 to the class it needs.
 * When that fails, it does nothing or pushes a null handle. DeactivateObject and
 * ReadAnimationRequest sit outside the anonymous namespace; InterfaceFunctions binds
 * DeactivateObject, and SetAnimation reads its arguments through ReadAnimationRequest.
 */
#include "ScriptFunctions/ObjectFunctions.h"
#include "Core/ObjectHandle.h"
#include "Core/PGlobalTimer.h"
#include "Core/PObject.h"
#include "Core/PTaskManager.h"
#include "Game/ObjectDescription.h"
#include "Game/PGameObject.h"
#include "Game/ScriptModels.h"
#include "Interface/PInterface.h"
#include "Render/PRender.h"
#include "Script/PLuaScript.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/ScriptFunctionTables.h"
#include "Sound/PMusic.h"

#include <array>

namespace {

int GetDeltaTime(lua_State* L) {
    ScriptCall call(L);
    // The current frame time; ClearTimer sets it to 0 for the rest of the pass.
    call.PushNumber(g_FrameTime);
    return call.Results();
}

int AddRef(lua_State* L) {
    // Reference counting: each AddRef a script makes on a handle has to be balanced by a Release
    // on the same handle.
    if (CPObject* object = ScriptCall(L).Object(1))
        object->AddRef();
    return 0;
}

int DumpObjects(lua_State*) {
    // Does nothing and pushes nothing.
    return 0;
}

int Release(lua_State* L) {
    if (CPObject* object = ScriptCall(L).Object(1))
        object->Release();
    return 0;
}

int SendCommandByName(lua_State* L) {
    const ScriptCall call(L);
    // All three texts are read, in argument order, before the manager is checked.
    const std::string name = call.StrictText(1), command = call.StrictText(2), params = call.StrictText(3);
    if (g_ScriptManager)
        g_ScriptManager->SendCommandByName(name, command, params);
    return 0;
}

// Anything but a script handle sends nothing and reads no text.
int SendCommandByObject(lua_State* L) {
    const ScriptCall call(L);
    CPLuaScript* script = call.ObjectAs<CPLuaScript>(1);
    if (!script)
        return 0;
    const std::string command = call.StrictText(2), params = call.StrictText(3);
    if (g_ScriptManager)
        g_ScriptManager->SendCommandByObject(script, command, params);
    return 0;
}

int SendCommandByCategory(lua_State* L) {
    const ScriptCall call(L);
    const std::string category = call.StrictText(1), command = call.StrictText(2),
                      params = call.StrictText(3);
    if (g_ScriptManager)
        g_ScriptManager->SendCommandByCategory(category, command, params);
    return 0;
}

int SetNextCommand(lua_State* L) {
    ScriptCall call(L);
    CPLuaScript* script = call.ObjectAs<CPLuaScript>(1);
    // False for an argument that is not a script; otherwise SetNextCommand's own result.
    call.PushBool(script && script->SetNextCommand());
    return call.Results();
}

// Nothing for a null script; nil when no command is current.
int GetCurrentCommand(lua_State* L) {
    ScriptCall call(L);
    CPLuaScript* script = call.ObjectAs<CPLuaScript>(1);
    if (!script)
        return 0;
    const ScriptCommand* command = script->GetCurrentCommand();
    if (!command) {
        // lua_pushnil bypasses ScriptCall, so the result count is returned directly as 1.
        lua_pushnil(L);
        return 1;
    }
    call.PushText(command->name);
    return call.Results();
}

int GetCurrentParams(lua_State* L) {
    ScriptCall call(L);
    CPLuaScript* script = call.ObjectAs<CPLuaScript>(1);
    const ScriptCommand* command = script ? script->GetCurrentCommand() : nullptr;
    // Each parameter becomes its own result; there are none without a script or a current command.
    if (command)
        call.PushTexts(command->params);
    return call.Results();
}

int PointerToString(lua_State* L) {
    ScriptCall call(L);
    // Handle(1) in text form; StringToPointer turns such text back into a handle.
    call.PushText(::PointerToString(call.Handle(1)));
    return call.Results();
}

// A text naming no live object gives the null handle.
int StringToPointer(lua_State* L) {
    ScriptCall call(L);
    call.PushObject(ResolveHandle(StringToAddress(call.StrictText(1))));
    return call.Results();
}

// The object placed as if its parent stood at the point of arguments 2 to
// 4, turned by the yaw, pitch and roll of arguments 5 to 7.
int SetPTransformation(lua_State* L) {
    const ScriptCall call(L);
    CPGameObject* object = call.ObjectAs<CPGameObject>(1);
    if (!object)
        return 0;
    D3DXMATRIX rotation, translation, pose;
    D3DXMatrixRotationYawPitchRoll(&rotation, call.Float(5), call.Float(6), call.Float(7));
    D3DXMatrixTranslation(&translation, call.Float(2), call.Float(3), call.Float(4));
    // Rotation, then translation: with D3DX row vectors, rotation times translation turns about
    // the local origin and then moves to the point.
    D3DXMatrixMultiply(&pose, &rotation, &translation);
    object->PlaceAsIfParentAt(pose);
    return 0;
}

// Raises unless argument 1 is text or a number; returns the last argument.
int CheckString(lua_State* L) {
    luaL_checkstring(L, 1); // also turns a number into its text in place
    return 1;
}

int GetChildObject(lua_State* L) {
    ScriptCall call(L);
    CPGameObject* object = call.ObjectAs<CPGameObject>(1);
    const std::string name = call.StrictText(2);
    // Searches with FindInTree, while FindObject in the effect functions uses FindChild; a missing
    // object or name gives a null handle.
    call.PushObject(object ? object->FindInTree(name) : nullptr);
    return call.Results();
}

int SetVisible(lua_State* L) {
    const ScriptCall call(L);
    if (CPGameObject* object = call.ObjectAs<CPGameObject>(1))
        object->SetVisible(call.Bool(2));
    return 0;
}

int SetCollision(lua_State* L) {
    const ScriptCall call(L);
    // The flag is stored directly; nothing else changes.
    if (CPGameObject* object = call.ObjectAs<CPGameObject>(1))
        object->collision = call.Bool(2);
    return 0;
}

int SplitString(lua_State* L) {
    ScriptCall call(L);
    const std::string text = call.StrictText(1), separator = call.StrictText(2);
    // Each field becomes a separate result.
    call.PushTexts(SplitFields(text, separator));
    return call.Results();
}

int LoadRenderObject(lua_State* L) {
    ScriptCall call(L);
    const std::string fileName = call.StrictText(1);
    // Argument 2 is read as a number and cut to an integer priority with TruncateToInt.
    const int priority = TruncateToInt(call.StrictNumber(2));
    call.PushObject(LoadModelForScripts(fileName, priority));
    return call.Results();
}

// Submits the object to the renderer's main block for this frame.
int DrawDynamicObject(lua_State* L) {
    SceneObject* object = ScriptCall(L).ObjectAs<SceneObject>(1);
    // The block is fetched on each call; with no renderer or no block, the object is not drawn
    // this frame.
    CPRenderBlock* block = g_Render ? g_Render->GetRenderBlock().Get() : nullptr;
    if (object && block)
        block->AddObject(object);
    return 0;
}

// An animation that is already playing goes on undisturbed.
int SetAnimation(lua_State* L) {
    const ScriptCall call(L);
    CPGameObject* object = call.ObjectAs<CPGameObject>(1);
    if (object)
        object->StartAnimation(ReadAnimationRequest(call), false);
    return 0;
}

int GetParentObject(lua_State* L) {
    ScriptCall call(L);
    CPGameObject* object = call.ObjectAs<CPGameObject>(1);
    // A null handle when there is no object or no parent.
    call.PushObject(object ? object->GetParent().Get() : nullptr);
    return call.Results();
}

int ActivateObject(lua_State* L) {
    const ScriptCall call(L);
    if (CPGameObject* object = call.ObjectAs<CPGameObject>(1))
        object->Activate(call.Int(2));
    return 0;
}

int SetFade(lua_State* L) {
    // The fade level is read even when there is no renderer.
    const float level = ScriptCall(L).Float(1);
    if (g_Render)
        g_Render->SetFade(level);
    return 0;
}

// The handle is a live object of any class: only a page has buttons.
CPInterface* PageArgument(const ScriptCall& call) {
    // dynamic_cast gives null for any other class, so LockButton and UnlockButton then do nothing.
    return dynamic_cast<CPInterface*>(call.Object(1));
}

int LockButton(lua_State* L) {
    const ScriptCall call(L);
    // Argument 2 names the button.
    if (CPInterface* page = PageArgument(call))
        page->LockButton(call.LooseText(2));
    return 0;
}

int UnlockButton(lua_State* L) {
    const ScriptCall call(L);
    if (CPInterface* page = PageArgument(call))
        page->UnlockButton(call.LooseText(2));
    return 0;
}

// Every task, the caller included, is removed at its next turn; the
// calling script still finishes its current resume.
int KillAllTasks(lua_State*) {
    if (g_TaskManager)
        g_TaskManager->KillAllTasks();
    return 0;
}

int ToInt(lua_State* L) {
    ScriptCall call(L);
    call.PushNumber(call.Int(1));
    return call.Results();
}

int PlayMusic(lua_State* L) {
    const std::string fileName = ScriptCall(L).LooseText(1);
    if (g_Music)
        g_Music->Play(fileName, true);
    return 0;
}

// The size is written out, so an added entry needs 30 raised, and fewer than 30 entries would
// leave value-initialised slots.
constexpr std::array<ScriptFunction, 30> kObjectFunctions = {{
    {"GetDeltaTime", GetDeltaTime, "n"},
    {"AddRef", AddRef},
    {"DumpObjects", DumpObjects},
    {"Release", Release},
    {"SendCommandByName", SendCommandByName},
    {"SendCommandByObject", SendCommandByObject},
    {"SendCommandByCategory", SendCommandByCategory},
    {"SetNextCommand", SetNextCommand, "b"},
    {"GetCurrentCommand", GetCurrentCommand},
    {"GetCurrentParams", GetCurrentParams},
    {"PointerToString", PointerToString, "s"},
    {"StringToPointer", StringToPointer, "h"},
    {"SetPTransformation", SetPTransformation},
    {"CheckString", CheckString, "s"},
    {"GetChildObject", GetChildObject, "h"},
    {"SetVisible", SetVisible},
    {"SetCollision", SetCollision},
    {"SplitString", SplitString},
    {"LoadRenderObject", LoadRenderObject, "h"},
    {"DrawDynamicObject", DrawDynamicObject},
    {"SetAnimation", SetAnimation},
    {"GetParentObject", GetParentObject, "h"},
    {"ActivateObject", ActivateObject},
    {"DeactivateObject", DeactivateObject},
    {"SetFade", SetFade},
    {"LockButton", LockButton},
    {"UnlockButton", UnlockButton},
    {"KillAllTasks", KillAllTasks},
    {"ToInt", ToInt, "n"},
    {"PlayMusic", PlayMusic},
}};

} // namespace

// Outside the anonymous namespace so that InterfaceFunctions can bind it as DeactivateInterface;
// anything but a game object is ignored.
int DeactivateObject(lua_State* L) {
    if (CPGameObject* object = ScriptCall(L).ObjectAs<CPGameObject>(1))
        object->Deactivate();
    return 0;
}

// SetAnimation's argument layout: 2 name, 3 speed, 4 loop count, 5 report frame, 6 callback
// script. StartAnimation in the effect functions builds its own request without speed or report
// frame.
AnimationRequest ReadAnimationRequest(const ScriptCall& call) {
    AnimationRequest request;
    request.name = call.LooseText(2);
    request.speed = call.Float(3);
    request.loopCount = call.Int(4);
    request.reportFrame = call.Int(5);
    request.callback = call.ObjectAs<CPLuaScript>(6);
    return request;
}

// Exposes kObjectFunctions as a ScriptFunctionTable.
ScriptFunctionTable ObjectFunctions() {
    return kObjectFunctions;
}
