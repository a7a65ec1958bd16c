/*
 * Script-callable system functions for input bindings, the mouse setting, stopping a script, file
 * checks, image sizes and opening files or links. Each function reads its arguments through
 * ScriptCall, acts on the global g_Input or g_MouseSetting or on a file helper, and returns the
 * number of values it pushed. They are gathered in a constant table that SystemFunctions hands
 * out. In the entries that have a third field, it gives one letter per pushed result: n for a
 * number, t for a table, b for a boolean.
 */
#include "Core/PSettings.h"
#include "Core/PlayerFiles.h"
#include "Core/ShellOpen.h"
#include "Input/NInput.h"
#include "Render/ImageFileSize.h"
#include "Script/PLuaScript.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <array>

namespace {

int SetActions(lua_State* L) {
    SetKeyActions(ScriptCall(L).Bool(1));
    return 0;
}

int SaveActions(lua_State*) {
    // Writes the current bindings to kBindingsFile; with no input object this does nothing, as do
    // the other input functions.
    if (g_Input)
        g_Input->SaveActions(kBindingsFile);
    return 0;
}

int UpdateActions(lua_State*) {
    // Unlike SaveActions, this also reads the saved bindings back in.
    if (g_Input)
        g_Input->SaveAndReloadActions(kBindingsFile);
    return 0;
}

int LoadActions(lua_State* L) {
    const std::string name = ScriptCall(L).LooseText(1);
    if (g_Input)
        g_Input->LoadActions(name);
    return 0;
}

// The count is the length of the two tables (one entry per listed action,
// in list order); an action without a binding reads as empty texts.
int GetActionNames(lua_State* L) {
    ScriptCall call(L);
    std::vector<std::string> keys;
    std::vector<std::string> labels;
    if (g_Input)
        g_Input->ListActions(keys, labels);
    // The count goes first, so with no input object the caller gets 0 and two empty tables.
    call.PushNumber(static_cast<double>(keys.size()));
    call.PushTextTable(keys);
    call.PushTextTable(labels);
    return call.Results();
}

int SetAssignKey(lua_State*) {
    // Only raises the flag; it returns nothing and clears nothing.
    if (g_Input)
        g_Input->assignMode = true;
    return 0;
}

int SetAction(lua_State* L) {
    const ScriptCall call(L);
    const std::string label = call.LooseText(1), keyName = call.LooseText(2);
    if (g_Input)
        g_Input->SetAction(label, keyName, call.Bool(3));
    return 0;
}

int GetMouse(lua_State* L) {
    ScriptCall call(L);
    call.PushNumber(g_MouseSetting);
    return call.Results();
}

int SetMouse(lua_State* L) {
    // The value stored here is the one GetMouse returns as a number.
    g_MouseSetting = ScriptCall(L).Float(1);
    return 0;
}

// Anything but a script stops nothing.
int StopScript(lua_State* L) {
    if (CPLuaScript* script = ScriptCall(L).ObjectAs<CPLuaScript>(1))
        script->killFlag = true;
    return 0;
}

int SaveLog(lua_State* L) {
    ScriptCall(L).LooseText(1);
    return 0;
}

int IsFileExists(lua_State* L) {
    ScriptCall call(L);
    call.PushBool(IsReadableFile(call.StrictText(1)));
    return call.Results();
}

int GetTextureSize(lua_State* L) {
    ScriptCall call(L);
    // Pushes width first, then height, to match the "nn" entry below.
    const ImageFileSize size = ImageFileSize::Of(call.StrictText(1));
    call.PushNumber(size.width);
    call.PushNumber(size.height);
    return call.Results();
}

int GoURL(lua_State* L) {
    // GoURL only opens a readable file, while GoURLlink below also accepts a link.
    OpenReadableFile(ScriptCall(L).StrictText(1));
    return 0;
}

int GoURLlink(lua_State* L) {
    OpenLinkOrFile(ScriptCall(L).StrictText(1));
    return 0;
}

constexpr std::array kSystemFunctions = std::to_array<ScriptFunction>({
    {"SetActions", SetActions},
    {"SaveActions", SaveActions},
    {"UpdateActions", UpdateActions},
    {"LoadActions", LoadActions},
    {"GetActionNames", GetActionNames, "ntt"},
    {"SetAssignKey", SetAssignKey},
    {"SetAction", SetAction},
    {"GetMouse", GetMouse, "n"},
    {"SetMouse", SetMouse},
    {"StopScript", StopScript},
    {"SaveLog", SaveLog},
    {"IsFileExists", IsFileExists, "b"},
    {"GetTextureSize", GetTextureSize, "nn"},
    {"GoURL", GoURL},
    {"GoURLlink", GoURLlink},
});

} // namespace

// Returns the constant table converted to the ScriptFunctionTable type.
ScriptFunctionTable SystemFunctions() {
    return kSystemFunctions;
}
