#include "Script/ScriptSandbox.h"

#include "Core/Log.h"
#include "Core/PTaskManager.h"
#include "Script/BoundedStringFunctions.h"
#include "Script/BoundedTableFunctions.h"
#include "Script/ChunkLoaders.h"
#include "Script/PLuaScript.h"

#include "lua.hpp"

namespace {

// Lua 5.1 wants its library openers called like Lua functions.
void OpenLibrary(lua_State* L, lua_CFunction opener, const char* name) {
    lua_pushcfunction(L, opener);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

void HideFinalizers(lua_State* L) {
    lua_pushnil(L);
    lua_setglobal(L, "newproxy");
    luaL_getmetatable(L, LUA_FILEHANDLE);
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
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
    BoundStringFunctions(L);
    BoundTableFunctions(L);
    GuardChunkLoaders(L);
}
