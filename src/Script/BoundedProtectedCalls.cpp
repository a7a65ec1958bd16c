#include "Script/BoundedProtectedCalls.h"

#include "Script/ScriptLimits.h"

#include "lua.hpp"

namespace {

// The message handler Lua calls with the error. Upvalue 1: the script's
// handler, which turns any error but a stop into xpcall's error.
int HandleError(lua_State* L) {
    if (ScriptStopPending(L))
        return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// xpcall(f, handler): Lua's own, with a handler that is a function wrapped
// in HandleError. Any other handler is Lua's to refuse, as it does when an
// error comes.
int ProtectedCall(lua_State* L) {
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    if (lua_isfunction(L, 2))
        lua_pushcclosure(L, HandleError, 1);
    lua_insert(L, 1);
    const int status = lua_pcall(L, 0, LUA_MULTRET, 1);
    lua_pushboolean(L, status == 0);
    lua_replace(L, 1);
    return lua_gettop(L);
}

} // namespace

void BoundProtectedCalls(lua_State* L) {
    lua_register(L, "xpcall", ProtectedCall);
}
