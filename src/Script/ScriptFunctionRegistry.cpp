#include "Script/ScriptFunctionRegistry.h"

#include "Script/ScriptArgumentLog.h"
#include "Script/ScriptCall.h"

#include <algorithm>
#include <cmath>
#include <string>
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

// One line for a script's first refusal of each function, argument and
// problem, then one at the 10th, 100th and so on.
void LogRefusal(lua_State* L, const RefusedScriptArgument& refused) {
    const char* problem =
        std::isfinite(refused.value) ? "is beyond the float range" : "is not a finite number";
    LogScriptArgumentFault(L, refused.index, problem, std::string(problem) + "; the call is refused");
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
