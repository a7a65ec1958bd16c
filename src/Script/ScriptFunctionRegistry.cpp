#include "Script/ScriptFunctionRegistry.h"

#include "Core/Log.h"
#include "Script/ScriptCall.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

std::vector<ScriptFunctionTable>& AddedTables() {
    static std::vector<ScriptFunctionTable> tables;
    return tables;
}

// The first argument that is a number out of range (0 for none).
int FirstNumberOutOfRange(lua_State* L) {
    for (int index = 1; index <= lua_gettop(L); ++index) {
        if (lua_type(L, index) == LUA_TNUMBER && !IsScriptNumberInRange(lua_tonumber(L, index)))
            return index;
    }
    return 0;
}

void PushRefusedResult(lua_State* L, char kind) {
    switch (kind) {
    case 'n':
        lua_pushnumber(L, 0);
        break;
    case 'm':
        lua_pushnumber(L, -1);
        break;
    case 'b':
        lua_pushboolean(L, 0);
        break;
    case 's':
        lua_pushliteral(L, "");
        break;
    case 'h':
        lua_pushlightuserdata(L, nullptr);
        break;
    case 't':
        lua_newtable(L);
        break;
    default:
        lua_pushnil(L);
        break;
    }
}

// The key of the table, in each state's registry, that counts the state's
// refused calls by function, argument and problem.
const char kRefusalCountsKey = 0;

// How many calls the state has refused under the key, this one included.
double CountRefusal(lua_State* L, const char* key) {
    luaL_checkstack(L, 3, "too many results");
    lua_pushlightuserdata(L, const_cast<char*>(&kRefusalCountsKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, const_cast<char*>(&kRefusalCountsKey));
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushstring(L, key);
    lua_rawget(L, -2);
    const double count = lua_tonumber(L, -1) + 1;
    lua_pop(L, 1);
    lua_pushstring(L, key);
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

// One line for a script's first refusal of each function, argument and
// problem, then one at the 10th, 100th and so on: a script refused in a
// loop, by one call or by several in turn, leaves a short log that names
// each. The function is named by its registered name (upvalue 3): Lua
// cannot name a function called through pcall.
void LogRefusal(lua_State* L, const RefusedScriptArgument& refused) {
    const char* function = lua_tostring(L, lua_upvalueindex(3));
    const char* problem =
        std::isfinite(refused.value) ? "is beyond the float range" : "is not a finite number";
    std::array<char, 160> key;
    std::snprintf(key.data(), key.size(), "%s %d %s", function, refused.index, problem);
    const double count = CountRefusal(L, key.data());
    if (count == 1)
        GetLog().Print(0, "%s: argument %d %s; the call is refused\n", function, refused.index, problem);
    else if (IsPowerOfTen(count))
        GetLog().Print(0, "%s: argument %d %s; the call is refused (%.0f such calls so far)\n", function,
                       refused.index, problem, count);
}

// Logs the refusal and leaves the refused results (upvalue 2) alone on the
// stack.
int Refuse(lua_State* L, const RefusedScriptArgument& refused) {
    LogRefusal(L, refused);
    const std::string_view results = lua_tostring(L, lua_upvalueindex(2));
    lua_settop(L, 0);
    luaL_checkstack(L, static_cast<int>(results.size()), "too many results");
    for (const char kind : results)
        PushRefusedResult(L, kind);
    return static_cast<int>(results.size());
}

// Every script function is called through this closure, the function its
// first upvalue: NaN, an infinity or a number no float holds would spread
// through positions, forces and settings and stay there, so a call given
// one does nothing.
int RefuseNumbersOutOfRange(lua_State* L) {
    if (const int index = FirstNumberOutOfRange(L))
        return Refuse(L, {index, lua_tonumber(L, index)});
    try {
        return lua_tocfunction(L, lua_upvalueindex(1))(L);
    } catch (const RefusedScriptArgument& refused) {
        return Refuse(L, refused);
    }
}

} // namespace

void AddScriptFunctionTable(ScriptFunctionTable table) {
    std::vector<ScriptFunctionTable>& tables = AddedTables();
    const bool added = std::any_of(tables.begin(), tables.end(), [&](ScriptFunctionTable known) {
        return known.data() == table.data() && known.size() == table.size();
    });
    if (!added)
        tables.push_back(table);
}

void RegisterScriptFunctions(lua_State* L) {
    for (const ScriptFunctionTable& table : AddedTables()) {
        for (const ScriptFunction& entry : table) {
            lua_pushcfunction(L, entry.function);
            lua_pushstring(L, entry.refused);
            lua_pushstring(L, entry.name);
            lua_pushcclosure(L, RefuseNumbersOutOfRange, 3);
            lua_setglobal(L, entry.name);
        }
    }
}

lua_CFunction RegisteredFunction(lua_State* L, int index) {
    if (lua_tocfunction(L, index) != RefuseNumbersOutOfRange || !lua_getupvalue(L, index, 1))
        return nullptr;
    const lua_CFunction function = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    return function;
}
