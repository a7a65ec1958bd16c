#include "Script/ScriptPanic.h"

#include "lua.hpp"

#include <cstdio>

namespace {

// Lua's panic function: never returns, so Lua never ends the program.
int ThrowPanic(lua_State* L) {
    throw ScriptPanic(ErrorValueText(L));
}

} // namespace

void ThrowAtPanic(lua_State* L) {
    lua_atpanic(L, ThrowPanic);
}

std::string ErrorValueText(lua_State* L) {
    switch (lua_type(L, -1)) {
    case LUA_TSTRING:
        return lua_tostring(L, -1);
    case LUA_TNUMBER: {
        // As Lua writes a number.
        char text[LUAI_MAXNUMBER2STR];
        std::snprintf(text, sizeof text, LUA_NUMBER_FMT, lua_tonumber(L, -1));
        return text;
    }
    default:
        return std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    }
}
