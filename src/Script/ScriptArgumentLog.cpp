#include "Script/ScriptArgumentLog.h"

#include "Core/Log.h"

#include <cmath>
#include <string>

namespace {

// The key of the table, in each state's registry, that counts the state's
// argument faults by function, argument and kind.
const char kFaultCountsKey = 0;

// How many faults the state has logged under the key, this one included.
double CountFault(lua_State* L, const std::string& key) {
    luaL_checkstack(L, 3, "too many results");
    lua_pushlightuserdata(L, const_cast<char*>(&kFaultCountsKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, const_cast<char*>(&kFaultCountsKey));
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, -2);
    const double count = lua_tonumber(L, -1) + 1;
    lua_pop(L, 1);
    lua_pushlstring(L, key.data(), key.size());
    lua_pushnumber(L, count);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return count;
}

// 1, 10, 100 and so on.
bool IsPowerOfTen(double count) {
    while (count >= 10 && std::fmod(count, 10) == 0)
        count /= 10;
    return count == 1;
}

// The registered name of the running function (upvalue 3 of its closure);
// a function called without that closure has none.
std::string FunctionName(lua_State* L) {
    const char* name = lua_tostring(L, lua_upvalueindex(3));
    return name ? name : "a script function";
}

} // namespace

void LogScriptArgumentFault(lua_State* L, int index, std::string_view kind, std::string_view text) {
    const std::string function = FunctionName(L);
    const double count = CountFault(L, function + " " + std::to_string(index) + " " + std::string(kind));
    if (count == 1)
        GetLog().Print(0, "%s: argument %d %.*s\n", function.c_str(), index, static_cast<int>(text.size()),
                       text.data());
    else if (IsPowerOfTen(count))
        GetLog().Print(0, "%s: argument %d %.*s (%.0f such calls so far)\n", function.c_str(), index,
                       static_cast<int>(text.size()), text.data(), count);
}
