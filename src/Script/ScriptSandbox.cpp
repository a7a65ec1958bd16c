#include "Script/ScriptSandbox.h"

#include "Core/Log.h"
#include "Core/PTaskManager.h"
#include "Script/BoundedCoroutineFunctions.h"
#include "Script/BoundedOsFunctions.h"
#include "Script/BoundedOutputFunctions.h"
#include "Script/BoundedProtectedCalls.h"
#include "Script/BoundedStringFunctions.h"
#include "Script/BoundedTableFunctions.h"
#include "Script/ChunkLoaders.h"
#include "Script/PLuaScript.h"

#include "lua.hpp"

#include <string_view>

namespace {

// Lua 5.1 wants its library openers called like Lua functions.
void OpenLibrary(lua_State* L, lua_CFunction opener, const char* name) {
    lua_pushcfunction(L, opener);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

// Copies the fields of the table at `from` whose names do not start with
// "__" into the table at the top.
void CopyMethods(lua_State* L, int from) {
    lua_pushnil(L);
    while (lua_next(L, from) != 0) {
        const char* name = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : nullptr;
        if (name && std::string_view(name).starts_with("__")) {
            lua_pop(L, 1);
            continue;
        }
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -4);
    }
}

// Lua runs a finalizer with the instruction count off, so no script
// function may become one: newproxy goes, and the file metatable, whose
// __gc closes a handle, is out of reach. Lua's io library makes that
// metatable its own __index, so every handle would hand it out; handles
// find their methods in a table of their own instead.
void HideFinalizers(lua_State* L) {
    lua_pushnil(L);
    lua_setglobal(L, "newproxy");
    luaL_getmetatable(L, LUA_FILEHANDLE);
    const int metatable = lua_gettop(L);
    lua_newtable(L);
    CopyMethods(L, metatable);
    lua_setfield(L, metatable, "__index");
    lua_pushboolean(L, 0);
    lua_setfield(L, metatable, "__metatable");
    lua_pop(L, 1);
}

// os.exit: every task ends at its next turn, as when the menu quits, and
// the game shuts down normally. The script gives its frame back here and
// is not run again.
int QuitGame(lua_State* L) {
    GetLog().Print(0, "os.exit: the game quits as from its menu\n");
    if (g_TaskManager)
        g_TaskManager->KillAllTasks();
    lua_settop(L, 0);
    return YieldFrame(L);
}

// The collector's pause and step multiplier a script may set, in percent.
// A pause below 100 starts each cycle as the last one ends, and a step
// multiplier past 1000 (or 0, which Lua reads as no limit) makes one step a
// whole cycle: with both, every allocation walks the whole heap, and one
// library call over a large heap lasts minutes. Within these bounds the
// collector does at most about ten times the work of the allocations it
// follows.
constexpr int kMinCollectorPercent = 100;
constexpr int kMaxCollectorPercent = 1000;

// The collector setting the option at index 1 names, or -1 for any other.
int CollectorSetting(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING)
        return -1;
    const std::string_view option = lua_tostring(L, 1);
    if (option == "setpause")
        return LUA_GCSETPAUSE;
    return option == "setstepmul" ? LUA_GCSETSTEPMUL : -1;
}

// collectgarbage, the pause and the step multiplier held within their
// bounds (a value missing, as Lua's reads it, is 0, and NaN is the lower
// bound); it gives what Lua's gives, the setting's previous value. Any
// other option, and an argument that is no number, go to Lua's own
// (upvalue 1).
int CollectGarbage(lua_State* L) {
    const int setting = CollectorSetting(L);
    if (setting < 0 || !(lua_isnoneornil(L, 2) || lua_isnumber(L, 2)))
        return lua_tocfunction(L, lua_upvalueindex(1))(L);
    const lua_Number asked = luaL_optnumber(L, 2, 0);
    int value = kMinCollectorPercent;
    if (asked >= kMaxCollectorPercent)
        value = kMaxCollectorPercent;
    else if (asked > kMinCollectorPercent)
        value = static_cast<int>(asked);
    lua_pushinteger(L, lua_gc(L, setting, value));
    return 1;
}

void BoundCollectorSettings(lua_State* L) {
    lua_getglobal(L, "collectgarbage");
    lua_pushcclosure(L, CollectGarbage, 1);
    lua_setglobal(L, "collectgarbage");
}

void SetLibraryFunction(lua_State* L, const char* library, const char* name, lua_CFunction function) {
    lua_getglobal(L, library);
    if (function)
        lua_pushcfunction(L, function);
    else
        lua_pushnil(L);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

} // namespace

int YieldFrame(lua_State* L) {
    lua_pushnumber(L, kScriptWaitValue);
    return lua_yield(L, 1);
}

void OpenScriptLibraries(lua_State* L) {
    OpenLibrary(L, luaopen_base, "");
    OpenLibrary(L, luaopen_io, LUA_IOLIBNAME);
    OpenLibrary(L, luaopen_os, LUA_OSLIBNAME);
    OpenLibrary(L, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(L, luaopen_math, LUA_MATHLIBNAME);
    OpenLibrary(L, luaopen_table, LUA_TABLIBNAME);
    HideFinalizers(L);
    SetLibraryFunction(L, LUA_IOLIBNAME, "popen", nullptr);
    SetLibraryFunction(L, LUA_OSLIBNAME, "exit", QuitGame);
    BoundCoroutineFunctions(L);
    BoundProtectedCalls(L);
    BoundOsFunctions(L);
    BoundStringFunctions(L);
    BoundTableFunctions(L);
    BoundOutputFunctions(L);
    BoundCollectorSettings(L);
    GuardChunkLoaders(L);
}
